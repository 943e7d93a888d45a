#pragma once
// TMidiInDlg: the library's input device: which system input port it uses,
// which kinds of messages are recorded (record filter) and which are passed
// through to the thru instrument (thru filter).  A test light shows MIDI
// input while the dialog is open; the library can be saved from here.

#include <QDialog>
#include <QFont>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class TC2_BitBttn;
class TC2_CheckBox;
class TC2_QORGroupBox;
class TC2_TextBttn;
class TInDevice;
class TLEDComponent;
class TMidiEngine;
class TOwnerDrawList;
struct TStatusSet;

// The seven kinds of messages the filters tell apart, in check-box order.
struct TMessageKind {
    const char* Caption;
    uint8_t First, Last;
    uint8_t First2 = 0, Last2 = 0; // a second range (sysex: its end byte)
};
extern const TMessageKind MidiMessageKinds[7];
// The set holds at least one status of the kind.
bool SetHasKind(const TStatusSet& set, const TMessageKind& kind);
void IncludeKind(TStatusSet& set, const TMessageKind& kind);

// The name cut from its end until it and ".." fit the width, ".." added;
// unchanged when it fits.
QString CutNameWithDots(const QFont& font, const QString& name, int maxWidth);

class TMidiInDlg : public QDialog {
    Q_OBJECT
public:
    // One port of the list: its system name and an unused number.
    struct TBildListInfo {
        std::string Name;
        int Value = 0;
    };

    static constexpr int LedFlash = 100;
    static constexpr int LedDecay = 10;

    // Without an engine the port list is empty and nothing is switched.
    explicit TMidiInDlg(TMidiEngine* engine, QWidget* owner = nullptr);

    void SetDevice(TInDevice* device);
    TInDevice* Device() const { return FDevice; }
    void PortBoxClick();
    void OKBtnClick();
    void SaveLibraryBttnClick();
    void SaveLibraryAsBttnClick();
    const std::vector<TBildListInfo>& PortInfos() const { return FPortInfos; }

    TOwnerDrawList* PortBox = nullptr;
    TLEDComponent* LEDComponent = nullptr;
    TC2_CheckBox* RecordChecks[7] = {}; // Note, KeyPress, ChannelPress, Control, Program, Pitch, SysEx
    TC2_CheckBox* ThruChecks[7] = {};
    TC2_BitBttn* SaveLibraryBttn = nullptr;
    TC2_BitBttn* SaveLibraryAsBttn = nullptr;
    TC2_TextBttn* OKBtn = nullptr;

public slots:
    // Called by the main window: input arrived / its timer ticked.
    void FlashLed();
    void DecayLed();

private:
    void FillPortList();
    void SetTexts();
    void SelectPort();
    void PortBoxDrawItem(QPainter& p, const QRect& r, bool selected, int index) const;

    TMidiEngine* FEngine;
    TInDevice* FDevice = nullptr;
    std::vector<TBildListInfo> FPortInfos;
    QString FBaseCaption;
    TC2_QORGroupBox* FGroups[4] = {};
};
