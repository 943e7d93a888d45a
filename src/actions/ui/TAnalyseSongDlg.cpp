/*
 * Runs the chord analysis of a song from a small form and then turns the same form into its result
 * page. The detail level and the open state of the options come from the settings store and are
 * written back as they are used. Starting the analysis moves a progress bar, keeps the undo step
 * it yields and swaps the start buttons for a close button. The caller fetches that step with
 * TakeUndoStep while the dialog object still exists.
 */
#include "actions/ui/TAnalyseSongDlg.h"

#include "actions/ChordListActions.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/DeviceDlgCommon.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr int TextTitle = 7570;
constexpr int TextInfo = 7571;
constexpr int TextStart = 7572;
constexpr int TextOptions = 7573;
constexpr int TextSetKey = 7574;
constexpr int TextGroup = 7575;
constexpr int TextTriads = 7576;
constexpr int TextFourNotes = 7577;
constexpr int TextFull = 7578;
constexpr int TextClose = 7102;
// What the analysis found, shown where the introduction stood.
constexpr int TextChordsFound = 17240;
constexpr int TextKeyChanged = 17241;
const QString HelpTopic = QStringLiteral("?174,a1,a17");

constexpr int FormWidth = 380;
constexpr int FormHeight = 140;
constexpr int LevelTriads = 0, LevelFourNotes = 1, LevelFull = 2;

// The store of a dialog made without one: the program's settings, or the
// defaults before they are open.
TConfigFile &FallbackStore()
{
    // Built on the first call and then shared. The choice below is made anew on each call, so
    // program settings opened later take over.
    static TConfigFile defaults("unused", ProgramSettingsVersion);
    return ProgramSettings ? *ProgramSettings : defaults;
}

QString AnalysisReport(const TAnalyseResult &result)
{
    QString report = DevDlg::Text(TextChordsFound).arg(result.ChordCount);
    if (result.KeyChanged)
        report += QLatin1Char('\n') + DevDlg::Text(TextKeyChanged);
    return report;
}

} // namespace

TAnalyseSongDlg::TAnalyseSongDlg(QWidget *owner, TTapeSong *song, TConfigFile *store)
    : QDialog(owner), FSong(song), FStore(store)
{
    DevDlg::SetupForm(this, TextTitle, FormWidth, FormHeight);
    Bevel1 = new TC2_QORPanel(this);
    Bevel1->setGeometry(8, 8, FormWidth - 16, 84);
    Image1 = DevDlg::MakeLabel(Bevel1, {}, QRect(10, 10, 32, 32));
    Label1 = DevDlg::MakeLabel(Bevel1, DevDlg::Text(TextInfo), QRect(50, 10, FormWidth - 76, 40));
    Label1->setWordWrap(true);
    ProgressBar = new QProgressBar(Bevel1);
    ProgressBar->setGeometry(10, 56, FormWidth - 36, 16);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    const int y = 104;
    OKBtn = DevDlg::MakeButton(this, TextStart, FormWidth - 255, y, 0);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, FormWidth - 170, y, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, FormWidth - 85, y, 0);
    // Lies on the same spot as the help button (x 295), so it stays hidden until OKBtnClick has
    // hidden that one.
    CloseBtn = DevDlg::MakeButton(this, TextClose, FormWidth - 85, y, DevDlg::mrOk);
    CloseBtn->hide();
    OptionenButton = DevDlg::MakeButton(this, 0, OKBtn->x() - 85, y, 0);
    OptionenButton->setText(WithDots(DevDlg::Text(TextOptions)));
    // The group starts at y 140, exactly the normal form height, so it lies below the visible edge
    // until ShowOptions makes the form taller.
    AnalyserGroupBox = DevDlg::MakeGroup(this, TextGroup, QRect(8, FormHeight, FormWidth - 16, 96));
    TonartCheckBox = new TC2_CheckBox(AnalyserGroupBox);
    TonartCheckBox->SetCaption(DevDlg::Text(TextSetKey));
    TonartCheckBox->setGeometry(200, 24, 150, 17);
    TonartCheckBox->SetChecked(true);
    auto radio = [this](int textId, int row) {
        auto *r = new TC2_RadioBttn(AnalyserGroupBox);
        r->SetCaption(DevDlg::Text(textId));
        r->SetGroupIndex(1);
        r->setGeometry(14, 24 + row * 22, 170, 17);
        return r;
    };
    Analyse3Button = radio(TextTriads, 0);
    Analyse4Button = radio(TextFourNotes, 1);
    AnalyseFullButton = radio(TextFull, 2);
    // A stored value other than 0 or 1 selects the full analysis, so an unexpected number still
    // checks one button.
    const int level = GetSetting(Store(), Setting::AnalyserDetailLevel);
    (level == LevelTriads      ? Analyse3Button
     : level == LevelFourNotes ? Analyse4Button
                               : AnalyseFullButton)
        ->SetChecked(true);
    // Must be set before ShowOptions, which adds the height of the options to it.
    FNormalHeight = FormHeight;
    ShowOptions(GetSetting(Store(), Setting::AnalyserOptionsShown));
    connect(OKBtn, &TC2_TextBttn::OnClick, this, &TAnalyseSongDlg::OKBtnClick);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TAnalyseSongDlg::HelpBtnClick);
    connect(OptionenButton, &TC2_TextBttn::OnClick, this, &TAnalyseSongDlg::OptionenButtonClick);
}

// Defined here because the header only declares TUndoBasisObject, and unique_ptr needs the full
// type to delete it.
TAnalyseSongDlg::~TAnalyseSongDlg() = default;

TConfigFile &TAnalyseSongDlg::Store() const { return FStore ? *FStore : FallbackStore(); }

void TAnalyseSongDlg::ShowOptions(bool shown)
{
    AnalyserGroupBox->setVisible(shown);
    // 140 with the options closed, 140 + 107 = 247 with them open.
    setFixedHeight(FNormalHeight + (shown ? OptionsHeight : 0));
}

void TAnalyseSongDlg::OptionenButtonClick()
{
    // The stored setting is itself the open state, so there is no second flag to keep in step with
    // it.
    const bool shown = !GetSetting(Store(), Setting::AnalyserOptionsShown);
    Store().SetBoolean(Setting::AnalyserOptionsShown.Id, shown);
    ShowOptions(shown);
}

void TAnalyseSongDlg::OKBtnClick()
{
    const int level = Analyse3Button->Checked() ? LevelTriads : Analyse4Button->Checked() ? LevelFourNotes : LevelFull;
    Store().SetInteger(Setting::AnalyserDetailLevel.Id, level);
    // While a step is still held, another run would overwrite it and lose the way back to the
    // first state, so it is skipped.
    if (FSong && !FUndo) {
        TAnalyseStep step = DoAnalyseSong(*FSong, level, TonartCheckBox->Checked(), [this](int percent) {
            ProgressBar->setValue(percent);
            // Lets the bar repaint during the run. Clicks and keys stay queued meanwhile, so the
            // analysis cannot be started again or the dialog closed halfway.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        FUndo = std::move(step.Step);
        Label1->setText(AnalysisReport(step.Result));
    }
    OKBtn->hide();
    CancelBtn->hide();
    HelpBtn->hide();
    OptionenButton->hide();
    CloseBtn->show();
}

void TAnalyseSongDlg::HelpBtnClick() { ShowHelpTopic(HelpTopic); }

// Ownership passes to the caller and FUndo becomes null, so a second call returns nullptr.
std::unique_ptr<TUndoBasisObject> TAnalyseSongDlg::TakeUndoStep() { return std::move(FUndo); }
