// The MIDI-out settings dialog, the device wizard and the device editor on
// the engine's loopback ports.
#include "DeviceUiFixtures.h"
#include "DeviceUiTestUtil.h"
#include "engine/EngineTestRig.h"

#include "base/FileIO.h"
#include "base/SettingIds.h"
#include "devices/DeviceLibraryEdits.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "controls/C2_CaptionControls.h"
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
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Answers the next message box with result and keeps its text.
struct TMessageCatcher {
    QStringList Texts;
    void Answer(int result)
    {
        QTimer::singleShot(0, [this, result] {
            if (CurrentMessageDlg) {
                Texts << CurrentMessageDlg->Text1->text();
                CurrentMessageDlg->done(result);
            }
        });
    }
};

class MidiOut : public ::testing::Test {
protected:
    dt::TTestSettings Settings;
    dt::TProgramObjects Objects{dt::BuildDialogLibrary()};
    TEngineRig Rig;
    TInstrLib& Lib = *DeviceLibrary();
    TMessageCatcher Messages;
};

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
    EXPECT_EQ(dlg.PortBox->ItemIndex(), 1);
    ASSERT_EQ(Messages.Texts.size(), 1);
    EXPECT_EQ(Messages.Texts[0], QStringLiteral("Change the output port of the device \"Sampler\"?"));
    Messages.Answer(mrMsgOk);
    dlg.PortBox->ClickRow(0);
    EXPECT_EQ(dlg.SelectedDevice()->DevPort, 0);
    EXPECT_EQ(dlg.SelectedDevice()->DevSzPName, "Out 0");
    EXPECT_FALSE(dt::SaveGallery(&dlg, "midi_out_settings").isEmpty());
}

TEST_F(MidiOut, MainDeviceIsRefusedBeforeTheQuestionAndTheLimitIsKept)
{
    TMIDIOutChangeDlg dlg(Rig.Engine.get());
    dlg.Setup(&Lib, true);
    const int count = Lib.Devices.Count();
    Messages.Answer(mrMsgOk);
    dlg.DeleteDeviceBttnClick();
    EXPECT_EQ(Messages.Texts, QStringList{dt::En(12810)});
    EXPECT_EQ(Lib.Devices.Count(), count);

    while (CanAddOutDevice(Lib))
        ::AddOutDevice(Lib, CreateNewOutDevice({}));
    bool wizardShown = false;
    dlg.RunWizard = [&](TDeviceWizDlg&) { wizardShown = true; return int(DevDlg::mrCancel); };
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
    dlg.RunWizard = [](TDeviceWizDlg& w) {
        w.DeviceKind = wdkGeneralMidi;
        w.ResultName = QStringLiteral("sampler");
        w.SymbolIndex = 4;
        w.MidiOutPortCombo->setCurrentIndex(1);
        return int(DevDlg::mrOk);
    };
    Lib.Modified = false;
    dlg.NewDeviceBttnClick();
    TOutDevice* added = Lib.FindOutDevice("sampler-1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->DevType, dtGeneralMidi);
    EXPECT_EQ(added->OutDev_SyId, 4);
    EXPECT_EQ(added->DevPort, 1);
    EXPECT_EQ(added->DevSzPName, "Out 1");
    EXPECT_TRUE(Lib.Modified);
    EXPECT_EQ(dlg.SelectedDevice(), added);

    const std::string path = "/tmp/mv-devui-damaged.dev";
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
    EXPECT_EQ(Lib.Devices.Count(), count);
    ASSERT_EQ(Messages.Texts.size(), 1);
    EXPECT_TRUE(Messages.Texts[0].startsWith(QString::fromStdString(path))) << Messages.Texts[0].toStdString();
    UninstallEngineHooks();
}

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
    EXPECT_EQ(Lib.Devices.OutDevice(index), kept);
    EXPECT_EQ(kept->DevName, "Studio GM");
}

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
    TEngineRig rig(0, 0);
    InstallEngineHooks(*rig.Engine);
    TDeviceWizDlg wiz(rig.Engine.get());
    EXPECT_EQ(wiz.TestPort, -1);
    wiz.ChooseDeviceFile = [](QWidget*) { return QStringLiteral("/tmp/x.dev"); };
    wiz.DeviceKind = wdkFile;
    wiz.NextButtonClick();
    EXPECT_EQ(wiz.Step(), wsPort);
    EXPECT_EQ(wiz.ResultName, QStringLiteral("/tmp/x.dev"));
    wiz.TestPianoMouseDown(40);
    wiz.TestPianoMouseUp();
    EXPECT_EQ(rig.Ports->SentCount(), 0u);
    dt::SaveGallery(&wiz, "device_wizard_port");
    UninstallEngineHooks();
}

// ---------------------------------------------------------------- editor

class DeviceEditor : public MidiOut {
protected:
    void SetUp() override
    {
        InstallEngineHooks(*Rig.Engine);
        Copy = Lib.FindOutDevice("General Midi")->CreateCopy();
        Dlg = std::make_unique<T_MIDIOutDlg>(Rig.Engine.get());
        Dlg->RunNameDialog = [this](TInsNameDlg& d) {
            if (!NextName.isEmpty())
                d.NameEdit->setText(NextName);
            return true;
        };
        Dlg->Confirm = [](const QString&) { return true; };
    }
    void TearDown() override
    {
        Dlg.reset();
        UninstallEngineHooks();
    }
    std::unique_ptr<TOutDevice> Copy;
    std::unique_ptr<T_MIDIOutDlg> Dlg;
    QString NextName;
};

