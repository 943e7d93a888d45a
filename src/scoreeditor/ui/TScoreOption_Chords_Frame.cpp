/*
 * Builds a grid of exclusive button groups, one row per chord kind, and carries the choice in each
 * row between the buttons and the settings store. The table ChordGroups drives this: the
 * constructor creates the widgets from it, and loading and storing use the setting in the same
 * row. User clicks and loaded values both go through Choose, so the checked button and the preview
 * text stay in step. The number stored for a row is the position of its checked button.
 */
#include "scoreeditor/ui/TScoreOption_Chords_Frame.h"

#include "base/SettingIds.h"
#include "controls/C2_Containers.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <vector>

using namespace ScoreOptions;

namespace {

// One row of the page. Name serves twice: alone it is the object name of the preview label, and
// with a number from 1 upwards it names the buttons, so Chord_sus_2 is the sus4 button.
struct TChordGroup {
    const char *Name;
    const char *Label;
    TIntSetting Setting;
    // The position in this list is both the button id and the stored number, so reordering entries
    // would change the meaning of settings already saved. The grid has columns 1 to 4 for buttons;
    // a fifth would land on the preview in column 5.
    std::vector<std::pair<const char *, const char *>> Buttons; // caption, preview
};

// The row number is the group number that Choice, Choose and Preview take. GroupCount must match
// the number of rows, because the constructor relies on each row having a first button.
const std::array<TChordGroup, TScoreOption_Chords_Frame::GroupCount> ChordGroups{{
    {"Chord_Maj", "Maj7:", Setting::ChordMaj7Style, {{"j7", "Gj7"}, {"maj7", "Gmaj7"}, {",7", "G,7"}}},
    {"Chord_Moll", "Moll:", Setting::ChordMinorStyle, {{"m", "Gm"}, {"moll", "Gmoll"}, {"min", "Gmin"}, {"-", "G*"}}},
    {"Chord_sus", "sus4:", Setting::ChordSusStyle, {{"sus", "Gsus"}, {"sus4", "Gsus4"}}},
    {"Chord_dim", "dim:", Setting::ChordDimStyle, {{"o", "G'"}, {"dim", "Gdim"}, {"o7", "G'7"}}},
    {"Chord_aug", "#5:", Setting::ChordAugStyle, {{"#5", "G#"}, {"+", "G+"}, {"aug", "Gaug"}}},
    {"Chord_9", "9:", Setting::ChordNinthStyle, {{"9", "G9"}, {"add9", "Gadd9"}}},
    {"Chord_power", "Power:", Setting::ChordPowerStyle, {{"5", "G5"}, {"", "G"}}},
}};
// Set on the preview labels alone. The buttons keep the normal font, so caption and preview are
// separate strings, such as o beside G'.
constexpr const char *ChordFontName = "DA5d Odizav";

} // namespace

