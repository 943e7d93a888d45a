/*
 * Lets the user edit notation switches, line widths and note-head glyphs, and moves them between
 * the widgets and either the settings store or one print section. The tables SwitchDefs and
 * WidthDefs tie each widget to its setting and its section field, so both routes run through the
 * same rows. Glyphs belong to the settings only and are kept in FGlyphs. LoadSettings puts the
 * page into the mode where glyphs can be chosen, while ShowCurrentGlyphs makes them display only;
 * whichever runs last decides whether StoreSettings writes them.
 */
#include "scoreeditor/ui/TScoreOption_ExtNotation_Frame.h"

#include "base/SettingIds.h"
#include "controls/C2_Containers.h"
#include "controls/TDecimalSpinBox.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TGriffschriftKopfDlg.h"
#include "scorelayout/TPrintSectionData.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace ScoreOptions;

namespace {

// Pixels by which a refining option is moved to the right.
constexpr int ExtNotationVariantIndent = 20;

using BoolField = bool TPrintSectionFields::*;
// Joins a check box to its two possible sources. Field is a pointer to member, so the same loop
// can read or write any of the switches in a section.
struct TSwitchDef {
    const char *Name;
    TBoolSetting Setting;
    BoolField Field;
};
// Row i must belong to TSwitch value i, since OptionClick picks boxes by enum value while loading
// and storing go by row number. For example, swRestsInBeams is 6 and row 6 is PausenInBalkenCheck.
const std::array<TSwitchDef, TScoreOption_ExtNotation_Frame::SwitchCount> SwitchDefs{{
    {"VereinfachtCheck", Setting::EasyNotation, &TPrintSectionFields::NEasy},
    {"easy_1_Check", Setting::EasyHalf, &TPrintSectionFields::NEasy_Half},
    {"easy_2_Check", Setting::EasyDottedOnBeat, &TPrintSectionFields::NEasy_P4B},
    {"easy_3_Check", Setting::EasyDottedOffBeat, &TPrintSectionFields::NEasy_P4O},
    {"easy_4_Check", Setting::EasyQuarterMid, &TPrintSectionFields::NEasy_4M},
    {"VerbalkungsCheck", Setting::BeamGrouping, &TPrintSectionFields::NGroup},
    {"PausenInBalkenCheck", Setting::RestsInBeams, &TPrintSectionFields::NBInBeam},
    {"BreakMidCheck", Setting::RestsInBeamMiddle, &TPrintSectionFields::NBInMid},
    {"BreachEndCheck", Setting::RestsInBeamStart, &TPrintSectionFields::NBInStart},
    {"PausenInTriolenCheck", Setting::SplitTripletRests, &TPrintSectionFields::NSplit3},
    {"DoppelpunktCheck", Setting::DoubleDots, &TPrintSectionFields::NDouble},
    {"SingNotationCheck", Setting::SwingNotation, &TPrintSectionFields::SwingOn},
}};
using RealField = double TPrintSectionFields::*;
// Max is the upper limit of the spin box; the lower limit WidthMin is shared by all widths.
// Caption is the text number of the label beside it.
struct TWidthDef {
    const char *Name;
    TRealSetting Setting;
    RealField Field;
    double Max;
    int Caption;
};
// The order is also the row order in the box and must match the labels that SetupTexts finds.
const std::array<TWidthDef, TScoreOption_ExtNotation_Frame::WidthCount> WidthDefs{{
    {"LineSpin", Setting::StaffLineWidth, &TPrintSectionFields::LineW, 3.0, 13036},
    {"HalsSpin", Setting::StemLineWidth, &TPrintSectionFields::NeckLW, 4.0, 13038},
    {"TaktSpin", Setting::BarLineWidth, &TPrintSectionFields::BarLW, 4.0, 13037},
    {"BalkenSpin", Setting::BeamHeight, &TPrintSectionFields::BeamH, 15.0, 13039},
    {"ZugSpin", Setting::PressBarHeight, &TPrintSectionFields::PressH, 12.0, 13040},
}};
// With one decimal place, 0.1 is the smallest width above zero, so a width can't be set to 0 here.
constexpr double WidthMin = 0.1, WidthStep = 0.1;
// Glyphs: half third, half fourth, whole third, whole fourth, sharp third,
// sharp fourth (settings 1941..1946).
const std::array<TIntSetting, TScoreOption_ExtNotation_Frame::GlyphCount> GlyphSettings{
    Setting::NoteGlyphHalfThirdRow,   Setting::NoteGlyphHalfFourthRow, Setting::NoteGlyphWholeThirdRow,
    Setting::NoteGlyphWholeFourthRow, Setting::NoteGlyphRowMarkThird,  Setting::NoteGlyphRowMarkOther};
// Same order as GlyphSettings: one number selects the setting, the picture and the button of a
// glyph.
const char *GlyphNames[] = {"Halbe3te_Image", "Halbe4te_Image", "Ganze3te_Image",
                            "Ganze4te_Image", "Kreuz3te_Image", "Kreuz4te_Image"};
const char *GlyphButtonNames[] = {"Halbe3ReiheBttn", "Halbe4ReiheBttn", "Ganze3ReiheBttn",
                                  "Ganze4ReiheBttn", "Kreuz3ReiheBttn", "Kreuz4ReiheBttn"};
const QColor HighlightColour{0xFF, 0xFB, 0xF0};
constexpr int SampleWidth = 40, SampleHeight = 22;

// Paints one sample: the glyph on one or two staff lines, with a frame around it. With sharp set,
// a fixed E and its own stem are added to the right of the glyph, and the stem argument is not
// looked at.
QPixmap GlyphSample(char glyph, bool twoLines, bool stem, bool sharp, bool forScore)
{
    QPixmap pm(SampleWidth, SampleHeight);
    // A new pixmap has undefined contents, so it is filled before anything is drawn.
    pm.fill(forScore ? PageColour : QColor(Qt::white));
    QPainter p(&pm);
    QFont font{QStringLiteral("ZE6")};
    font.setPixelSize(sharp ? 17 : 20);
    p.setFont(font);
    p.setPen(Qt::black);
    // The lower of two lines runs at the text baseline, which is 15 for the sharp samples and 16
    // for the others. A single line runs at 11, half of the height 22.
    const int lineRow = sharp ? 15 : 16;
    if (sharp) {
        p.drawText(5, 15, QString(QChar::fromLatin1(glyph)));
        p.drawText(18, 15, QStringLiteral("E"));
        p.fillRect(27, 2, 2, 9, Qt::black);
    } else {
        p.drawText(8, 16, QString(QChar::fromLatin1(glyph)));
        if (stem)
            p.fillRect(20, 2, 2, 13, Qt::black);
    }
    if (twoLines) {
        p.drawLine(4, 6, SampleWidth - 4, 6);
        p.drawLine(4, lineRow, SampleWidth - 4, lineRow);
    } else {
        p.drawLine(4, 11, SampleWidth - 4, 11);
    }
    p.setPen(FrameColour);
    // drawRect reaches one pixel beyond the given width and height, so 39 by 21 keeps the frame
    // inside the 40 by 22 picture.
    p.drawRect(0, 0, SampleWidth - 1, SampleHeight - 1);
    return pm;
}

} // namespace

