/*
 * Moves the general options between the controls and the dialog's working settings. LoadSettings
 * fills the controls and keeps the settings pointer; StoreSettings writes the controls back, while
 * the undo depth, the language letter and the background picture also go into the settings as soon
 * as they are chosen. A new language is loaded at once so that the dialog can show it, but
 * ProgramSettings keeps its old letter, which lets RestoreLanguage bring the former texts back.
 * LayoutAutoSaveRow measures the captions, so it has to run after they are set.
 */
#include "options/TOption_General_Frame.h"

#include "base/LanguageTexts.h"
#include "base/PaperTextureFile.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/InterfaceLocale.h"
#include "options/OptionWidgets.h"
#include "options/TOptionenDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// The setting holds the index in the combo box and not the number shown: index 0 is "1" and index
// 15 is "16".
constexpr int AutoSaveChoices = 16;
constexpr int RowButtonWidth = 24;

// The x and the width are only starting values; LayoutAutoSaveRow changes them to fit the captions
// and keeps y and height.
TPathPanel* MakeWhitePathPanel(QWidget* parent, const char* name, int y)
{
    TPathPanel* panel = MakePathPanel(parent, name, 120, y, 300, 22);
    PaintBackground(panel, Qt::white);
    return panel;
}

} // namespace

TOption_General_Frame::TOption_General_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_General_Frame"));
    LanguageGroupBox = MakeGroup(this, "LanguageGroupBox", 8, 4, 250, 150);
    SprachenListBox = new QListWidget(LanguageGroupBox);
    SprachenListBox->setObjectName(QStringLiteral("SprachenListBox"));
    SprachenListBox->setGeometry(10, 22, 118, 118);
    AktiveSpracheLabel = MakeLabel(LanguageGroupBox, "AktiveSpracheLabel", 136, 26, 108, 40);
    AktiveSpracheLabel->setWordWrap(true);
    QFont bold = AktiveSpracheLabel->font();
    bold.setBold(true);
    AktiveSpracheLabel->setFont(bold);
    SetActiveSpracheButton = MakeButton(LanguageGroupBox, "SetActiveSpracheButton", 134, 114, 110, 26);
    connect(SetActiveSpracheButton, &QPushButton::clicked, this, [this] { SetActiveSpracheButtonClick(); });

    AnalyserGroupBox = MakeGroup(this, "AnalyserGroupBox", 266, 4, 245, 96);
    Analyse3Button = MakeRadio(AnalyserGroupBox, "Analyse3Button", 10, 22, 228);
    Analyse4Button = MakeRadio(AnalyserGroupBox, "Analyse4Button", 10, 46, 228);
    AnalyseFullButton = MakeRadio(AnalyserGroupBox, "AnalyseFullButton", 10, 70, 228);

    UndoGroupBox = MakeGroup(this, "UndoGroupBox", 266, 104, 245, 50);
    UndoLabel = MakeLabel(UndoGroupBox, "UndoLabel", 10, 22, 160);
    UndoSpin = new QSpinBox(UndoGroupBox);
    UndoSpin->setObjectName(QStringLiteral("UndoSpin"));
    UndoSpin->setGeometry(176, 19, 56, 24);
    UndoSpin->setRange(1, 36);
    // Does nothing until LoadSettings has supplied the settings; after that each change is written
    // without waiting for StoreSettings.
    connect(UndoSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (FSettings)
            FSettings->SetInteger(Setting::UndoDepth.Id, v);
    });

    BeschriftungCheckBox = MakeCheck(this, "BeschriftungCheckBox", 8, 162, 500);
    ShortenStartWinFilePathCheck = MakeCheck(this, "ShortenStartWinFilePathCheck", 8, 188, 400);
    PathLengthSpin = new QSpinBox(this);
    PathLengthSpin->setObjectName(QStringLiteral("PathLengthSpin"));
    PathLengthSpin->setGeometry(420, 186, 60, 24);
    // A stored limit outside 40 to 100 shows as the nearer end, and StoreSettings writes that
    // shown value back.
    PathLengthSpin->setRange(40, 100);

    AutoSaveGroupBox = MakeGroup(this, "AutoSaveGroupBox", 8, 218, 503, 112);
    AutoSaveLabel = MakeLabel(AutoSaveGroupBox, "AutoSaveLabel", 10, 26, 100);
    AutoSaveComboBox = new QComboBox(AutoSaveGroupBox);
    AutoSaveComboBox->setObjectName(QStringLiteral("AutoSaveComboBox"));
    for (int i = 1; i <= AutoSaveChoices; ++i)
        AutoSaveComboBox->addItem(QString::number(i));
    AutoSaveComboBox->setGeometry(120, 23, 56, 24);
    AutoSaveMinLabel = MakeLabel(AutoSaveGroupBox, "AutoSaveMinLabel", 184, 26, 100);
    SaveLocationLabel = MakeLabel(AutoSaveGroupBox, "SaveLocationLabel", 10, 54, 100);
    AutoSaveLocationPanel = MakeWhitePathPanel(AutoSaveGroupBox, "AutoSaveLocationPanel", 52);
    AutoSaveLocationBttn = MakeButton(AutoSaveGroupBox, "AutoSaveLocationBttn", 420, 52, RowButtonWidth, 22);
    AutoSaveLocationBttn->setText(QStringLiteral("..."));
    BackGroundCheckBox = MakeCheck(AutoSaveGroupBox, "BackGroundCheckBox", 10, 82, 110);
    BackGroundBmpPanel = MakeWhitePathPanel(AutoSaveGroupBox, "BackGroundBmpPanel", 80);
    BackGroundLoadBttn = MakeButton(AutoSaveGroupBox, "BackGroundLoadBttn", 420, 80, RowButtonWidth, 22);
    BackGroundLoadBttn->setText(QStringLiteral("..."));
    connect(AutoSaveLocationBttn, &QPushButton::clicked, this, [this] { AutoSaveLocationBttnClick(); });
    connect(BackGroundLoadBttn, &QPushButton::clicked, this, [this] { BackGroundLoadBttnClick(); });

    // The button handlers take an empty result from either picker as no choice.
    ChooseFolder = [](const QString& title, const QString& start) { return BrowseForFolder(title, start); };
    ChoosePicture = [this](const QString& filter, const QString& start) {
        return QFileDialog::getOpenFileName(this, QString(), start, filter);
    };
}

