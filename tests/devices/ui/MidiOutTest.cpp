// The MIDI-out settings dialog, the device wizard and the device editor on
// the engine's loopback ports.
#include "DeviceUiFixtures.h"
#include "DeviceUiTestUtil.h"
#include "engine/EngineTestRig.h"

#include "base/FileFailure.h"
#include "base/FileIO.h"
#include "base/SettingIds.h"
#include "devices/DeviceLibraryEdits.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/ui/D_LibInstrName.h"
#include "devices/ui/D_LibWiz.h"
#include "devices/ui/D_MidiOut.h"
#include "devices/ui/D_MidiOutChange.h"
#include "devices/ui/TOwnerDrawList.h"
#include "engine/EngineBinding.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <tuple>
#include <gtest/gtest.h>

namespace midi_out_test {

namespace {

// Answers the next message box with result and keeps its text (its first
// line; the second in Causes).
struct TMessageCatcher {
    QStringList Texts, Causes;
    // Call this before the action that opens the box. The zero timer fires once events are
    // processed again, which for a modal box is inside its own loop, and closes it with result.
    // One call answers one box. If no box is open by then, nothing is recorded, so a missing
    // message shows up as a missing text.
    void Answer(int result)
    {
        QTimer::singleShot(0, [this, result] {
            if (CurrentMessageDlg) {
                Texts << CurrentMessageDlg->Text1->text();
                Causes << CurrentMessageDlg->Text2->text();
                CurrentMessageDlg->done(result);
            }
        });
    }
};

class MidiOut : public ::testing::Test {
protected:
    dt::TTestSettings Settings;
    // The order of these members matters. Objects installs the library that the reference Lib
    // below is bound to, so it has to be built before Lib. Destruction runs backwards, so the
    // engine rig is gone before the old program objects return.
    dt::TProgramObjects Objects{dt::BuildDialogLibrary()};
    TEngineRig Rig;
    TInstrLib& Lib = *DeviceLibrary();
    TMessageCatcher Messages;
};

// Rows and ports are numbered differently. Ports 0 and 3 are filtered out, so row 0 is port 1 and
// row 1 is port 2; Port keeps the position in the full list for this reason.
TEST(MidiOutPorts, OnlyHardwareAndSoftwareSynthPortsAreListed)
{
    const std::vector<TPortInfo> outputs = {
        {"Wavetable", PT_Wavetable}, {"USB MIDI", PT_MidiPort}, {"Synth", PT_SoftwareSynth}, {"FM", PT_FMSynth}};
    const auto rows = ListedOutputPorts(outputs);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Port, 1);
    EXPECT_EQ(rows[0].Name, QStringLiteral("USB MIDI"));
    EXPECT_EQ(rows[1].Port, 2);
    EXPECT_EQ(rows[1].Technology, PT_SoftwareSynth);
    EXPECT_TRUE(ListedOutputPorts({}).empty());
}

// The selection in the device list drives the port list: General Midi shows port row 0, Sampler
// row 1. A click on another port row is a request to move the selected device.
TEST_F(MidiOut, ListsDevicesBesidePortsAndMovesADevice)
{
    TMIDIOutChangeDlg dlg(Rig.Engine.get());
    dlg.Setup(&Lib, true);
    EXPECT_EQ(dlg.DeviceListBox->count(), 3); // the wave device is not listed
    EXPECT_EQ(dlg.PortBox->count(), 2);
    EXPECT_EQ(dlg.SelectedDevice()->DevName, "General Midi");
    EXPECT_EQ(dlg.PortBox->ItemIndex(), 0);
    dlg.DeviceListBox->ClickRow(1);
    EXPECT_EQ(dlg.SelectedDevice()->DevName, "Sampler");
    EXPECT_EQ(dlg.PortBox->ItemIndex(), 1);

    // Moving asks first; No keeps the device's own port row.
    Messages.Answer(mrMsgNo);
    dlg.PortBox->ClickRow(0);
    EXPECT_EQ(dlg.SelectedDevice()->DevPort, 1);
    // The click had already picked row 0, so after No the port list has to be set back to the row
    // of the device.
    EXPECT_EQ(dlg.PortBox->ItemIndex(), 1);
    ASSERT_EQ(Messages.Texts.size(), 1);
    EXPECT_EQ(Messages.Texts[0], QStringLiteral("Change the output port of the device \"Sampler\"?"));
    Messages.Answer(mrMsgOk);
    dlg.PortBox->ClickRow(0);
    EXPECT_EQ(dlg.SelectedDevice()->DevPort, 0);
    // The stored port name changes together with the number. It was "Out 1 with a very long port
    // name" before.
    EXPECT_EQ(dlg.SelectedDevice()->DevSzPName, "Out 0");
    EXPECT_FALSE(dt::SaveGallery(&dlg, "midi_out_settings").isEmpty());
}

// A device row shows its port's name whole when the name fits beside the
// device picture ("Melvado Loopback Out" was cut to "Melvado Loo.."), and
// cut with ".." only at the row's right line.
TEST_F(MidiOut, ADeviceRowShowsItsPortNameWholeWhereItFits)
{
    TMIDIOutChangeDlg dlg(Rig.Engine.get());
    // Renamed ahead of Setup, to check as well that filling the dialog keeps a stored port name
    // that differs from the port's own.
    Lib.FindOutDevice("General Midi")->DevSzPName = "Melvado Loopback Out";
    dlg.Setup(&Lib, true);
    ASSERT_EQ(dlg.SelectedDevice()->DevSzPName, "Melvado Loopback Out");
    const QImage row = dlg.DeviceListBox->RenderRow(0, false);
    row.save(QStringLiteral(MV_BINARY_DIR "/midi_out_device_row.png"));
    // The right-most ink of the port line, left of the row's own right line.
    int inkRight = -1;
    // Scans the pixel lines of the port name for dark ink. The last two columns are left out so
    // that the row's right line is not taken for text.
    for (int y = 30; y < 43; ++y)
        for (int x = 0; x < row.width() - 2; ++x)
            if (qGray(row.pixel(x, y)) < 128)
                inkRight = std::max(inkRight, x);
    const int nameWidth = QFontMetrics(dlg.DeviceListBox->font()).horizontalAdvance(QStringLiteral("Melvado Loopback Out"));
    // The name starts at x = 84. With a measured width of 120, for instance, its last ink must lie
    // between 200 and 205. A name shortened to ".." would end well before that, and the small
    // tolerance allows for the blank space around the last letter.
    EXPECT_GE(inkRight, 84 + nameWidth - 4);
    EXPECT_LE(inkRight, 84 + nameWidth + 1);
    EXPECT_LT(inkRight, row.width() - 2);
}

// The only text recorded is the refusal, which proves that no question came before it. The device
// count confirms that nothing was removed.
TEST_F(MidiOut, MainDeviceIsRefusedBeforeTheQuestionAndTheLimitIsKept)
{
    TMIDIOutChangeDlg dlg(Rig.Engine.get());
    dlg.Setup(&Lib, true);
    const int count = Lib.Devices.Count();
    Messages.Answer(mrMsgOk);
    dlg.DeleteDeviceBttnClick();
    EXPECT_EQ(Messages.Texts, QStringList{dt::En(12810)});
    EXPECT_EQ(Lib.Devices.Count(), count);

    // Fills the library until it takes no more output devices, so the test does not depend on the
    // actual limit. The leading :: names the global function and not the fixture helper in dt.
    while (CanAddOutDevice(Lib))
        ::AddOutDevice(Lib, CreateNewOutDevice({}));
    bool wizardShown = false;
    // Stands in for the modal wizard and notes whether it was opened at all. At the limit, the
    // message has to come before the wizard, so the user does not fill in pages for nothing.
    dlg.RunWizard = [&](TDeviceWizDlg&) {
        wizardShown = true;
        return int(DevDlg::mrCancel);
    };
    Messages.Answer(mrMsgOk);
    dlg.NewDeviceBttnClick();
    EXPECT_FALSE(wizardShown);
    EXPECT_EQ(Messages.Texts.last(), dt::En(12812));
}

TEST_F(MidiOut, NewDeviceFromTheWizardAndFromADamagedFile)
{
    InstallEngineHooks(*Rig.Engine);
    TMIDIOutChangeDlg dlg(Rig.Engine.get());
    dlg.Setup(&Lib, true);
    // Takes the place of running the wizard: it fills in the fields a user would and returns OK,
    // and the dialog then builds the device from them.
    dlg.RunWizard = [](TDeviceWizDlg& w) {
        w.DeviceKind = wdkGeneralMidi;
        w.ResultName = QStringLiteral("sampler");
        w.SymbolIndex = 4;
        w.MidiOutPortCombo->setCurrentIndex(1);
        return int(DevDlg::mrOk);
    };
    // Cleared here so that the check after the click can only be satisfied by adding the device.
    Lib.Modified = false;
    dlg.NewDeviceBttnClick();
    // The names are compared without regard to case: "sampler" clashes with the existing "Sampler"
    // and becomes "sampler-1".
    TOutDevice* added = Lib.FindOutDevice("sampler-1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->DevType, dtGeneralMidi);
    EXPECT_EQ(added->OutDev_SyId, 4);
    EXPECT_EQ(added->DevPort, 1);
    // The name comes from the port itself and not from the Sampler device, which has a longer text
    // stored for the same port.
    EXPECT_EQ(added->DevSzPName, "Out 1");
    EXPECT_TRUE(Lib.Modified);
    EXPECT_EQ(dlg.SelectedDevice(), added);

    const std::string path = "/tmp/mv-devui-damaged.dev";
    // A valid device file cut in half is a damaged file that starts correctly, so the reader meets
    // the fault only after it has begun.
    TBytes bytes = WriteDeviceFileBytes(*added, 3);
    bytes.resize(bytes.size() / 2);
    WriteFileAtomically(path, bytes);
    const int count = Lib.Devices.Count();
    dlg.RunWizard = [&](TDeviceWizDlg& w) {
        w.DeviceKind = wdkFile;
        w.ResultName = QString::fromStdString(path);
        return int(DevDlg::mrOk);
    };
    Messages.Answer(mrMsgOk);
    dlg.NewDeviceBttnClick();
    // A failed load must leave the library as it was, with no half-read device in it.
    EXPECT_EQ(Lib.Devices.Count(), count);
    ASSERT_EQ(Messages.Texts.size(), 1);
    // Named and told why as every file that does not open, not with the
    // reader's own text.
    EXPECT_EQ(Messages.Texts[0], QString::fromStdString(FileFailureMessage(ffOpenFile, path, {})));
    EXPECT_EQ(Messages.Causes[0], QString::fromStdString(FileFailureCause(ffDamaged)));
    UninstallEngineHooks();
}

// The editor works on a copy. When the first value of the result is true, the copy takes the place
// of the device at the same index; when it is false, the copy is dropped, whatever the other two
// values say.
TEST_F(MidiOut, EditedCopyReplacesTheDeviceAndTheThruInstrumentFollows)
{
    TMIDIOutChangeDlg dlg(Rig.Engine.get());
    dlg.Setup(&Lib, true);
    TOutDevice* gm = Lib.FindOutDevice("General Midi");
    const int index = Lib.Devices.IndexOf(gm);
    dlg.EditDevice = [](TOutDevice& copy) {
        copy.DevName = "Studio GM";
        return TDeviceEditResult{true, true, true};
    };
    Lib.Modified = false;
    dlg.EditDeviceBttnClick();
    EXPECT_EQ(Lib.Devices[index]->DevName, "Studio GM");
    // The library is not the only place that knows the name. The default output device and the
    // thru instrument refer to the device by name and have to follow the rename, or they would
    // point to a device that no longer exists.
    EXPECT_EQ(OutputDeviceName, "Studio GM");
    EXPECT_EQ(ThruInstrument()->Instrument.DeviceName, "Studio GM");
    EXPECT_TRUE(Lib.Modified);

    // Cancel keeps the device as it was.
    TOutDevice* kept = Lib.Devices.OutDevice(index);
    dlg.EditDevice = [](TOutDevice& copy) {
        copy.DevName = "Never";
        return TDeviceEditResult{false, true, true};
    };
    dlg.EditDeviceBttnClick();
    // Compares the pointer as well as the name: after Cancel the very same object must still be in
    // the library, not an equal copy.
    EXPECT_EQ(Lib.Devices.OutDevice(index), kept);
    EXPECT_EQ(kept->DevName, "Studio GM");
}

// Both step functions return the step they were given when there is nowhere left to go, and this
// ends the loops. For wdkFile the way is wsKind, wsPort, wsPort again, so forward holds two steps.
// Going back must visit the same steps in reverse, so no page can be reached in one direction
// only.
TEST(DeviceWizard, StepsOfTheThreePaths)
{
    struct TPath {
        int Kind;
        std::vector<int> Forward;
    };
    for (const TPath& path : {TPath{wdkGeneralMidi, {wsKind, wsName, wsPort}}, TPath{wdkFile, {wsKind, wsPort}},
                              TPath{wdkFree, {wsKind, wsFreeDevice, wsName, wsPort}}}) {
        std::vector<int> forward{wsKind};
        while (WizardNextStep(forward.back(), path.Kind) != forward.back())
            forward.push_back(WizardNextStep(forward.back(), path.Kind));
        EXPECT_EQ(forward, path.Forward) << path.Kind;
        std::vector<int> back{forward.back()};
        while (WizardBackStep(back.back(), path.Kind) != back.back())
            back.push_back(WizardBackStep(back.back(), path.Kind));
        EXPECT_EQ(back, std::vector<int>(path.Forward.rbegin(), path.Forward.rend())) << path.Kind;
    }
}

TEST(DeviceWizard, LoadPathAndSilentKeyboardWithoutPorts)
{
    // An engine with no ports at all. The wizard then has no port to test on, which it marks with
    // -1.
    TEngineRig rig(0, 0);
    InstallEngineHooks(*rig.Engine);
    TDeviceWizDlg wiz(rig.Engine.get());
    EXPECT_EQ(wiz.TestPort, -1);
    wiz.ChooseDeviceFile = [](QWidget*) { return QStringLiteral("/tmp/x.dev"); };
    wiz.DeviceKind = wdkFile;
    // For a file, Next asks for the path and goes straight to the port page, because name and kind
    // are not asked for on this way. The test does not create the file: the path is only taken
    // over here.
    wiz.NextButtonClick();
    EXPECT_EQ(wiz.Step(), wsPort);
    EXPECT_EQ(wiz.ResultName, QStringLiteral("/tmp/x.dev"));
    // Pressing a key of the test piano without a port must be harmless: the count stays at zero
    // after both press and release.
    wiz.TestPianoMouseDown(40);
    wiz.TestPianoMouseUp();
    EXPECT_EQ(rig.Ports->SentCount(), 0u);
    dt::SaveGallery(&wiz, "device_wizard_port");
    UninstallEngineHooks();
}

// ---------------------------------------------------------------- editor

class DeviceEditor : public MidiOut {
protected:
    // Copies the General Midi device, so that edits do not reach the one in the library, and
    // replaces the dialogs that would wait for a user. SetDevice is left to the tests, since many
    // change the copy first.
    void SetUp() override
    {
        InstallEngineHooks(*Rig.Engine);
        Copy = Lib.FindOutDevice("General Midi")->CreateCopy();
        Dlg = std::make_unique<T_MIDIOutDlg>(Rig.Engine.get());
        // Accepts the name dialog at once. An empty NextName keeps the text that the dialog
        // offered.
        Dlg->RunNameDialog = [this](TInsNameDlg& d) {
            if (!NextName.isEmpty())
                d.NameEdit->setText(NextName);
            return true;
        };
        // Questions are answered with yes through this hook, so they need no Messages.Answer. That
        // is only for plain message boxes.
        Dlg->Confirm = [](const QString&) { return true; };
    }
    // The dialog goes first, while the engine hooks and the device it edits still exist.
    void TearDown() override
    {
        Dlg.reset();
        UninstallEngineHooks();
    }
    // Declared before Dlg, which holds a plain pointer to it after SetDevice, so the device also
    // outlives the dialog when members are destroyed.
    std::unique_ptr<TOutDevice> Copy;
    std::unique_ptr<T_MIDIOutDlg> Dlg;
    QString NextName;
};

TEST_F(DeviceEditor, StoredPageOutsideTheTabsOpensTheFirstAndEveryPageRenders)
{
    // 9 is no valid page, as there are five, 0 to 4. The editor has to fall back to the first one.
    ProgramSettings->SetInteger(Setting::DeviceEditorPage.Id, 9);
    Dlg->SetDevice(Copy.get());
    EXPECT_EQ(Dlg->OutPages->Active(), opSettings);
    // Completing the drum sets on opening must not count as an edit.
    EXPECT_FALSE(Dlg->Model().Changed);
    // Drum sets are complete while the editor is open.
    EXPECT_EQ(Dlg->Model().DrumSets[0]->Count(), 128);
    // In a complete set the row equals the key number, so row 36 is the Bass Drum, one of the two
    // drums that the library gives this set.
    EXPECT_EQ(Dlg->DrumInstrumentListBox->ItemIndex(), 36);
    const char* names[] = {"device_editor_settings", "device_editor_instruments", "device_editor_drums",
                           "device_editor_controllers", "device_editor_sysex"};
    for (int page = 0; page < opCount; ++page) {
        Dlg->ActivatePage(page);
        EXPECT_FALSE(dt::SaveGallery(Dlg.get(), names[page]).isEmpty());
    }
    // The page is stored even when the editor is cancelled. The loop ended on the last page, so
    // opSysex replaces the 9 from above.
    Dlg->done(DevDlg::mrCancel);
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::DeviceEditorPage.Id, 0), opSysex);
}

