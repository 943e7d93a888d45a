/*
 * Lets the user choose a harmonica layout and a range, either the whole track or a span of bars,
 * and shows in colour whether that range already holds events. The constructor builds the controls
 * and presets the range from the settings. SetState then supplies the song, layouts and texts, and
 * has to run before the dialog is shown for the first warning to appear. Showing the dialog or
 * changing a choice leads to UpdateWarning, which works the warning out afresh from the controls
 * and the stored state.
 */
#include "actions/ui/THarmonicaToolDlg.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/DeviceDlgCommon.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

constexpr int TextSection = 9271;
constexpr int TextTrack = 9272;
constexpr int TextBar = 9273;
constexpr int HarmonicaToolDlgTextAll = 9274;
constexpr int TextLayout = 9275;
constexpr int TextRange = 9276;
constexpr int HarmonicaToolDlgTextStart = 7111;
const QString HarmonicaToolDlgHelpTopic = QStringLiteral("?286,a2,a28");

constexpr int HarmonicaToolDlgFormWidth = 400;
constexpr int HarmonicaToolDlgFormHeight = 330;
const QColor WarningColour{0xC1, 0, 0};  // 0xC1: a dark red
const QColor EmptyColour{0, 0x80, 0};    // 0x8000: green
// The hex form has blue in its high byte: 0x94 = 148 blue, 0x9D = 157 green, 0xA0 = 160 red.
const QColor GroupBorder{160, 157, 148}; // 0x949DA0

// Uses the program settings when they exist, otherwise one default store that all such dialogs
// share. The check runs on each call, so settings created later are picked up.
TConfigFile &HarmonicaToolDlgFallbackStore()
{
    static TConfigFile defaults("unused", ProgramSettingsVersion);
    return ProgramSettings ? *ProgramSettings : defaults;
}

} // namespace

THarmonicaToolDlg::THarmonicaToolDlg(QWidget *owner, TConfigFile *store) : QDialog(owner), FStore(store)
{
    DevDlg::SetupForm(this, TextLayout, HarmonicaToolDlgFormWidth, HarmonicaToolDlgFormHeight);
    BereichBox = DevDlg::MakeGroup(this, TextRange, QRect(8, 8, HarmonicaToolDlgFormWidth - 16, 90));
    BereichBox->SetBorderColor(GroupBorder);
    TrackLabel = DevDlg::MakeLabel(BereichBox, DevDlg::Text(TextTrack), QRect(200, 24, 170, 16));
    BarLabel = DevDlg::MakeLabel(BereichBox, DevDlg::Text(TextBar), QRect(200, 48, 170, 16));
    AbschnittRadioButton = new TC2_RadioBttn(BereichBox);
    AbschnittRadioButton->SetCaption(DevDlg::Text(TextSection));
    AbschnittRadioButton->SetGroupIndex(1);
    AbschnittRadioButton->setGeometry(14, 24, 170, 17);
    AllesRadioButton = new TC2_RadioBttn(BereichBox);
    AllesRadioButton->SetCaption(DevDlg::Text(HarmonicaToolDlgTextAll));
    AllesRadioButton->SetGroupIndex(1);
    AllesRadioButton->setGeometry(14, 50, 170, 17);
    ActHarmonicaLayout = DevDlg::MakeGroup(this, TextLayout, QRect(8, 106, HarmonicaToolDlgFormWidth - 16, 60));
    ActHarmonicaLayout->SetBorderColor(GroupBorder);
    MapTypeCombo = new QComboBox(ActHarmonicaLayout);
    MapTypeCombo->setGeometry(14, 24, HarmonicaToolDlgFormWidth - 48, 24);
    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setGeometry(8, 174, HarmonicaToolDlgFormWidth - 16, 60);
    InfoMemo->setReadOnly(true);
    WarningMemo = DevDlg::MakeLabel(this, {}, QRect(8, 240, HarmonicaToolDlgFormWidth - 16, 36));
    WarningMemo->setWordWrap(true);
    // The row lies at 330 - 40 = 290, below the warning text, which ends at 276.
    const int y = HarmonicaToolDlgFormHeight - 40;
    OKBtn = DevDlg::MakeButton(this, HarmonicaToolDlgTextStart, HarmonicaToolDlgFormWidth - 255, y, DevDlg::mrOk);
    OKBtn->setDefault(true);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, HarmonicaToolDlgFormWidth - 170, y, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, HarmonicaToolDlgFormWidth - 85, y, 0);
    (GetSetting(Store(), Setting::HarmonicaToolSection) ? AbschnittRadioButton : AllesRadioButton)->SetChecked(true);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &THarmonicaToolDlg::HelpBtnClick);
    connect(AllesRadioButton, &TC2_RadioBttn::OnClick, this, &THarmonicaToolDlg::AllesRadioButtonClick);
    connect(AbschnittRadioButton, &TC2_RadioBttn::OnClick, this, &THarmonicaToolDlg::AbschnittRadioButtonClick);
    connect(MapTypeCombo, &QComboBox::currentIndexChanged, this, [this] { UpdateWarning(); });
}