TScoreOption_ExtNotation_Frame::TScoreOption_ExtNotation_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_ExtNotation_Frame"));
    auto *grid = new QGridLayout(this);
    TC2_QORGroupBox *display = Box(this, {});
    display->setObjectName(QStringLiteral("DarstellungsBox"));
    auto *dg = new QVBoxLayout(display);
    for (int i = 0; i < SwitchCount; ++i) {
        auto *box = new QCheckBox(display);
        box->setObjectName(QLatin1String(SwitchDefs[size_t(i)].Name));
        // Without this the box would not paint its own background, and the highlight colour set in
        // OptionClick would not show.
        box->setAutoFillBackground(true);
        Switches[size_t(i)] = box;
        // A variant stands indented under the option it refines.
        const bool variant = (i >= swEasy1 && i <= swEasy4) || i == swBreakMid || i == swBreakEnd;
        if (variant) {
            auto *row = new QHBoxLayout;
            row->addSpacing(ExtNotationVariantIndent);
            row->addWidget(box);
            dg->addLayout(row);
        } else {
            dg->addWidget(box);
        }
        // clicked is not emitted by setChecked, so code that fills the boxes has to call
        // OptionClick itself, as both load methods do.
        connect(box, &QCheckBox::clicked, this, [this] { OptionClick(); });
    }
    grid->addWidget(display, 0, 0, 2, 1);
    TC2_QORGroupBox *lines = Box(this, {});
    lines->setObjectName(QStringLiteral("LinienBox"));
    auto *lg = new QGridLayout(lines);
    for (int i = 0; i < WidthCount; ++i) {
        const TWidthDef &d = WidthDefs[size_t(i)];
        auto *spin = new TDecimalSpinBox(lines);
        spin->setObjectName(QLatin1String(d.Name));
        spin->setDecimals(1);
        spin->setSingleStep(WidthStep);
        spin->setRange(WidthMin, d.Max);
        Spins[size_t(i)] = spin;
        // The label stays empty here. SetupTexts finds these labels by their order as direct
        // children of the box, so another label created before them would shift the captions.
        lg->addWidget(new QLabel(lines), i, 0);
        lg->addWidget(spin, i, 1);
    }
    SetBackBttn = new QPushButton(lines);
    SetBackBttn->setObjectName(QStringLiteral("SetBackBttn"));
    lg->addWidget(SetBackBttn, WidthCount, 0, 1, 2);
    grid->addWidget(lines, 0, 1);
    GriffschriftKopfGroupBox = Box(this, {});
    auto *gg = new QGridLayout(GriffschriftKopfGroupBox);
    for (int i = 0; i < GlyphCount; ++i) {
        GlyphImages[size_t(i)] = new QLabel(GriffschriftKopfGroupBox);
        GlyphImages[size_t(i)]->setObjectName(QLatin1String(GlyphNames[i]));
        GlyphImages[size_t(i)]->setFixedSize(SampleWidth, SampleHeight);
        GlyphButtons[size_t(i)] = new QPushButton(QStringLiteral("..."), GriffschriftKopfGroupBox);
        GlyphButtons[size_t(i)]->setObjectName(QLatin1String(GlyphButtonNames[i]));
        GlyphButtons[size_t(i)]->setFixedWidth(26);
        // Two rows, with a picture and its button side by side: glyph 3 gives row 1 and column 2,
        // and its button goes into column 3.
        const int row = i % 2, column = (i / 2) * 2;
        gg->addWidget(GlyphImages[size_t(i)], row, column);
        gg->addWidget(GlyphButtons[size_t(i)], row, column + 1);
        connect(GlyphButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { GlyphButtonClick(i); });
    }
    grid->addWidget(GriffschriftKopfGroupBox, 1, 1);
    grid->setRowStretch(2, 1);
    connect(SetBackBttn, &QPushButton::clicked, this, [this] { SetBackBttnClick(); });
    // The default picker is a modal dialog. It changes the glyph only when the dialog is accepted,
    // and its result tells GlyphButtonClick whether to take the value over.
    ChooseGlyph = [this](char &glyph) {
        TGriffschriftKopfDlg picker(this);
        picker.SetGlyph(glyph);
        if (picker.exec() != QDialog::Accepted)
            return false;
        glyph = picker.GetGlyph();
        return true;
    };
    // Shows the initial glyphs, so the pictures are not blank before settings are loaded.
    DrawGlyphSamples();
}

