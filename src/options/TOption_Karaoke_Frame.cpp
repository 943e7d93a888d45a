/*
 * Shows and edits font, size, style and two colours for the karaoke text and the chord text. Both
 * sections run through the same code and differ in their base setting, to which fixed offsets are
 * added. A click reads the current values from the settings, runs a picker and writes the result
 * back, after which ShowTextSection reads the settings again and redraws the section. Before
 * LoadSettings has supplied the settings, clicks do nothing.
 */
#include "options/TOption_Karaoke_Frame.h"

#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "controls/C2_PushButtons.h"
#include "controls/D_FontV6.h"
#include "options/OptionWidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Offsets from a section's base setting.
enum : int { kFont = 0, kSize = 1, kBold = 2, kItalic = 3, kUnderline = 4, kColour = 6, kBack = 7 };
// The stored size is six times the point size, so 72 stands for 12 points.
constexpr int SizeDivisor = 6;
// The chord font draws chord names: its "o" is the diminished sign and
// its "*" the minor sign, so a sample word would come out garbled.
constexpr const char* ChordSample = "C   Am7   D7   G   Fmaj7";

// Any base other than KaraokeBase is treated as the chord section, here and in DefaultBackOf.
QString DefaultFontOf(int base)
{
    return QString::fromStdString(std::string(base == TOption_Karaoke_Frame::KaraokeBase
                                                  ? Setting::KaraokeViewFontName.Default
                                                  : Setting::ChordViewFontName.Default));
}

int DefaultBackOf(int base)
{
    return base == TOption_Karaoke_Frame::KaraokeBase ? Setting::KaraokeViewBackColour.Default
                                                      : Setting::ChordViewBackColour.Default;
}

} // namespace

TOption_Karaoke_Frame::TOption_Karaoke_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_Karaoke_Frame"));
    // With base 3090 the karaoke text colour is setting 3096 and its background 3097; the chord
    // section, from 3100, has 3106 and 3107.
    Karaoke.Base = KaraokeBase;
    Karaoke.TitleId = 1601;
    Chord.Base = ChordBase;
    Chord.TitleId = 1604;
    BuildSection(Karaoke, "Karaoke", 4);
    BuildSection(Chord, "Chord", 228);
    RunColourPicker = [](QWidget* anchor, int32_t& colour) { return PickColourAt(anchor, colour); };
    RunFontPicker = [](QWidget* anchor, TFontChoice& font) {
        TFontV6Dlg dlg(anchor);
        dlg.FontName = font.Name;
        // The size goes in and out in stored units; the divisor tells the dialog how they relate
        // to points.
        dlg.Size = font.Size;
        dlg.Divisor = SizeDivisor;
        dlg.FettBtn->SetDown(font.Bold);
        dlg.KursivBtn->SetDown(font.Italic);
        dlg.UnterBtn->SetDown(font.Underline);
        const QPoint corner = anchor->mapToGlobal(QPoint(0, 0));
        // The dialog's right edge meets the anchor's left edge: an anchor at x 800 and a dialog
        // 300 wide give x 500.
        dlg.move(corner.x() - dlg.width(), corner.y());
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // The values must follow the order of the fields in TFontChoice. On a cancel this line is
        // not reached, so the caller's font stays unchanged.
        font = {dlg.FontName, dlg.Size, dlg.FettBtn->Down(), dlg.KursivBtn->Down(), dlg.UnterBtn->Down()};
        return true;
    };
}

void TOption_Karaoke_Frame::BuildSection(TSection& s, const char* prefix, int y)
{
    const QByteArray p(prefix);
    // Joins prefix and rest into an object name, such as "KaraokeFontBttn". The temporary array
    // lives until the call it is used in has finished, so constData stays valid for that long.
    auto name = [&p](const char* rest) { return QByteArray(p + rest); };
    s.Group = MakeGroup(this, name("GroupBox").constData(), 8, y, 503, 218);
    QWidget* g = s.Group;
    s.NameLabel = MakeLabel(g, name("NameLabel").constData(), 12, 24, 120);
    s.NameText = MakeLabel(g, name("StaticText").constData(), 136, 24, 220);
    s.SizeText = MakeLabel(g, name("SizeText").constData(), 136, 44, 220);
    s.StyleText = MakeLabel(g, name("StyleText").constData(), 136, 64, 220);
    s.FontBttn = MakeButton(g, name("FontBttn").constData(), 380, 22, 110, 26);
    s.ColourLabel = MakeLabel(g, name("ColourLabel").constData(), 12, 92, 120);
    s.ColourPanel = MakeColourPanel(g, name("ColourPanel").constData(), 136, 90, 60, 22);
    s.ColourBttn = MakeButton(g, name("FontColorBttn").constData(), 200, 90, 26, 22);
    s.BackLabel = MakeLabel(g, name("BackLabel").constData(), 250, 92, 120);
    s.BackPanel = MakeColourPanel(g, name("BackPanel").constData(), 374, 90, 60, 22);
    s.BackBttn = MakeButton(g, name("BackGroundColorBttn").constData(), 438, 90, 26, 22);
    s.SampleLabel = MakeLabel(g, name("SampleLabel").constData(), 12, 122, 120);
    s.Sample = MakeLabel(g, name("Sample").constData(), 12, 142, 479, 66);
    s.Sample->setAlignment(Qt::AlignCenter);
    s.Sample->setFrameShape(QFrame::Panel);
    s.Sample->setFrameShadow(QFrame::Sunken);
    // Without this the label would not paint the background colour that ShowTextSection puts in
    // its palette.
    s.Sample->setAutoFillBackground(true);
    s.ColourBttn->setText(QStringLiteral("..."));
    s.BackBttn->setText(QStringLiteral("..."));
    // Both pickers of a section stand at its text-colour button.
    connect(s.FontBttn, &QPushButton::clicked, this, [this, &s] { PickFont(s, s.ColourBttn); });
    // The section is captured by reference, which needs it to outlive the button's connection;
    // Karaoke and Chord do so as members of the page.
    connect(s.ColourBttn, &QPushButton::clicked, this, [this, &s] { PickColour(s, s.Base + kColour, s.ColourBttn); });
    connect(s.BackBttn, &QPushButton::clicked, this, [this, &s] { PickColour(s, s.Base + kBack, s.ColourBttn); });
}

