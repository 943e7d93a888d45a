// Library loading, default libraries, port binding and device messages
// against loopback ports.

#include <gtest/gtest.h>

#include "base/FileUtils.h"

#include <cstdio>
#include <filesystem>

#include "EngineTestRig.h"
#include "base/FileFields.h"
#include "base/FileIO.h"
#include "devices/GeneralMidiDevice.h"
#include "engine/EngineBinding.h"
#include "engine/TMidiPorts.h"

namespace engine_binding_test {

namespace {

// The tests build default instrument libraries from made-up port lists, save them to disk and load
// them again, and check how devices find their ports by name or number. Others hand such a library
// to an engine on loopback ports and read back the bytes that device selection, mode sysex, start
// and exit send. Building a library also changes the global current device names, so the fixture
// restores those around each test and gives the tests a scratch folder that it deletes afterwards.
// Messages taken from the loopback ports are removed there, so each check sees only what was sent
// since the previous take.
class Binding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Building a library can change these globals: the FM synthesizer test ends with "General
        // Midi3" as output. Without the reset a test would depend on which one ran before it.
        OutputDeviceName = DefaultOutputDeviceName;
        InputDeviceName = DefaultInputDeviceName;
        // The process id keeps test programs that run at the same time out of each other's folder.
        Dir = std::filesystem::temp_directory_path() / ("mv_engine_binding_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override
    {
        OutputDeviceName = DefaultOutputDeviceName;
        InputDeviceName = DefaultInputDeviceName;
        // With an error code remove_all reports a failure instead of throwing, so a leftover file
        // cannot make TearDown fail.
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    // The trailing slash is part of the contract here: tests append a bare file name, and LibName
    // is compared with exactly this joined text.
    std::string Folder() const { return Dir.string() + "/"; }

    // Names follow the index, so "Out 2" is always output 2 and a test can tell from a name which
    // port was meant. The default fmPort of -1 equals no index and leaves all outputs plain MIDI
    // ports. Another prefix imitates a machine whose outputs have different names, while the
    // inputs stay "In n".
    static TSystemPorts Ports(int outputs, int inputs, int fmPort = -1, const std::string& prefix = "Out ")
    {
        TSystemPorts p;
        for (int i = 0; i < outputs; ++i)
            p.Outputs.push_back({prefix + std::to_string(i), i == fmPort ? PT_FMSynth : PT_MidiPort});
        for (int i = 0; i < inputs; ++i) p.Inputs.push_back({"In " + std::to_string(i), PT_MidiPort});
        return p;
    }

    std::filesystem::path Dir;
};

// Drains the loopback ports and keeps only the bytes, so a second call returns just what was sent
// after the first.
std::vector<std::vector<uint8_t>> SentBytes(TLoopbackBackend& ports)
{
    std::vector<std::vector<uint8_t>> r;
    for (auto& m : ports.TakeSent()) r.push_back(m.Bytes);
    return r;
}

}  // namespace

TEST_F(Binding, DefaultLibraryHasOneDeviceOnEachOf31Ports)
{
    // Forty outputs are offered but only 31 get a device. Entry 0 is the input device, which
    // shifts the rest by one: entry 31 sits on port 30 and is named "Out 30".
    auto lib = BuildDefaultLibrary(Folder(), "FirstLibrary.lbr", Ports(40, 1), nullptr);
    ASSERT_EQ(lib->Devices.Count(), 32);   // the input device and 31 outputs
    EXPECT_EQ(lib->LibName, Folder() + "FirstLibrary.lbr");
    for (int i = 1; i < 32; ++i) {
        const TDevice* d = lib->Devices.Items(i);
        EXPECT_EQ(d->DevPort, i - 1);
        EXPECT_EQ(d->DevSzPName, "Out " + std::to_string(i - 1));
    }
    // The first device carries no number and the next one is 2, so the device on port n is
    // "General Midi" followed by n + 1, except on port 0.
    EXPECT_EQ(lib->Devices.Items(1)->DevName, "General Midi");
    EXPECT_EQ(lib->Devices.Items(2)->DevName, "General Midi2");
    EXPECT_EQ(OutputDeviceName, "General Midi");
    EXPECT_EQ(lib->DataVersion, 3);
}

TEST_F(Binding, DefaultLibraryPrefersTheFirstFMSynthesizer)
{
    // The third argument makes output 2 the FM synthesizer. Its device is the third one, so
    // "General Midi3" becomes current instead of the first device.
    auto lib = BuildDefaultLibrary(Folder(), "FirstLibrary.lbr", Ports(4, 1, 2), nullptr);
    EXPECT_EQ(OutputDeviceName, "General Midi3");
    EXPECT_EQ(lib->FindOutDevice(OutputDeviceName)->DevPort, 2);
}

TEST_F(Binding, GMOnlyLibraryAndFallbackForAMissingFile)
{
    auto gm = BuildGMOnlyLibrary(Folder(), "FirstLibrary.lbr");
    EXPECT_EQ(gm->Devices.Count(), 2);
    // With no ports at all the result has the same two entries as the GM-only library. Three
    // outputs give four entries, since the input device is there even though no input port is
    // listed.
    EXPECT_EQ(CreateDefaultLibrary(Folder(), "FirstLibrary.lbr", Ports(0, 0), nullptr)->Devices.Count(), 2);
    EXPECT_EQ(CreateDefaultLibrary(Folder(), "FirstLibrary.lbr", Ports(3, 0), nullptr)->Devices.Count(), 4);
    // A missing file does not count as a refusal. The caller gets a default library for the given
    // ports, here the input device and one output.
    auto load = LoadInstrumentLibrary(Folder(), Folder() + "missing.lbr", Ports(1, 1), nullptr);
    EXPECT_FALSE(load.Refused);
    EXPECT_EQ(load.Library->Devices.Count(), 2);
    EXPECT_EQ(load.Library->DataVersion, 3);
}

TEST_F(Binding, SavedLibraryReloadsByPortNameAndUnknownNamesBindToPort0)
{
    auto lib = BuildDefaultLibrary(Folder(), "a.lbr", Ports(3, 1), nullptr);
    std::string path = Folder() + "a.lbr";
    SaveInstrumentLibrary(path, 4, *lib);
    EXPECT_FALSE(lib->Modified);

    // Same names in another order: each device finds its port again.
    TSystemPorts moved;
    // "Out 0" moves to index 1 and "Out 2" to index 0. "General Midi", saved on "Out 0", must
    // therefore come back on port 1, and "General Midi3" on port 0.
    moved.Outputs = {{"Out 2", 1}, {"Out 0", 1}, {"Out 1", 1}};
    moved.Inputs = {{"In 0", 1}};
    auto back = LoadInstrumentLibrary(Folder(), path, moved, nullptr);
    ASSERT_TRUE(back.Library);
    EXPECT_EQ(back.Library->LibName, path);
    EXPECT_EQ(back.Library->FindOutDevice("General Midi")->DevPort, 1);
    EXPECT_EQ(back.Library->FindOutDevice("General Midi3")->DevPort, 0);

    // Another machine: every device on port 0, stored names kept.
    auto other = LoadInstrumentLibrary(Folder(), path, Ports(3, 1, -1, "Synth "), nullptr);
    // Starts at 1 to skip the input device. The unmatched name must survive next to port 0,
    // because it is the only record of which port the device was set up for.
    for (int i = 1; i < other.Library->Devices.Count(); ++i) {
        EXPECT_EQ(other.Library->Devices.Items(i)->DevPort, 0);
        EXPECT_EQ(other.Library->Devices.Items(i)->DevSzPName, "Out " + std::to_string(i - 1));
    }
}

TEST_F(Binding, TextLibraryIsRecognisedByItsFirst13Characters)
{
    auto lib = BuildDefaultLibrary(Folder(), "t.lbr", Ports(2, 1), nullptr);
    std::string path = Folder() + "t.lbr";
    SaveInstrumentLibrary(path, 5, *lib);
    // The load call is the same as for the library saved with 4 and names no format, so the loader
    // has to tell the kind of file from its contents.
    auto back = LoadInstrumentLibrary(Folder(), path, Ports(2, 1), nullptr);
    EXPECT_EQ(back.Library->Devices.Count(), 3);
    EXPECT_EQ(back.Library->DataVersion, 3);
}

TEST_F(Binding, PortBindingInBothDirections)
{
    TSystemPorts p = Ports(3, 8);
    TOutDevice out("Dev", true, dtGeneralMidi, 0);
    // FillPortName goes from number to name and ResolvePortNumber from name to number. Each
    // changes only its own side of the pair.
    out.DevPort = 2;
    FillPortName(out, p);
    EXPECT_EQ(out.DevSzPName, "Out 2");
    out.DevPort = 5;   // beyond the ports: the name stays
    FillPortName(out, p);
    EXPECT_EQ(out.DevSzPName, "Out 2");
    out.DevSzPName = "Out 1";
    ResolvePortNumber(out, p);
    EXPECT_EQ(out.DevPort, 1);
    // The port was 1 from the previous step, so the 0 shows that an unknown name resets the number
    // and does not leave the old one in place.
    out.DevSzPName = "nowhere";
    ResolvePortNumber(out, p);
    EXPECT_EQ(out.DevPort, 0);

    TInDevice in("Midi In");
    in.DevSzPName = "In 7";   // only the first 6 inputs count
    ResolvePortNumber(in, p);
    EXPECT_EQ(in.DevPort, 0);
    // Index 5 is the last input that counts. "In 7" is in the list of eight as well, yet it was
    // treated like an unknown name.
    in.DevSzPName = "In 5";
    ResolvePortNumber(in, p);
    EXPECT_EQ(in.DevPort, 5);
}

TEST_F(Binding, ReopenOpensTheDevicesPortsAndTheExtraPort)
{
    TEngineRig rig(8, 2);
    // The rig opens its ports when it is built. They are closed first so that the open ports seen
    // below are the work of ReopenMidiPorts alone.
    rig.Engine->EngineCloseAllPorts();
    auto lib = BuildDefaultLibrary(Folder(), "r.lbr", SystemPorts(*rig.Engine), rig.Engine.get());
    // Keep two devices only: ports 0 and 1.
    while (lib->Devices.Count() > 3) lib->Devices.Extract(lib->Devices.Count() - 1);
    // The device sits on port 1 and the instrument uses channel 4, so a note-on that arrives as
    // 0x90 has to leave port 1 as 0x94.
    auto thru = TThruInstr::CreateWith(TInstrDef("General Midi2", "Piano", "acoustic Grand Piano"), 4, 0);
    thru->ThruOn = true;
    ReopenMidiPorts(*rig.Engine, *lib, thru.get(), true, 5);
    // Ports 0 and 1 belong to the two devices that were kept, and port 5 is the extra one passed
    // in. The other five must stay closed.
    for (int p = 0; p < 8; ++p) EXPECT_EQ(rig.Ports->IsOutputOpen(p), p == 0 || p == 1 || p == 5) << p;
    EXPECT_TRUE(rig.Ports->IsInputOpen(0));
    // Thru goes to the port of the thru instrument's device.
    rig.Ports->Inject(0, {0x90, 60, 100});
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Port, 1);
    EXPECT_EQ(sent[0].Bytes, (std::vector<uint8_t>{0x94, 60, 100}));
}

TEST_F(Binding, ModeSysexGoesToTheCurrentOutputDevice)
{
    TEngineRig rig(2, 1);
    auto lib = BuildDefaultLibrary(Folder(), "m.lbr", SystemPorts(*rig.Engine), nullptr);
    TOutDevice* second = lib->FindOutDevice("General Midi2");
    ASSERT_TRUE(second);
    // Both devices get a flagged message. If only the current one had it, sending to every device
    // would go unnoticed.
    for (TOutDevice* d : {lib->FindOutDevice("General Midi"), second}) {
        TInstrFamily* fam = d->GetFamilyOfKind(0, fkSysex);
        ASSERT_TRUE(fam);
        auto* msg = dynamic_cast<TSysex*>(fam->Members.Items(0));
        ASSERT_TRUE(msg);
        msg->SysexFlag = sfBeforePlay;
    }
    // Mode 2 finds messages flagged sfBeforePlay, while modes 0 and 3 find none in this library.
    // The current device is "General Midi", set when the library was built, which explains port 0
    // below.
    EXPECT_TRUE(HasModeSysex(*lib, 2));
    EXPECT_FALSE(HasModeSysex(*lib, 0));
    SendModeSysex(*rig.Engine, *lib, 2);
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);   // only the current device, on its port
    EXPECT_EQ(sent[0].Port, 0);
    EXPECT_EQ(sent[0].Bytes.front(), 0xF0);
    EXPECT_EQ(sent[0].Bytes.back(), 0xF7);
    SendModeSysex(*rig.Engine, *lib, 3);
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
}

