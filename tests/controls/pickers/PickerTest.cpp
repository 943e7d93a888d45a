/*
 * These tests drive the colour, font and controller pickers as a user would: they load values into
 * a dialog, move its child controls, press keys or OK, then read back its fields and result code.
 * Each test calls EnsureApp first, because widgets can't be built without a QApplication, and then
 * creates its own dialog so no picker state passes between tests. Two tests also save a picture of
 * the dialog when an environment variable asks for it.
 */
#include "controls/DColor.h"
#include "controls/D_CtrlWahl.h"
#include "controls/D_FontV6.h"
#include "controls/C2_PushButtons.h"
#include "controls/QOR_WinCtrl.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace picker_test {

namespace {

// Creates the application object on the first call and keeps any that already exists, since Qt
// allows just one per process. It is never deleted here, so it outlives every test.
void EnsureApp()
{
    if (QApplication::instance())
        return;
    // These are static because QApplication holds on to argc and argv for its whole life, well
    // past the return of this function.
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

// Writes the picture when MV_RENDER_DIR names a folder, for a look by eye.
void SaveForReview(QWidget &w, const QString &name)
{
    // An unset variable gives an empty array, so an ordinary run writes no pictures.
    const QByteArray dir = qgetenv("MV_RENDER_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

// Three rows with controller numbers 1, 7 and 10. The last name is longer than the short form
// allows, which lets a test see it cut.
std::vector<TControllerPickRow> ThreeRows()
{
    QPixmap picture(16, 16);
    picture.fill(QColor(0xC0, 0xC0, 0xC0));
    return {{QStringLiteral("Modulation"), 1, picture},
            {QStringLiteral("Volume"), 7, picture},
            {QStringLiteral("Panorama position"), 10, picture}};
}

} // namespace

// The colour value keeps red in its lowest byte: 0x0080FF splits into red 0xFF = 255, green 0x80 =
// 128 and blue 0.
TEST(ColourPicker, PresetShowsItsThreeParts)
{
    EnsureApp();
    TDlg_Color dlg;
    dlg.SetColor(0x0080FF);
    EXPECT_EQ(dlg.ScrollRed->value(), 255);
    EXPECT_EQ(dlg.ScrollGreen->value(), 128);
    EXPECT_EQ(dlg.ScrollBlue->value(), 0);
    EXPECT_EQ(dlg.LabelRed->text(), QStringLiteral("255"));
    EXPECT_EQ(dlg.LabelGreen->text(), QStringLiteral("128"));
    // The labels are padded with blanks to three characters, so 0 reads as two blanks and a zero.
    EXPECT_EQ(dlg.LabelBlue->text(), QStringLiteral("  0"));
    EXPECT_EQ(dlg.ColorPanel->palette().color(QPalette::Window), QColor(255, 128, 0));
    SaveForReview(dlg, QStringLiteral("colour_picker.png"));
}

// Works in the opposite direction, from the controls to the colour. Blue 0x40 lands in the third
// byte, giving 0x400000, and the label shows the decimal 64.
TEST(ColourPicker, ScrollBarsAndGridSetTheColour)
{
    EnsureApp();
    TDlg_Color dlg;
    dlg.ScrollBlue->setValue(0x40);
    EXPECT_EQ(dlg.Color(), 0x400000u);
    EXPECT_EQ(dlg.LabelBlue->text(), QStringLiteral(" 64"));
    // Emitting the grid's signal takes the place of a mouse click on cell 9, whose colour is pure
    // red.
    emit dlg.ColorGrid->CellClicked(9);
    EXPECT_EQ(dlg.Color(), 0x0000FFu);
    EXPECT_EQ(TDlg_Color::GridIndexToColour(4), 0x800000u);
    EXPECT_EQ(TDlg_Color::GridIndexToColour(16), 0u);
    EXPECT_EQ(TDlg_Color::GridIndexToColour(-1), 0u);
}

// The global pointer is set as the dialog is built and must be null again once it is destroyed;
// the inner scope forces that destruction before the last check.
TEST(ColourPicker, IsReachableWhileItExists)
{
    EnsureApp();
    {
        TDlg_Color dlg;
        EXPECT_EQ(Dlg_Color, &dlg);
    }
    EXPECT_EQ(Dlg_Color, nullptr);
}

// The picker opens on the font it is given: its own entry, else the last
// entry its name holds, else (a font not installed here) an entry of its
// own, never another family.
TEST(FontPicker, OpensOnTheFontItIsGiven)
{
    EnsureApp();
    const struct {
        const char* Given;
        const char* Shown;
    } cases[] = {
        {"Arial Black", "Arial Black"}, {"Courier", "Courier"}, {"arial", "Arial"},
        {"Arial Narrow", "Arial"},      {"Times", "Times"},     {"DA5d Odizav", "DA5d Odizav"},
    };
    for (const auto& c : cases) {
        TFontV6Dlg dlg;
        // A fixed list replaces the fonts of the machine, so the expected entries hold everywhere.
        dlg.FontComboBox2->clear();
        dlg.FontComboBox2->addItems(
            {QStringLiteral("Arial"), QStringLiteral("Arial Black"), QStringLiteral("Courier")});
        dlg.FontName = QLatin1String(c.Given);
        dlg.PrepareShow();
        EXPECT_EQ(dlg.FontComboBox2->currentText(), QLatin1String(c.Shown)) << c.Given;
    }
}

// A karaoke user's gesture: the picker opened on a font this machine does
// not have, Bold pressed, OK: the font stays, now bold, at its size.
TEST(FontPicker, BoldAloneKeepsTheFamilyAndSize)
{
    EnsureApp();
    TFontV6Dlg dlg;
    dlg.FontName = QStringLiteral("No Such Family Here");
    // With divisor 6 the size 96 shows as 16; OK has to turn it back into exactly 96.
    dlg.Size = 96;
    dlg.Divisor = 6;
    dlg.show();
    dlg.FettBtn->click();
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.FontName, QStringLiteral("No Such Family Here"));
    EXPECT_EQ(dlg.Size, 96);
    EXPECT_TRUE(dlg.FettBtn->Down());
}

// The spin box shows Size divided by Divisor, 96 / 6 = 16, and OK multiplies back, 12 x 6 = 72.
TEST(FontPicker, SizeTravelsThroughTheDivisor)
{
    EnsureApp();
    TFontV6Dlg dlg;
    dlg.FontComboBox2->clear();
    dlg.FontComboBox2->addItems({QStringLiteral("DejaVu Sans")});
    dlg.Size = 96;
    dlg.Divisor = 6;
    dlg.PrepareShow();
    EXPECT_EQ(dlg.ValueSpin->value(), 16);
    dlg.ValueSpin->setValue(12);
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.Size, 72);
    EXPECT_EQ(dlg.FontName, QStringLiteral("DejaVu Sans"));
    SaveForReview(dlg, QStringLiteral("font_picker.png"));
}

TEST(FontPicker, StyleButtonsReachTheSampleAndEscapeGivesThree)
{
    EnsureApp();
    TFontV6Dlg dlg;
    dlg.FettBtn->click();
    dlg.KursivBtn->click();
    EXPECT_TRUE(dlg.TestText->font().bold());
    EXPECT_TRUE(dlg.TestText->font().italic());
    EXPECT_FALSE(dlg.TestText->font().underline());
    EXPECT_LE(dlg.TestText->width(), TFontV6Dlg::SampleMaxWidth);
    dlg.show();
    // Escape ends with result 3, so a caller can tell it from OK, which gives 1.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), 3);
}

// The second argument is a zero-based row, so 2 picks the panorama row. Its name is cut to the
// first 12 characters.
TEST(ControllerPicker, ChosenRowGivesNumberAndShortName)
{
    EnsureApp();
    TControllerWahlDlg dlg;
    dlg.FillList(ThreeRows(), 2);
    EXPECT_EQ(dlg.SelectedNumber(), 10);
    EXPECT_EQ(dlg.SelectedShortName(), QStringLiteral("Panorama pos"));
    dlg.show();
    SaveForReview(dlg, QStringLiteral("controller_picker.png"));
}

// Without a selection the number falls back to 7, which is also the number of the Volume row, so
// the three dots are what show that nothing was chosen. An empty list with row 0 must end the same
// way.
TEST(ControllerPicker, NothingChosenGivesSevenAndDots)
{
    EnsureApp();
    TControllerWahlDlg dlg;
    dlg.FillList(ThreeRows(), -1);
    EXPECT_EQ(dlg.SelectedNumber(), 7);
    EXPECT_EQ(dlg.SelectedShortName(), QStringLiteral("..."));
    dlg.FillList({}, 0);
    EXPECT_EQ(dlg.CtrlListBox->count(), 0);
    EXPECT_EQ(dlg.SelectedNumber(), 7);
}

TEST(ControllerPicker, OkClosesWithOne)
{
    EnsureApp();
    TControllerWahlDlg dlg;
    dlg.FillList(ThreeRows(), 1);
    dlg.show();
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.SelectedNumber(), 7);
}

} // namespace picker_test