THarmonicaToolDlg::~THarmonicaToolDlg() = default;

// A store passed to the constructor takes precedence over the program settings; it is held by
// pointer and must outlive the dialog.
TConfigFile &THarmonicaToolDlg::Store() const { return FStore ? *FStore : HarmonicaToolDlgFallbackStore(); }

// Keeps song and layout as bare pointers that UpdateWarning reads on later clicks, so both must
// stay valid while the dialog is in use. The list of layouts is taken over by value.
void THarmonicaToolDlg::SetState(TTapeSong *song, const TScoreData *layout, std::vector<THarmonicaToolLayout> layouts,
                                 int searchTrack, int32_t firstBar, int32_t lastBar, const QString &eventsWarning,
                                 const QString &emptyText)
{
    FSong = song;
    FLayout = layout;
    FLayouts = std::move(layouts);
    FSearchTrack = searchTrack;
    FFirstBar = firstBar;
    FLastBar = lastBar;
    FEventsWarning = eventsWarning;
    FEmptyText = emptyText;
    // Filling a combo box changes its current index, which would run UpdateWarning midway. The
    // block lasts to the end of the method, so the new state shows only at the next showEvent or
    // choice.
    const QSignalBlocker block(MapTypeCombo);
    MapTypeCombo->clear();
    for (const auto &l : FLayouts)
        MapTypeCombo->addItem(QString::fromStdString(l.Name));
    // Item positions match positions in FLayouts; an empty list gives -1, which UpdateWarning
    // turns away.
    MapTypeCombo->setCurrentIndex(FLayouts.empty() ? -1 : 0);
}

void THarmonicaToolDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    UpdateWarning();
}

void THarmonicaToolDlg::AllesRadioButtonClick()
{
    AllesRadioButton->SetChecked(true);
    UpdateWarning();
}

// UpdateWarning reads only AllesRadioButton, so this relies on the shared group index 1 to clear
// that button.
void THarmonicaToolDlg::AbschnittRadioButtonClick()
{
    AbschnittRadioButton->SetChecked(true);
    UpdateWarning();
}

void THarmonicaToolDlg::HelpBtnClick() { ShowHelpTopic(HarmonicaToolDlgHelpTopic); }

void THarmonicaToolDlg::UpdateWarning()
{
    const int index = MapTypeCombo->currentIndex();
    // Without a song, layout, search track or valid choice, the previous warning and FWarning stay
    // as they are. With three layouts, indexes 0 to 2 pass.
    if (!FSong || !FLayout || FLayouts.empty() || FSearchTrack < 0 || index < 0 || index >= int(FLayouts.size()))
        return;
    const THarmonicaToolLayout &l = FLayouts[std::size_t(index)];
    THarmonicaToolRange range;
    range.SearchTrack = FSearchTrack;
    range.TrebleChannel = l.TrebleChannel;
    range.BassChannel = l.BassChannel;
    // The bar limits are filled in for the whole track too; this flag tells the check which range
    // was chosen.
    range.WholeTrack = AllesRadioButton->Checked();
    range.FirstBar = FFirstBar;
    range.LastBar = FLastBar;
    FWarning = HarmonicaToolWarning(*FSong, *FLayout, range);
    // Only EventsPresent gives the red text; any other result shows the empty text in green.
    const bool events = FWarning == THarmonicaWarning::EventsPresent;
    WarningMemo->setText(events ? FEventsWarning : FEmptyText);
    // palette() gives a read-only reference, so the colour is changed in a copy and set back.
    QPalette pal = WarningMemo->palette();
    pal.setColor(QPalette::WindowText, events ? WarningColour : EmptyColour);
    WarningMemo->setPalette(pal);
}
