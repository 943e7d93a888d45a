/*
 * Edits the staff system settings through two tables, one for the distance fields and one for the
 * check boxes. Captions, loading and storing walk the same table rows, so a control and its
 * setting are paired in one place. The dialog calls LoadSettings when it shows the page and
 * StoreSettings when it leaves the page or commits, both on its working copy of the settings. The
 * source of the part labels is the exception: it has no table row and travels through
 * FPartsFromMarkers.
 */
#include "options/TOption_NotenSystem_Frame.h"

#include "base/SettingIds.h"
#include "controls/TNumberField.h"
#include "options/OptionWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// One distance row. Its position in DistanceDefs is also its index in Distances and DistanceLabels
// and its place from top to bottom on the page.
struct TDistanceDef {
    const char* Edit;
    const char* Label;
    int TextId;
    const TIntSetting* Setting;
};

// The array size is fixed by DistanceCount: a surplus row does not compile, but a missing one
// leaves null pointers that loading and storing would dereference.
const std::array<TDistanceDef, TOption_NotenSystem_Frame::DistanceCount> DistanceDefs = {{
    {"SystemOben", "obenLabel", 13113, &Setting::TrackYFirst},
    {"SystemUnten", "untenLabel", 13114, &Setting::TrackYNext},
    {"SystemSplitabstand", "splitabstandLabel", 13115, &Setting::TrackYSec},
    {"SystemAkkordabstand", "akkordeLabel", 13116, &Setting::TrackYChord},
    {"SystemTextabstand", "SongtextLabel", 13117, &Setting::TrackYText},
    {"SystemAbstandEdit", "GroupNextLabel", 13118, &Setting::PageSystemDist},
}};

// Box is a pointer to member, so one constant table serves whichever page object it is applied to
// with this->*. That needs the check boxes to be public members.
struct TCheckDef {
    QCheckBox* TOption_NotenSystem_Frame::*Box;
    int TextId; // 0: no caption of its own
    const TBoolSetting* Setting;
};

// The order is free, but each box named here must be created in the constructor before captions or
// settings are applied. PartCheck has text id 0 because the combo box beside it shows the wording.
const TCheckDef CheckDefs[] = {
    {&TOption_NotenSystem_Frame::ersteSeiteCheck, 13102, &Setting::StaffNamesFirstPage},
    {&TOption_NotenSystem_Frame::weitereSeitenCheck, 13103, &Setting::StaffNamesNextPages},
    {&TOption_NotenSystem_Frame::immerCheck, 13104, &Setting::StaffNamesEveryLine},
    {&TOption_NotenSystem_Frame::VerbindenCheck, 13133, &Setting::SystemGroupAlways},
    {&TOption_NotenSystem_Frame::SchweifteCheck, 13109, &Setting::SystemEndRound},
    {&TOption_NotenSystem_Frame::LinienEndeimmerCheck, 13111, &Setting::SystemEndAlways},
    {&TOption_NotenSystem_Frame::LinienAnfangCheck, 13134, &Setting::SystemStartOpen},
    {&TOption_NotenSystem_Frame::SongtextCheck, 13120, &Setting::FirstStaffLyrics},
    {&TOption_NotenSystem_Frame::ChordCheck, 13121, &Setting::FirstStaffChords},
    {&TOption_NotenSystem_Frame::StrophenCheck, 13122, &Setting::FirstStaffVerses},
    {&TOption_NotenSystem_Frame::PartCheck, 0, &Setting::FirstStaffParts},
    {&TOption_NotenSystem_Frame::VoltenCheck, 13124, &Setting::FirstStaffRepeatEndings},
    {&TOption_NotenSystem_Frame::GitarrenCheck, 13125, &Setting::FirstStaffGuitarChords},
};

} // namespace