void TScoreOption_ExtNotation_Frame::SetupTexts()
{
    // The variants say what they do (the design left them as "example").
    const std::array<int, SwitchCount> texts{13029, 16530, 16531, 16532, 16533, 13030,
                                             13031, 16534, 16535, 13032, 13033, 13034};
    // The text numbers above follow the order of TSwitch, so a new switch needs its entry at the
    // same position.
    for (int i = 0; i < SwitchCount; ++i)
        Switches[size_t(i)]->setText(Text(texts[size_t(i)]));
    findChild<TC2_QORGroupBox *>(QStringLiteral("DarstellungsBox"))->setTitle(Text(13028));
    auto *lines = findChild<TC2_QORGroupBox *>(QStringLiteral("LinienBox"));
    lines->setTitle(Text(13035));
    // Only direct children count, and the reset button is no QLabel, so label i belongs to width
    // i.
    const auto labels = lines->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < WidthCount && i < labels.size(); ++i)
        labels[i]->setText(Label(WidthDefs[size_t(i)].Caption));
    SetBackBttn->setText(Text(13042));
    GriffschriftKopfGroupBox->setTitle(Text(13044));
}

// Brings the dependent boxes and the highlights in line with the main switches. Disabling a
// variant leaves its check mark alone, so its value is still stored and returns when the main
// switch is turned on again.
void TScoreOption_ExtNotation_Frame::OptionClick()
{
    const bool easy = Switches[swEasy]->isChecked();
    for (int i = swEasy1; i <= swEasy4; ++i)
        Switches[size_t(i)]->setEnabled(easy);
    const bool rests = Switches[swRestsInBeams]->isChecked();
    Switches[swBreakMid]->setEnabled(rests);
    Switches[swBreakEnd]->setEnabled(rests);
    // Only the six main switches are coloured; the indented variants keep their background.
    for (int i : {swEasy, swGroup, swRestsInBeams, swSplitTriplets, swDoubleDots, swSwing}) {
        QPalette pal = Switches[size_t(i)]->palette();
        pal.setColor(QPalette::Window, Switches[size_t(i)]->isChecked() ? HighlightColour : PageColour);
        Switches[size_t(i)]->setPalette(pal);
    }
}

