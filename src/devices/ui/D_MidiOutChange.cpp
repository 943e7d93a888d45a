/*
 * Shows a library's MIDI output devices beside the system's output ports, and lets the user give a
 * device another port, make it the main one, or add, edit, delete and try it. Setup takes the
 * library, fills both lists and picks a device; a click then moves the shared selection, which the
 * buttons, the port list and the test piano work on. The lists hold rows, not library or port
 * numbers, so a row is translated through the device map or the port table before use. Changes go
 * straight into the library, and OK and Cancel differ here just in the result code. After a change
 * to the set of devices, the lists are refilled before a row is selected.
 */
#include "devices/ui/D_MidiOutChange.h"

#include "base/QorErrors.h"
#include "base/FileIO.h"
#include "base/FileFailure.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/DeviceLibraryEdits.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "devices/ui/D_LibWiz.h"
#include "devices/ui/D_MidiIn.h"
#include "devices/ui/D_MidiOut.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DeviceListItems.h"
#include "devices/ui/DevicePictures.h"
#include "devices/ui/LibrarySave.h"
#include "devices/ui/TOwnerDrawList.h"
#include "engine/EngineBinding.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int RowHeight = 56;
constexpr int ListWidth = 250;
constexpr int MaxListHeight = 317;
// Two groups of ListWidth + 20 = 270 with 8 pixels before, between and after them: 8 + 270 + 8 +
// 270 + 8 = 564.
constexpr int MidiOutChangeFormWidth = 2 * ListWidth + 64;
constexpr int MinListRows = 4;
constexpr int TextDeviceNotGM = 12808;
constexpr int MidiOutChangeTextDeleteQuestion = 12809;
constexpr int TextMainNotDeleted = 12810;
constexpr int TextPortQuestion = 12811;
constexpr int TextTooManyDevices = 12812;
constexpr int MidiOutChangeTextInfo = 12150;
constexpr int TextQuestion = 12152;
constexpr int TextError = 1200;
constexpr int TextNewerFile = 1203;
constexpr int PortNameLength = 31;

QString MidiOutChangeQ(const std::string& s) { return QString::fromStdString(s); }

// Draws just the bottom and right edges, so neighbouring rows are parted by one line instead of
// two.
void DrawRowFrame(QPainter& p, const QRect& r, bool selected)
{
    p.fillRect(r, selected ? DevDlg::SelectedBack : DevDlg::WindowBack);
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// A device row's port name starts here and may reach to its right line,
// less a small margin.
constexpr int DevicePortX = 84;
// The y passed to drawText with a point is the text's baseline, not its top.
constexpr int DevicePortY = 40;
constexpr int DevicePortMargin = 4;

} // namespace

// Keeps the port's index in the full output list beside its name, because skipped technologies
// make row and port number differ. With a MIDI port, some other kind and a software synth, the
// rows carry ports 0 and 2. Outputs from MaxEngineOutPorts on are left out, and names are cut to
// 31 characters.
std::vector<TPortRow> ListedOutputPorts(const std::vector<TPortInfo>& outputs)
{
    std::vector<TPortRow> rows;
    for (std::size_t i = 0; i < outputs.size() && i < std::size_t(MaxEngineOutPorts); ++i)
        if (outputs[i].Technology == PT_MidiPort || outputs[i].Technology == PT_SoftwareSynth)
            rows.push_back({int(i), outputs[i].Technology, MidiOutChangeQ(outputs[i].Name).left(PortNameLength)});
    return rows;
}