TOption_NotenSystem_Frame::TOption_NotenSystem_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_NotenSystem_Frame"));
    SpurBox = MakeGroup(this, "SpurBox", 8, 4, 250, 100);
    ersteSeiteCheck = MakeCheck(SpurBox, "ersteSeiteCheck", 10, 22, 232);
    weitereSeitenCheck = MakeCheck(SpurBox, "weitereSeitenCheck", 10, 46, 232);
    immerCheck = MakeCheck(SpurBox, "immerCheck", 10, 70, 232);
    AbstandBox = MakeGroup(this, "AbstandBox", 8, 110, 250, 186);
    // Rows are 26 pixels apart: for i = 2 the label sits at y = 78 and the field at y = 76. The
    // last row, i = 5, puts its label at 156, inside the group's height of 186.
    for (int i = 0; i < DistanceCount; ++i) {
        const TDistanceDef& d = DistanceDefs[std::size_t(i)];
        DistanceLabels[std::size_t(i)] = MakeLabel(AbstandBox, d.Label, 10, 26 + 26 * i, 164);
        QLineEdit* edit = MakeEdit(AbstandBox, d.Edit, 178, 24 + 26 * i, 60);
        // Loading and storing reach the field through TNumberField::Of, so each edit needs this
        // attachment first.
        TNumberField::Attach(edit, TNumberField::TKind::Integer, 0, MaxDistance, TNumberField::TTyping::DropDigits);
        Distances[std::size_t(i)] = edit;
    }
    GruppenBox = MakeGroup(this, "GruppenBox", 266, 4, 245, 124);
    VerbindenCheck = MakeCheck(GruppenBox, "VerbindenCheck", 10, 22, 228);
    SchweifteCheck = MakeCheck(GruppenBox, "SchweifteCheck", 10, 46, 228);
    LinienEndeimmerCheck = MakeCheck(GruppenBox, "LinienEndeimmerCheck", 10, 70, 228);
    LinienAnfangCheck = MakeCheck(GruppenBox, "LinienAnfangCheck", 10, 94, 228);
    ShowBox = MakeGroup(this, "ShowBox", 266, 134, 245, 190);
    SongtextCheck = MakeCheck(ShowBox, "SongtextCheck", 10, 22, 228);
    ChordCheck = MakeCheck(ShowBox, "ChordCheck", 10, 46, 228);
    StrophenCheck = MakeCheck(ShowBox, "StrophenCheck", 10, 70, 228);
    PartCheck = MakeCheck(ShowBox, "PartCheck", 10, 96, 20);
    PartLabelTypeComboBox = new QComboBox(ShowBox);
    PartLabelTypeComboBox->setObjectName(QStringLiteral("PartLabelTypeComboBox"));
    PartLabelTypeComboBox->setGeometry(32, 94, 200, 24);
    VoltenCheck = MakeCheck(ShowBox, "VoltenCheck", 10, 126, 228);
    GitarrenCheck = MakeCheck(ShowBox, "GitarrenCheck", 10, 150, 228);
    // activated comes only from a choice by the user, not from setCurrentIndex. Loading settings
    // or rebuilding the list therefore neither ticks PartCheck nor changes the flag.
    connect(PartLabelTypeComboBox, &QComboBox::activated, this, [this](int index) {
        // Index 1 is the "(Marker)" entry, so the order of the addItem calls in ApplyLanguageTexts
        // matters.
        FPartsFromMarkers = index == 1;
        PartCheck->setChecked(true);
    });
}

void TOption_NotenSystem_Frame::ApplyLanguageTexts()
{
    SpurBox->setTitle(Lang(13101));
    AbstandBox->setTitle(Lang(13112));
    GruppenBox->setTitle(Lang(13105));
    ShowBox->setTitle(Lang(13119));
    for (int i = 0; i < DistanceCount; ++i)
        DistanceLabels[std::size_t(i)]->setText(LangColon(DistanceDefs[std::size_t(i)].TextId));
    for (const TCheckDef& c : CheckDefs)
        if (c.TextId)
            (this->*c.Box)->setText(Lang(c.TextId));
    // clear() drops the selection, so the index is saved and set again. On the first call the list
    // is still empty and the index is -1, which max turns into 0, the "(Part)" entry.
    const int chosen = PartLabelTypeComboBox->currentIndex();
    PartLabelTypeComboBox->clear();
    PartLabelTypeComboBox->addItem(Lang(13123) + QStringLiteral(" (Part)"));
    PartLabelTypeComboBox->addItem(Lang(13123) + QStringLiteral(" (Marker)"));
    PartLabelTypeComboBox->setCurrentIndex(std::max(chosen, 0));
}

void TOption_NotenSystem_Frame::LoadSettings(TConfigFile& settings)
{
    // A damaged store's distance shows as the nearest one the field takes.
    for (int i = 0; i < DistanceCount; ++i)
        TNumberField::Of(Distances[std::size_t(i)])->SetValue(GetSetting(settings, *DistanceDefs[std::size_t(i)].Setting));
    for (const TCheckDef& c : CheckDefs)
        (this->*c.Box)->setChecked(GetSetting(settings, *c.Setting));
    // The flag and the shown entry are set together, since setting the index from code does not
    // run the handler that updates the flag.
    FPartsFromMarkers = GetSetting(settings, Setting::FirstStaffPartsFromMeta);
    PartLabelTypeComboBox->setCurrentIndex(FPartsFromMarkers ? 1 : 0);
}

void TOption_NotenSystem_Frame::StoreSettings(TConfigFile& settings)
{
    for (int i = 0; i < DistanceCount; ++i)
        settings.SetInteger(DistanceDefs[std::size_t(i)].Setting->Id, TNumberField::Of(Distances[std::size_t(i)])->Value());
    for (const TCheckDef& c : CheckDefs)
        settings.SetBoolean(c.Setting->Id, (this->*c.Box)->isChecked());
    // Stored even when PartCheck is off, so the chosen source is still there when the box is
    // ticked again.
    settings.SetBoolean(Setting::FirstStaffPartsFromMeta.Id, FPartsFromMarkers);
}
