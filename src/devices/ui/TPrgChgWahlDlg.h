#pragma once
// TPrgChgWahlDlg: the instrument chooser.  The user picks an output device
// of the library, one of its instrument families or drum sets, and a
// member; each member clicked sounds a one-second preview, and the test
// keyboard plays on the device.  Switching to another device makes the
// MIDI-thru instrument follow the choice (the keyboard plays what is
// auditioned); ThruChanged() tells callers that want to restore it.

#include "devices/ui/DeviceListItems.h"
#include "devices/ui/TTestPianoPlayer.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class TC2_SpeedBttn;
class TC2_TextBttn;
class TFamilyMember;
class TInstrDef;
class TInstrFamily;
class TInstrLib;
class TMidiEngine;
class TOutDevice;
class TOwnerDrawList;
class TTestPiano;

// What the chooser returns: device, family and member (each may be null).
struct TInstrumentChoice {
    TOutDevice* Device = nullptr;
    TInstrFamily* Family = nullptr;
    TFamilyMember* Member = nullptr;
    int Reserved = 0;
};

// The track a program change belongs to, as the event editor hands it over.
struct TChooserTrack {
    std::string Name;
    const TInstrDef* Instrument = nullptr;
    int Channel = 0; // 0-15
};

class TPrgChgWahlDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int DrumChannel = 9;
    // Instruments auditioned from the instrument button while the track is on
    // the drum channel play on this channel.
    static constexpr int InstrumentChannelForDrumTrack = 1;
    static constexpr int PreviewKey = 64;
    static constexpr int PreviewVelocity = 64;
    static constexpr int PreviewMs = 1000;

    // The library and the engine default to nothing: the dialog then lists
    // no device and stays silent.
    TPrgChgWahlDlg(TInstrLib* library, TMidiEngine* engine, QWidget* owner = nullptr);
    ~TPrgChgWahlDlg() override;

    void SetupForTrack(const QString& name, const TInstrDef& def, int trackNumber, int channel);
    // Without a track the current device is cleared.  The bank word holds
    // the bank MSB in its high byte and the LSB in its low byte.
    void SetupForProgramChange(const TChooserTrack* track, int trackNumber, const QString& instrumentText,
                               uint16_t bankWord, uint8_t program);
    void SelectInstrument(const TInstrDef& def, int channel, bool noTrack);
    TInstrumentChoice GetSelection() const;
    bool ThruChanged() const { return FThruChanged; }

    // State, for the callers' and tests' eyes.
    int Kind() const { return FKind; }
    int TrackChannel() const { return FTrackChannel; }
    int PlayChannel() const { return FPlayChannel; }
    const std::vector<int>& RowMap() const { return FRows.Map; }

    // The handlers, as the controls call them.
    void DeviceListBoxClick();
    void FamilyListBoxClick();
    void InstrumentListBoxClick();
    // Makes the member of that row current, selects it and sounds it.
    void PlayMember(int row);
    void InstrumentButtonClick();
    void DrumButtonClick();
    void TestPianoMouseDown(int x);
    void TestPianoMouseMove(Qt::MouseButtons buttons, int x);
    void TestPianoMouseUp();
    void HelpBtnClick();

    TOwnerDrawList* DeviceListBox = nullptr;
    TOwnerDrawList* FamilyListBox = nullptr;
    TOwnerDrawList* InstrumentListBox = nullptr;
    TC2_SpeedBttn* DrumButton = nullptr;
    TC2_SpeedBttn* InstrumentButton = nullptr;
    TTestPiano* TestPiano = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* InstrTitel = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* TrackNumberLabel = nullptr;
    TC2_TextBttn* OkBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetTexts();
    void FillFamilies();
    void FillMembers();
    void SelectFamilyRow(const std::string& name);
    void SelectMemberRow(const std::string& name);
    void SelectInstrumentOnDevice();
    void ClearChoice();
    int DeviceRow(const TOutDevice* device) const;

    TInstrLib* FLibrary;
    TMidiEngine* FEngine;
    TTestPianoPlayer FPiano;
    TDeviceRows FRows;
    TOutDevice* FDevice = nullptr;
    TInstrFamily* FFamily = nullptr;
    TFamilyMember* FMember = nullptr;
    int FKind = 1;
    int FTrackChannel = 0;
    int FPlayChannel = 0;
    bool FThruChanged = false;
    QString FNameText, FTrackText, FNoTrackText;
};
