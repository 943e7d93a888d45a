#pragma once
// TDeleteInsertBarsDlg: the one dialog behind the song window's bar
// commands.  Laid out for an operation kind (insert, delete, copy, cut and
// paste bars of the song, a part or a score range; a time signature; time
// inserted or removed), it shows the start and a count, a meter or note
// value where the kind needs one, and the copy or paste options of the
// kind.  The song window reads the range with GetTickRange or
// GetLengthTicks after OK; OK stores the options of the boxes shown.

#include "controls/C2_CheckedDialog.h"
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class TC2_CheckBox;
class TC2_ComboBox;
class TC2_QORGroupBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TConfigFile;
class TPart;
class TTapeSong;

class TDeleteInsertBarsDlg : public TC2_CheckedDialog {
    Q_OBJECT
public:
    // The operation kinds, as the song window picks them.
    enum TKind : uint8_t {
        okInsertBars = 1,
        okDeleteBars = 2,
        okTimeSignature = 3,
        okCopyBars = 4,
        okCutBars = 5,
        okPasteBars = 6,
        okInsertPartBars = 7,
        okDeletePartBars = 8,
        okInsertPartTime = 9,
        okRemovePartTime = 10,
        okCopyPartBars = 11,
        okCutPartBars = 12,
        okPastePartBars = 13,
        okInsertScoreBars = 14,
        okDeleteScoreBars = 15,
        okInsertTime = 16,
        okRemoveTime = 17,
        okCopyScore = 18,
        okCutScore = 19,
        okPasteScore = 20,
        okInsertSongBarsScore = 21,
        okDeleteSongScore = 22,
        okCopySongScore = 23,
        okCutSongScore = 24,
        okPasteSongScore = 25,
    };
    static constexpr int MeterItems = 25;
    static constexpr int NoteValueItems = 7;

    // store: where the options are read from and written to; the program
    // settings when none is given.
    explicit TDeleteInsertBarsDlg(QWidget* owner = nullptr, TConfigFile* store = nullptr);

    void SetupForOperation(TTapeSong* song, int32_t playPosition, uint8_t kind, int trackIndex, TPart* part,
                           int32_t selectionEnd, int32_t selectionStart);
    void SetOperationTexts();
    // Start -1 when no meter is chosen for a meter kind.
    void GetTickRange(int32_t& start, int32_t& length, uint16_t& meter, int32_t& count, int32_t& startBar) const;
    // The time kinds: count x the note value; stores them (1237, 1238).
    void GetLengthTicks(int32_t& start, int32_t& length);
    void OkBtnClick();
    void HelpBtnClick();

    uint8_t Kind() const { return FKind; }
    QString HelpTopic() const;
    // Lyric verses in the score clipboard: the lyrics choice of a score
    // paste is offered only when it holds exactly one.
    int ScoreClipVerses = 0;
    // Length of one copy of the clipboard a paste kind pastes; the count of
    // copies is refused when they would pass the end of the song.
    int32_t ClipLength = 0;
    // The help viewer: the program sets it; none in tests.
    std::function<void(const QString&)> OpenHelp;
    // The meter word of a meter-choice item (numerator low byte).
    static uint16_t MeterOfItem(int item);
    static int ItemOfMeter(uint16_t meter);

    QWidget* MainPanel = nullptr;
    QLabel* VorTaktLabel = nullptr;
    QLabel* TaktNrLabel = nullptr;
    // The start bar of the bar kinds, typed or preset from the play
    // position; kept within the bars the operation can reach.
    QLineEdit* TaktNrEdit = nullptr;
    QLineEdit* nTakteEdit = nullptr;
    QLabel* InsertLabel = nullptr;
    TC2_CheckBox* SongChangeCheckBox = nullptr;
    QLabel* InfoPanel = nullptr;
    QLabel* TaktartLabel = nullptr;
    TC2_ComboBox* TaktArtComboBox = nullptr;