TScoreOption_Chords_Frame::TScoreOption_Chords_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Chords_Frame"));
    auto *outer = new QVBoxLayout(this);
    TC2_QORGroupBox *box = Box(this, {});
    outer->addWidget(box);
    auto *grid = new QGridLayout(box);
    QFont chordFont{QString::fromLatin1(ChordFontName)};
    chordFont.setPointSize(16);
    ChordExampleLabel = new QLabel(box);
    ChordExampleLabel->setObjectName(QStringLiteral("ChordExampleLabel"));
    grid->addWidget(ChordExampleLabel, 0, 5);
    // Grid row 0 holds the example label, so group g sits in row g + 1.
    for (int row = 1, g = 0; g < GroupCount; ++g, ++row) {
        const TChordGroup &def = ChordGroups[size_t(g)];
        grid->addWidget(new QLabel(QLatin1String(def.Label), box), row, 0);
        auto *group = new QButtonGroup(this);
        group->setExclusive(true);
        for (std::size_t b = 0; b < def.Buttons.size(); ++b) {
            auto *button = new QPushButton(QString::fromUtf8(def.Buttons[b].first), box);
            button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(def.Name)).arg(b + 1));
            button->setCheckable(true);
            button->setFixedWidth(48);
            group->addButton(button, int(b));
            grid->addWidget(button, row, int(b) + 1);
        }
        group->button(0)->setChecked(true);
        auto *preview = new QLabel(QString::fromUtf8(def.Buttons[0].second), box);
        preview->setObjectName(QLatin1String(def.Name));
        preview->setFont(chordFont);
        preview->setMinimumWidth(80);
        grid->addWidget(preview, row, 5);
        // idClicked is emitted for clicks, not for setChecked, so the call inside Choose does not
        // lead back here.
        connect(group, &QButtonGroup::idClicked, this, [this, g](int id) { Choose(g, id); });
        Groups[size_t(g)] = group;
        Previews[size_t(g)] = preview;
    }
    MCFontCheck = new QCheckBox(box);
    MCFontCheck->setObjectName(QStringLiteral("MCFontCheck"));
    MCFontCheck->setChecked(true);
    hCheck = new QCheckBox(box);
    hCheck->setObjectName(QStringLiteral("hCheck"));
    ChordOptionsLabel = new QLabel(box);
    ChordOptionsLabel->setObjectName(QStringLiteral("ChordOptionsLabel"));
    grid->addWidget(ChordOptionsLabel, GroupCount + 1, 0, 1, 6);
    grid->addWidget(MCFontCheck, GroupCount + 2, 0, 1, 6);
    grid->addWidget(hCheck, GroupCount + 3, 0, 1, 6);
    outer->addStretch();
}

void TScoreOption_Chords_Frame::SetupTexts()
{
    ChordExampleLabel->setText(Text(1602));
    ChordOptionsLabel->setText(Text(1610));
    MCFontCheck->setText(Text(1611));
    hCheck->setText(Text(1612));
}

// checkedId gives -1 while no button is checked; the maximum turns that into 0, the first button.
int TScoreOption_Chords_Frame::Choice(int group) const { return std::max(Groups[size_t(group)]->checkedId(), 0); }

void TScoreOption_Chords_Frame::Choose(int group, int value)
{
    const TChordGroup &def = ChordGroups[size_t(group)];
    // A number outside the row falls back to the first button: 3 is valid in the minor row with
    // four buttons but becomes 0 in the sus4 row with two.
    if (value < 0 || value >= int(def.Buttons.size()))
        value = 0;
    Groups[size_t(group)]->button(value)->setChecked(true);
    Previews[size_t(group)]->setText(QString::fromUtf8(def.Buttons[size_t(value)].second));
}

QString TScoreOption_Chords_Frame::Preview(int group) const { return Previews[size_t(group)]->text(); }

void TScoreOption_Chords_Frame::LoadSettings(TConfigFile &store)
{
    TScoreOptionsPage::LoadSettings(store);
    for (int g = 0; g < GroupCount; ++g)
        Choose(g, GetSetting(store, ChordGroups[size_t(g)].Setting));
    MCFontCheck->setChecked(GetSetting(store, Setting::ChordSymbolFont));
    hCheck->setChecked(GetSetting(store, Setting::ChordGermanNames));
}

void TScoreOption_Chords_Frame::StoreSettings(TConfigFile &store) { StoreSettingsTracked(store); }

bool TScoreOption_Chords_Frame::StoreSettingsTracked(TConfigFile &store)
{
    bool changed = false;
    for (int g = 0; g < GroupCount; ++g) {
        const TIntSetting &s = ChordGroups[size_t(g)].Setting;
        // The comparison has to come before the write, or it would see the new value. Once changed
        // is true the comparison is skipped, but the write below still runs for every group.
        changed = changed || GetSetting(store, s) != Choice(g);
        store.SetInteger(s.Id, Choice(g));
    }
    for (auto [setting, box] :
         {std::pair{Setting::ChordSymbolFont, MCFontCheck}, std::pair{Setting::ChordGermanNames, hCheck}}) {
        changed = changed || GetSetting(store, setting) != box->isChecked();
        store.SetBoolean(setting.Id, box->isChecked());
    }
    return changed;
}
