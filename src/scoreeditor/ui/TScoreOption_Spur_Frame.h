#pragma once
// The track options page: for one staff at a time its titles, spacings,
// what it shows and how it joins its neighbours, and a few layout-wide
// flags (staff labels, group-line ends, line start).

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TC2_QORGroupBox;
class TPrintTrackObject;

class TScoreOption_Spur_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int SpacingCount = 5;
    explicit TScoreOption_Spur_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadFromArrangement(TScoreOptionsWork &work) override;
    void StoreToArrangement() override;
    void HideLayoutControls() override;

    void FillTrackList();
    void ReselectEntry();
    void TrackListBoxClick();
    void SpacingChange(int n);
    void kleineNotenCheckClick();
    void vonLetzterCheckClick();
    void nachNextCheckClick();
    void AkkordDarstellungBttnChange();
    int CurrentIndex() const { return FCurrent; }
    void SetCurrentIndex(int index) { FCurrent = index; }

    // The chord-symbol options (program settings): true when they changed.
    std::function<bool()> EditChordOptions;

    QListWidget *TrackListBox = nullptr;
    QLineEdit *SpurnameEdit = nullptr, *SpurAbkEdit = nullptr;
    QCheckBox *ersteSeiteCheck = nullptr, *weitereSeitenCheck = nullptr, *immerCheck = nullptr;
    std::array<QLineEdit *, SpacingCount> Spacings{}; // oben, unten, split, akkord, text
    QCheckBox *SongtextCheck = nullptr, *ChordCheck = nullptr, *StrophenCheck = nullptr, *PartCheck = nullptr;
    QComboBox *PartLabelTypeComboBox = nullptr;
    QCheckBox *VoltenCheck = nullptr, *GitarrenCheck = nullptr, *HarmonikaFontCheck = nullptr;
    QPushButton *AkkordExtBtn = nullptr;
    std::array<QRadioButton *, 3> NoteShow{}; // ShowNoten, HideNoten, ShowRhythm
    QCheckBox *kleineNotenCheck = nullptr, *ShowSingleNotenCheck = nullptr;
    QCheckBox *vonLetzterCheck = nullptr, *nachNextCheck = nullptr;
    QCheckBox *SchweifteEndeCheck = nullptr, *LinienEndeimmerCheck = nullptr, *LinienAnfangOffenCheck = nullptr;
    TC2_QORGroupBox *SpurBox = nullptr;

private:
    TPrintTrackObject *Staff() const;
    void ShowStaff();
    void RepaintList();
    bool FStoreOnSwitch = true;
    int FCurrent = -1;
    const TScoreOptionsWork *FListWork = nullptr;
};
