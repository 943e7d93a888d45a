#pragma once
// The numbered texts of one of the program's language files (data/lang),
// read as the tests need them, apart from the program's own text store.

#include <QFile>
#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QTextStream>

inline QHash<int, QString> LanguageFileTexts(const char *name)
{
    QHash<int, QString> texts;
    QFile f(QStringLiteral(MV_SOURCE_DIR "/data/lang/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (tab > 0 && ok)
            texts.insert(id, line.mid(tab + 1));
    }
    return texts;
}