TMIDIOutChangeDlg::TMIDIOutChangeDlg(TMidiEngine* engine, QWidget* owner)
    : QDialog(owner), FEngine(engine), FPiano(engine)
{
    DevDlg::SetupForm(this, 12800, MidiOutChangeFormWidth, 520);
    // Lifts the size limits on the form; Resize later fixes the size to suit the number of rows.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Taken once, before a library name is added, so that UpdateCaption can rebuild the title
    // repeatedly without piling names up.
    FCaptionBase = windowTitle();
    MIDIOutBox = DevDlg::MakeGroup(this, 12801, QRect(8, 8, ListWidth + 20, 410));
    MIDIPortBox = DevDlg::MakeGroup(this, 12802, QRect(ListWidth + 36, 8, ListWidth + 20, 410));

    DeviceListBox = new TOwnerDrawList(MIDIOutBox, RowHeight);
    DeviceListBox->setGeometry(10, 22, ListWidth, MaxListHeight);
    DeviceListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) { DrawDeviceItem(p, r, s, row); });
    connect(DeviceListBox, &TOwnerDrawList::OnClick, this, &TMIDIOutChangeDlg::DeviceListBoxClick);
    // A double click does the same as the Edit button and works on FSelected, not on the index the
    // signal carries.
    connect(DeviceListBox, &QListWidget::itemDoubleClicked, this, &TMIDIOutChangeDlg::EditDeviceBttnClick);
    PortBox = new TOwnerDrawList(MIDIPortBox, RowHeight);
    PortBox->setGeometry(10, 22, ListWidth, MaxListHeight);
    PortBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) { DrawPortItem(p, r, s, row); });
    connect(PortBox, &TOwnerDrawList::OnClick, this, &TMIDIOutChangeDlg::PortBoxClick);

    auto button = [](QWidget* parent, const QString& caption, int x, int y, int w) {
        auto* b = new TC2_TextBttn(caption, parent);
        b->setGeometry(x, y, w, 25);
        return b;
    };
    SetMainBttn = button(MIDIOutBox, QStringLiteral(" ") + DevDlg::Text(12807), 10, 345, 122);
    NewDeviceBttn = button(MIDIOutBox, QStringLiteral("  ") + DevDlg::Text(12806) + QStringLiteral(".."), 138, 345, 122);
    EditDeviceBttn = button(MIDIOutBox, QStringLiteral("  ") + DevDlg::Text(12804) + QStringLiteral(".."), 10, 377, 122);
    DeleteDeviceBttn = button(MIDIOutBox, QStringLiteral("  ") + DevDlg::Text(12805) + QStringLiteral(".."), 138, 377, 122);
    TestPianoLabel = DevDlg::MakeLabel(MIDIPortBox, DevDlg::Text(12803), QRect(10, 345, 200, 16));
    TestPiano = new TTestPiano(MIDIPortBox);
    TestPiano->setGeometry(10, 369, 161, 29);
    connect(TestPiano, &TTestPiano::OnMouseDown, this, [this](Qt::MouseButton, QPoint pt) { TestPianoMouseDown(pt.x()); });
    connect(TestPiano, &TTestPiano::OnMouseMove, this,
            [this](Qt::MouseButtons b, QPoint pt) { TestPianoMouseMove(b, pt.x()); });
    connect(TestPiano, &TTestPiano::OnMouseUp, this, [this](Qt::MouseButton, QPoint) { TestPianoMouseUp(); });

    SaveLibraryBttn = button(this, QStringLiteral(" ") + DevDlg::Text(12813), 8, 429, 160);
    SaveLibraryAsBttn = button(this, QStringLiteral(" ") + WithDots(DevDlg::Text(12814)), 8, 458, 160);
    OkBtn = DevDlg::MakeButton(this, DevDlg::TextOk, MidiOutChangeFormWidth - 255, 458, DevDlg::mrOk);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, MidiOutChangeFormWidth - 170, 458, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, MidiOutChangeFormWidth - 85, 458, 0);
    connect(OkBtn, &TC2_TextBttn::OnClick, this, [this] { done(DevDlg::mrOk); });
    connect(CancelBtn, &TC2_TextBttn::OnClick, this, [this] { done(DevDlg::mrCancel); });
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, [] { ShowHelpTopic(QStringLiteral("?52,a5,a52")); });
    connect(SetMainBttn, &TC2_TextBttn::OnClick, this, &TMIDIOutChangeDlg::SetMainBttnClick);
    connect(NewDeviceBttn, &TC2_TextBttn::OnClick, this, &TMIDIOutChangeDlg::NewDeviceBttnClick);
    connect(EditDeviceBttn, &TC2_TextBttn::OnClick, this, &TMIDIOutChangeDlg::EditDeviceBttnClick);
    connect(DeleteDeviceBttn, &TC2_TextBttn::OnClick, this, &TMIDIOutChangeDlg::DeleteDeviceBttnClick);
    connect(SaveLibraryBttn, &TC2_TextBttn::OnClick, this, &TMIDIOutChangeDlg::SaveLibraryBttnClick);
    connect(SaveLibraryAsBttn, &TC2_TextBttn::OnClick, this, &TMIDIOutChangeDlg::SaveLibraryAsBttnClick);

    // Both steps that open another dialog are replaceable functions. Their results steer
    // NewDeviceBttnClick and EditDeviceBttnClick, so a replacement must return the same kind of
    // result as these defaults.
    RunWizard = [](TDeviceWizDlg& wizard) { return wizard.exec(); };
    EditDevice = [this](TOutDevice& copy) { return RunDeviceEditor(this, FEngine, copy); };
}

