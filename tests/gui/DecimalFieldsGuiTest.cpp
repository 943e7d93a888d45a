// A line width typed into Options > score > "Erweiterte Notation" with the
// keyboard's decimal point in the German interface: OK keeps the number
// typed, and the dialog opened again shows it with the interface's comma.
#include "GuiDriver.h"

#include "options/TOptionPage.h"
#include "options/TOptionenDialog.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace decimal_fields_gui_test {

namespace {

QDoubleSpinBox *StaffLineWidth(QWidget *dialog)
{
    auto *options = qobject_cast<TOptionenDialog *>(dialog);
    if (!options)
        return nullptr;
    options->SelectPage(opExtNotation);
    QWidget *page = options->Page(opExtNotation);
    return page ? page->findChild<QDoubleSpinBox *>(QStringLiteral("LineSpin")) : nullptr;
}

} // namespace

TEST_F(TGuiTest, ALineWidthTypedWithEitherSeparatorIsKept)
{
    const struct {
        const char *Keys;
        const char *Shown;
    } cases[] = {{"2.5", "2,5"}, {"1,5", "1,5"}, {",5", "0,5"}, {"1e1", "3,0"}};
    for (const auto &c : cases) {
        AnswerNextDialog([&c](QWidget *dialog) {
            QDoubleSpinBox *spin = StaffLineWidth(dialog);
            ASSERT_NE(spin, nullptr);
            QLineEdit *edit = spin->findChild<QLineEdit *>();
            spin->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QLatin1String(c.Keys));
            QTest::keyClick(edit, Qt::Key_Tab);
            ClickButton(qobject_cast<TOptionenDialog *>(dialog)->OkBtn);
        });
        Trigger(QStringLiteral("Optionen"));
        QString shown;
        AnswerNextDialog([&shown](QWidget *dialog) {
            QDoubleSpinBox *spin = StaffLineWidth(dialog);
            ASSERT_NE(spin, nullptr);
            shown = spin->text();
            PressCancel()(dialog);
        });
        Trigger(QStringLiteral("Optionen"));
        EXPECT_EQ(shown.toStdString(), c.Shown) << "typed " << c.Keys;
    }
}

} // namespace decimal_fields_gui_test