// Each entry does one edit through the same handler that the control uses. New values must differ
// from the present ones, or there would be no change to notice: program 9 against 0, drum key 50
// against 36.
TEST_F(DeviceEditor, EveryKindOfEditMarksTheDeviceChanged)
{
    const std::vector<std::pair<const char*, std::function<void(T_MIDIOutDlg&)>>> edits = {
        {"channel", [](T_MIDIOutDlg& d) { d.ChannelMouseUp(true, 9); }},
        {"option", [](T_MIDIOutDlg& d) { d.SetFlagField(5, 2); }},
        {"symbol", [](T_MIDIOutDlg& d) { d.ImageListBox->ClickRow(3); }},
        {"colour", [](T_MIDIOutDlg& d) { d.ColorBttnClick(2); }},
        {"graph editor",
         [](T_MIDIOutDlg& d) {
             d.GraphEditor->SetChecked(false);
             d.GraphEditorChange();
         }},
        {"delete all messages", [](T_MIDIOutDlg& d) { d.DeleteAllSysexBttnClick(); }},
        {"controller type", [](T_MIDIOutDlg& d) { d.CtrlTypeClick(ctNoValue); }},
        {"program",
         [](T_MIDIOutDlg& d) {
             d.PrgChgScroller->SetValue(9);
             d.PrgChgScrollerMouseUp();
         }},
        {"drum key",
         [](T_MIDIOutDlg& d) {
             d.KeyNrScroller->SetValue(50);
             d.KeyNrScrollerMouseUp();
         }},
        {"sysex flag",
         [](T_MIDIOutDlg& d) {
             d.SysexFlagChecks[2]->SetChecked(true);
             d.SysexFlagClick(2);
         }},
        {"family move", [](T_MIDIOutDlg& d) { d.FamilyListBoxItemMoved(0, 1); }},
    };
    for (const auto& [what, edit] : edits) {
        // Every edit gets its own copy and dialog, because Changed stays set after the first edit
        // and would hide a later one that fails to set it.
        auto copy = Lib.FindOutDevice("General Midi")->CreateCopy();
        // The entries that delete messages or set a flag need a message to work on.
        copy->AddSysex("GM On", "F0 7E 7F 09 01 F7");
        T_MIDIOutDlg dlg(Rig.Engine.get());
        dlg.SetDevice(copy.get());
        // Must be false at this point, otherwise the check after the edit would prove nothing.
        ASSERT_FALSE(dlg.Model().Changed) << what;
        edit(dlg);
        EXPECT_TRUE(dlg.Model().Changed) << what;
    }
}