TMIDIOutChangeDlg::~TMIDIOutChangeDlg() = default;

void TMIDIOutChangeDlg::UpdateCaption()
{
    setWindowTitle(FCaptionBase + QStringLiteral(" - ") + (FLibrary ? MidiOutChangeQ(FLibrary->LibName) : QString()));
}

// Rebuilds the rows together with the tables that explain them; filling one without the other
// would make clicks and drawing hit the wrong entry. It sets no selected row, so callers do that
// afterwards. Without an engine or a library the matching list is simply empty.
void TMIDIOutChangeDlg::FillLists()
{
    FPorts = FEngine ? ListedOutputPorts(SystemPorts(*FEngine).Outputs) : std::vector<TPortRow>{};
    QStringList portNames;
    for (const auto& row : FPorts)
        portNames << row.Name;
    PortBox->SetRows(portNames);
    // Maps a list row to an index in Devices; DeviceRowOf searches it the other way round.
    FDeviceMap = FLibrary ? BuildDeviceRowMap(*FLibrary) : std::vector<int>{};
    DeviceListBox->SetRows(FLibrary ? DeviceRowNames(*FLibrary, FDeviceMap) : QStringList());
    // Falls back to the first listed device when nothing is selected. A pointer to a deleted
    // device must be cleared before this point, or it would be kept.
    if (!FSelected && !FDeviceMap.empty())
        FSelected = FLibrary->Devices.OutDevice(FDeviceMap.front());
}

void TMIDIOutChangeDlg::Resize()
{
    // The longer list sets the height for both, within limits. Two devices and three ports count
    // as 4 rows: 4 * 56 + 20 = 244 for the lists, 338 for the groups and 418 for the form. Six
    // rows would need 336, so they are capped at 317 + 20 = 337 and the list has to scroll.
    const int rows = std::max({DeviceListBox->count(), PortBox->count(), MinListRows});
    const int listHeight = std::min(rows * RowHeight, MaxListHeight) + 20;
    const int groupHeight = listHeight + 94;
    for (TOwnerDrawList* list : {DeviceListBox, PortBox})
        list->resize(ListWidth, listHeight);
    for (TC2_QORGroupBox* group : {MIDIOutBox, MIDIPortBox})
        group->resize(group->width(), groupHeight);
    // The lower controls are placed from the bottom edge of the group, so they follow it whatever
    // the list height is.
    SetMainBttn->move(SetMainBttn->x(), groupHeight - 65);
    NewDeviceBttn->move(NewDeviceBttn->x(), groupHeight - 65);
    EditDeviceBttn->move(EditDeviceBttn->x(), groupHeight - 33);
    DeleteDeviceBttn->move(DeleteDeviceBttn->x(), groupHeight - 33);
    TestPianoLabel->move(TestPianoLabel->x(), groupHeight - 65);
    TestPiano->move(TestPiano->x(), groupHeight - 41);
    const int formHeight = groupHeight + 8 + 72;
    setFixedSize(width(), formHeight);
    for (TC2_TextBttn* b : {SaveLibraryAsBttn, OkBtn, CancelBtn, HelpBtn})
        b->move(b->x(), formHeight - 33);
    SaveLibraryBttn->move(SaveLibraryBttn->x(), formHeight - 62);
}