TEST_F(Binding, InstrumentSelectAndAllNotesOff)
{
    TEngineRig rig(2, 1);
    auto lib = BuildDefaultLibrary(Folder(), "i.lbr", SystemPorts(*rig.Engine), nullptr);
    TOutDevice* dev = lib->FindOutDevice("General Midi2");
    ASSERT_TRUE(dev);
    TInstrFamily* fam = dev->GetFamilyOfKind(0, fkInstruments);
    ASSERT_TRUE(fam);
    auto* ins = fam->Instrument(1);
    ASSERT_TRUE(ins);
    // The cast is needed because ~ works on an int, which is wider than the flag field. With the
    // flag cleared, only the program change on channel 3 goes out.
    dev->OutDev_Flag &= uint16_t(~odfBankSelect);
    SendInstrumentSelect(*rig.Engine, *dev, *fam, *ins, 3);
    EXPECT_EQ(SentBytes(*rig.Ports), (std::vector<std::vector<uint8_t>>{{0xC3, ins->PatchNr}}));
    dev->OutDev_Flag |= odfBankSelect;
    // Bank 261 is split into 7-bit halves: controller 0 gets 261 / 128 = 2 and controller 32 gets
    // the remainder 5. Both must come before the program change, since a MIDI device applies a new
    // bank only at the next one.
    ins->BankNr = 2 * 128 + 5;
    SendInstrumentSelect(*rig.Engine, *dev, *fam, *ins, 3);
    EXPECT_EQ(SentBytes(*rig.Ports),
              (std::vector<std::vector<uint8_t>>{{0xB3, 0, 2}, {0xB3, 32, 5}, {0xC3, ins->PatchNr}}));
    SendAllNotesOffAllOutputs(*rig.Engine);
    // Two open ports, sixteen channels and two messages per channel make 64. The earlier messages
    // were already taken by SentBytes.
    EXPECT_EQ(rig.Ports->TakeSent().size(), 2u * 16 * 2);
}