void TOption_General_Frame::ApplyLanguageTexts()
{
    LanguageGroupBox->setTitle(Lang(1530));
    SetActiveSpracheButton->setText(Lang(1531));
    AnalyserGroupBox->setTitle(Lang(1537));
    Analyse3Button->setText(Lang(1538));
    Analyse4Button->setText(Lang(1539));
    AnalyseFullButton->setText(Lang(1540));
    UndoGroupBox->setTitle(Lang(1532));
    UndoLabel->setText(Lang(1533));
    BeschriftungCheckBox->setText(Lang(1535));
    ShortenStartWinFilePathCheck->setText(Lang(1546));
    AutoSaveLabel->setText(LangColon(1542));
    AutoSaveMinLabel->setText(Lang(1543));
    SaveLocationLabel->setText(LangColon(1544));
    BackGroundCheckBox->setText(LangColon(1536));
}

// Built from ConfigFolder at each call. The closing slash matters, because StoreSettings compares
// the panel's path with this text character by character.
std::string TOption_General_Frame::DefaultAutoSaveFolder() const { return ConfigFolder + "AutoSave/"; }

void TOption_General_Frame::LoadSettings(TConfigFile& settings)
{
    // Kept for the handlers that write between loading and storing, so the settings object must
    // live as long as the page can be used.
    FSettings = &settings;
    std::vector<std::string> names;
    ListAvailableLanguages(LanguageFolder(), names);
    // Without this a second load would list each language twice.
    SprachenListBox->clear();
    for (const std::string& name : names)
        SprachenListBox->addItem(QString::fromStdString(name));
    const std::string letter = GetSetting(settings, Setting::LanguageLetter);
    // Only the first character of the setting counts, and an empty setting shows the language of
    // letter d.
    AktiveSpracheLabel->setText(QString::fromStdString(LanguageLetterToName(letter.empty() ? 'd' : letter[0])));
    // 0 and 1 check the first two buttons and any other value the third, which StoreSettings
    // writes back as 2.
    const int analyser = GetSetting(settings, Setting::AnalyserDetailLevel);
    (analyser == 0 ? Analyse3Button : analyser == 1 ? Analyse4Button : AnalyseFullButton)->setChecked(true);
    {
        // The handler would otherwise write to the settings, which are only being read here.
        const QSignalBlocker quiet(UndoSpin);
        UndoSpin->setValue(GetSetting(settings, Setting::UndoDepth));
    }
    BeschriftungCheckBox->setChecked(GetSetting(settings, Setting::LargeToolbar));
    ShortenStartWinFilePathCheck->setChecked(GetSetting(settings, Setting::ShortenRecentPaths));
    PathLengthSpin->setValue(GetSetting(settings, Setting::RecentPathLimit));
    // The index is held within 0 to 15, so a stored 20 selects the last entry, "16", and a
    // negative value selects "1".
    AutoSaveComboBox->setCurrentIndex(
        std::clamp(GetSetting(settings, Setting::AutoSaveMinutesIndex), 0, AutoSaveChoices - 1));
    const std::string folder = GetSetting(settings, Setting::AutoSaveFolder);
    // An empty setting stands for the default folder. The panel shows its full path, and
    // StoreSettings turns that path back into an empty setting.
    AutoSaveLocationPanel->SetPath(QString::fromStdString(folder.empty() ? DefaultAutoSaveFolder() : folder));
    BackGroundCheckBox->setChecked(GetSetting(settings, Setting::PaperBackground));
    BackGroundBmpPanel->SetPath(QString::fromStdString(GetPaperTextureFile(settings)));
}