void TMIDIOutChangeDlg::Setup(TInstrLib* library, bool resize)
{
    FLibrary = library;
    // FSelected is a borrowed pointer into the library. It is dropped when the new library does
    // not hold that device, and also when there is no library, so a selected device implies a
    // library in the handlers below.
    if (FSelected && (!FLibrary || FLibrary->Devices.IndexOf(FSelected) < 0))
        FSelected = nullptr;
    UpdateCaption();
    FillLists();
    // DeviceRowOf gives -1 for an unlisted device; the maximum turns that into row 0, or leaves -1
    // when the list is empty. The map it searches must already be rebuilt by FillLists.
    DeviceListBox->SetItemIndex(std::max(DeviceRowOf(FSelected), DeviceListBox->count() > 0 ? 0 : -1));
    if (resize)
        Resize();
    // Called directly so that FSelected and the marked port agree with the row just set.
    DeviceListBoxClick();
}

int TMIDIOutChangeDlg::DeviceRowOf(const TOutDevice* device) const
{
    for (std::size_t row = 0; row < FDeviceMap.size(); ++row)
        if (FLibrary && device && FLibrary->Devices[FDeviceMap[row]] == device)
            return int(row);
    return -1;
}

// Compares port numbers, not names. The result is -1 when the device's port is not among the
// listed ones, which clears the mark in the port list and makes DrawDeviceItem show dots.
int TMIDIOutChangeDlg::PortRowOf(const TOutDevice* device) const
{
    for (std::size_t row = 0; row < FPorts.size(); ++row)
        if (device && FPorts[row].Port == device->DevPort)
            return int(row);
    return -1;
}

void TMIDIOutChangeDlg::SelectDeviceRow(int row)
{
    DeviceListBox->SetItemIndex(row);
    DeviceListBoxClick();
}

void TMIDIOutChangeDlg::DeviceListBoxClick()
{
    // With no valid row the index is negative and the previous selection stays.
    const int index = MapDeviceRow(FDeviceMap, DeviceListBox->ItemIndex());
    if (FLibrary && index >= 0)
        FSelected = FLibrary->Devices.OutDevice(index);
    PortBox->SetItemIndex(PortRowOf(FSelected));
}

void TMIDIOutChangeDlg::PortBoxClick()
{
    const int row = PortBox->ItemIndex();
    // Clicking the port the device already uses ends here, so no question is asked for a change
    // that would do nothing.
    if (!FSelected || row < 0 || row >= int(FPorts.size()) || FPorts[std::size_t(row)].Port == FSelected->DevPort)
        return;
    const QString question =
        DevDlg::Text(TextPortQuestion).replace(QStringLiteral("xxx"), MidiOutChangeQ(FSelected->DevName));
    if (ShowMessageBox(this, DevDlg::Text(TextQuestion), question, 3) == mrMsgOk) {
        // Number and name are stored together: the number finds the port row, while the device
        // list draws the stored name.
        FSelected->DevPort = FPorts[std::size_t(row)].Port;
        FSelected->DevSzPName = FPorts[std::size_t(row)].Name.toStdString();
        FLibrary->Modified = true;
        DeviceListBox->viewport()->update();
    } else {
        // The click has already moved the mark, so a refusal puts it back on the device's present
        // port.
        PortBox->SetItemIndex(PortRowOf(FSelected));
    }
}

void TMIDIOutChangeDlg::SetMainBttnClick()
{
    if (!FLibrary || !FSelected)
        return;
    // A false result means the device was not made the main one, and the message tells why.
    if (!SetMainOutDevice(*FLibrary, *FSelected))
        ShowMessageBoxIds(this, MidiOutChangeTextInfo, TextDeviceNotGM, 0);
    // The main device's picture is chosen while drawing, so a repaint is enough and the rows need
    // no refill.
    DeviceListBox->viewport()->update();
}

// Returns the device read from the file, or null after telling the user what went wrong. The wait
// cursor is a stack in Qt, so each handled path takes it off once, and does so before a message
// box appears.
std::unique_ptr<TOutDevice> TMIDIOutChangeDlg::LoadDeviceFile(const QString& fileName)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto device = ReadDeviceFileBytes(ReadWholeFile(fileName.toStdString()));
        QApplication::restoreOverrideCursor();
        return device;
    } catch (const ELibraryVersionError&) {
        QApplication::restoreOverrideCursor();
        ShowMessageBoxIds(this, TextError, TextNewerFile, 0);
    } catch (const EQorError& e) {
        QApplication::restoreOverrideCursor();
        ShowFileFailure(this, ffOpenFile, fileName.toStdString(), e);
    }
    return nullptr;
}

