#pragma once
// The drum map options page: the note maps that tell the score how to
// notate drum and colour-note tracks, edited in the dialog's working list.
// Row n of the map list is map n of the list.  Choosing an entry plays its
// key on the default output device.

#include "options/TOptionPage.h"

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class TMapValue;
class TNotenMap;
class TNotenMapList;
class TTuneGroup;

class TOption_DrumMap_Frame : public TOptionPage {
    Q_OBJECT
public:
    static constexpr int HeadButtons = 14;
    static constexpr int AuditionVelocity = 64;
    static constexpr int AuditionMs = 1000;

    explicit TOption_DrumMap_Frame(QWidget* parent = nullptr);

    void ApplyLanguageTexts() override;
    bool FillsFromOwnData() const override { return true; }
    void ShowPage() override;
    void StoreSettings(TConfigFile& settings) override;

    // The strip button (1..14) of a notehead and back.
    static int ButtonOfNotehead(int head);
    static int NoteheadOfButton(int button);

    void MapListBoxClick();
    void KeyListBoxClick();
    void NeuMapBttnClick();
    void DelMapBttnClick();
    void NeuKeyBttnClick();
    void DelKeyBttnClick();
    void Audition(int key);
    TNotenMap* CurrentMap() const { return FMap; }
    TMapValue* CurrentEntry() const { return FEntry; }

    // Questions of the page (text, kind of the message box): tests answer.
    std::function<int(const QString& text, int kind)> Ask;
    std::function<bool(QWidget* anchor, int32_t& colour)> RunColourPicker;

    QGroupBox* DrumListBox = nullptr;
    QListWidget* MapListBox = nullptr;
    QLabel* MapNameLabel = nullptr;
    QLineEdit* MapEdit = nullptr;
    QCheckBox* VorzeichenCheck = nullptr;
    QCheckBox* NotenbeschriftungCheckBox = nullptr;
    QCheckBox* BalkenHorizCheckBox = nullptr;
    QCheckBox* PolyCheckBox = nullptr;
    QCheckBox* DrumSoundCheck = nullptr;
    QCheckBox* DrumShortNeck = nullptr;
    QLabel* AnzahlLinienLabel = nullptr;
    QSpinBox* LinienSpin = nullptr;
    QPushButton* NeuMapBttn = nullptr;
    QPushButton* DelMapBttn = nullptr;
    QGroupBox* MapBox = nullptr;
    QListWidget* KeyListBox = nullptr;
    QLabel* KeyNameLabel = nullptr;
    QLineEdit* KeyEdit = nullptr;
    QLabel* TextFarbeLabel = nullptr;
    QLabel* TextFarbePanel = nullptr;
    QPushButton* NameColorBttn = nullptr;
    QLabel* KeyNumLabel = nullptr;
    QSlider* KeyScroller = nullptr;
    QLabel* KeyNumber = nullptr;
    QLabel* HeightLabel = nullptr;
    QSpinBox* KeyPosSpin = nullptr;
    QLabel* HeadLabel = nullptr;
    QButtonGroup* KopfToolBttn = nullptr;
    QLabel* NotenFarbeLabel = nullptr;
    QLabel* HeadColorPanel = nullptr;
    QPushButton* HeadColorBttn = nullptr;
    QRadioButton* FirstVoiceRadioButton = nullptr;
    QRadioButton* SecondVoiceRadioButton = nullptr;
    QPushButton* NeuKeyBttn = nullptr;
    QPushButton* DelKeyBttn = nullptr;
    TTuneGroup* TuneGroup = nullptr;

private:
    TNotenMapList* Maps() const;
    void StoreMapSwitches();
    void ShowStaff();
    void ShowNote();
    void ListKeys();
    void ShowVoiceButtons();
    void ChooseMapRow(int row);
    void ChooseKeyRow(int row);
    bool ConfirmDelete(const QString& what);
    void PickEntryColour(bool head);

    TNotenMap* FMap = nullptr;
    TMapValue* FEntry = nullptr;
};