// The panels count from 0, so panel 9 is MIDI channel 10, the one channel in the default drum
// mask. A click there clears the only bit and leaves the mask at 0; panel and mask have to agree
// after each step.
TEST_F(DeviceEditor, ChannelPanelsShowAndToggleTheMasks)
{
    Copy->OutDev_DrumCh = DefaultDrumChannels;
    Dlg->SetDevice(Copy.get());
    EXPECT_TRUE(Dlg->DChannel[9]->On());
    EXPECT_FALSE(Dlg->DChannel[8]->On());
    Dlg->ChannelMouseUp(true, 9);
    EXPECT_EQ(Copy->OutDev_DrumCh, 0);
    EXPECT_FALSE(Dlg->DChannel[9]->On());
}

// On a General MIDI device the set "GM Drumset" may be neither renamed nor deleted: its edit is
// disabled and Delete ends in a message. "Room Kit" is free, and its deletion passes through the
// Confirm hook.
TEST_F(DeviceEditor, ProtectedNamesOnAGMDevice)
{
    Dlg->SetDevice(Copy.get());
    Dlg->SelectDrumSet(0); // "GM Drumset"
    EXPECT_FALSE(Dlg->DrumNameEdit->isEnabled());
    Messages.Answer(mrMsgOk);
    Dlg->DelDrumFamilyBttnClick();
    EXPECT_EQ(Messages.Texts, QStringList{dt::En(7791)});
    EXPECT_EQ(Dlg->Model().DrumSets.size(), 2u);
    Dlg->SelectDrumSet(1); // "Room Kit"
    EXPECT_TRUE(Dlg->DrumNameEdit->isEnabled());
    Dlg->DelDrumFamilyBttnClick();
    EXPECT_EQ(Dlg->Model().DrumSets.size(), 1u);
}