// The language letter is not among the values written here, because SetActiveSpracheButtonClick
// puts it into the working settings itself.
void TOption_General_Frame::StoreSettings(TConfigFile& settings)
{
    settings.SetBoolean(Setting::LargeToolbar.Id, BeschriftungCheckBox->isChecked());
    settings.SetInteger(Setting::AnalyserDetailLevel.Id, Analyse3Button->isChecked()   ? 0
                                                         : Analyse4Button->isChecked() ? 1
                                                                                       : 2);
    settings.SetBoolean(Setting::PaperBackground.Id, BackGroundCheckBox->isChecked());
    // The texture that ships stays "not set" as well, like the folder below.
    const std::string picture = BackGroundBmpPanel->Path().toStdString();
    settings.SetString(Setting::PaperBackgroundPicture.Id,
                       picture == DefaultPaperTextureFile() ? std::string() : picture);
    settings.SetInteger(Setting::AutoSaveMinutesIndex.Id, AutoSaveComboBox->currentIndex());
    // The default folder stays "not set", so it follows the configuration
    // folder wherever that is.
    const std::string folder = AutoSaveLocationPanel->Path().toStdString();
    settings.SetString(Setting::AutoSaveFolder.Id, folder == DefaultAutoSaveFolder() ? std::string() : folder);
    settings.SetBoolean(Setting::ShortenRecentPaths.Id, ShortenStartWinFilePathCheck->isChecked());
    settings.SetInteger(Setting::RecentPathLimit.Id, PathLengthSpin->value());
    // Written at every change of the spin too; here it replaces a damaged
    // stored depth with the one shown.
    settings.SetInteger(Setting::UndoDepth.Id, UndoSpin->value());
}

// The dialog speaks the new language at once; the program takes it on OK.
void TOption_General_Frame::SetActiveSpracheButtonClick()
{
    if (!FSettings || !SprachenListBox->currentItem())
        return;
    // Read before the letter is overwritten below, to tell a real change from a click on the
    // active language.
    const std::string old = GetSetting(*FSettings, Setting::LanguageLetter);
    const std::string name = SprachenListBox->currentItem()->text().toStdString();
    // A zero letter means that no letter was found for the name; the language then stays as it is.
    const char letter = LanguageNameToLetter(name);
    if (!letter)
        return;
    FSettings->SetString(Setting::LanguageLetter.Id, std::string(1, letter));
    // For the same language the texts need no reload. An empty old letter counts as a change, so
    // the texts are then loaded whichever letter was chosen.
    if (!old.empty() && old[0] == letter)
        return;
    AktiveSpracheLabel->setText(QString::fromStdString(LanguageLetterToName(letter)));
    // Stays set even if the user goes back to the first language; RestoreLanguage then just loads
    // the same texts once more.
    FLanguageChanged = true;
    ReloadTexts(std::string(1, letter));
    if (TOptionenDialog* dlg = Dialog())
        dlg->ApplyLanguageTexts(true);
}

