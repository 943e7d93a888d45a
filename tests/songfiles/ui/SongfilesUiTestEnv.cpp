// The one QApplication of the MIDI file dialog tests, with the English
// texts of data/lang/gb.tsv.

#include "controls/TQORMessageDlg.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <gtest/gtest.h>
#include "common/QtTestEnvironment.h"

namespace {

QHash<int, QString> &EnglishTexts()
{
    static QHash<int, QString> texts;
    return texts;
}

void LoadEnglishTexts()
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
            EnglishTexts().insert(id, line.mid(tab + 1));
    }
}

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment(
    "test_songfiles_ui",
    [] {
        LoadEnglishTexts();
        SetMessageTextSource([](int id, const QString &dflt) { return EnglishTexts().value(id, dflt); });
    },
    [] { SetMessageTextSource(nullptr); }));

} // namespace
