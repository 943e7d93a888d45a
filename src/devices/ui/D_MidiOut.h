#pragma once
// T_MIDIOutDlg: the MIDI-out device editor.  It edits a copy of one output
// device on five pages (settings, instrument families, drum sets,
// controllers, sysex messages); Cancel discards the copy, so the editor has
// no undo of its own.  The model side (working lists, names, inserts) is
// TDeviceEditModel; this form shows it and turns clicks into its calls.

#include "devices/TDeviceEditModel.h"
#include "devices/DeviceEditRules.h"
#include "devices/ui/D_MidiOutChange.h"
#include "devices/ui/TTestPianoPlayer.h"

#include <QDialog>
#include <QLabel>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QStackedWidget;
class TC2_CheckBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TInsNameDlg;
class TMidiEngine;
class TOwnerDrawList;
class TScrollComponent;
class TTestPiano;

enum TOutPage : int { opSettings = 0, opInstruments = 1, opDrums = 2, opControllers = 3, opSysex = 4, opCount = 5 };

// The page tabs down the right edge: 140 x 50 each, picture and caption.
class TOutPageTabs : public QWidget {
    Q_OBJECT
public:
    static constexpr int TabWidth = 140;
    static constexpr int TabHeight = 50;
    explicit TOutPageTabs(QWidget* parent = nullptr);
    static constexpr int CaptionLeft = 45;
    static constexpr int CaptionRightMargin = 6;
    // Also tells the dialog's caption fitting how wide the tabs must be.
    void SetCaptions(const QStringList& captions);
    int Active() const { return FActive; }
    void SetActive(int page);

signals:
    void OnChange(int page);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QStringList FCaptions;
    int FActive = 0;
};

// One channel of a device's channel mask: lowered and silver with a red
// number when its bit is set, raised on the window colour otherwise.
class TChannelPanel : public QLabel {
    Q_OBJECT
public:
    TChannelPanel(int channel, QWidget* parent);
    void SetOn(bool on);
    bool On() const { return FOn; }

signals:
    void OnMouseUp(int channel);

protected:
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int FChannel;
    bool FOn = false;
};

class T_MIDIOutDlg : public QDialog {
    Q_OBJECT
public:
    explicit T_MIDIOutDlg(TMidiEngine* engine, QWidget* owner = nullptr);
    ~T_MIDIOutDlg() override;

    // The device to edit (a copy made by the caller); shown at once.
    void SetDevice(TOutDevice* device);
    TDeviceEditModel& Model() { return *FModel; }
    bool NameEdited() const { return FNameEdited; }

    // Seams: the name dialog's run, the delete question, the file choices.
    std::function<bool(TInsNameDlg&)> RunNameDialog;
    std::function<bool(const QString& question)> Confirm;
    std::function<QString(bool save, const QString& extension)> ChooseFile;

    TOutPageTabs* OutPages = nullptr;
    QStackedWidget* Pages = nullptr;
    TC2_TextBttn* OKBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* SaveDevice = nullptr;

    // Settings page.
    QLineEdit* MidiOutName = nullptr;
    QComboBox* MidiOutPortCombo = nullptr;
    TOwnerDrawList* ImageListBox = nullptr;
    TC2_CheckBox* PrgChgCheck = nullptr;
    TC2_CheckBox* BankSelectCheck = nullptr;
    TC2_CheckBox* StopInstrCheck = nullptr;
    TC2_CheckBox* LoadPatchCheck = nullptr;
    std::array<TC2_RadioBttn*, 4> StopRadios{};
    std::array<TC2_RadioBttn*, 3> PrgBaseRadios{};
    std::array<TC2_RadioBttn*, 3> BankBaseRadios{};
    std::array<TChannelPanel*, 16> InstChannel{};
    std::array<TChannelPanel*, 16> DChannel{};

    // Instrument page.
    TOwnerDrawList* FamilyListBox = nullptr;
    TOwnerDrawList* InstrumentListBox = nullptr;
    QLineEdit* FamilyNameEdit = nullptr;
    TC2_TextBttn* ChangeFamilyBttn = nullptr;
    QLineEdit* InstrNameEdit = nullptr;
    TScrollComponent* PrgChgScroller = nullptr;
    TScrollComponent* BankMSBScroller = nullptr;
    TScrollComponent* BankLSBScroller = nullptr;
    TScrollComponent* BankLongScroller = nullptr;
    TTestPiano* TestPiano1 = nullptr;

