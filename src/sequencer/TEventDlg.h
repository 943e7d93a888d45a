#pragma once
// The event values dialog: the position of one event as bar, beat and tick
// and the values of its kind on one of ten pages.  A caller sets it up for
// one kind, shows it modally and reads the values back after OK; the dialog
// never changes the song.  While it is open the opener holds it in the
// program-wide reference (CurrentEventDlg), which other code uses to reach it.

#include "controls/C2_CheckedDialog.h"
#include "sequencer/THexForm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QStackedWidget;
class TMetaStrCounter;
class TMidiMsg;
class TSysexCounter;
class TSysex;
class TSysexMsg;
class TTaktArtListe;
class TTuneGroup;
class TTapeSong;
class TController;

class TEventDlg : public TC2_CheckedDialog {
    Q_OBJECT
public:
    enum TPage { pgNote, pgProgram, pgPitch, pgText, pgTempo, pgMeta, pgController, pgKey, pgSysex, pgPressure };

    explicit TEventDlg(QWidget* parent = nullptr);
    ~TEventDlg() override;

    int Page() const;

    // ---- set-ups: meter list, minimum and maximum tick, position first
    void SetupNote(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int32_t length, int key,
                   int velocity, int offVelocity);
    void SetupProgramChange(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position,
                            TTapeSong* tracks, int track, const std::string& deviceName, int program,
                            const TMidiMsg* msb, const TMidiMsg* lsb);
    void SetupPitchBend(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int value);
    void SetupTempo(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int tempo);
    void SetupController(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, TTapeSong* tracks,
                         int track, bool listLocked, int number, int value);
    void SetupPressure(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int status, int data1,
                       int data2);
    void SetupKey(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int key);
    void SetupChord(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, const std::string& text);
    void SetupLyric(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, const std::string& text);
    void SetupMarker(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position,
                     const std::string& text);
    // minTick is the part's start (0 for song events); the position is the
    // event's tick plus it.
    void SetupMeta(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, TTapeSong* tracks,
                   const TMetaStrCounter& event);
    void SetupSysex(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, TTapeSong* tracks,
                    int track, const TSysexMsg* message);

    // ---- results
    int32_t GetPosition() const;
    void GetNote(int32_t& position, int32_t& length, int& key, int& velocity, int& offVelocity) const;
    void GetProgramChange(int32_t& position, int& program, int32_t& bank, int& rangeCode) const;
    void GetPitchBend(int32_t& position, int& value) const;
    void GetTempo(int32_t& position, int& tempo) const;
    // Value 2 is -1 for a plain controller.
    void GetController(int32_t& position, int& number, int& value1, int& value2, int& value3) const;
    void GetPressure(int32_t& position, int& data1, int& data2) const;
    int GetKey() const;
    void GetText(int32_t& position, std::string& text) const;
    void GetChord(int32_t& position, std::string& text) const;
    std::unique_ptr<TMetaStrCounter> GetMarker() const;
    void SelectMetaType(const TMetaStrCounter& event);
    int GetMetaType() const { return FSelectedMetaType; }
    // At the position, relative to the set-up's minimum tick.
    std::unique_ptr<TMetaStrCounter> GetMeta() const;
    std::unique_ptr<TSysexCounter> GetSysex();

    // ---- the text page
    // False (with message 7975 and the bad pair selected) for a malformed memo.
    bool ValidateHexText();
    void HexMemoExit();
    void EventOkEnter();
    // The help topic of a page ("?4113note,a4,a411" for the note page).
    static QString HelpTopicOfPage(int page);
    void EventHelpClick();
    // The help viewer; tests put their own in.
    std::function<void(const QString&)> OpenHelp;
    void ChordDeleteButtonClick();
    const std::string& FingeringCode() const { return FFingering; }
    THexForm* HexForm() const { return FHexForm; }
    // Leaving a position edit: the edits are read, limited to the range and rewritten.
    void EditTickerExit();
    void SetPosition(int32_t tick);