TEST_F(DeviceEditor, RenameFlowsTakeNameAndPictureFromTheNameDialog)
{
    // The third instrument family, so it is row 2 in the family list, with picture 3.
    Copy->AddFamily("Pads", 3, fkInstruments)->AddMember("Warm");
    Copy->AddSysex("GM Reset", "F0 7E 7F 09 01 F7");
    Copy->AddSysex("Init", "F0 43 F7");
    Dlg->SetDevice(Copy.get());
    struct TShown {
        QString Caption, Name;
        bool Symbols = false, CopyChoice = false;
        int SymbolRows = 0, SymbolRow = -1;
    } shown;
    int nextSymbol = -1;
    // Replaces the hook of the fixture. FormShow is called by hand because the dialog is never
    // really shown, and the fields are recorded before anything is changed, so shown holds what
    // the dialog offered.
    Dlg->RunNameDialog = [&](TInsNameDlg& d) {
        d.FormShow();
        shown = {d.windowTitle(),           d.NameEdit->text(),       !d.SymbolListBox->isHidden(),
                 !d.CopyChoice->isHidden(), d.SymbolListBox->count(), d.SymbolListBox->ItemIndex()};
        // Asks for null, not for empty: a null string keeps the offered name, while a string of
        // blanks is typed in, which the last part of this test needs.
        if (!NextName.isNull())
            d.NameEdit->setText(NextName);
        if (nextSymbol >= 0)
            d.SymbolListBox->ClickRow(nextSymbol);
        return true;
    };

    // A family: the Change button, a name in use made unique, a new picture.
    Dlg->FamilyListBox->ClickRow(2);
    ASSERT_EQ(Dlg->CurrentFamily()->FamName, "Pads");
    NextName = QStringLiteral("organ");
    nextSymbol = 7;
    // Reset so that only the rename below can set it.
    Dlg->Model().Changed = false;
    Dlg->ChangeFamilyBttn->click();
    EXPECT_EQ(shown.Caption, dt::En(7793));
    EXPECT_EQ(shown.Name, QStringLiteral("Pads"));
    EXPECT_TRUE(shown.Symbols);
    EXPECT_FALSE(shown.CopyChoice);
    EXPECT_EQ(shown.SymbolRows, FamilySymbolCount);
    EXPECT_EQ(shown.SymbolRow, 3);
    // "organ" is already taken by "Organ", as case does not count, so the new name gets a number.
    EXPECT_EQ(Dlg->CurrentFamily()->FamName, "organ-1");
    EXPECT_EQ(Dlg->CurrentFamily()->FamSymId, 7);
    EXPECT_EQ(Dlg->FamilyNameEdit->text(), QStringLiteral("organ-1"));
    EXPECT_TRUE(Dlg->Model().Changed);

    // A drum set by a double-click on its row: only its picture changes.
    Dlg->show();
    Dlg->ActivatePage(opDrums);
    QApplication::processEvents();
    QListWidget* sets = Dlg->DrumListBox;
    // Null, so the hook leaves "Room Kit" as it is. The unchanged name must not clash with itself
    // and come back with a number.
    NextName = QString();
    nextSymbol = 4;
    // The list's double-click on a row (the click selects it first).
    Dlg->DrumListBox->ClickRow(1);
    // Emits the list's own signal, so the connection to the handler is tested too.
    emit sets->itemDoubleClicked(sets->item(1));
    EXPECT_EQ(shown.SymbolRows, DrumSetSymbolCount);
    EXPECT_EQ(shown.SymbolRow, 1);
    EXPECT_EQ(Dlg->CurrentDrumSet()->FamName, "Room Kit");
    EXPECT_EQ(Dlg->CurrentDrumSet()->FamSymId, 4);

    // A message: no pictures; the row shows the new name and stays selected.
    Dlg->SysexListBox->ClickRow(1);
    NextName = QStringLiteral("Setup");
    nextSymbol = -1;
    Dlg->ChangeSysexBttn->click();
    EXPECT_FALSE(shown.Symbols);
    EXPECT_EQ(Dlg->CurrentSysex()->SysexName, "Setup");
    EXPECT_EQ(Dlg->SysexListBox->ItemIndex(), 1);
    EXPECT_EQ(Dlg->SysexListBox->item(1)->text(), QStringLiteral("Setup"));
    EXPECT_EQ(Dlg->SysexEdit->text(), QStringLiteral("Setup"));

    // Refused: protected General MIDI names (the dialog never opens), and
    // blank names (nothing changes).
    shown = {};
    for (auto [row, click] :
         std::initializer_list<std::pair<int, std::function<void()>>>{{0,
                                                                       [&] {
                                                                           Dlg->FamilyListBox->ClickRow(0);
                                                                           Dlg->ChangeFamilyBttn->click();
                                                                       }},
                                                                      {0,
                                                                       [&] {
                                                                           Dlg->DrumListBox->ClickRow(0);
                                                                           Dlg->ChangeDrumFamilyBttn->click();
                                                                       }},
                                                                      {0, [&] {
                                                                           Dlg->SysexListBox->ClickRow(0);
                                                                           Dlg->SysexListBoxDblClick();
                                                                       }}}) {
        (void)row;
        // Queued before each click, since the click does not return until its message box is
        // closed.
        Messages.Answer(mrMsgOk);
        click();
    }
    // shown was emptied above and only the name dialog fills it, so an empty caption proves that
    // it never opened.
    EXPECT_TRUE(shown.Caption.isEmpty());
    EXPECT_EQ(Messages.Texts, QStringList(3, dt::En(7784)));
    EXPECT_EQ(Dlg->Model().DrumSets[0]->FamName, "GM Drumset");

    Messages.Texts.clear();
    NextName = QStringLiteral("  ");
    // A picture is picked along with the blank name. Refusing the name must drop the picture too,
    // so FamSymId is expected to stay 7.
    nextSymbol = 2;
    Dlg->FamilyListBox->ClickRow(2);
    Messages.Answer(mrMsgOk);
    Dlg->ChangeFamilyBttn->click();
    Dlg->SysexListBox->ClickRow(1);
    Messages.Answer(mrMsgOk);
    Dlg->ChangeSysexBttn->click();
    EXPECT_EQ(Messages.Texts, QStringList(2, dt::En(7785)));
    EXPECT_EQ(Dlg->CurrentFamily()->FamName, "organ-1");
    EXPECT_EQ(Dlg->CurrentFamily()->FamSymId, 7);
    EXPECT_EQ(Dlg->CurrentSysex()->SysexName, "Setup");
}

