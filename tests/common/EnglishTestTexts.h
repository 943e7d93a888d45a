#pragma once
// The English texts of data/lang/gb.tsv for widget tests, so that captions
// and message boxes read as an English-speaking user sees them.

#include "QtTestEnvironment.h"
#include "controls/TQORMessageDlg.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QTextStream>

inline QHash<int, QString> &EnglishTestTexts()
{
    static QHash<int, QString> texts;
    return texts;
}

inline void LoadEnglishTestTexts()
{
    QFile f(QStringLiteral(MV_SOURCE_DIR "/data/lang/gb.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (tab > 0 && ok)
            EnglishTestTexts().insert(id, line.mid(tab + 1));
    }
}

// The test program's one QApplication, its message boxes speaking English.
inline TQtTestEnvironment *NewEnglishQtTestEnvironment(const char *programName)
{
    return new TQtTestEnvironment(
        programName,
        [] {
            LoadEnglishTestTexts();
            SetMessageTextSource([](int id, const QString &dflt) { return EnglishTestTexts().value(id, dflt); });
        },
        [] { SetMessageTextSource(nullptr); });
}
