// The object properties dialog of chord diagrams and pictures: what it
// shows of an object and what it gives back, and the scales it keeps.

#include "PageViewRig.h"

#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scoreeditor/ui/TGlobalSymbol2.h"
#include "scorelayout/TFreeDrawMainObject.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace global_symbol2_test {

namespace {

// These tests check how TGlobalSymbol2 shows a chord diagram or a picture and writes edited values
// back into the object and the program settings. The rig gives a test a fresh TConfigFile: the
// constructor moves the old settings into Saved and the destructor returns them, also when a
// failed ASSERT leaves the test early. It is declared before the dialogs, so they are destroyed
// while the replacement is still in place.
struct TSettingsRig {
    TSettingsRig() : Saved(std::move(ProgramSettings)) { ProgramSettings = std::make_unique<TConfigFile>("unused", 1); }
    ~TSettingsRig() { ProgramSettings = std::move(Saved); }
    std::unique_ptr<TConfigFile> Saved;
};

void Save(TGlobalSymbol2 &d, const char *name)
{
    d.show();
    QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/test_screenshots"));
    d.grab().save(QStringLiteral(MV_BINARY_DIR "/test_screenshots/") + QLatin1String(name) + ".png");
    d.hide();
}

} // namespace

TEST(GlobalSymbol2, AChordTextWithoutCodeShowsNoNameAndTheChosenChordIsStored)
{
    EnsureAppAndFonts();
    TSettingsRig settings;
    struct TCase {
        const char *Text;
        const char *Name;
        const char *Code;
    } cases[] = {{"Am", "", ""}, {"Am\\x", "Am", "x"}, {"", "", ""}};
    // The backslash splits the name from the code: Am\x gives Am and x, while Am without one gives
    // neither.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        TFreeDrawGuitarObject g;
        g.Name = c.Text;
        g.x = 600;
        g.y = 1200;
        g.s = 25;
        TGlobalSymbol2 d;
        // The 20 is a scale handed in by the caller; the object's own 25 is what the dialog shows.
        d.SetupChordProperties(g, 20);
        EXPECT_EQ(d.AkkordEdit->text().toStdString(), c.Name);
        EXPECT_EQ(d.ChordCode(), c.Code);
        EXPECT_EQ(d.TextSizeSpin->value(), 25) << "the object's own scale";
        EXPECT_TRUE(d.WidthEdit->isHidden());
        EXPECT_EQ(d.LeftEdit->text().toStdString(), PrintUnitsToMmText(600));
    }
    TFreeDrawGuitarObject g;
    g.Name = "C\\";
    TGlobalSymbol2 d;
    d.SetupChordProperties(g, 20);
    // The explicit length passes the code as two raw bytes, not as text that ends at a zero.
    d.TakeChord("G7", std::string("\x07\x01", 2));
    d.TextSizeSpin->setValue(33);
    d.LeftEdit->setText(QStringLiteral("10,0"));
    Save(d, "global_symbol2_chord");
    d.StoreChordProperties(g);
    EXPECT_EQ(g.GetChordText(), "G7");
    EXPECT_EQ(g.s, 33);
    EXPECT_EQ(g.x, MmTextToPrintUnits("10,0"));
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::GuitarSymbolSize), 33) << "the next diagram's scale";
}

TEST(GlobalSymbol2, APictureWithANegativeWidthComesBackNormalised)
{
    EnsureAppAndFonts();
    TSettingsRig settings;
    for (uint8_t kind : {fdkPicture, fdkPicture2}) {
        SCOPED_TRACE(int(kind));
        TFreeDrawPictureObject p(kind);
        p.Name = "/no/such/picture.png";
        p.x = 1000;
        p.y = 500;
        p.w = 300;
        p.h = 200;
        TGlobalSymbol2 d;
        d.SetupPictureProperties(p, 100);
        EXPECT_FALSE(d.PictureGroupBox->isHidden());
        EXPECT_TRUE(d.ChordGroupBox->isHidden());
        EXPECT_EQ(d.StaticText->text().toStdString(), p.Name) << "a missing file keeps its name";
        EXPECT_EQ(d.TextSizeSpin->maximum(), 200);
        // A negative width reaches left from the object's edge: 1000 - 300 puts x at 700, and w
        // comes back as 300. The tolerance of 1 below covers the rounding through millimetre text.
        d.WidthEdit->setText(QString::fromStdString("-" + PrintUnitsToMmText(300)));
        // QSpinBox clamps a value to its range, by default 99 at most, so 150 holds only because
        // the setup raised the maximum to 200.
        d.TextSizeSpin->setValue(150);
        if (kind == fdkPicture)
            Save(d, "global_symbol2_picture");
        if (kind == fdkPicture)
            d.StorePictureProperties(p);
        else
            d.StorePicture6Properties(p);
        EXPECT_NEAR(p.x, 700, 1);
        EXPECT_NEAR(p.w, 300, 1);
        EXPECT_EQ(p.PicPercent, 150);
        // The two store methods keep the scale in different settings, so each kind is checked
        // against its own.
        const TIntSetting &kept = kind == fdkPicture ? Setting::PictureSymbolSize : Setting::PianoSymbolSize;
        EXPECT_EQ(GetSetting(*ProgramSettings, kept), 150);
    }
}

} // namespace global_symbol2_test