// While typing, each edit writes straight into the model, so an empty name exists for a moment.
// When the edit is finished a blank name is refused with a message and the earlier one comes back,
// both in the model and in the edit.
TEST_F(DeviceEditor, NameEditsLeftBlankGiveTheNameBack)
{
    Copy->AddSysex("Init", "F0 43 F7");
    Dlg->SetDevice(Copy.get());
    Dlg->DrumListBox->ClickRow(1);       // "Room Kit" and its "Room Kick"
    Dlg->InstrumentListBox->ClickRow(1); // "Bright Piano": not a protected name
    struct TEdit {
        QLineEdit* Edit;
        // A function and not a stored value, because the name is read again at each stage.
        std::function<std::string()> Name;
    };
    for (const TEdit& e : {TEdit{Dlg->DrumNameEdit, [&] { return Dlg->CurrentDrumSet()->FamName; }},
                           TEdit{Dlg->DrumInstrNameEdit, [&] { return Dlg->CurrentDrum()->Name; }},
                           TEdit{Dlg->InstrNameEdit, [&] { return Dlg->CurrentInstrument()->Name; }},
                           TEdit{Dlg->SysexEdit, [&] { return Dlg->CurrentSysex()->SysexName; }}}) {
        const std::string before = e.Name();
        e.Edit->setFocus();
        e.Edit->selectAll();
        // A real key press goes the way of user input; setText would not emit textEdited.
        QTest::keyClick(e.Edit, Qt::Key_Delete);
        EXPECT_EQ(e.Name(), ""); // the live rename follows the edit
        Messages.Answer(mrMsgOk);
        emit e.Edit->editingFinished();
        EXPECT_EQ(e.Name(), before);
        EXPECT_EQ(e.Edit->text().toStdString(), before);
    }
    EXPECT_EQ(Messages.Texts, QStringList(4, dt::En(7785)));
}