    // ---- controls, by their names
    QLineEdit* BarEditTop = nullptr;
    QLineEdit* BeatEditTop = nullptr;
    QLineEdit* TickerEditTop = nullptr;
    QLabel* PositionPanel = nullptr;
    QLabel* TickPanel = nullptr;
    QLineEdit* EditNotenLength = nullptr;
    QSlider* ScrollComponent[3] = {};
    QLineEdit* PrgDeviceName = nullptr;
    QLineEdit* PrgInstName = nullptr;
    QPushButton* PrgChnBttn = nullptr;
    QSlider* PitchBendScroll = nullptr;
    QSlider* TempoScroll = nullptr;
    QListWidget* CtrlListBox = nullptr;
    QLabel* ControllerNameLabel = nullptr;
    QSlider* CtrlScrollerMSB = nullptr;
    QSlider* CtrlScrollerLSB = nullptr;
    QLabel* MSBLabel = nullptr;
    QLabel* LSBLabel = nullptr;
    TTuneGroup* TuneGroup = nullptr;
    QScrollBar* TonartScrollBar = nullptr;
    QLineEdit* EditTextChord = nullptr;
    QPlainTextEdit* HexMemo = nullptr;
    QPushButton* InsertMemoBtn = nullptr;
    QLabel* GitiImage = nullptr;
    QPushButton* ChordChangeButton = nullptr;
    QPushButton* ChordDeleteButton = nullptr;
    QListWidget* MetaListBox = nullptr;
    QListWidget* SysexListBox = nullptr;
    QPushButton* SysexSaveBtn = nullptr;
    QSlider* PressData1Scroll = nullptr;
    QSlider* PressData2Scroll = nullptr;
    QLabel* PressureTypeLabel = nullptr;
    QLabel* PressData1Label = nullptr;
    QLabel* PressData2Label = nullptr;
    QPushButton* EventOk = nullptr;
    QPushButton* EventCancel = nullptr;
    QPushButton* EventHelp = nullptr;

protected:
    // A well-formed hex memo on the text page.
    bool OkChecksPass() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildFrame();
    void BuildPages();
    void Begin(TPage page, int caption, TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position);
    void ShowTextPage(bool chord, bool memo);
    void SetupControllerScrollers(const TController* definition, int value);
    void EnsureHexForm();
    void ShowKey(int key);
    void ChordChangeButtonClick();
    void ShowFingering();
    void SysexListBoxDblClick();
    void MetaListBoxDblClick();
    void SysexSaveBtnClick();
    void AddSysexItem(const TSysex& sysex);
    void PrgChnBttnClick();

    QStackedWidget* FPages = nullptr;
    TTaktArtListe* FMeters = nullptr;
    int32_t FMinTick = 0;
    int32_t FMaxTick = 0;
    int32_t FPosition = 0;
    TTapeSong* FTracks = nullptr;
    int FTrack = -1;
    int FProgram = 0;
    int32_t FBank = 0;
    int FRangeCode = 3;
    int FInstrumentFound = 0;
    const TController* FSelectedController = nullptr;
    int FControllerNumber = 0;
    std::string FFingering;
    uint8_t FMetaType = 0;
    int FSelectedMetaType = 0;
    THexForm* FHexForm = nullptr;
    std::string FSysexDevice;
};

// The open event values dialog, none while none is open.
TEventDlg*& CurrentEventDlg();

// Holds the dialog in the program-wide reference while it lives in a scope.
class TEventDlgScope {
public:
    explicit TEventDlgScope(TEventDlg& dlg) { CurrentEventDlg() = &dlg; }
    ~TEventDlgScope() { CurrentEventDlg() = nullptr; }
    TEventDlgScope(const TEventDlgScope&) = delete;
    TEventDlgScope& operator=(const TEventDlgScope&) = delete;
};