    // Drum page.
    TOwnerDrawList* DrumListBox = nullptr;
    TOwnerDrawList* DrumInstrumentListBox = nullptr;
    QLineEdit* DrumNameEdit = nullptr;
    TC2_TextBttn* ChangeDrumFamilyBttn = nullptr;
    QLineEdit* DrumInstrNameEdit = nullptr;
    TScrollComponent* KeyNrScroller = nullptr;
    TScrollComponent* DrumPrgNrScroller = nullptr;
    TScrollComponent* BankMSBDrumScroller = nullptr;
    TScrollComponent* BankLSBDrumScroller = nullptr;
    TScrollComponent* DrumLongScroller = nullptr;
    TScrollComponent* DrumStyleVolScroller = nullptr;
    std::array<TC2_RadioBttn*, 4> ColorBttns{};

    // Controller page.
    TOwnerDrawList* ControllerListBox = nullptr;
    QLineEdit* CtrlNameEdit = nullptr;
    std::array<TC2_RadioBttn*, 3> CtrlTypeRadios{}; // MSB, MSB/LSB, without values
    std::array<TC2_RadioBttn*, 6> CtrlRangeRadios{};
    TScrollComponent* OneCtrlScroller = nullptr;
    TScrollComponent* CtrlNrMSB = nullptr;
    TScrollComponent* CtrlNrLSB = nullptr;
    QLabel* CtrlMSBLabel = nullptr;
    QLabel* CtrlLSBLabel = nullptr;
    TC2_CheckBox* GraphEditor = nullptr;

    // Sysex page.
    TOwnerDrawList* SysexListBox = nullptr;
    TOwnerDrawList* SysexInfoBox = nullptr;
    QLineEdit* SysexEdit = nullptr;
    TC2_TextBttn* ChangeSysexBttn = nullptr;
    QLineEdit* SysexNameEdit = nullptr;
    std::array<TC2_CheckBox*, 4> SysexFlagChecks{}; // start, end, play, stop
    TC2_RadioBttn* SysexKonstant = nullptr;
    TC2_RadioBttn* SysexVariabel = nullptr;
    TC2_RadioBttn* cr127 = nullptr;
    TC2_RadioBttn* Plusminus64 = nullptr;
    TScrollComponent* SysexScroller = nullptr;
    TC2_TextBttn* SendSysexBtn = nullptr;

    TInstrFamily* CurrentFamily() const { return FFamily; }
    TInstrument* CurrentInstrument() const { return FInstrument; }
    TInstrFamily* CurrentDrumSet() const { return FDrumSet; }
    TInstrument* CurrentDrum() const { return FDrum; }
    TController* CurrentController() const { return FController; }
    TSysex* CurrentSysex() const { return FSysex; }
    int CurrentSysexByte() const;
    TBankControls BankShown() const { return FBank; }