// For RPN and NRPN the page shows a pair of numbers with labels to match, and for a single
// controller just one scroller. Both directions are checked, so that neither set of controls is
// left visible with the other.
TEST_F(DeviceEditor, ControllerPageNamesTheBankSelectPairOfRpnAndNrpnBanks)
{
    auto* bank = static_cast<TController*>(Copy->FindItemByName(fkControllers, "Bank Select"));
    ASSERT_NE(bank, nullptr);
    for (auto [type, msb, lsb] :
         {std::tuple{ctRpn, "RPN MSB", "RPN LSB"}, std::tuple{ctNrpn, "NRPN MSB", "NRPN LSB"}}) {
        bank->CtrlType = type;
        T_MIDIOutDlg dlg(Rig.Engine.get());
        dlg.SetDevice(Copy.get());
        dlg.ActivatePage(opControllers);
        EXPECT_EQ(dlg.CtrlMSBLabel->text(), QLatin1String(msb));
        EXPECT_EQ(dlg.CtrlLSBLabel->text(), QLatin1String(lsb));
        // isHidden is used because the dialog is not on screen: isVisible would be false for every
        // child here.
        EXPECT_FALSE(dlg.CtrlNrMSB->isHidden());
        EXPECT_FALSE(dlg.CtrlLSBLabel->isHidden());
        EXPECT_TRUE(dlg.OneCtrlScroller->isHidden());
    }
    bank->CtrlType = ctSingle;
    Dlg->SetDevice(Copy.get());
    Dlg->ActivatePage(opControllers);
    EXPECT_TRUE(Dlg->CtrlNrMSB->isHidden());
    EXPECT_TRUE(Dlg->CtrlMSBLabel->isHidden());
    EXPECT_FALSE(Dlg->OneCtrlScroller->isHidden());
}