void TScoreOption_ExtNotation_Frame::LoadSettings(TConfigFile &store)
{
    TScoreOptionsPage::LoadSettings(store);
    // Returns the page to the editable mode, undoing what ShowCurrentGlyphs did to the flag and
    // the buttons.
    FForScore = false;
    for (QPushButton *b : GlyphButtons)
        b->show();
    for (int i = 0; i < SwitchCount; ++i)
        Switches[size_t(i)]->setChecked(GetSetting(store, SwitchDefs[size_t(i)].Setting));
    // The spin box limits and rounds what it is given: a beam height of 20 becomes 15.0, and a
    // width of 0.24 becomes 0.2. Storing afterwards writes that adjusted value.
    for (int i = 0; i < WidthCount; ++i)
        Spins[size_t(i)]->setValue(GetSetting(store, WidthDefs[size_t(i)].Setting));
    for (int i = 0; i < GlyphCount; ++i) {
        const int code = GetSetting(store, GlyphSettings[size_t(i)]);
        // Only codes 1 to 127 are taken. With any other number, such as 0, the slot keeps the
        // glyph it already holds.
        if (code > 0 && code < 128)
            FGlyphs[size_t(i)] = char(code);
    }
    OptionClick();
    DrawGlyphSamples();
}

void TScoreOption_ExtNotation_Frame::StoreSettings(TConfigFile &store)
{
    for (int i = 0; i < SwitchCount; ++i)
        store.SetBoolean(SwitchDefs[size_t(i)].Setting.Id, Switches[size_t(i)]->isChecked());
    for (int i = 0; i < WidthCount; ++i)
        store.SetReal(WidthDefs[size_t(i)].Setting.Id, Spins[size_t(i)]->value());
    // In the display mode the glyphs are only shown, so they are not written back. The cast keeps
    // the stored number from being negative where char is signed.
    if (!FForScore)
        for (int i = 0; i < GlyphCount; ++i)
            store.SetInteger(GlyphSettings[size_t(i)].Id, uint8_t(FGlyphs[size_t(i)]));
}

// Fills switches and widths from a print section. The glyphs have no field there and stay as they
// are; ShowCurrentGlyphs supplies them.
void TScoreOption_ExtNotation_Frame::LoadFromSection(const TPrintSectionData &s)
{
    for (int i = 0; i < SwitchCount; ++i)
        Switches[size_t(i)]->setChecked(s.*SwitchDefs[size_t(i)].Field);
    for (int i = 0; i < WidthCount; ++i)
        Spins[size_t(i)]->setValue(s.*WidthDefs[size_t(i)].Field);
    OptionClick();
}

// Writes every switch and width back, including variants that are disabled at the moment.
void TScoreOption_ExtNotation_Frame::StoreToSection(TPrintSectionData &s) const
{
    for (int i = 0; i < SwitchCount; ++i)
        s.*SwitchDefs[size_t(i)].Field = Switches[size_t(i)]->isChecked();
    for (int i = 0; i < WidthCount; ++i)
        s.*WidthDefs[size_t(i)].Field = Spins[size_t(i)]->value();
}

void TScoreOption_ExtNotation_Frame::ShowCurrentGlyphs(TConfigFile *settings)
{
    FForScore = true;
    for (QPushButton *b : GlyphButtons)
        b->hide();
    // Without settings the loop does not run, and the samples show the glyphs already held.
    for (int i = 0; settings && i < GlyphCount; ++i) {
        const int code = GetSetting(*settings, GlyphSettings[size_t(i)]);
        if (code > 0 && code < 128)
            FGlyphs[size_t(i)] = char(code);
    }
    DrawGlyphSamples();
}

// Changes the spin boxes only; the widths reach the store or the section with the next store call.
void TScoreOption_ExtNotation_Frame::SetBackBttnClick()
{
    // The reset writes the widths the settings define.
    for (int i = 0; i < WidthCount; ++i)
        Spins[size_t(i)]->setValue(WidthDefs[size_t(i)].Setting.Default);
}

void TScoreOption_ExtNotation_Frame::GlyphButtonClick(int glyph)
{
    // The picker works on a copy, so a cancelled choice leaves the held glyph and its sample
    // untouched.
    char c = FGlyphs[size_t(glyph)];
    if (!ChooseGlyph(c))
        return;
    FGlyphs[size_t(glyph)] = c;
    DrawGlyphSamples();
}

void TScoreOption_ExtNotation_Frame::DrawGlyphSamples()
{
    // Half notes: two lines and a stem; whole notes: one line; the third
    // row's sharp two lines, the fourth row's one.
    const bool twoLines[GlyphCount] = {true, true, false, false, true, false};
    // The last two entries have no effect, because GlyphSample draws the sharp samples with a stem
    // of their own.
    const bool stems[GlyphCount] = {true, true, false, false, true, true};
    for (int i = 0; i < GlyphCount; ++i)
        GlyphImages[size_t(i)]->setPixmap(GlyphSample(FGlyphs[size_t(i)], twoLines[i], stems[i], i >= 4, FForScore));
}
