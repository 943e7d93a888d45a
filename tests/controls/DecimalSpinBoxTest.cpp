#include "controls/TDecimalSpinBox.h"

#include "base/TextHelpers.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace decimal_spin_box_test {

namespace {

// The interface language's separator for one test.
struct TSeparator {
    char Before = LocaleDecimalSeparator();
    explicit TSeparator(char separator) { SetLocaleDecimalSeparator(separator); }
    ~TSeparator() { SetLocaleDecimalSeparator(Before); }
};

// A line width field as the score options show one: 0.1 to 3.0 in tenths.
struct TWidthBox {
    TDecimalSpinBox Box;
    TWidthBox()
    {
        Box.setDecimals(1);
        Box.setSingleStep(0.1);
        Box.setRange(0.1, 3.0);
        Box.setValue(1.0);
    }
    QLineEdit *Edit() { return Box.findChild<QLineEdit *>(); }
    // Types the keys into the emptied field and leaves it with Enter.
    void TypeAndLeave(const QString &keys)
    {
        Edit()->selectAll();
        QTest::keyClick(Edit(), Qt::Key_Delete);
        QTest::keyClicks(Edit(), keys);
        QTest::keyClick(Edit(), Qt::Key_Return);
    }
};

} // namespace

// Whatever separator the keyboard gives, the number typed is the one kept;
// what lies outside the range becomes its nearest value.
TEST(DecimalSpinBox, ReadsEitherSeparatorAndKeepsToItsRange)
{
    const struct {
        char Separator;
        const char *Keys;
        double Value;
        const char *Shown;
    } cases[] = {
        {',', "2.5", 2.5, "2,5"}, {',', "2,5", 2.5, "2,5"}, {',', "2.", 2.0, "2,0"},
        {',', ",5", 0.5, "0,5"},  {',', "-0", 0.1, "0,1"},  {',', "1e1", 3.0, "3,0"},
        {',', "0.25", 0.2, "0,2"}, {',', "x1y.5", 1.5, "1,5"}, {'.', "2,5", 2.5, "2.5"},
        {'.', "2.5", 2.5, "2.5"}, {'.', "", 1.0, "1.0"}, {',', "abc", 1.0, "1,0"},
    };
    for (const auto &c : cases) {
        const TSeparator separator(c.Separator);
        TWidthBox w;
        w.TypeAndLeave(QString::fromLatin1(c.Keys));
        EXPECT_DOUBLE_EQ(w.Box.value(), c.Value) << c.Keys << " with " << c.Separator;
        EXPECT_EQ(w.Edit()->text(), QString::fromLatin1(c.Shown)) << c.Keys << " with " << c.Separator;
    }
}

// A part typed so far is kept as typed: the field does not jump to a value
// while the user is still writing one.
TEST(DecimalSpinBox, KeepsAPartlyTypedNumberUntilLeft)
{
    const TSeparator separator(',');
    TWidthBox w;
    w.Edit()->selectAll();
    QTest::keyClick(w.Edit(), Qt::Key_Delete);
    QTest::keyClicks(w.Edit(), QStringLiteral("2."));
    EXPECT_EQ(w.Edit()->text(), QStringLiteral("2,"));
    QTest::keyClicks(w.Edit(), QStringLiteral("5"));
    EXPECT_EQ(w.Edit()->text(), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(w.Box.value(), 2.5);
}

} // namespace decimal_spin_box_test