TEST_F(Binding, MetronomeResolvesToItsDrum)
{
    auto lib = BuildDefaultLibrary(Folder(), "x.lbr", Ports(2, 1), nullptr);
    auto m = TMetronome::CreateDefault();
    // The sound is named by device, family and instrument. "General Midi2" gives port 1, "Side
    // Stick" gives key 37, and channel 9 is the General MIDI drum channel counted from 0.
    m->Sound = TInstrDef("General Midi2", "GM Drumset", "Side Stick");
    TMetronomeSetup s = ResolveMetronome(*lib, *m);
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(s.Port, 1);
    EXPECT_EQ(s.Key, 37);
    EXPECT_EQ(s.Channel, 9);
    // An unknown device makes the setup invalid; it is not moved to another port.
    m->Sound.DeviceName = "nothing";
    EXPECT_FALSE(ResolveMetronome(*lib, *m).Valid);
}

TEST_F(Binding, StartAndExitSequencesSendTheModeMessagesAndLeavePortsAsExpected)
{
    TEngineRig rig(2, 1);
    rig.Engine->EngineCloseAllPorts();
    auto lib = BuildDefaultLibrary(Folder(), "s.lbr", SystemPorts(*rig.Engine), nullptr);
    TInstrFamily* fam = lib->FindOutDevice("General Midi")->GetFamilyOfKind(0, fkSysex);
    auto* msg = dynamic_cast<TSysex*>(fam->Members.Items(0));
    // One message carries both flags, so it must be sent exactly once by each sequence.
    msg->SysexFlag = sfAtStart | sfAtExit;
    TNotifyLog log;
    // The same log serves as notifier and as input receiver. The note injected below arrives in
    // it, which shows that the input port is open and that forwarding is on.
    StartMidiEngineSequence(*rig.Engine, 192, *lib, nullptr, &log, &log);
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Bytes.front(), 0xF0);
    EXPECT_TRUE(rig.Ports->IsOutputOpen(0));
    EXPECT_TRUE(rig.Ports->IsOutputOpen(1));
    rig.Ports->Inject(0, {0x90, 1, 2});
    EXPECT_EQ(log.TakeInputs(), (std::vector<uint32_t>{PackShortMsg(0x90, 1, 2)}));

    ExitMidiEngineSequence(*rig.Engine, *lib, false);
    // The exit message can only be seen here if it was sent before the ports closed, because a
    // closed port drops what is sent to it.
    EXPECT_EQ(rig.Ports->TakeSent().size(), 1u);
    EXPECT_FALSE(rig.Ports->IsOutputOpen(0));
    EXPECT_FALSE(rig.Ports->IsInputOpen(0));
}