// Every message the loopback port took since the last look, as bytes.
std::vector<std::vector<uint8_t>> SentBytes(TEngineRig& rig)
{
    rig.Sync();
    std::vector<std::vector<uint8_t>> r;
    for (const auto& m : rig.Ports->TakeSent())
        r.push_back(m.Bytes);
    return r;
}

// The expected bytes are for channel 10: 0xB9 sets controllers 0 and 32 (bank MSB and LSB), 0xC9
// the program and 0x99 starts the note. Bank 130 is 1 * 128 + 2, which gives 1 and 2. Program 8
// and key 35 are those of "Room Kick". The order matters, as the note must sound with the new kit.
TEST_F(DeviceEditor, DrumAuditionSelectsTheKitOfItsSetOnTheDrumChannelFirst)
{
    Copy->OutDev_DrumCh = DefaultDrumChannels; // channel 10
    // Bank numbers are part of the expected messages, so the device must have this flag set.
    Copy->OutDev_Flag |= odfBankSelect;
    Copy->FindFamily("Room Kit", fkDrumSet)->SetFirstBank(130); // MSB 1, LSB 2
    Dlg->SetDevice(Copy.get());
    EXPECT_TRUE(SentBytes(Rig).empty()); // showing the editor sounds nothing

    // Clicking a set auditions its first drum with the set's kit.
    Dlg->DrumListBox->ClickRow(1);
    EXPECT_EQ(SentBytes(Rig),
              (std::vector<std::vector<uint8_t>>{{0xB9, 0, 1}, {0xB9, 32, 2}, {0xC9, 8}, {0x99, 35, 64}}));
    // So does a drum of the other set: its kit is chosen again first.
    Dlg->DrumListBox->ClickRow(0);
    // Choosing the set sounds a drum as well. Its messages are thrown away here, so the next look
    // shows just the click on key 37.
    SentBytes(Rig);
    Dlg->DrumInstrumentListBox->ClickRow(37);
    EXPECT_EQ(SentBytes(Rig),
              (std::vector<std::vector<uint8_t>>{{0xB9, 0, 0}, {0xB9, 32, 0}, {0xC9, 0}, {0x99, 37, 64}}));

    // While a song plays the drum still sounds, but the song keeps its kit.
    auto song = std::make_shared<TPlaySchedule>();
    // An empty song of 64 quarter notes, 96 * 64 = 6144 ticks, long enough to be still playing
    // during the check. It has no events of its own that could mix with the audition.
    song->TicksPerQuarter = 96;
    song->PlayEnd = 96 * 64;
    Rig.Engine->EnginePreparePlayback(song);
    Rig.Engine->EngineStart();
    ASSERT_TRUE(Rig.Engine->EngineIsPlaying());
    // Drops whatever starting the song has sent.
    SentBytes(Rig);
    Dlg->DrumListBox->ClickRow(1);
    // Only the note: bank or program messages would change the kit on a channel that the song is
    // using.
    EXPECT_EQ(SentBytes(Rig), (std::vector<std::vector<uint8_t>>{{0x99, 35, 64}}));
    Rig.Engine->EngineStop();
}

