/*
 * Builds the notes page and carries its values between the controls and one of two homes: the
 * print section of an arrangement copy (FWork) or the program's settings store (FStore). The
 * constructor creates the controls untitled, SetupTexts fills in the captions, and one of the two
 * load methods then sets the values. The store methods read the controls back. Upbeat and final
 * bar lengths take a shorter path, since the picker writes them straight into the section. The
 * detail buttons open a dialog when working on a section, or ask the host to change page when a
 * store is set.
 */
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"

#include "base/SettingIds.h"
#include "controls/C2_Containers.h"
#include "controls/TNumberField.h"
#include "engraving/VoiceAnalysis.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TSchlusstaktDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

using namespace ScoreOptions;

namespace {

constexpr int BarsMin = 1, BarsMax = 40;
constexpr int ScaleMin = 30, ScaleMax = 200;
// Slider steps per 1.0 of NotSize: the slider range 30 to 200 stands for 0.6 to 4.0 in steps of
// 0.02.
constexpr double ScaleDivisor = 50.0;
constexpr int StaffSizeFirstText = 13060, StaffSizeCaptionText = 13063;
// Indexes Boxes and, in the same order, boxTexts in SetupTexts; a new box has to be entered in
// both at the same place.
enum TBox { bxIdeal, bxMinimum, bxLines, bxDensity, bxBarNumbers, bxScale, bxDisplay };
enum TRule { rEasy, rGroup, rRestsInBeams, rSplitTriplets, rDoubleDots, rSwing };
constexpr int DensityWide = 2, DensityUser = 3;
// NoteBest 0, 1, 2, 3 and 4000 = 1..4; NoteMin 2, 3 and 4001 = 1, 2.
constexpr int SixteenthIdeal = 2;
// Bar numbers: radio order keine, immer, nurLinie, nur4te = NumTyp 0..3.
constexpr std::array<int, 4> UnitTexts{13005, 13004, 13003, 13002};

using BoolField = bool TPrintSectionFields::*;
// Entry i belongs to check box Rules[i], to RuleSettings[i] and to caption text 13029 + i. All of
// them have to keep one order, or a tick would be stored under another rule.
constexpr std::array<BoolField, TScoreOption_Noten_Frame::RuleCount> RuleFields{
    &TPrintSectionFields::NEasy,   &TPrintSectionFields::NGroup,  &TPrintSectionFields::NBInBeam,
    &TPrintSectionFields::NSplit3, &TPrintSectionFields::NDouble, &TPrintSectionFields::SwingOn};
const std::array<TBoolSetting, TScoreOption_Noten_Frame::RuleCount> RuleSettings{
    Setting::EasyNotation,      Setting::BeamGrouping, Setting::RestsInBeams,
    Setting::SplitTripletRests, Setting::DoubleDots,   Setting::SwingNotation};

// Radio buttons with the same parent exclude each other in Qt, so each choice needs a box of its
// own as parent. Sharing a box would let a click on a density clear the bar number choice.
QRadioButton *Radio(QWidget *parent, const char *name)
{
    auto *b = new QRadioButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QCheckBox *Check(QWidget *parent, const char *name)
{
    auto *b = new QCheckBox(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QPushButton *Detail(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Adds the chosen length to a caption: count 3 and unit 1 give the caption followed by " (3x",
// text 13004 and ")". A count below 1 means that no length is chosen and leaves the caption plain.
QString LengthCaption(int text, int count, int unit)
{
    if (count < 1)
        return Text(text);
    // Units 0 to 2 pick their own text; 3 and anything out of range, negative values included,
    // fall back to the last one, so the index stays inside the array.
    const int unitText = unit >= 0 && unit < 3 ? UnitTexts[size_t(unit)] : UnitTexts[3];
    return Text(text) + QStringLiteral(" (") + QString::number(count) + QLatin1Char('x') + Text(unitText) +
           QLatin1Char(')');
}

} // namespace

TScoreOption_Noten_Frame::TScoreOption_Noten_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Noten_Frame"));
    auto *grid = new QGridLayout(this);
    // The boxes come first because the blocks below use them as parents and layout owners. Their
    // titles stay empty until SetupTexts.
    for (auto &b : Boxes)
        b = Box(this, {});
    // Line division.
    {
        auto *g = new QGridLayout(Boxes[bxLines]);
        BarPerLinie = new QLineEdit(Boxes[bxLines]);
        BarPerLinie->setObjectName(QStringLiteral("BarPerLinie"));
        BarPerLinie->setMaximumWidth(40);
        TNumberField::Attach(BarPerLinie, TNumberField::TKind::Integer, BarsMin, BarsMax,
                             TNumberField::TTyping::DropDigits);
        freieCheck = Check(Boxes[bxLines], "freieCheck");
        SchlussfuellCheck = Check(Boxes[bxLines], "SchlussfuellCheck");
        auftaktCheck = Check(Boxes[bxLines], "auftaktCheck");
        SchlusstaktCheck = Check(Boxes[bxLines], "SchlusstaktCheck");
        DetailAufBttn = Detail(Boxes[bxLines], "DetailAufBttn");
        DetailAbBttn = Detail(Boxes[bxLines], "DetailAbBttn");
        // This label has no member pointer. SetupTexts finds it as the first QLabel directly
        // inside the box, so another label must not be created before it.
        g->addWidget(new QLabel(Boxes[bxLines]), 0, 0);
        g->addWidget(BarPerLinie, 0, 1);
        g->addWidget(freieCheck, 1, 0, 1, 2);
        g->addWidget(SchlussfuellCheck, 2, 0, 1, 2);
        g->addWidget(auftaktCheck, 3, 0);
        g->addWidget(DetailAufBttn, 3, 1);
        g->addWidget(SchlusstaktCheck, 4, 0);
        g->addWidget(DetailAbBttn, 4, 1);
    }
    // Density.
    {
        auto *g = new QVBoxLayout(Boxes[bxDensity]);
        const char *names[] = {"engCheck", "standardCheck", "weiteCheck", "benutzerCheck"};
        for (int i = 0; i < 4; ++i)
            g->addWidget(Density[size_t(i)] = Radio(Boxes[bxDensity], names[i]));
        DetailDichteBttn = Detail(Boxes[bxDensity], "DetailDichteBttn");
        g->addWidget(DetailDichteBttn);
    }
    // Scale.
    {
        auto *g = new QVBoxLayout(Boxes[bxScale]);
        NoteScroll = new QSlider(Qt::Horizontal, Boxes[bxScale]);
        NoteScroll->setObjectName(QStringLiteral("NoteScroll"));
        NoteScroll->setRange(ScaleMin, ScaleMax);
        RastralComboBox = new QComboBox(Boxes[bxScale]);
        RastralComboBox->setObjectName(QStringLiteral("RastralComboBox"));
        g->addWidget(NoteScroll);
        g->addWidget(RastralComboBox);
    }
    // Bar numbers.
    {
        auto *g = new QVBoxLayout(Boxes[bxBarNumbers]);
        const char *names[] = {"keineNrCheck", "immerNrCheck", "nurLinieCheck", "nur4teCheck"};
        for (int i = 0; i < 4; ++i)
            BarNumbers[size_t(i)] = Radio(Boxes[bxBarNumbers], names[i]);
        // The array index is the stored NumTyp, while the display order differs: 0, 3, 2, 1 from
        // top to bottom. Reorder this list to change the look, not the names above.
        for (int i : {0, 3, 2, 1})
            g->addWidget(BarNumbers[size_t(i)]);
        RahmenCheck = Check(Boxes[bxBarNumbers], "RahmenCheck");
        g->addWidget(RahmenCheck);
    }
    // Ideal and minimum length.
    {
        auto *g = new QVBoxLayout(Boxes[bxIdeal]);
        const char *names[] = {"ideal4telCheck", "ideal8telCheck", "ideal16telCheck", "ideal32telCheck"};
        for (int i = 0; i < 4; ++i)
            g->addWidget(Ideal[size_t(i)] = Radio(Boxes[bxIdeal], names[i]));
        auto *m = new QVBoxLayout(Boxes[bxMinimum]);
        m->addWidget(Minimum[0] = Radio(Boxes[bxMinimum], "min16telCheck"));
        m->addWidget(Minimum[1] = Radio(Boxes[bxMinimum], "min32telCheck"));
    }
    // Display options beside the line widths.
    {
        auto *g = new QGridLayout(Boxes[bxDisplay]);
        const char *names[] = {"VereinfachtCheck",     "VerbalkungsCheck", "PausenInBalkenCheck",
                               "PausenInTriolenCheck", "DoppelpunktCheck", "SingNotationCheck"};
        for (int i = 0; i < RuleCount; ++i)
            g->addWidget(Rules[size_t(i)] = Check(Boxes[bxDisplay], names[i]), i, 0);
        // The heading has to be created before the width captions below, as SetupTexts tells these
        // unnamed labels apart by their order of creation.
        g->addWidget(new QLabel(Boxes[bxDisplay]), 0, 1, 1, 2);
        const char *widths[] = {"LineEdit", "TaktEdit", "HalsEdit", "BalkenEdit", "ZugEdit"};
        // Each row makes a caption and then its value label. Only the value label is kept in
        // Widths, which is how SetupTexts can filter it out and be left with the captions.
        for (int i = 0; i < WidthCount; ++i) {
            g->addWidget(new QLabel(Boxes[bxDisplay]), 1 + i, 1);
            Widths[size_t(i)] = new QLabel(Boxes[bxDisplay]);
            Widths[size_t(i)]->setObjectName(QLatin1String(widths[i]));
            g->addWidget(Widths[size_t(i)], 1 + i, 2);
        }
        NotationExtendetBttn = Detail(Boxes[bxDisplay], "NotationExtendetBttn");
        g->addWidget(NotationExtendetBttn, RuleCount, 1, 1, 2);
        g->setColumnStretch(0, 1);
    }
    // Three columns: line division, density, the note lengths over the
    // scale and bar numbers and the display options.
    auto *lengths = new QVBoxLayout;
    lengths->addWidget(Boxes[bxIdeal]);
    lengths->addWidget(Boxes[bxMinimum]);
    auto *sizes = new QVBoxLayout;
    sizes->addWidget(Boxes[bxScale]);
    sizes->addWidget(Boxes[bxBarNumbers]);
    grid->addWidget(Boxes[bxLines], 0, 0);
    grid->addWidget(Boxes[bxDensity], 0, 1);
    grid->addLayout(lengths, 0, 2);
    grid->addLayout(sizes, 1, 0);
    grid->addWidget(Boxes[bxDisplay], 1, 1, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);

    // QComboBox emits activated only for a choice by the user, so the index changes in SetupTexts
    // do not move the scale slider.
    connect(RastralComboBox, &QComboBox::activated, this, [this] { RastralComboBoxChange(); });
    connect(DetailAufBttn, &QPushButton::clicked, this, [this] { DetailAufBttnClick(); });
    connect(DetailAbBttn, &QPushButton::clicked, this, [this] { DetailAbBttnClick(); });
    // Ticking the box opens the same picker as its detail button. The clicked signal is not sent
    // by setChecked, so loading values opens no dialog.
    connect(auftaktCheck, &QCheckBox::clicked, this, [this] { DetailAufBttnClick(); });
    connect(SchlusstaktCheck, &QCheckBox::clicked, this, [this] { DetailAbBttnClick(); });
    connect(DetailDichteBttn, &QPushButton::clicked, this, [this] { DetailDichteBttnClick(); });
    connect(NotationExtendetBttn, &QPushButton::clicked, this, [this] { NoationExtendeBttnChange(); });
    // Default picker, held in a public function member so that a host can put another in its
    // place. The references are written only after OK; a cancelled dialog returns false and leaves
    // both as they were.
    ChooseLength = [this](int &count, int &unit, bool upbeat) {
        TSchlusstaktDlg dialog(this);
        if (upbeat)
            dialog.setWindowTitle(Text(13010));
        dialog.SetValues(count, unit, upbeat);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.GetValues(count, unit);
        return true;
    };
}

void TScoreOption_Noten_Frame::SetupTexts()
{
    constexpr std::array<int, 7> boxTexts{13001, 13006, 13009, 13015, 13019, 13025, 13028};
    for (size_t i = 0; i < Boxes.size(); ++i)
        Boxes[i]->setTitle(Text(boxTexts[i]));
    const std::array<int, 4> ideal{13002, 13003, 13005, 13008};
    for (size_t i = 0; i < 4; ++i)
        Ideal[i]->setText(Text(ideal[i]));
    Minimum[0]->setText(Text(13005));
    Minimum[1]->setText(Text(13008));
    freieCheck->setText(Text(13013));
    SchlussfuellCheck->setText(Text(13012));
    // value(0) yields a null pointer if the box has no direct label, so the one made in the
    // constructor has to stay.
    Boxes[bxLines]->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).value(0)->setText(Label(13014));
    // The spacing page offers the same setting: its modes keep their names here.
    const std::array<int, 4> density{1800, 1801, 1802, 1803};
    for (size_t i = 0; i < 4; ++i)
        Density[i]->setText(Text(density[i]));
    // NumTyp order keine, immer, nurLinie, nur4te.
    const std::array<int, 4> numbers{13020, 13023, 13022, 13021};
    for (size_t i = 0; i < 4; ++i)
        BarNumbers[i]->setText(Text(numbers[i]));
    RahmenCheck->setText(Text(13024));
    for (int i = 0; i < RuleCount; ++i)
        Rules[size_t(i)]->setText(Text(13029 + i));
    // The direct labels come in creation order: heading, then caption and value in turn. With the
    // values removed, index 0 is the heading and i + 1 the caption of width i. The size test below
    // keeps these indexes valid.
    auto labels = Boxes[bxDisplay]->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    labels.removeIf([this](QLabel *l) { return std::find(Widths.begin(), Widths.end(), l) != Widths.end(); });
    if (labels.size() >= WidthCount + 1) {
        labels[0]->setText(Label(13035));
        for (int i = 0; i < WidthCount; ++i)
            labels[i + 1]->setText(Text(13036 + i));
    }
    const QString detail = QStringLiteral(" ") + Text(13027) + QStringLiteral("...");
    for (QPushButton *b : {DetailAufBttn, DetailAbBttn, DetailDichteBttn, NotationExtendetBttn})
        b->setText(detail);
    RastralComboBox->clear();
    for (int i = 0; i < StaffSizeCount; ++i)
        RastralComboBox->addItem(Text(StaffSizeFirstText + i));
    // Filling an empty combo box can select its first entry. Index -1 takes that back, so the
    // placeholder shows and no staff size is claimed for a scale that may match none of them.
    RastralComboBox->setCurrentIndex(-1);
    RastralComboBox->setPlaceholderText(Text(StaffSizeCaptionText));
    RefreshLengthCaptions();
}

// Takes the lengths from the section, not from the check boxes, so it must run again after each
// change to them. Without a section both counts are 0 and the captions appear without a length.
void TScoreOption_Noten_Frame::RefreshLengthCaptions()
{
    const TPrintSectionData *s = FWork && FWork->HasSection() ? FWork->Section.get() : nullptr;
    auftaktCheck->setText(LengthCaption(13010, s ? s->Auftn : 0, s ? s->Aufte : 0));
    SchlusstaktCheck->setText(LengthCaption(13011, s ? s->Schlussn : 0, s ? s->Schlusse : 0));
}

// Returns the index of the checked radio, which is also the NotSpace value, or 2 if none is
// checked.
int TScoreOption_Noten_Frame::Density_() const
{
    for (int i = 0; i < 4; ++i)
        if (Density[size_t(i)]->isChecked())
            return i;
    return DensityWide;
}

// Values outside 0 to 3 select mode 2, the same fallback that Density_ and StoreToArrangement use.
// Checking one radio clears the others in its box.
void TScoreOption_Noten_Frame::SetDensity(int mode)
{
    Density[size_t(mode >= 0 && mode <= DensityUser ? mode : DensityWide)]->setChecked(true);
}

// The values must arrive in the order of the labels: staff line, bar line, stem, beam, press. They
// are shown with one decimal and the decimal sign of the user's locale, and are not read back from
// the labels.
void TScoreOption_Noten_Frame::ShowWidths(const std::array<double, WidthCount> &w)
{
    for (int i = 0; i < WidthCount; ++i)
        Widths[size_t(i)]->setText(QLocale().toString(w[size_t(i)], 'f', 1));
}

// Needs FWork with a section, as it dereferences both unchecked; its callers here test this first.
void TScoreOption_Noten_Frame::ReadRulesFromSection()
{
    const TPrintSectionData &s = *FWork->Section;
    for (int i = 0; i < RuleCount; ++i)
        Rules[size_t(i)]->setChecked(s.*RuleFields[size_t(i)]);
    ShowWidths({s.LineW, s.BarLW, s.NeckLW, s.BeamH, s.PressH});
}

// The base call comes first because ReadRulesFromSection and RefreshLengthCaptions below read
// FWork rather than the parameter. Without a section the controls keep what they showed.
void TScoreOption_Noten_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    if (!work.HasSection())
        return;
    const TPrintSectionData &s = *work.Section;
    // Undoes what LoadSettings does to these controls, so a page that served the settings before
    // works for a section again.
    DetailAufBttn->show();
    DetailAbBttn->show();
    auftaktCheck->setEnabled(true);
    SchlusstaktCheck->setEnabled(true);
    TNumberField::Of(BarPerLinie)->SetValue(s.BarsPLine);
    freieCheck->setChecked(s.FreeLDiv);
    SchlussfuellCheck->setChecked(s.Schlussl);
    auftaktCheck->setChecked(s.Auft);
    SchlusstaktCheck->setChecked(s.Schluss);
    SetDensity(s.NotSpace);
    // Rounds because the product may fall just short of a whole number and a plain cast would lose
    // a step: slider 88 is stored as 1.76 and has to come back as 88. The slider limits the result
    // to 30 to 200.
    NoteScroll->setValue(int(std::nearbyint(s.NotSize * ScaleDivisor)));
    // A larger number has no radio to index; the choice then stays as it was.
    if (s.NumTyp <= 3)
        BarNumbers[s.NumTyp]->setChecked(true);
    RahmenCheck->setChecked(s.NumFrame);
    // Everything but 0, 1 and 3 shows as the sixteenth, so 4000 selects index 2, and
    // StoreToArrangement writes that choice as 2.
    const int ideal = s.NoteBest == 0 || s.NoteBest == 1 || s.NoteBest == 3 ? s.NoteBest : SixteenthIdeal;
    Ideal[size_t(ideal)]->setChecked(true);
    Minimum[s.NoteMin == NoteMinThirtySecond ? 1 : 0]->setChecked(true);
    ReadRulesFromSection();
    RefreshLengthCaptions();
}

// Copies the controls into the section. The upbeat and final bar lengths are missing here because
// ChooseLengthFor has already written them, and the line widths because the page only displays
// them.
void TScoreOption_Noten_Frame::StoreToArrangement()
{
    if (!FWork || !FWork->HasSection())
        return;
    TPrintSectionData &s = *FWork->Section;
    s.BarsPLine = TNumberField::Of(BarPerLinie)->Value();
    s.FreeLDiv = freieCheck->isChecked();
    s.Schlussl = SchlussfuellCheck->isChecked();
    s.Auft = auftaktCheck->isChecked();
    s.Schluss = SchlusstaktCheck->isChecked();
    // Only 0 to 2 are looked for; 3 stands both for the last radio and for no choice at all.
    int numTyp = 3;
    for (int i = 0; i < 3; ++i)
        if (BarNumbers[size_t(i)]->isChecked())
            numTyp = i;
    s.NumTyp = uint8_t(numTyp);
    s.NumFrame = RahmenCheck->isChecked();
    // With no radio checked this gives 2, the sixteenth.
    s.NoteBest = Ideal[0]->isChecked() ? 0 : Ideal[1]->isChecked() ? 1 : Ideal[3]->isChecked() ? 3 : 2;
    s.NoteMin = Minimum[0]->isChecked() ? NoteMinSixteenth : NoteMinThirtySecond;
    s.NotSpace = uint8_t(Density[1]->isChecked() ? 1 : Density[0]->isChecked() ? 0 : Density[3]->isChecked() ? 3 : 2);
    // The inverse of the load: the largest staff size sets the slider to 136, stored as 2.72.
    s.NotSize = NoteScroll->value() / ScaleDivisor;
    for (int i = 0; i < RuleCount; ++i)
        s.*RuleFields[size_t(i)] = Rules[size_t(i)]->isChecked();
}

// Shows the program-wide defaults. The upbeat and final bar lengths live in a section and have no
// setting here, so their buttons are hidden and their boxes disabled and cleared.
void TScoreOption_Noten_Frame::LoadSettings(TConfigFile &store)
{
    TScoreOptionsPage::LoadSettings(store);
    using namespace Setting;
    DetailAufBttn->hide();
    DetailAbBttn->hide();
    auftaktCheck->setEnabled(false);
    SchlusstaktCheck->setEnabled(false);
    auftaktCheck->setChecked(false);
    SchlusstaktCheck->setChecked(false);
    RefreshLengthCaptions();
    // A damaged store's values show as the nearest ones the page offers, so
    // that storing the page writes valid ones.
    TNumberField::Of(BarPerLinie)->SetValue(GetSetting(store, BarsPerLine));
    freieCheck->setChecked(GetSetting(store, FreeLineDivision));
    SchlussfuellCheck->setChecked(GetSetting(store, FillLastLine));
    // The nearest mode is chosen here, unlike in SetDensity: 7 becomes 3 and -1 becomes 0.
    Density[size_t(std::clamp(GetSetting(store, NoteSpacingMode), 0, DensityUser))]->setChecked(true);
    // The setting holds slider steps, not NotSize: 100 here corresponds to 2.0 in a section.
    NoteScroll->setValue(GetSetting(store, NoteScale));
    BarNumbers[size_t(std::clamp(GetSetting(store, BarNumberKind), 0, int(BarNumbers.size()) - 1))]->setChecked(true);
    RahmenCheck->setChecked(GetSetting(store, BarNumberFrame));
    // The note length settings count from 1 and the radios from 0, so 3 selects index 2, the
    // sixteenth, and a 0 is raised to the first radio. The bar number kind above has no such
    // offset.
    Ideal[size_t(std::clamp(GetSetting(store, NoteBestValue) - 1, 0, int(Ideal.size()) - 1))]->setChecked(true);
    Minimum[size_t(std::clamp(GetSetting(store, NoteMinValue) - 1, 0, int(Minimum.size()) - 1))]->setChecked(true);
    for (int i = 0; i < RuleCount; ++i)
        Rules[size_t(i)]->setChecked(GetSetting(store, RuleSettings[size_t(i)]));
    ShowWidths({GetSetting(store, StaffLineWidth), GetSetting(store, BarLineWidth), GetSetting(store, StemLineWidth),
                GetSetting(store, BeamHeight), GetSetting(store, PressBarHeight)});
}

// Writes the same units that LoadSettings reads. The line widths and the two disabled boxes are
// left out.
void TScoreOption_Noten_Frame::StoreSettings(TConfigFile &store)
{
    using namespace Setting;
    for (int i = 0; i < RuleCount; ++i)
        store.SetBoolean(RuleSettings[size_t(i)].Id, Rules[size_t(i)]->isChecked());
    // If no radio of a group is checked, nothing is written and the setting keeps its value. The
    // loops for ideal length and density work the same way.
    for (int i = 0; i < 4; ++i)
        if (BarNumbers[size_t(i)]->isChecked())
            store.SetInteger(BarNumberKind.Id, i);
    store.SetBoolean(BarNumberFrame.Id, RahmenCheck->isChecked());
    for (int i = 0; i < 4; ++i)
        if (Ideal[size_t(i)]->isChecked())
            store.SetInteger(NoteBestValue.Id, i + 1);
    store.SetInteger(NoteMinValue.Id, Minimum[1]->isChecked() ? 2 : 1);
    for (int i = 0; i < 4; ++i)
        if (Density[size_t(i)]->isChecked())
            store.SetInteger(NoteSpacingMode.Id, i);
    store.SetBoolean(FillLastLine.Id, SchlussfuellCheck->isChecked());
    store.SetBoolean(FreeLineDivision.Id, freieCheck->isChecked());
    store.SetInteger(BarsPerLine.Id, TNumberField::Of(BarPerLinie)->Value());
    store.SetInteger(NoteScale.Id, NoteScroll->value());
}

// Leaves the boxes for ideal length, minimum length and display options in place.
void TScoreOption_Noten_Frame::HideLayoutControls()
{
    for (TBox b : {bxLines, bxDensity, bxScale, bxBarNumbers})
        Boxes[b]->HideAllControls();
}

void TScoreOption_Noten_Frame::BarPerLinieChange()
{
    TNumberField::Of(BarPerLinie)->ApplyTypingRule();
}

// A one-way shortcut: the chosen size sets the slider, but moving the slider does not change the
// combo box. Every entry of StaffScales, 136 down to 53, lies within the slider's range.
void TScoreOption_Noten_Frame::RastralComboBoxChange()
{
    const int index = RastralComboBox->currentIndex();
    if (index >= 0 && index < StaffSizeCount)
        NoteScroll->setValue(StaffScales[size_t(index)]);
}

// Runs the picker for the upbeat or the final bar and writes the result into the section at once,
// without waiting for StoreToArrangement. It does nothing without a section.
void TScoreOption_Noten_Frame::ChooseLengthFor(bool upbeat)
{
    // The box's own toggle must not open the picker a second time.
    if (FInPicker || !FWork || !FWork->HasSection())
        return;
    FInPicker = true;
    TPrintSectionData &s = *FWork->Section;
    int &count = upbeat ? s.Auftn : s.Schlussn;
    int &unit = upbeat ? s.Aufte : s.Schlusse;
    // The picker gets copies, so a replacement for ChooseLength may change its arguments and still
    // return false without touching the section.
    int newCount = count, newUnit = unit;
    if (ChooseLength(newCount, newUnit, upbeat)) {
        count = newCount;
        unit = newUnit;
        RefreshLengthCaptions();
    }
    // The click that led here may already have toggled the box, so it is set again from the count
    // even after a cancel. With a count of 2, clicking the tick away and cancelling brings the
    // tick back; a chosen count of 0 clears it.
    QCheckBox *box = upbeat ? auftaktCheck : SchlusstaktCheck;
    const QSignalBlocker block(box);
    box->setChecked(count > 0);
    FInPicker = false;
}

void TScoreOption_Noten_Frame::DetailAufBttnClick() { ChooseLengthFor(true); }
void TScoreOption_Noten_Frame::DetailAbBttnClick() { ChooseLengthFor(false); }

// With a store set, the host is asked to show another options page and nothing is edited here.
// Otherwise the dialog works on the section itself.
void TScoreOption_Noten_Frame::NoationExtendeBttnChange()
{
    if (FStore) {
        if (SelectOptionsPage)
            SelectOptionsPage(ExtendedNotationPage);
        return;
    }
    if (!FWork || !FWork->HasSection() || !EditExtendedNotation)
        return;
    // The dialog reads the section, so ticks not yet stored are written there first; without this
    // it would start from old values, and the re-read below would drop the user's changes.
    TPrintSectionData &s = *FWork->Section;
    for (int i = 0; i < RuleCount; ++i)
        s.*RuleFields[size_t(i)] = Rules[size_t(i)]->isChecked();
    if (EditExtendedNotation(*FWork))
        ReadRulesFromSection();
}

// Follows the same split as NoationExtendeBttnChange, but passes the density mode in and out as a
// number.
void TScoreOption_Noten_Frame::DetailDichteBttnClick()
{
    if (FStore) {
        if (SelectOptionsPage)
            SelectOptionsPage(SpacingPage);
        return;
    }
    if (!FWork || !FWork->HasSection() || !EditSpacing)
        return;
    // The section is in user mode while EditSpacing runs. The mode handed over still comes from
    // the radios, which change only if the call returns true, and StoreToArrangement later writes
    // NotSpace from them.
    FWork->Section->NotSpace = DensityUser;
    int mode = Density_();
    if (EditSpacing(mode))
        SetDensity(mode);
}