    void ActivatePage(int page);
    // The rename through the name dialog (name, and the picture of a
    // family), for kinds ekInstrument (family), ekDrum (drum set) and
    // ekSysex; the callers refuse protected names first.
    void RenameItem(int kind);
    void PlaceNameDialog(TInsNameDlg& dlg, const QWidget* beside);
    void OKBtnClick();
    void SaveDeviceClick();
    // Settings page.
    void MidiOutNameChange();
    void MidiOutPortComboChange();
    void ImageListBoxClick();
    void SetFlagBit(uint16_t bit, bool on);
    void SetFlagField(int shift, int value);
    void ChannelMouseUp(bool drums, int channel);
    // Instrument page.
    void SelectFamily(int row);
    void SelectInstrument(int row);
    void FamilyNameEditExit();
    void InstrNameEditExit();
    void ChangeFamilyBttnClick();
    void InsFamilyBttnClick();
    void DelFamilyBttnClick();
    void InsInstrBttnClick();
    void DelInstrBttnClick();
    void PrgChgScrollerMouseUp();
    void BankScrollerMouseUp(bool whole);
    void FamilyListBoxItemMoved(int from, int to);
    void InstrumentListBoxItemMoved(int from, int to);
    // Drum page.
    void SelectDrumSet(int row);
    void SelectDrumInstrument(int row);
    void DrumNameEditExit();
    void DrumInstrNameEditExit();
    void ChangeDrumFamilyBttnClick();
    void InsDrumFamilyBttnClick();
    void DelDrumFamilyBttnClick();
    void InsDrumInstrBttnClick();
    void DelDrumInstrBttnClick();
    void KeyNrScrollerMouseUp();
    void DrumPrgNrScrollerMouseUp();
    void DrumBankScrollerMouseUp(bool whole);
    void DrumStyleVolScrollerMouseUp();
    void ColorBttnClick(uint8_t colour);
    void DrumListBoxItemMoved(int from, int to);
    void DrumInstrumentListBoxItemMoved(int from, int to);
    // Controller page.
    void SelectController(int row);
    void CtrlTypeClick(uint8_t type);
    void CtrlRangeClick(uint8_t range);
    void OneCtrlScrollerMouseUp();
    void CtrlPairMouseUp();
    void GraphEditorChange();
    void CtrlNameEditExit();
    void InsCtrlBttnClick();
    void DelCtrlBttnClick();
    void ControllerListBoxItemMoved(int from, int to);
    // Sysex page.
    void SelectSysex(int row);
    void SysexInfoBoxClick();
    void SysexEditExit();
    void ChangeSysexBttnClick();
    void SysexListBoxDblClick();
    void SysexFlagClick(int bit);
    void SendSysexBtnClick();
    void InsSysexBttnClick();
    void DelSysexBttnClick();
    void DeleteAllSysexBttnClick();
    void StoreSysexByte();
    void SysexNameEditChange();
    void InsHexMdgClick();
    void DelHexMdgClick();
    void SysexListBoxItemMoved(int from, int to);
    // One drag step in the byte list; false (and one message at mouse-up)
    // when it touches F0 or F7.
    bool SysexInfoBoxItemMoved(int from, int to);
    void SysexInfoBoxMouseUp();
    // Text files of the active page.
    void SaveToTxtBttnClick();
    void LoadFromTxtBttnClick();

    // Stores the page shown at closing; OK and Cancel both end here.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* BuildSettingsPage();
    QWidget* BuildInstrumentPage();
    QWidget* BuildDrumPage();
    QWidget* BuildControllerPage();
    QWidget* BuildSysexPage();
    void FormShow();
    void ShowDeviceOptions();
    void ShowChannels();
    void ShowBankControls();
    void ShowControllerNumberFields(bool pair);
    // False when the edit was left blank: the item keeps the name it had,
    // and a message says why.
    bool AcceptEditedName(QLineEdit* edit, std::string& name, TOwnerDrawList* list);
    void FillFamilyLists();
    void FillMembers(TOwnerDrawList* list, const TInstrFamily* family);
    void Changed();
    bool RefuseProtected(bool protectedName, int textId);
    bool AskDelete(const std::string& name);
    void Preview(const TInstrFamily& family, const TFamilyMember* member, bool drums, int key, int ms);
    void ShowSysexByte(int row);

    TMidiEngine* FEngine;
    TOutDevice* FDevice = nullptr;
    std::unique_ptr<TDeviceEditModel> FModel;
    TTestPianoPlayer FPiano;
    TInstrFamily* FFamily = nullptr;
    TInstrument* FInstrument = nullptr;
    TInstrFamily* FDrumSet = nullptr;
    TInstrument* FDrum = nullptr;
    TController* FController = nullptr;
    TSysex* FSysex = nullptr;
    TBankControls FBank;
    bool FAuditionOff = false;
    bool FByteMoveRefused = false;
    bool FNameEdited = false;
    bool FShowing = false;
};

// Runs the editor on the copy; the caller puts the copy in the library.
TDeviceEditResult RunDeviceEditor(QWidget* owner, TMidiEngine* engine, TOutDevice& copy);
