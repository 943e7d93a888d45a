/*
 * Declares an options page whose controls are public members, so other code can read and set them
 * directly. LoadSettings receives the configuration by reference and StoreSettings gets one to
 * write to. The two std::function members stand between the buttons and the dialogs, which lets a
 * caller swap in its own answer. The language state is kept in a flag beside the settings pointer.
 */
#pragma once
// The general options page: language, song analyser, undo depth, toolbar
// captions, start-window paths, auto-save and the paper background.

#include "options/TOptionPage.h"

// Forward declarations are enough here because the class holds just pointers to these types; code
// that calls into a control must include its full header.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TPathPanel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TOption_General_Frame : public TOptionPage {
    Q_OBJECT
public:
    explicit TOption_General_Frame(QWidget* parent = nullptr);

    void ApplyLanguageTexts() override;
    void LoadSettings(TConfigFile& settings) override;
    void StoreSettings(TConfigFile& settings) override;
    void LayoutAutoSaveRow();

    // Starts false, so a page on which no language was switched reports no change.
    bool LanguageChangedFlag() const { return FLanguageChanged; }
    // Cancel: the texts of the language the program still runs in.
    void RestoreLanguage();

    void SetActiveSpracheButtonClick();
    void AutoSaveLocationBttnClick();
    void BackGroundLoadBttnClick();

    // Where the folder and picture buttons ask; tests answer here.
    std::function<QString(const QString& title, const QString& start)> ChooseFolder;
    // Calling an empty std::function throws std::bad_function_call, so a replacement has to be
    // callable.
    std::function<QString(const QString& filter, const QString& start)> ChoosePicture;

    QGroupBox* LanguageGroupBox = nullptr;
    QListWidget* SprachenListBox = nullptr;
    QLabel* AktiveSpracheLabel = nullptr;
    QPushButton* SetActiveSpracheButton = nullptr;
    QGroupBox* AnalyserGroupBox = nullptr;
    QRadioButton* Analyse3Button = nullptr;
    QRadioButton* Analyse4Button = nullptr;
    QRadioButton* AnalyseFullButton = nullptr;
    QGroupBox* UndoGroupBox = nullptr;
    QLabel* UndoLabel = nullptr;
    QSpinBox* UndoSpin = nullptr;
    QCheckBox* BeschriftungCheckBox = nullptr;
    QCheckBox* ShortenStartWinFilePathCheck = nullptr;
    QSpinBox* PathLengthSpin = nullptr;
    QGroupBox* AutoSaveGroupBox = nullptr;
    QLabel* AutoSaveLabel = nullptr;
    QComboBox* AutoSaveComboBox = nullptr;
    QLabel* AutoSaveMinLabel = nullptr;
    QLabel* SaveLocationLabel = nullptr;
    TPathPanel* AutoSaveLocationPanel = nullptr;
    QPushButton* AutoSaveLocationBttn = nullptr;
    QCheckBox* BackGroundCheckBox = nullptr;
    TPathPanel* BackGroundBmpPanel = nullptr;
    QPushButton* BackGroundLoadBttn = nullptr;

private:
    void ReloadTexts(const std::string& letter);
    std::string DefaultAutoSaveFolder() const;

    // Null until it is assigned, so code that uses it needs a check first.
    TConfigFile* FSettings = nullptr;
    bool FLanguageChanged = false;
};