    TC2_QORGroupBox* ScoreOptionBox = nullptr;
    TC2_CheckBox* Score_CopyMidi = nullptr;
    TC2_CheckBox* Score_CopySymbol = nullptr;
    TC2_CheckBox* Score_CopyChord = nullptr;
    TC2_CheckBox* Score_CopyLyric = nullptr;
    TC2_ComboBox* Score_CopyLyricBox = nullptr;
    TC2_CheckBox* Score_CopyGlobal = nullptr;
    TC2_CheckBox* Score_CopyFreeText = nullptr;
    TC2_TextBttn* Score_SetAllBttn = nullptr;

    TC2_QORGroupBox* SequenzerOptionBox = nullptr;
    TC2_CheckBox* Seq_CopyMeta = nullptr;
    TC2_CheckBox* Seq_CopySysex = nullptr;
    TC2_CheckBox* Seq_CopyChord = nullptr;
    TC2_CheckBox* Seq_CopyKaraoke = nullptr;
    TC2_ComboBox* Seq_CopyLyricBox = nullptr;
    TC2_CheckBox* Seq_CopyPart = nullptr;
    TC2_CheckBox* Seq_CopyTempo = nullptr;
    TC2_CheckBox* Seq_CopyKey = nullptr;
    TC2_TextBttn* Seq_SetAllBttn = nullptr;

    TC2_QORGroupBox* InsertOptionBox = nullptr;
    TC2_RadioBttn* Ins_Mode1Bttn = nullptr;
    TC2_RadioBttn* Ins_Mode2Bttn = nullptr;
    TC2_RadioBttn* Ins_Mode3Bttn = nullptr;
    TC2_CheckBox* Ins_ModeLyricsCheck = nullptr;
    TC2_ComboBox* Ins_ModeLyricsCombo = nullptr;

    TC2_QORGroupBox* PartOptionBox = nullptr;
    TC2_CheckBox* Part_NoteCheck = nullptr;
    TC2_CheckBox* Part_SysexCheck = nullptr;
    TC2_CheckBox* Part_StrophenCheck = nullptr;
    QListWidget* Part_CtrlListBox = nullptr;
    QListWidget* Part_DrumKeyListBox = nullptr;

    TC2_TextBttn* OkBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;
    QLabel* Global_Text = nullptr;
    QLabel* Local_Text = nullptr;

    // Lyric choices of the score and sequencer boxes.
    static QStringList LyricChoices();

public slots:
    void reject() override;

protected:
    // Counts the edit actions can place; then the options are stored.
    bool OkChecksPass() override;

private:
    void BuildControls();
    void CheckTimeSignature();
    void PlaceBoxes();
    void ReadOptions();
    void StoreOptions();
    void FillPartLists();
    bool IsTimeKind() const;
    // Shows why the typed count cannot be taken; false when it can.
    bool CountRefused();
    bool IsPartKind() const;
    bool IsWholeSongKind() const;
    // Kinds that work on bars the song already holds (delete, copy, cut),
    // unlike those that may also start just after its end.
    bool TakesExistingBars() const;
    int32_t FirstStartBar() const;
    int32_t LastStartBar() const;
    // Sets the start bar (kept within reach), its tick and what follows from
    // it: the meter preset and, for a part, a count ending within the part.
    void ApplyStartBar(int32_t bar);
    void StartBarTyped();
    int32_t Count() const;
    int32_t OneBarOfChoice() const;
    int32_t NoteValueTicks(int item) const;
    TConfigFile& Store() const;

    TConfigFile* FStore = nullptr;
    TTapeSong* FSong = nullptr;
    TPart* FPart = nullptr;
    int FTrackIndex = -1;
    uint8_t FKind = 0;
    int32_t FStartBar = 1;
    int32_t FStartTick = 0;
    int32_t FEndTick = 0;
    int FMeterIndex = 0;
};
