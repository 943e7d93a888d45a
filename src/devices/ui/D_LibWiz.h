#pragma once
// TDeviceWizDlg: four small steps that collect what the MIDI-out settings
// dialog needs for a new output device: built on General MIDI, loaded from
// a device file or defined freely; for a free device the General MIDI parts
// to take over; name and symbol; the port, tried on a test keyboard.  The
// wizard creates nothing itself.

#include "devices/ui/TTestPianoPlayer.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TC2_CheckBox;
class TC2_QORPanel;
class TC2_RadioBttn;
class TC2_TextBttn;
class TMidiEngine;
class TOwnerDrawList;
class TTestPiano;

// Steps and device kinds.
enum TWizStep : int { wsKind = 1, wsFreeDevice = 2, wsName = 3, wsPort = 4 };
enum TWizDeviceKind : int { wdkNone = 0, wdkGeneralMidi = 1, wdkFile = 2, wdkFree = 3 };

// Where the next and back buttons of a step lead for the device kind; the
// step itself when the button does not move.
int WizardNextStep(int step, int kind);
int WizardBackStep(int step, int kind);

class TDeviceWizDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDeviceWizDlg(TMidiEngine* engine, QWidget* owner = nullptr);

    int DeviceKind = wdkGeneralMidi;
    QString ResultName;
    int SymbolIndex = 0;
    int TestPort = -1;
    int SymbolSet = 9;
    // Chooses the device file of the load path; a file dialog unless a test
    // sets another.  Returns an empty text when cancelled.
    std::function<QString(QWidget*)> ChooseDeviceFile;

    TC2_QORPanel* FirstPanel = nullptr;
    TC2_QORPanel* FreeDevPanel = nullptr;
    TC2_QORPanel* NamePanel = nullptr;
    TC2_QORPanel* TestPanel = nullptr;
    TC2_RadioBttn* GMRadioButton = nullptr;
    TC2_RadioBttn* LoadRadioButton = nullptr;
    TC2_RadioBttn* FreeRadioButton = nullptr;
    TC2_CheckBox* GMInstrCheck = nullptr;
    TC2_CheckBox* GMDrumCheck = nullptr;
    TC2_CheckBox* GMCtrlCheck = nullptr;
    QLineEdit* NameEdit = nullptr;
    TOwnerDrawList* ImageListBox = nullptr;
    QComboBox* MidiOutPortCombo = nullptr;
    TTestPiano* TestPiano = nullptr;
    TC2_TextBttn* BackButton = nullptr;
    TC2_TextBttn* NextButton = nullptr;
    TC2_TextBttn* ResEndButton = nullptr;
    TC2_TextBttn* ButtonAbbrechen = nullptr;

    int Step() const { return FStep; }
    // The port row the new device takes; -1 without a port.
    int PortRow() const;

    void NextButtonClick();
    void BackButtonClick();
    void ResEndButtonClick();
    void ButtonAbbrechenClick();
    void MidiOutPortComboChange();
    void TestPianoMouseDown(int x);
    void TestPianoMouseMove(Qt::MouseButtons buttons, int x);
    void TestPianoMouseUp();

private:
    void ShowStep(int step);
    TC2_QORPanel* MakePanel();

    TMidiEngine* FEngine;
    TTestPianoPlayer FPiano;
    int FStep = wsKind;
};
