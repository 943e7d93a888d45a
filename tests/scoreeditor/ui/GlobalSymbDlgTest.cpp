// The properties dialog of text boxes, filled boxes, font settings and
// named free track texts: what each load shows and what OK writes back.

#include "PageViewRig.h"

#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "controls/DColor.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "song/TStrCounter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace global_symb_dlg_test {

namespace {

// These tests drive TGlobalSymbDlg through its widgets: an object or a font is loaded, fields are
// read or edited, and the values come back through StoreToObject, GetFontText or the default
// buttons. Each dialog lives in a TDlgRig, which can also save a picture of it. Font sizes of
// objects and settings are held in sixths of a point, so 60 shows as 10.0, and colours carry red
// in the lowest byte. The last two tests change global state, the program settings and the locale,
// and put it back at their end.
struct TDlgRig {
    // Hiding the dialog again leaves its children's own hidden flags alone, so isHidden checks
    // made after a picture still hold.
    void Save(const char *name)
    {
        Dlg.show();
        QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/test_screenshots"));
        Dlg.grab().save(QStringLiteral(MV_BINARY_DIR "/test_screenshots/") + QLatin1String(name) + ".png");
        Dlg.hide();
    }
    // The application comes before the dialog.
    bool App = (EnsureAppAndFonts(), true);
    // Members are built in declaration order; moved above App, this widget would be created
    // without a QApplication, which Qt aborts on.
    TGlobalSymbDlg Dlg;
};

TFreeDrawTextObject TextBox()
{
    TFreeDrawTextObject t;
    t.x = 236;
    t.y = 473;
    t.w = 827; // 35.0 mm shown, 35.01 stored
    t.h = 300;
    t.Name = "a\\#b";
    // Style bits: 1 is bold, 2 italic, 4 underline, so 1 | 4 leaves the italic button up.
    t.SetFont("no such font here", 60, 1 | 4, 0x0000FF);
    t.Font.Flag1 = 2;
    return t;
}

} // namespace

