#include "controls/ClampIntEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace clamp_int_edit_test {

// The one clamp of the integer fields, in both of its ways with an empty
// field: the program options' fields show the limited number at once, the
// score options' fields wait for the number typed next.
TEST(ClampIntEdit, LimitsTheTypedTextAndTreatsAnEmptyFieldAsAsked)
{
    struct Case {
        const char* Typed;
        int Min, Max;
        TEmptyIntEdit Empty;
        const char* Shown;
    } cases[] = {
        {"600", 0, 500, TEmptyIntEdit::Limit, "60"},    {"600", 0, 500, TEmptyIntEdit::KeepAsTyped, "60"},
        {"99", 1, 40, TEmptyIntEdit::KeepAsTyped, "9"}, {"1x2", 1, 40, TEmptyIntEdit::KeepAsTyped, "12"},
        {"", 0, 500, TEmptyIntEdit::Limit, "0"},        {"", 1, 40, TEmptyIntEdit::Limit, "1"},
        {"-", 1, 40, TEmptyIntEdit::Limit, "1"},        {"", 1, 40, TEmptyIntEdit::KeepAsTyped, ""},
        {"-", 1, 40, TEmptyIntEdit::KeepAsTyped, "-"},  {"-7", 1, 40, TEmptyIntEdit::KeepAsTyped, "1"},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        edit.setText(QString::fromLatin1(c.Typed));
        ClampIntEdit(&edit, c.Min, c.Max, c.Empty);
        EXPECT_EQ(edit.text(), QLatin1String(c.Shown))
            << c.Typed << " in " << c.Min << ".." << c.Max << (c.Empty == TEmptyIntEdit::Limit ? "" : ", kept");
    }
}

// The caret stays where it was (at most at the end); the limited text is
// written quietly, so a handler of the field's changes runs once per key.
TEST(ClampIntEdit, KeepsTheCaretAndWritesQuietly)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("5007"));
    edit.setCursorPosition(3);
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    ClampIntEdit(&edit, 0, 500);
    EXPECT_EQ(edit.text(), QStringLiteral("500"));
    EXPECT_EQ(edit.cursorPosition(), 3);
    EXPECT_EQ(changes.count(), 0);

    edit.setText(QStringLiteral("4x"));
    edit.setCursorPosition(2);
    ClampIntEdit(&edit, 0, 500, TEmptyIntEdit::KeepAsTyped);
    EXPECT_EQ(edit.text(), QStringLiteral("4"));
    EXPECT_EQ(edit.cursorPosition(), 1);
}

} // namespace clamp_int_edit_test