void TOption_Karaoke_Frame::ApplyLanguageTexts()
{
    for (TSection* s : {&Karaoke, &Chord}) {
        s->Group->setTitle(Lang(s->TitleId));
        s->NameLabel->setText(LangColon(1603));
        s->ColourLabel->setText(LangColon(1563));
        s->SampleLabel->setText(LangColon(1602));
        s->BackLabel->setText(LangColon(1605));
        s->FontBttn->setText(Lang(1551));
        s->Sample->setText(s->Base == ChordBase ? QLatin1String(ChordSample)
                                                : Lang(1602) + QLatin1Char(' ') + Lang(s->TitleId));
    }
    // The size and style texts contain translated words, so they are rebuilt as well once there
    // are settings to read.
    if (FSettings) {
        ShowTextSection(Karaoke);
        ShowTextSection(Chord);
    }
}

void TOption_Karaoke_Frame::LoadSettings(TConfigFile& settings)
{
    // Only the address is kept, and later clicks write through it, so the settings object must
    // outlive the page's use of it.
    FSettings = &settings;
    ShowTextSection(Karaoke);
    ShowTextSection(Chord);
}

// Reads all of a section's values from the settings and brings its texts, colour panels and sample
// up to date.
void TOption_Karaoke_Frame::ShowTextSection(TSection& s)
{
    if (!FSettings)
        return;
    TConfigFile& st = *FSettings;
    const int b = s.Base;
    const QString fontName = QString::fromStdString(st.GetString(b + kFont, DefaultFontOf(b).toStdString()));
    // A damaged size shows, and is kept, as the nearest the font picker
    // offers.
    const int stored = st.GetInteger(b + kSize, Setting::KaraokeViewFontSize.Default);
    // The division drops any remainder: 75 also shows as 12 points. Such a value is not rewritten,
    // since the write below happens only when the clamp has changed the number of points.
    const int size = std::clamp(stored / SizeDivisor, TFontV6Dlg::MinPoints, TFontV6Dlg::MaxPoints);
    if (stored / SizeDivisor != size)
        st.SetInteger(b + kSize, size * SizeDivisor);
    const bool bold = st.GetBoolean(b + kBold, false);
    const bool italic = st.GetBoolean(b + kItalic, false);
    const bool underline = st.GetBoolean(b + kUnderline, false);
    const int32_t colour = st.GetInteger(b + kColour, 0);
    const int32_t back = st.GetInteger(b + kBack, DefaultBackOf(b));
    s.NameText->setText(fontName);
    s.SizeText->setText(Lang(1567) + QStringLiteral(": ") + QString::number(size));
    // One letter for each style that is on: bold with underline reads "F U", and a plain font
    // leaves the text empty after the colon.
    QString style;
    if (bold)
        style += QStringLiteral("F ");
    if (italic)
        style += QStringLiteral("K ");
    if (underline)
        style += QStringLiteral("U");
    s.StyleText->setText(Lang(1568) + QStringLiteral(": ") + style);
    ShowColour(s.ColourPanel, colour);
    ShowColour(s.BackPanel, back);
    QFont f(fontName);
    // Qt accepts only point sizes above zero.
    f.setPointSize(std::max(1, size));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    s.Sample->setFont(f);
    // The label's own palette is changed and put back, so its other colour roles are kept.
    QPalette pal = s.Sample->palette();
    pal.setColor(QPalette::Window, ColourOfWindowsValue(back));
    pal.setColor(QPalette::WindowText, ColourOfWindowsValue(colour));
    s.Sample->setPalette(pal);
}

void TOption_Karaoke_Frame::PickColour(TSection& s, int setting, QWidget* anchor)
{
    if (!FSettings)
        return;
    // The fallbacks match those in ShowTextSection, so the picker opens on the colour the panel
    // shows even when nothing is stored.
    int32_t colour = FSettings->GetInteger(setting, setting == s.Base + kBack ? DefaultBackOf(s.Base) : 0);
    if (!RunColourPicker(anchor, colour))
        return;
    FSettings->SetInteger(setting, colour);
    ShowTextSection(s);
}

void TOption_Karaoke_Frame::PickFont(TSection& s, QWidget* anchor)
{
    if (!FSettings)
        return;
    TConfigFile& st = *FSettings;
    const int b = s.Base;
    // Filled in the field order of TFontChoice. The size stays in stored units and is written back
    // below without conversion.
    TFontChoice font{QString::fromStdString(st.GetString(b + kFont, DefaultFontOf(b).toStdString())),
                     st.GetInteger(b + kSize, Setting::KaraokeViewFontSize.Default), st.GetBoolean(b + kBold, false),
                     st.GetBoolean(b + kItalic, false), st.GetBoolean(b + kUnderline, false)};
    // The settings are untouched up to here, so a cancel changes nothing; an accepted choice
    // writes all five values together.
    if (!RunFontPicker(anchor, font))
        return;
    st.SetString(b + kFont, font.Name.toStdString());
    st.SetInteger(b + kSize, font.Size);
    st.SetBoolean(b + kBold, font.Bold);
    st.SetBoolean(b + kItalic, font.Italic);
    st.SetBoolean(b + kUnderline, font.Underline);
    ShowTextSection(s);
}