TEST_F(DeviceEditor, ByteEditThenSendSendsTheNewBytes)
{
    Dlg->SetDevice(Copy.get());
    NextName = QStringLiteral("Reset");
    Dlg->InsSysexBttnClick();
    TSysex* msg = Dlg->CurrentSysex();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->SysexName, "Reset");
    // A new message starts with its two frame bytes, F0 and F7.
    EXPECT_EQ(msg->Infos.Count(), 2);
    NextName = QStringLiteral("Level");
    Dlg->InsHexMdgClick();
    // The new byte goes between the frame bytes and becomes the current one, at position 1.
    // Storing 43 there gives F0 43 F7; the next insert lands behind it at position 2, and storing
    // 10 gives F0 43 10 F7.
    EXPECT_EQ(Dlg->CurrentSysexByte(), 1);
    Dlg->SysexScroller->SetValue(0x43);
    Dlg->StoreSysexByte();
    Dlg->InsHexMdgClick();
    Dlg->SysexScroller->SetValue(0x10);
    Dlg->StoreSysexByte();
    EXPECT_EQ(msg->SysexData, "F0 43 10 F7");

    // A click on the first row selects 43, on the last row 10.
    Dlg->SysexInfoBox->ClickRow(0);
    // F0 and F7 cannot be selected for editing. A click on either goes to the nearest byte between
    // them: row 0 to position 1, row 3 to position 2.
    EXPECT_EQ(Dlg->CurrentSysexByte(), 1);
    Dlg->SysexInfoBox->ClickRow(3);
    EXPECT_EQ(Dlg->CurrentSysexByte(), 2);

    // Dragging onto F7 is refused, with one message at mouse-up.
    EXPECT_FALSE(Dlg->SysexInfoBoxItemMoved(2, 3));
    Messages.Answer(mrMsgOk);
    Dlg->SysexInfoBoxMouseUp();
    // The second release has no refused drag behind it. It must stay silent, which shows that the
    // first one cleared the note of the refusal.
    Dlg->SysexInfoBoxMouseUp();
    EXPECT_EQ(Messages.Texts, QStringList{dt::En(7790)});

    // Empties the port, so the count of 1 below covers the send button alone.
    Rig.Ports->TakeSent();
    Dlg->SendSysexBtnClick();
    Rig.Sync();
    const auto sent = Rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Port, Copy->DevPort);
    EXPECT_EQ(sent[0].Bytes, (std::vector<uint8_t>{0xF0, 0x43, 0x10, 0xF7}));
}

// A drag from row 0 to row 3 carries A past B, C and D. The rows and the members of the family
// must be moved alike, or a selected row would edit a different message from the one it shows. The
// selection travels with the dragged row to 3.
TEST_F(DeviceEditor, DraggingStepsKeepListAndFamilyInOneOrder)
{
    for (const char* name : {"A", "B", "C", "D"})
        Copy->AddSysex(name, "F0 F7");
    Dlg->SetDevice(Copy.get());
    Dlg->ActivatePage(opSysex);
    Dlg->resize(Dlg->size());
    Dlg->SysexListBox->SetItemIndex(0);
    Dlg->SysexListBox->DragTo(Dlg->SysexListBox->visualItemRect(Dlg->SysexListBox->item(3)).center());
    std::vector<std::string> order;
    for (const auto& m : Dlg->Model().SysexFamily()->Members)
        order.push_back(m->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "D", "A"}));
    EXPECT_EQ(Dlg->SysexListBox->ItemIndex(), 3);
    EXPECT_TRUE(Dlg->Model().Changed);
}

TEST_F(DeviceEditor, DeviceExportReadsBack)
{
    Dlg->SetDevice(Copy.get());
    const std::string base = "/tmp/mv-devui-export";
    // Removes the result of an earlier run, which could otherwise be read back in place of a new
    // export.
    std::filesystem::remove(base + ".Dev");
    Dlg->ChooseFile = [&](bool save, const QString& ext) {
        EXPECT_TRUE(save);
        EXPECT_EQ(ext, QStringLiteral("dev"));
        // The chosen name has no extension; the editor adds ".Dev" itself, so the file is read
        // back under that name.
        return QString::fromStdString(base);
    };
    Dlg->SaveDeviceClick();
    auto back = ReadDeviceFileBytes(ReadWholeFile(base + ".Dev"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DevName, Copy->DevName);
    EXPECT_EQ(back->Families.Count(), Copy->Families.Count());
    EXPECT_NE(back->FindFamily("GM Drumset", fkDrumSet), nullptr);
}

TEST_F(DeviceEditor, OkStoresTheFamiliesByKind)
{
    Dlg->SetDevice(Copy.get());
    // Piano and Organ change places in the list of the editor. The device receives the new order
    // with OK.
    Dlg->FamilyListBoxItemMoved(0, 1);
    Dlg->OKBtnClick();
    std::vector<std::string> names;
    for (const auto& f : Copy->Families)
        names.push_back(f->FamName);
    EXPECT_EQ(names.front(), "Organ");
    // The device was built with its controller family first. After OK the families are grouped by
    // kind: the two instrument families at 0 and 1, drum sets from 2, and the messages last.
    EXPECT_EQ(Copy->Families[0]->FamType, fkInstruments);
    EXPECT_EQ(Copy->Families[2]->FamType, fkDrumSet);
    EXPECT_EQ(Copy->Families.Last()->FamType, fkSysex);
}

} // namespace

} // namespace midi_out_test