TEST_F(Binding, HooksHandTheNewCurrentDeviceAndSyncSettingsToTheEngine)
{
    TEngineRig rig(2, 2);
    auto lib = BuildDefaultLibrary(Folder(), "h.lbr", SystemPorts(*rig.Engine), nullptr);
    InstallEngineHooks(*rig.Engine);
    // SetThruInstrument returns the previous global instrument. It is kept and put back at the end
    // so that other tests are not affected.
    auto old = SetThruInstrument(TThruInstr::CreateWith(TInstrDef("General Midi", "Piano", "acoustic Grand Piano"), 2, 0));
    rig.Engine->EngineSetThru(true);
    // The test makes no engine call for this change, so only the installed hook can pass it on.
    // The thru instrument names "General Midi" on port 0, yet the note leaves port 1 and keeps the
    // instrument's channel 2.
    lib->SetCurrentOutDevice(lib->FindOutDevice("General Midi2"));
    rig.Ports->Inject(0, {0x90, 60, 100});
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Port, 1);
    EXPECT_EQ(sent[0].Bytes[0], 0x92);

    // The rig opened input 0 only. Input 1 can open below only if the hook passed InPort on to the
    // engine.
    TMIDISync sync;
    sync.InPort = 1;
    sync.FrameFormat = 1;
    OnMidiSyncApplied(sync);
    rig.Engine->EngineTimeCodeReceive();
    EXPECT_TRUE(rig.Ports->IsInputOpen(1));

    // The file utilities list the system's output ports through the engine.
    EXPECT_EQ(GetMidiOutPortCount(), 2);
    EXPECT_EQ(GetMidiOutPorts()[0].Name, rig.Engine->EngineOutputPorts()[0].Name);
    // The hooks refer to the rig's engine, which is destroyed when this test ends, so they have to
    // be removed before that. Without them no output ports are listed.
    UninstallEngineHooks();
    EXPECT_EQ(GetMidiOutPortCount(), 0);
    SetThruInstrument(std::move(old));
}

