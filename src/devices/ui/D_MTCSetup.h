#pragma once
// TMidiTimeCodeDlg: the output port that sends MIDI time code, the input
// port that receives it and the frame format.  A light shows MIDI input
// while the dialog is open.

#include <QDialog>

class QComboBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TLEDComponent;
class TMIDISync;
class TMidiEngine;

class TMidiTimeCodeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMidiTimeCodeDlg(TMidiEngine* engine, QWidget* owner = nullptr);

    void ShowSync(const TMIDISync* sync);
    void OKBtnClick();
    // The code of the checked frame format.
    int FrameFormatCode() const;

    QComboBox* MidiOutComboBox = nullptr;
    QComboBox* MidiInComboBox = nullptr;
    TLEDComponent* LEDComponent = nullptr;
    TC2_RadioBttn* MTC24Frame = nullptr;
    TC2_RadioBttn* MTC25Frame = nullptr;
    TC2_RadioBttn* MTC30Frame = nullptr;    // 30 frames drop
    TC2_RadioBttn* MTC30FrameNon = nullptr; // 30 frames non-drop
    TC2_TextBttn* OkBtn = nullptr;

public slots:
    void FlashLed();
    void DecayLed();

private:
    TMidiEngine* FEngine;
};