void TMIDIOutChangeDlg::NewDeviceBttnClick()
{
    if (!FLibrary)
        return;
    // Checked before the wizard opens, so the user does not fill it in for a device that cannot be
    // added.
    if (!CanAddOutDevice(*FLibrary)) {
        ShowMessageBoxIds(this, MidiOutChangeTextInfo, TextTooManyDevices, 0);
        return;
    }
    TDeviceWizDlg wizard(FEngine, this);
    wizard.SymbolSet = 9;
    // Suggests a name from the device count: with two devices present it is MIDI-Out3.
    wizard.NameEdit->setText(QStringLiteral("MIDI-Out") + QString::number(FLibrary->CountMidiOutDevices() + 1));
    if (RunWizard(wizard) != DevDlg::mrOk)
        return;
    std::unique_ptr<TOutDevice> device;
    switch (wizard.DeviceKind) {
    case wdkGeneralMidi:
    case wdkFree: {
        const bool gm = wizard.DeviceKind == wdkGeneralMidi;
        device = CreateNewOutDevice(TNewOutDeviceParts{gm, wizard.GMInstrCheck->Checked(),
                                                       wizard.GMDrumCheck->Checked(), wizard.GMCtrlCheck->Checked()});
        // ResultName is the device's name for the two kinds built here, but the path to read for
        // wdkFile.
        device->DevName = wizard.ResultName.toStdString();
        device->OutDev_SyId = wizard.SymbolIndex;
        device->DevType = gm ? dtGeneralMidi : dtFreeMidi;
        break;
    }
    case wdkFile:
        device = LoadDeviceFile(wizard.ResultName);
        break;
    default:
        break;
    }
    // Covers a file that could not be loaded as well as a kind the switch does not handle; nothing
    // has been added to the library yet.
    if (!device)
        return;
    const int port = wizard.PortRow();
    // A negative row, meaning no port was chosen, becomes port 0.
    device->DevPort = std::max(port, 0);
    if (FEngine)
        FillPortName(*device, SystemPorts(*FEngine));
    // The library takes over ownership; the returned pointer makes the new device the selection
    // that Setup then shows. The form is resized too, as there may be one more row.
    FSelected = AddOutDevice(*FLibrary, std::move(device));
    Setup(FLibrary, true);
}

void TMIDIOutChangeDlg::DeleteDeviceBttnClick()
{
    if (!FLibrary || !FSelected)
        return;
    // The main device is refused before the question, not after it.
    if (CanDeleteOutDevice(*FLibrary, FSelected) == TDeleteDeviceResult::MainDevice) {
        ShowMessageBoxIds(this, MidiOutChangeTextInfo, TextMainNotDeleted, 0);
        return;
    }
    if (ShowMessageBoxIds(this, TextQuestion, MidiOutChangeTextDeleteQuestion, 4) != mrMsgOk)
        return;
    // Remembered before the deletion so that the selection stays near the same place. Deleting row
    // 2 of three leaves two rows and selects row 1; deleting the sole row gives -1.
    const int row = DeviceListBox->ItemIndex();
    DeleteOutDevice(*FLibrary, FSelected);
    // The pointer is no longer valid after the deletion and must be cleared before FillLists,
    // which keeps a selection that is not null.
    FSelected = nullptr;
    FillLists();
    SelectDeviceRow(std::min(row, DeviceListBox->count() - 1));
}

void TMIDIOutChangeDlg::EditDeviceBttnClick()
{
    if (!FLibrary || !FSelected)
        return;
    // The editor works on a copy, which is destroyed on leaving this method unless the result is
    // Ok and it is moved into the library.
    auto copy = FSelected->CreateCopy();
    const TDeviceEditResult result = EditDevice(*copy);
    if (result.Ok) {
        // The old device is replaced, so the selection must take the returned pointer rather than
        // keep the old one.
        FSelected = ReplaceEditedDevice(*FLibrary, FSelected, std::move(copy), result.NameEdited, result.Changed);
    }
    // The editor may have opened another port for its test notes.
    if (FEngine)
        ReopenMidiPorts(*FEngine, *FLibrary, ThruInstrument(), true, -1);
    // Runs after a cancelled edit too, which just shows the same device again.
    FillLists();
    SelectDeviceRow(std::max(DeviceRowOf(FSelected), DeviceListBox->count() > 0 ? 0 : -1));
}