// Lends the chosen letter to ProgramSettings while texts and locale are loaded, then puts the
// program's letter back. With d in the program and e chosen, the order is e in, load, d back.
// Restoring the letter before both calls are done would lose the new language.
void TOption_General_Frame::ReloadTexts(const std::string& letter)
{
    const std::string programLetter = GetSetting(*ProgramSettings, Setting::LanguageLetter);
    ProgramSettings->SetString(Setting::LanguageLetter.Id, letter);
    LoadLanguageTexts();
    ApplyInterfaceLocale();
    ProgramSettings->SetString(Setting::LanguageLetter.Id, programLetter);
}

// Loads texts and locale again from the letter in ProgramSettings, which ReloadTexts left
// unchanged. Clearing the flag makes a second call do nothing, as does a call when no language was
// changed.
void TOption_General_Frame::RestoreLanguage()
{
    if (!FLanguageChanged)
        return;
    FLanguageChanged = false;
    LoadLanguageTexts();
    ApplyInterfaceLocale();
    if (TOptionenDialog* dlg = Dialog())
        dlg->ApplyLanguageTexts(true);
}

void TOption_General_Frame::AutoSaveLocationBttnClick()
{
    const QString chosen = ChooseFolder(Lang(1545), AutoSaveLocationPanel->Path());
    // An empty choice or a path that is not an existing folder leaves the panel as it was.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return;
    // The slash gives the path the same form as DefaultAutoSaveFolder, so picking the default
    // folder by hand is still stored as not set. The choice reaches the settings in StoreSettings.
    AutoSaveLocationPanel->SetPath(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
}

// The picture goes into the working settings like every other choice here,
// so Cancel leaves the program's paper as it was.
void TOption_General_Frame::BackGroundLoadBttnClick()
{
    const QString start = QString::fromStdString(ProgramDataFolder + "Layout");
    const QString chosen = ChoosePicture(Lang(1541) + QStringLiteral(" (*.bmp *.png *.jpg)"), start);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    BackGroundBmpPanel->SetPath(chosen);
    // Written at once, without waiting for StoreSettings, which later writes the panel's path
    // again or an empty string if it is the default texture.
    if (FSettings)
        FSettings->SetString(Setting::PaperBackgroundPicture.Id, chosen.toStdString());
}

// Lines up the three rows behind their widest caption. The check box counts 20 pixels more than
// its text, to leave room for its mark.
void TOption_General_Frame::LayoutAutoSaveRow()
{
    const QFontMetrics fm(font());
    const int w =
        std::max({fm.horizontalAdvance(AutoSaveLabel->text()), fm.horizontalAdvance(SaveLocationLabel->text()),
                  fm.horizontalAdvance(BackGroundCheckBox->text()) + 20});
    const int x = w + 16;
    // Panel and button together take at most 320 pixels and otherwise end 48 before the box's
    // right edge. With a box of 503 and w = 150, x is 166 and the width is 289, so the row ends at
    // 455.
    const int panelWidth = std::min(AutoSaveGroupBox->width() - w - 64, 320);
    AutoSaveLabel->setFixedWidth(w);
    SaveLocationLabel->setFixedWidth(w);
    // The box starts at 10 and so ends at w + 14, just short of the panel at w + 16.
    BackGroundCheckBox->setFixedWidth(w + 4);
    AutoSaveComboBox->move(x, AutoSaveComboBox->y());
    AutoSaveMinLabel->move(x + AutoSaveComboBox->width() + 8, AutoSaveMinLabel->y());
    for (auto [panel, button] :
         {std::pair{AutoSaveLocationPanel, AutoSaveLocationBttn}, std::pair{BackGroundBmpPanel, BackGroundLoadBttn}}) {
        // The button takes its 24 pixels from the shared width: with 289 the panel gets 265 and
        // the button follows directly at x + 265.
        panel->setGeometry(x, panel->y(), panelWidth - RowButtonWidth, panel->height());
        button->move(x + panelWidth - RowButtonWidth, panel->y());
    }
}
