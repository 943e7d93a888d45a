#pragma once
// The clef and transposition page: for one staff at a time its staff kind,
// transposition and spelling, split key, several voices, note map and the
// accordion font; and the song key the dialog works with.  Every handler
// writes into the staff or the dialog at once.

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class TClefGrid;
class TPrintTrackObject;
class TTuneGroup;

class TScoreOption_Transp_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int TransposeEntries = 49;
    static constexpr int NoTransposeEntry = 24;
    explicit TScoreOption_Transp_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadFromArrangement(TScoreOptionsWork &work) override;
    void HideLayoutControls() override;

    void FillTrackList();
    void ReselectEntry();
    int NewKeyForListIndex(int index) const;
    static int ListIndexForTranspose(int semitones) { return NoTransposeEntry - semitones; }
    void ShowNoteMap();
    void ChooseNoteMap(bool drumMaps);

    void TrackListBoxClick();
    void TransposeListClick();
    void KeyToolBttnBttnChecked(int n);
    void EnharmonicCheckBoxClick();
    void OriginScrollBarChange();
    void NotenMapCheckClick();
    void NotenMapBtnClick();
    int CurrentIndex() const { return FCurrent; }
    void SetCurrentIndex(int index) { FCurrent = index; }

    // The pickers and the question; tests put their own in.
    std::function<bool(int &)> ChooseSplitKey;
    std::function<bool(int &, bool)> ChooseMap; // index in and out, drum maps
    std::function<int()> AskKeepVoices;         // message box answer

    QListWidget *TrackListBox = nullptr;
    QScrollBar *OriginScrollBar = nullptr;
    TTuneGroup *OriginTuneGroup = nullptr;
    QListWidget *TransposeList = nullptr;
    TTuneGroup *NewTuneGroup = nullptr;
    QCheckBox *EnharmonicCheckBox = nullptr;
    TClefGrid *KeyToolBttn = nullptr;
    QCheckBox *PolyCheck = nullptr;
    QCheckBox *NotenMapCheck = nullptr;
    QPushButton *NotenMapBtn = nullptr;
    QLabel *MapLabel = nullptr;
    TTuneGroup *MapAnzeige = nullptr;
    QCheckBox *HarmonikaFontCheck = nullptr;

private:
    TPrintTrackObject *Staff() const;
    void ShowNewKey();
    void EnableMapControls(bool on);
    void RepaintList();
    int FCurrent = -1;
    const TScoreOptionsWork *FListWork = nullptr;
};