void TMIDIOutChangeDlg::SaveLibraryBttnClick()
{
    if (FLibrary)
        SaveLibraryFile(this, *FLibrary);
}

void TMIDIOutChangeDlg::SaveLibraryAsBttnClick()
{
    // The title carries the library's name, so it is refreshed once saving under another name has
    // succeeded.
    if (FLibrary && SaveLibraryAs(this, *FLibrary))
        UpdateCaption();
}

void TMIDIOutChangeDlg::TestPianoMouseDown(int x)
{
    if (FSelected)
        FPiano.Press(FSelected->DevPort, 0, TestPiano->NoteAtX(x));
}

// Moves without the left button held are ignored, so passing over the keys plays nothing.
void TMIDIOutChangeDlg::TestPianoMouseMove(Qt::MouseButtons buttons, int x)
{
    if (FSelected && (buttons & Qt::LeftButton))
        FPiano.Move(FSelected->DevPort, 0, TestPiano->NoteAtX(x));
}

void TMIDIOutChangeDlg::TestPianoMouseUp()
{
    if (FSelected)
        FPiano.Release(FSelected->DevPort, 0);
}

// Handles Enter and Escape itself instead of leaving them to QDialog. Escape returns mrAbort,
// which is a different constant from the Cancel button's mrCancel.
void TMIDIOutChangeDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        done(DevDlg::mrOk);
    else if (e->key() == Qt::Key_Escape)
        done(DevDlg::mrAbort);
    else
        QDialog::keyPressEvent(e);
}

void TMIDIOutChangeDlg::DrawDeviceItem(QPainter& p, const QRect& r, bool selected, int row) const
{
    DrawRowFrame(p, r, selected);
    const int index = MapDeviceRow(FDeviceMap, row);
    const TOutDevice* device = FLibrary && index >= 0 ? FLibrary->Devices.OutDevice(index) : nullptr;
    if (!device)
        return;
    // Pictures are requested for the screen's pixel ratio, so they suit high-resolution displays.
    const qreal dpr = p.device()->devicePixelRatioF();
    const QPixmap symbol = CreateSymbolBitmap(*device, dpr);
    if (!symbol.isNull())
        p.drawPixmap(r.left() + 25, r.top() + 10, symbol);
    if (FLibrary->IsDefaultOutDevice(device))
        p.drawPixmap(r.left() + 5, r.top() + 16, MidiPortPicture(ppMainDevice, dpr));
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QPoint(r.left() + 85, r.top() + 26), MidiOutChangeQ(device->DevName));
    QFont normal = bold;
    normal.setBold(false);
    // The normal font must be set before the port name is cut, because the cut is given the
    // painter's current font.
    p.setFont(normal);
    // The stored name is shown only while its port is listed; dots stand for a port that is
    // absent.
    const QString port = PortRowOf(device) >= 0 ? MidiOutChangeQ(device->DevSzPName) : QStringLiteral("...");
    // In a row 250 pixels wide the name gets 250 - 84 - 4 = 162 pixels before it is shortened.
    p.drawText(QPoint(r.left() + DevicePortX, r.top() + DevicePortY),
               CutNameWithDots(p.font(), port, r.width() - DevicePortX - DevicePortMargin));
}

void TMIDIOutChangeDlg::DrawPortItem(QPainter& p, const QRect& r, bool selected, int row) const
{
    DrawRowFrame(p, r, selected);
    // The frame is already drawn, so a row without a port entry still looks like an empty row.
    if (row < 0 || row >= int(FPorts.size()))
        return;
    const TPortRow& port = FPorts[std::size_t(row)];
    p.drawPixmap(r.left() + 5, r.top() + 10,
                 MidiPortPicture(PortPictureForTechnology(port.Technology), p.device()->devicePixelRatioF()));
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QPoint(r.left() + 55, r.top() + 26), port.Name);
}