TEST_F(DeviceEditor, StoredPageOutsideTheTabsOpensTheFirstAndEveryPageRenders)
{
    ProgramSettings->SetInteger(Setting::DeviceEditorPage.Id, 9);
    Dlg->SetDevice(Copy.get());
    EXPECT_EQ(Dlg->OutPages->Active(), opSettings);
    EXPECT_FALSE(Dlg->Model().Changed);
    // Drum sets are complete while the editor is open.
    EXPECT_EQ(Dlg->Model().DrumSets[0]->Count(), 128);
    EXPECT_EQ(Dlg->DrumInstrumentListBox->ItemIndex(), 36);
    const char* names[] = {"device_editor_settings", "device_editor_instruments", "device_editor_drums",
                           "device_editor_controllers", "device_editor_sysex"};
    for (int page = 0; page < opCount; ++page) {
        Dlg->ActivatePage(page);
        EXPECT_FALSE(dt::SaveGallery(Dlg.get(), names[page]).isEmpty());
    }
    Dlg->done(DevDlg::mrCancel);
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::DeviceEditorPage.Id, 0), opSysex);
}

TEST_F(DeviceEditor, EveryKindOfEditMarksTheDeviceChanged)
{
    const std::vector<std::pair<const char*, std::function<void(T_MIDIOutDlg&)>>> edits = {
        {"channel", [](T_MIDIOutDlg& d) { d.ChannelMouseUp(true, 9); }},
        {"option", [](T_MIDIOutDlg& d) { d.SetFlagField(5, 2); }},
        {"symbol", [](T_MIDIOutDlg& d) { d.ImageListBox->ClickRow(3); }},
        {"colour", [](T_MIDIOutDlg& d) { d.ColorBttnClick(2); }},
        {"graph editor", [](T_MIDIOutDlg& d) { d.GraphEditor->SetChecked(false); d.GraphEditorChange(); }},
        {"delete all messages", [](T_MIDIOutDlg& d) { d.DeleteAllSysexBttnClick(); }},
        {"controller type", [](T_MIDIOutDlg& d) { d.CtrlTypeClick(ctNoValue); }},
        {"program", [](T_MIDIOutDlg& d) { d.PrgChgScroller->SetValue(9); d.PrgChgScrollerMouseUp(); }},
        {"drum key", [](T_MIDIOutDlg& d) { d.KeyNrScroller->SetValue(50); d.KeyNrScrollerMouseUp(); }},
        {"sysex flag", [](T_MIDIOutDlg& d) { d.SysexFlagChecks[2]->SetChecked(true); d.SysexFlagClick(2); }},
        {"family move", [](T_MIDIOutDlg& d) { d.FamilyListBoxItemMoved(0, 1); }},
    };
    for (const auto& [what, edit] : edits) {
        auto copy = Lib.FindOutDevice("General Midi")->CreateCopy();
        copy->AddSysex("GM On", "F0 7E 7F 09 01 F7");
        T_MIDIOutDlg dlg(Rig.Engine.get());
        dlg.SetDevice(copy.get());
        ASSERT_FALSE(dlg.Model().Changed) << what;
        edit(dlg);
        EXPECT_TRUE(dlg.Model().Changed) << what;
    }
}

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

TEST_F(DeviceEditor, ByteEditThenSendSendsTheNewBytes)
{
    Dlg->SetDevice(Copy.get());
    NextName = QStringLiteral("Reset");
    Dlg->InsSysexBttnClick();
    TSysex* msg = Dlg->CurrentSysex();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->SysexName, "Reset");
    EXPECT_EQ(msg->Infos.Count(), 2);
    NextName = QStringLiteral("Level");
    Dlg->InsHexMdgClick();
    EXPECT_EQ(Dlg->CurrentSysexByte(), 1);
    Dlg->SysexScroller->SetValue(0x43);
    Dlg->StoreSysexByte();
    Dlg->InsHexMdgClick();
    Dlg->SysexScroller->SetValue(0x10);
    Dlg->StoreSysexByte();
    EXPECT_EQ(msg->SysexData, "F0 43 10 F7");

    // A click on the first row selects 43, on the last row 10.
    Dlg->SysexInfoBox->ClickRow(0);
    EXPECT_EQ(Dlg->CurrentSysexByte(), 1);
    Dlg->SysexInfoBox->ClickRow(3);
    EXPECT_EQ(Dlg->CurrentSysexByte(), 2);

    // Dragging onto F7 is refused, with one message at mouse-up.
    EXPECT_FALSE(Dlg->SysexInfoBoxItemMoved(2, 3));
    Messages.Answer(mrMsgOk);
    Dlg->SysexInfoBoxMouseUp();
    Dlg->SysexInfoBoxMouseUp();
    EXPECT_EQ(Messages.Texts, QStringList{dt::En(7790)});

    Rig.Ports->TakeSent();
    Dlg->SendSysexBtnClick();
    Rig.Sync();
    const auto sent = Rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Port, Copy->DevPort);
    EXPECT_EQ(sent[0].Bytes, (std::vector<uint8_t>{0xF0, 0x43, 0x10, 0xF7}));
}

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
    std::filesystem::remove(base + ".Dev");
    Dlg->ChooseFile = [&](bool save, const QString& ext) {
        EXPECT_TRUE(save);
        EXPECT_EQ(ext, QStringLiteral("dev"));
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
    Dlg->FamilyListBoxItemMoved(0, 1);
    Dlg->OKBtnClick();
    std::vector<std::string> names;
    for (const auto& f : Copy->Families)
        names.push_back(f->FamName);
    EXPECT_EQ(names.front(), "Organ");
    EXPECT_EQ(Copy->Families[0]->FamType, fkInstruments);
    EXPECT_EQ(Copy->Families[2]->FamType, fkDrumSet);
    EXPECT_EQ(Copy->Families.Last()->FamType, fkSysex);
}

} // namespace
