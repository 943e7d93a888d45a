#pragma once
// The English texts of data/lang/gb.tsv for widget tests, so that captions
// and message boxes read as an English-speaking user sees them.

#include "LanguageFileTexts.h"
#include "QtTestEnvironment.h"
#include "controls/TQORMessageDlg.h"

#include <QHash>
#include <QString>

inline QHash<int, QString> &EnglishTestTexts()
{
    static QHash<int, QString> texts;
    return texts;
}

inline void LoadEnglishTestTexts() { EnglishTestTexts() = LanguageFileTexts("gb.tsv"); }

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