TEST(PortObjects, CreatedAtStartAndHarmlessAtTheEnd)
{
    TEngineRig rig(40, 8);
    TNotifyLog log;
    CreatePortObjects(&rig.Engine->Backend(), {&log});
    ASSERT_TRUE(MidiOutPortsObject());
    EXPECT_EQ(MidiOutPortsObject()->PortCount(), 32);
    EXPECT_EQ(MidiOutPortsObject()->LastPort(), 31);
    // The rig's engine has opened port 3 itself, but this object goes by the ports opened through
    // it. That gives 1 for a refused send and 0 ports closed by CloseAll.
    EXPECT_EQ(MidiOutPortsObject()->SendShort(3, 0x90), 1);   // not open through it
    EXPECT_EQ(MidiOutPortsObject()->CloseAll(), 0);
    // One frame at 24 frames per second lasts 1000 / 24 = 41.667 ms.
    EXPECT_NEAR(TimeCodeObject()->FrameLengthMs, 41.667, 0.001);
    ASSERT_TRUE(MidiOutPortsObject()->Open(3));
    // Discards whatever was sent up to now, so that entry 0 below is the note and entry 1 the
    // reset.
    rig.Ports->TakeSent();
    EXPECT_EQ(MidiOutPortsObject()->SendShort(3, PackShortMsg(0x90, 60, 1)), 0);
    EXPECT_EQ(MidiOutPortsObject()->CloseAll(), 1);
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Bytes, (std::vector<uint8_t>{0xFF}));   // system reset before closing
    FreePortObjects();
    EXPECT_FALSE(MidiOutPortsObject());
    EXPECT_EQ(log.Count(301), 0);
}

} // namespace engine_binding_test