TEST(GlobalSymbDlg, ATextBoxComesBackAsItWasUnlessEdited)
{
    TDlgRig rig;
    TGlobalSymbDlg &d = rig.Dlg;
    const TFreeDrawTextObject box = TextBox();
    d.LoadFromObject(box);
    EXPECT_EQ(d.WidthEdit->text(), QStringLiteral("35.0"));
    EXPECT_EQ(d.OutText->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(d.Schriften->currentIndex(), 0); // a font the machine lacks: the first
    EXPECT_DOUBLE_EQ(d.TextSizeSpin->value(), 10.0);
    EXPECT_TRUE(d.FettBtn->isChecked());
    EXPECT_FALSE(d.KursivBtn->isChecked());
    EXPECT_TRUE(d.UnterBtn->isChecked());
    EXPECT_TRUE(d.RightBtn->isChecked());
    // isHidden reads the widget's own flag; isVisible would be false for every child as long as
    // the dialog is not shown.
    EXPECT_TRUE(d.TextRahmenCheck->isHidden());
    EXPECT_EQ(d.ColourTarget(), TGlobalSymbDlg::ctText);
    EXPECT_EQ(d.ScrollRed->value(), 255);
    rig.Save("GlobalSymbDlgTextBox");

    struct TCase {
        const char *what;
        QString left, width, height;
        int32_t x, w, h;
    } cases[] = {
        {"untouched: the exact width, the height converted again", "10.0", "35.0", "12.7", 236, 827,
         MmTextToPrintUnits("12.7")},
        {"edited width", "10.0", "40,0", "12.7", 236, MmTextToPrintUnits("40.0"), MmTextToPrintUnits("12.7")},
        {"no number keeps the object's value", "abc", "", "12.7", 236, 827, MmTextToPrintUnits("12.7")},
    };
    // The box is loaded anew for each case, so no edit carries over. In the last case "abc" must
    // leave x at 236 and the empty width must leave w at 827; in the second, "40,0" must give the
    // same units as "40.0".
    for (const auto &c : cases) {
        d.LoadFromObject(box);
        d.LeftEdit->setText(c.left);
        d.WidthEdit->setText(c.width);
        d.HeightEdit->setText(c.height);
        TFreeDrawTextObject out = TextBox();
        d.StoreToObject(out);
        EXPECT_EQ(out.x, c.x) << c.what;
        EXPECT_EQ(out.w, c.w) << c.what;
        EXPECT_EQ(out.h, c.h) << c.what;
        EXPECT_EQ(out.Name, "a\\#b") << c.what;
        EXPECT_EQ(out.Font.Size, 60) << c.what;
        EXPECT_EQ(out.Font.Flag1, 2) << c.what;
        EXPECT_EQ(out.Font.Style & 7, 1 | 4) << c.what;
        EXPECT_EQ(out.Font.Colour, 0x0000FFu) << c.what;
    }
}

TEST(GlobalSymbDlg, AFilledBoxWithItsGradientAndFrame)
{
    struct TCase {
        const char *what;
        uint32_t fill, gradient;
        int32_t frame;
        bool gradientOn, frameOn;
    } cases[] = {
        {"equal colours: no gradient", 0x00FF00, 0x00FF00, 3, false, true},
        {"a gradient", 0x00FF00, 0xFF0000, 3, true, true},
        {"no frame", 0x00FF00, 0x00FF00, 0, false, false},
    };
    for (const auto &c : cases) {
        TDlgRig rig;
        TGlobalSymbDlg &d = rig.Dlg;
        TFreeDrawPaintBoxObject box;
        box.w = box.h = 500;
        // The arguments are fill, second fill, frame width, frame colour and the filled flag. The
        // dialog reads a gradient from two unequal fills and a frame from a width other than 0.
        box.SetStyle(c.fill, c.gradient, c.frame, 0x0000FF, true);
        d.LoadFromObject(box);
        EXPECT_EQ(d.VerlaufCheck->isChecked(), c.gradientOn) << c.what;
        EXPECT_EQ(d.FrameCheck->isChecked(), c.frameOn) << c.what;
        EXPECT_EQ(d.LineSpin->isEnabled(), c.frameOn) << c.what;
        EXPECT_FALSE(d.RectBox->isHidden()) << c.what;
        EXPECT_TRUE(d.FontBox->isHidden()) << c.what;
        TFreeDrawPaintBoxObject out;
        out.w = 500; // the box written back
        d.StoreToObject(out);
        EXPECT_EQ(out.FillC, c.fill) << c.what;
        EXPECT_EQ(out.FillC2, c.gradient) << c.what;
        EXPECT_EQ(out.FrameLine, c.frame) << c.what;
        EXPECT_EQ(out.w, 500) << c.what;
    }
    TDlgRig rig;
    TGlobalSymbDlg &d = rig.Dlg;
    TFreeDrawPaintBoxObject box;
    box.SetStyle(0x00FF00, 0xFF0000, 2, 0x000000, true);
    d.LoadFromObject(box);
    rig.Save("GlobalSymbDlgFilledBox");
    // The frame colour from the grid's red cell (index 9), then the bars.
    d.RahmenSpeedBttn->click();
    EXPECT_EQ(d.ColourTarget(), TGlobalSymbDlg::ctFrame);
    // The colour goes to the current target, here the frame, and the bars follow it: red 255, blue
    // 0.
    d.SetEditedColour(TDlg_Color::GridIndexToColour(9));
    EXPECT_EQ(d.ScrollRed->value(), 255);
    EXPECT_EQ(d.ScrollBlue->value(), 0);
    d.ScrollBlue->setValue(128);
    TFreeDrawPaintBoxObject out;
    d.StoreToObject(out);
    // Blue 128 is 0x80 in the third byte and red 255 stays in the lowest, which makes 0x8000FF.
    // The fill keeps its green because the bars edit only the target.
    EXPECT_EQ(out.FrameC, 0x8000FFu);
    EXPECT_EQ(out.FillC, 0x00FF00u);
    // The frame switched off writes no frame.
    d.FrameCheck->click();
    EXPECT_FALSE(d.LineSpin->isEnabled());
    d.StoreToObject(out);
    EXPECT_EQ(out.FrameLine, 0);
}

TEST(GlobalSymbDlg, FontSettingsAndNamedCodedTexts)
{
    {
        TDlgRig rig;
        TFontSetting font;
        font.Name = "no such font here";
        font.Size = 72;
        font.Style = 2;
        font.Flag1 = 1;
        rig.Dlg.LoadFontSetting(font, false);
        EXPECT_FALSE(rig.Dlg.LeftEdit->isEnabled());
        EXPECT_EQ(rig.Dlg.LeftEdit->text(), QStringLiteral("10"));
        EXPECT_TRUE(rig.Dlg.CenterBtn->isChecked());
        EXPECT_FALSE(rig.Dlg.BackColorFrame->isHidden());
        rig.Save("GlobalSymbDlgFontFull");
        // The compact form is loaded over the full one in the same dialog, so it has to hide
        // groups already set up and also shrink the window below 300 pixels.
        rig.Dlg.LoadFontSetting(font, true);
        EXPECT_TRUE(rig.Dlg.BackColorFrame->isHidden());
        EXPECT_TRUE(rig.Dlg.WerteBox->isHidden());
        EXPECT_LT(rig.Dlg.height(), 300);
        rig.Save("GlobalSymbDlgFontCompact");
    }
    TDlgRig rig;
    TGlobalSymbDlg &d = rig.Dlg;
    // The coded text carries its size in points, 14 shown as 14.0, unlike the sixths of
    // TFontSetting. Only the second flag is off, so a flag that slips into its neighbour's place
    // shows in the checks below.
    const std::string coded = EncodeFontText("Refrain", 2, true, false, true, true, 14, "no such font here");
    d.LoadNamedFontText(coded, "Chorus");
    EXPECT_EQ(d.BezeichnungsEdit->text(), QStringLiteral("Chorus"));
    EXPECT_FALSE(d.BezeichnungsBox->isHidden());
    EXPECT_EQ(d.OutText->toPlainText(), QStringLiteral("Refrain"));
    EXPECT_DOUBLE_EQ(d.TextSizeSpin->value(), 14.0);
    EXPECT_TRUE(d.TextRahmenCheck->isChecked());
    rig.Save("GlobalSymbDlgNamedText");
    // Back in the owner's coded form: the font the combo box shows.
    const TFontText back = DecodeFontText(d.GetFontText());
    EXPECT_EQ(back.Plain, "Refrain");
    EXPECT_EQ(back.Alignment, 2);
    EXPECT_TRUE(back.Flag1);
    EXPECT_FALSE(back.Flag2);
    EXPECT_TRUE(back.Flag3);
    EXPECT_TRUE(back.Flag4);
    EXPECT_EQ(back.Size, 14);
    EXPECT_EQ(back.FontName, d.Schriften->currentText().toStdString());
}

TEST(GlobalSymbDlg, TheDefaultButtonsWriteTheirSettings)
{
    // The old settings are moved aside and put back by the last statement. A failed ASSERT returns
    // from the test at once and would skip that, so the checks in between stay EXPECT.
    auto saved = std::move(ProgramSettings);
    ProgramSettings = std::make_unique<TConfigFile>("unused", 1);
    {
        TDlgRig rig;
        TGlobalSymbDlg &d = rig.Dlg;
        d.LoadFromObject(TextBox());
        d.TextSizeSpin->setValue(12);
        d.StandardButton->click();
        // 12 points are stored as 12 * 6 = 72.
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::TextToolFontSize), 72);
        EXPECT_TRUE(GetSetting(*ProgramSettings, Setting::TextToolBold));
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::TextToolColor), 0x0000FF);
        d.StoreFontDefaults();
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::TextToolValue), 2);
    }
    {
        TDlgRig rig;
        TGlobalSymbDlg &d = rig.Dlg;
        TFreeDrawPaintBoxObject box;
        box.SetStyle(0x00FF00, 0x00FF00, 0, 0x0000FF, false);
        d.LoadFromObject(box);
        d.StandardButton->click();
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::AreaFirstColour), 0x00FF00);
        EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::AreaFilled));
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::AreaFrameWidth), 0);
        // The frame colour is written even though the frame width is 0.
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::AreaFrameColour), 0x0000FF);
    }
    ProgramSettings = std::move(saved);
}

// The text size takes the number typed with either separator, under the
// German interface's comma too ("12.5" was read as 12).
TEST(GlobalSymbDlg, TheTextSizeTakesEitherDecimalSeparator)
{
    const char before = LocaleDecimalSeparator();
    // A default-built QLocale copies the default of this moment, so it has to be taken before
    // setDefault below. The program's own separator is a second global, saved and restored
    // separately.
    const QLocale locale;
    SetLocaleDecimalSeparator(',');
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const char *keys : {"12.5", "12,5"}) {
        // A top-level widget takes its locale from the default, so the dialog is built after both
        // globals are switched.
        TDlgRig rig;
        // The keys go to the spin box's inner line edit, so the text passes the input check key by
        // key, which setText would bypass. Return then commits it as the value.
        QLineEdit *edit = rig.Dlg.TextSizeSpin->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QLatin1String(keys));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(rig.Dlg.TextSizeSpin->value(), 12.5) << keys;
        EXPECT_EQ(rig.Dlg.TextSizeSpin->text(), QStringLiteral("12,5")) << keys;
    }
    SetLocaleDecimalSeparator(before);
    QLocale::setDefault(locale);
}

} // namespace global_symb_dlg_test
