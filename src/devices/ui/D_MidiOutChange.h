#pragma once
// TMIDIOutChangeDlg: the library's output devices beside the system's
// output ports.  The user ties a device to a port, makes it the main
// device, adds one through the device wizard, edits one in the device
// editor, deletes one, tries it on the test keyboard and saves the library.

#include "devices/ui/TTestPianoPlayer.h"
#include "engine/EngineTypes.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class TC2_QORGroupBox;
class TC2_TextBttn;
class TDeviceWizDlg;
class TInstrLib;
class TMidiEngine;
class TOutDevice;
class TOwnerDrawList;
class TTestPiano;

// A listed output port: its system number, technology and name.
struct TPortRow {
    int Port = -1;
    int Technology = PT_MidiPort;
    QString Name;
};
// Hardware ports (technology 1) and software synthesizers (7) are listed;
// each row keeps its own port number.
std::vector<TPortRow> ListedOutputPorts(const std::vector<TPortInfo>& outputs);

// What the device editor reports after a run on a copy.
struct TDeviceEditResult {
    bool Ok = false;
    bool NameEdited = false;
    bool Changed = false;
};

class TMIDIOutChangeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMIDIOutChangeDlg(TMidiEngine* engine, QWidget* owner = nullptr);
    ~TMIDIOutChangeDlg() override;

    // Seams of the dialog: the wizard's modal run and the editor's run on a
    // copy; tests replace them.
    std::function<int(TDeviceWizDlg&)> RunWizard;
    std::function<TDeviceEditResult(TOutDevice& copy)> EditDevice;

    TOwnerDrawList* DeviceListBox = nullptr;
    TOwnerDrawList* PortBox = nullptr;
    TC2_QORGroupBox* MIDIOutBox = nullptr;
    TC2_QORGroupBox* MIDIPortBox = nullptr;
    TC2_TextBttn* DeleteDeviceBttn = nullptr;
    TC2_TextBttn* NewDeviceBttn = nullptr;
    TC2_TextBttn* SetMainBttn = nullptr;
    TC2_TextBttn* EditDeviceBttn = nullptr;
    TC2_TextBttn* SaveLibraryBttn = nullptr;
    TC2_TextBttn* SaveLibraryAsBttn = nullptr;
    TC2_TextBttn* OkBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;
    QLabel* TestPianoLabel = nullptr;
    TTestPiano* TestPiano = nullptr;

    void Setup(TInstrLib* library, bool resize);
    TOutDevice* SelectedDevice() const { return FSelected; }
    const std::vector<TPortRow>& PortRows() const { return FPorts; }
    // The port row of a device's port, -1 when that port is not listed.
    int PortRowOf(const TOutDevice* device) const;

    // A device file, or nothing after a message (1203/1200 for a newer
    // program, 1200 with the reader's reason for a damaged file).
    std::unique_ptr<TOutDevice> LoadDeviceFile(const QString& fileName);

    void DeviceListBoxClick();
    void PortBoxClick();
    void SetMainBttnClick();
    void NewDeviceBttnClick();
    void DeleteDeviceBttnClick();
    void EditDeviceBttnClick();
    void SaveLibraryBttnClick();
    void SaveLibraryAsBttnClick();
    void TestPianoMouseDown(int x);
    void TestPianoMouseMove(Qt::MouseButtons buttons, int x);
    void TestPianoMouseUp();

    void DrawDeviceItem(QPainter& p, const QRect& r, bool selected, int row) const;
    void DrawPortItem(QPainter& p, const QRect& r, bool selected, int row) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FillLists();
    void Resize();
    void SelectDeviceRow(int row);
    int DeviceRowOf(const TOutDevice* device) const;
    void UpdateCaption();

    TMidiEngine* FEngine;
    TInstrLib* FLibrary = nullptr;
    TOutDevice* FSelected = nullptr;
    std::vector<int> FDeviceMap;
    std::vector<TPortRow> FPorts;
    TTestPianoPlayer FPiano;
    QString FCaptionBase;
};
