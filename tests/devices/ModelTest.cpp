/*
 * Exercises the in-memory device model: devices own families, families own members, and a library
 * ties the devices together. The tests cover lookups, name clashes, channel masks, size limits,
 * deep copies and sysex editing. Some build a small device by hand, and others take the shared
 * rich library and compare it through the text dump. The device names are process-wide, so the
 * fixture resets them around each test; a test that installs a library must also put the previous
 * one back.
 */
#include "Fixtures.h"
#include "LibDump.h"

#include <gtest/gtest.h>

namespace model_test {

namespace {

// The reset runs before and after a test. Selecting a device changes the process-wide output name,
// for example to Sampler, and without the second reset that name would reach tests outside this
// fixture.
class Model : public ::testing::Test {
protected:
    void SetUp() override { ResetDeviceGlobals(); }
    void TearDown() override { ResetDeviceGlobals(); }
};

TEST_F(Model, NewOutputDeviceDefaults)
{
    // With false as second argument, a MIDI device starts with controller, sysex and combined
    // families. A wave device gets none even with false, and true gives an empty device, as the
    // last two checks show.
    TOutDevice d("Synth", false, dtFreeMidi, 3);
    ASSERT_EQ(d.Families.Count(), 3);
    EXPECT_EQ(d.Families[0]->FamName, "FamName_Controllers");
    EXPECT_EQ(d.Families[1]->FamName, "FamName_Sysex");
    EXPECT_EQ(d.Families[2]->FamName, "FamName_CombiControllers");
    const auto *c = d.Families[0];
    ASSERT_EQ(c->Count(), 5);
    EXPECT_EQ(c->Controller(4)->Name, "Chorus Depth");
    EXPECT_EQ(c->Controller(4)->CtrlNr, 93);
    // The two masks complement each other: 0xFDFF has every bit but bit 9, and 0x0200 has just bit
    // 9, which is channel 10, the usual drum channel.
    EXPECT_EQ(d.OutDev_InstrChn, 0xFDFF);
    EXPECT_EQ(d.OutDev_DrumCh, 0x0200);
    EXPECT_EQ(TOutDevice("Wave", false, dtWave, 0).Families.Count(), 0);
    EXPECT_EQ(TOutDevice("Bare", true, dtGeneralMidi, 0).Families.Count(), 0);
}

TEST_F(Model, FitChannelToInstrDef)
{
    TInstrLib lib("l", 3);
    std::unique_ptr<TDevice> dev = std::make_unique<TOutDevice>("GM", false, dtGeneralMidi, 0);
    auto *d = static_cast<TOutDevice *>(dev.get());
    d->AddFamily("Piano", 1, fkInstruments);
    d->AddFamily("Drums", 1, fkDrumSet);
    lib.AddDevice(dev);
    const TInstrDef piano("GM", "Piano", "x");
    // Channels count from 0 here. Channel 9 is not in the instrument mask, so the search moves up
    // to 10; channel 3 is allowed and stays. Channel 16 is outside 0 to 15 and gives 0.
    EXPECT_EQ(lib.FitChannelToInstrDef(piano, 9), 10);
    EXPECT_EQ(lib.FitChannelToInstrDef(piano, 3), 3);
    EXPECT_EQ(lib.FitChannelToInstrDef(piano, 16), 0);
    d->OutDev_InstrChn = 0x0003; // channels 1 and 2 only
    EXPECT_EQ(lib.FitChannelToInstrDef(piano, 5), 5) << "nothing allowed above: unchanged";
    // A drum family is fitted against the drum mask instead, whose one set bit is 9. An unknown
    // device, checked next, has an empty mask.
    EXPECT_EQ(lib.FitChannelToInstrDef(TInstrDef("GM", "Drums", ""), 0), 9);
    EXPECT_EQ(lib.GetChannelMaskForInstrDef(TInstrDef("none", "Piano", "")), 0);
}

TEST_F(Model, FamilyNumbers)
{
    TInstrFamily drums("D", fkDrumSet, 0);
    // 255 means that there is no member to take a number from; real programs end at 127.
    EXPECT_EQ(drums.GetFirstProgram(), 255);
    EXPECT_EQ(drums.GetFirstBank(), 255);
    EXPECT_EQ(drums.NextKeyNumber(), 0);
    static_cast<TInstrument *>(drums.AddMember("High"))->KeyNr = 127;
    // Key numbers stop at 127, the highest MIDI key. The next member therefore gets 127 again:
    // keys may repeat within a family, but names may not, as the refused second High shows.
    EXPECT_EQ(drums.NextKeyNumber(), 127);
    auto *next = static_cast<TInstrument *>(drums.AddMember("Next"));
    EXPECT_EQ(next->KeyNr, 127);
    EXPECT_EQ(drums.AddMember("High"), nullptr);
    int index = 0;
    // The result is the index to select next. Removing the second of two members gives 0, and
    // removing the last one left gives -1.
    EXPECT_EQ(drums.DeleteMember(next), 0);
    drums.FindByName("High", &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(drums.DeleteMember(drums.GetItem(0)), -1) << "empty afterwards";
    TInstrFamily ctrls("C", fkControllers, -1);
    EXPECT_EQ(ctrls.AddMember("x"), nullptr) << "controller families get nothing from AddMember";
}

TEST_F(Model, FamiliesByNameAndKind)
{
    TOutDevice d("D", true, dtGeneralMidi, 0);
    // The start value -2 is neither a position nor the failure value -1, so the checks prove that
    // the call wrote to it.
    int pos = -2;
    ASSERT_NE(d.AddFamily("Strings", 1, fkInstruments, &pos), nullptr);
    EXPECT_EQ(pos, 0);
    EXPECT_NE(d.AddFamily("Strings", 1, fkDrumSet, &pos), nullptr) << "another kind may share the name";
    EXPECT_EQ(d.AddFamily("Strings", 1, fkInstruments, &pos), nullptr);
    EXPECT_EQ(pos, -1);
    auto *second = d.AddFamily("Brass", 1, fkInstruments, &pos);
    // Positions count within one kind. Brass is the third family of the device but the second
    // instrument family, hence 1.
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(d.GetFamilyIndex(second), 1);
    EXPECT_EQ(d.GetFamilyOfKind(1, fkInstruments), second);
    EXPECT_EQ(d.GetFamilyOfKind(2, fkInstruments), nullptr);
    EXPECT_EQ(d.CountFamiliesOfKind(fkInstruments), 2);
}

TEST_F(Model, FindInstrDefByProgramFallsBackToBankZero)
{
    TOutDevice d("D", true, dtGeneralMidi, 0);
    auto *f = d.AddFamily("Keys", 1, fkInstruments);
    // This member has a neighbouring program, so a lookup that ignored the program number would
    // pick the wrong entry.
    static_cast<TInstrument *>(f->AddMember("Bank8"))->PatchNr = 4;
    auto *e = static_cast<TInstrument *>(f->AddMember("EPiano"));
    e->PatchNr = 5;
    auto *v = static_cast<TInstrument *>(f->AddMember("EPiano Var"));
    v->PatchNr = 5;
    // The bank is 8 * 128 + 1 = 1025, which the lookup below is given as the separate parts 8 and
    // 1.
    v->BankNr = 8 * 128 + 1;
    auto exact = d.FindInstrDefByProgram(fkInstruments, 5, 8, 1);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->InstrName, "EPiano Var");
    // No member has bank 3 * 128 + 0 = 384. The lookup then takes program 5 in bank 0, not the
    // variant from bank 8.
    auto fallback = d.FindInstrDefByProgram(fkInstruments, 5, 3, 0);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->InstrName, "EPiano");
    EXPECT_EQ(fallback->DeviceName, "D");
    EXPECT_FALSE(d.FindInstrDefByProgram(fkInstruments, 6, 0, 0));

    TInstrDef def;
    // With -1 the low part of the bank is left open, so the variant is found although its low part
    // is 1.
    EXPECT_TRUE(d.FindInstrByProgramAndBank(5, 8, def, -1));
    EXPECT_EQ(def.InstrName, "EPiano Var");
    EXPECT_FALSE(d.FindInstrByProgram(77, def));
    // A failed lookup still fills the result: it holds this device's name with the default piano,
    // so callers must look at the return value to know whether the program exists.
    EXPECT_EQ(def, TInstrDef("D", "Piano", "acoustic Grand Piano"));
}

TEST_F(Model, UniqueNamesIgnoreCase)
{
    TInstrLib lib("l", 3);
    std::unique_ptr<TDevice> gm = std::make_unique<TOutDevice>("General Midi", true, dtGeneralMidi, 0);
    lib.AddDevice(gm);
    EXPECT_EQ(lib.MakeUniqueDeviceName("general midi"), "general midi-1");
    std::unique_ptr<TDevice> second = std::make_unique<TOutDevice>("GENERAL MIDI-1", true, dtGeneralMidi, 0);
    lib.AddDevice(second);
    EXPECT_EQ(lib.MakeUniqueDeviceName("General Midi"), "General Midi-2") << "never General Midi-1-1";
    EXPECT_EQ(lib.MakeUniqueDeviceName("Other"), "Other");

    TOutDevice d("D", true, dtGeneralMidi, 0);
    d.AddFamily("Piano", 1, fkInstruments)->AddMember("Grand");
    EXPECT_EQ(d.MakeNewFamilyNameUnique("PIANO"), "PIANO-1");
    TInstrFamily copy("Piano", fkInstruments, 1);
    copy.AddMember("grand");
    copy.AddMember("Upright");
    // The copy is not part of the device; its names are checked against the families already
    // there. Its member grand still clashes with Grand after the family itself was renamed, so
    // member names are compared across families and without regard to case.
    d.MakeFamilyNameUnique(copy);
    d.MakeMemberNamesUnique(copy);
    EXPECT_EQ(copy.FamName, "Piano-1");
    EXPECT_EQ(copy.GetItem(0)->GetName(), "grand-1");
    EXPECT_EQ(copy.GetItem(1)->GetName(), "Upright");
}

TEST_F(Model, AddDeviceLimits)
{
    TInstrLib lib("l", 3);
    // The count starts at 1 because the input device takes position 0. The 31 devices added here
    // fill the library to its limit of 32.
    for (int i = 1; i < 32; ++i) {
        std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("D" + std::to_string(i), true, dtGeneralMidi, 0);
        ASSERT_EQ(lib.AddDevice(d), i);
    }
    std::unique_ptr<TDevice> extra = std::make_unique<TOutDevice>("Extra", true, dtGeneralMidi, 0);
    EXPECT_EQ(lib.AddDevice(extra), -1);
    EXPECT_TRUE(extra) << "a refused device stays with the caller";
    TInstrLib small("s", 3);
    std::unique_ptr<TDevice> a = std::make_unique<TOutDevice>("A", true, dtGeneralMidi, 0);
    // The same name is refused even though the device type differs.
    std::unique_ptr<TDevice> dup = std::make_unique<TOutDevice>("A", true, dtFreeMidi, 0);
    small.AddDevice(a);
    EXPECT_EQ(small.AddDevice(dup), -1);
    EXPECT_EQ(small.CountMidiOutDevices(), 1);
}

TEST_F(Model, ResolveInstrDefCodes)
{
    auto lib = BuildRichLibrary();
    std::unique_ptr<TDevice> s = std::make_unique<TOutDevice>("Sampler2", true, dtWave, 0);
    static_cast<TOutDevice *>(s.get())->AddFamily("Piano", 0, fkWave)->AddMember("Loop");
    lib->AddDevice(s);
    struct Case {
        TInstrDef def;
        int code;
        bool member;
    };
    // A missing drum sound still resolves to rrDrumSet, just without a member, while a missing
    // instrument has a code of its own. The wave row expects no Member because its hit is returned
    // in WaveMember. The last row names an input device, which does not count as a target.
    const Case cases[] = {
        {{"General Midi", "Piano", "Bright Piano"}, rrInstrument, true},
        {{"General Midi", "GM Drumset", "Side Stick"}, rrDrumSet, true},
        {{"General Midi", "GM Drumset", "Cowbell"}, rrDrumSet, false},
        {{"Nowhere", "Piano", "x"}, rrNoDevice, false},
        {{"General Midi", "Organs", "x"}, rrNoFamily, false},
        {{"General Midi", "Piano", "Harp"}, rrNoInstrument, false},
        {{"Sampler", "Loops", "Kick loop"}, rrWave, false},
        {{"Midi In", "Piano", "x"}, rrNoDevice, false},
    };
    for (const auto &c : cases) {
        ResolvedInstrument r;
        EXPECT_EQ(lib->ResolveInstrDef(c.def, r), c.code) << c.def.FamilyName << "/" << c.def.InstrName;
        EXPECT_EQ(r.Member != nullptr, c.member) << c.def.InstrName;
        // This comparison depends on the numeric order of the result codes: those from rrNoDevice
        // upwards must leave Family null.
        if (c.code >= rrNoDevice) {
            EXPECT_EQ(r.Family, nullptr);
        }
    }
    ResolvedInstrument r;
    EXPECT_EQ(lib->ResolveInstrDef({"Sampler", "Loops", "Kick loop"}, r), rrWave);
    EXPECT_NE(r.WaveMember, nullptr);
}

TEST_F(Model, CopiesAreDeepAndDropWaveMembers)
{
    auto lib = BuildRichLibrary();
    auto copy = lib->CreateCopy();
    TDumpOptions o;
    // Turning Waves off hides the combined members as well, so the dump cannot show whether they
    // were copied; the count of 1 further down checks that.
    o.Waves = false;
    EXPECT_EQ(DumpLibrary(*copy, o), DumpLibrary(*lib, o));
    const auto *waves = copy->FindOutDevice("Sampler")->FindFamily("Loops", fkWave);
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->Count(), 0);
    EXPECT_EQ(copy->FindOutDevice("Sampler")->GetFamilyOfKind(0, fkCombi)->Count(), 1);
    // Renaming a member in the copy must not reach the source, which would happen if the two
    // libraries shared member objects.
    copy->FindOutDevice("General Midi")->FindFamily("Piano", fkInstruments)->GetItem(0)->SetName("changed");
    EXPECT_NE(lib->FindOutDevice("General Midi")->FindFamily("Piano", fkInstruments)->GetItem(0)->GetName(),
              "changed");
}

TEST_F(Model, SysexDescribedBytes)
{
    TSysex s("S", "F0 43 10 F7");
    ASSERT_EQ(s.Infos.Count(), 4);
    EXPECT_EQ(s.Infos[3]->Value, 0xF7);
    EXPECT_EQ(s.GetBytes(), (TBytes{0xF0, 0x43, 0x10, 0xF7}));
    // Data without the start and end bytes is completed on output: 43 10 gives F0 43 10 F7.
    EXPECT_EQ(TSysex("S", "43 10").GetBytes(), (TBytes{0xF0, 0x43, 0x10, 0xF7}));

    TSysex two("T", "F0 F7");
    // A message of two bytes cannot be shortened, so the delete is refused and both bytes stay.
    EXPECT_EQ(two.DeleteInfo(0), -1);
    EXPECT_EQ(two.Infos.Count(), 2);
    EXPECT_EQ(two.InsertInfo(0, std::make_unique<TExtendetInfo>()), 1) << "at 1 while two bytes or fewer";
    // The new byte goes behind the given one, and its own index is returned: 2 gives 3, which
    // keeps it in front of the closing F7.
    EXPECT_EQ(s.InsertInfo(2, std::make_unique<TExtendetInfo>()), 3);
    // Five bytes now; deleting byte 3 leaves the last byte at 3: the one
    // before is selected.
    EXPECT_EQ(s.DeleteInfo(3), 2);
    // Byte 1 is not the last of the four, so the next byte moves into its place and the selection
    // stays at 1.
    EXPECT_EQ(s.DeleteInfo(1), 1);
    EXPECT_EQ(s.Infos.Count(), 3);

    struct Case {
        const char *data;
        int kind;
    };
    // Placeholders are single lower-case x characters: one gives kind 7 and three give kind 8. The
    // forms xx and X are not recognized and give 0.
    const Case kinds[] = {{"F0 43 F7", 0}, {"F0 x F7", 7}, {"F0 x x x F7", 8}, {"F0 xx F7", 0}, {"F0 X F7", 0}};
    for (const auto &c : kinds) {
        TSysex p("P", c.data);
        EXPECT_EQ(p.GetPlaceholderKind(), c.kind) << c.data;
        if (c.kind) {
            EXPECT_TRUE(p.GetBytes().empty()) << "messages with placeholders are not sent";
        }
    }
}

TEST_F(Model, ControllerLookupsAndMixNumbers)
{
    auto lib = BuildRichLibrary();
    std::string name;
    uint8_t range = 0;
    EXPECT_TRUE(lib->GetControllerName("General Midi", 11, name));
    EXPECT_EQ(name, "Expression");
    EXPECT_TRUE(lib->GetControllerRange("General Midi", 11, range));
    EXPECT_EQ(range, crMsbLsb);
    EXPECT_FALSE(lib->GetControllerName("General Midi", 12, name));
    EXPECT_FALSE(lib->GetControllerName("Nowhere", 11, name));
    auto *gm = lib->FindOutDevice("General Midi");
    EXPECT_EQ(gm->GetBankSelectRange(), cr128);
    // The mix numbers follow the controller's name, not its usual number: Volume moved to 39 has
    // to appear first in the array below.
    static_cast<TController *>(gm->FindItemByName(fkControllers, "Volume"))->CtrlNr = 39;
    // The library moves into the process-wide slot and the previous one comes back. It has to be
    // restored after the checks, and lib must not be used after this call.
    auto old = SetDeviceLibrary(std::move(lib));
    EXPECT_EQ(GetDeviceMixControllerNumbers("General Midi"), (std::array<uint8_t, 4>{39, 10, 91, 93}));
    // An unknown device falls back to the default numbers, starting with 7 for volume.
    EXPECT_EQ(GetDeviceMixControllerNumbers("Nowhere"), (std::array<uint8_t, 4>{7, 10, 91, 93}));
    SetDeviceLibrary(std::move(old));
    // The bits run against the kinds: kind 0 gives 4 and kind 2 gives 1. A kind outside the range
    // gives no bits.
    EXPECT_EQ(CombiKindToBits(0), 4);
    EXPECT_EQ(CombiKindToBits(2), 1);
    EXPECT_EQ(CombiKindToBits(7), 0);
}

TEST_F(Model, ChannelsAndGMCompatibility)
{
    TOutDevice d("D", true, dtFreeMidi, 0);
    EXPECT_EQ(d.FirstInstrumentChannel(), 0);
    EXPECT_EQ(d.FirstDrumChannel(), 9);
    EXPECT_TRUE(d.IsDrumChannel(9));
    // Channels run from 0 to 15, so 16 is no drum channel whatever the mask holds.
    EXPECT_FALSE(d.IsDrumChannel(16));
    d.OutDev_DrumCh = 0;
    // With no bit set there is no first drum channel, and 255 reports that.
    EXPECT_EQ(d.FirstDrumChannel(), 255);
    EXPECT_FALSE(d.IsGMCompatible());
    // A GS device counts as compatible once it has both the Piano family and the GM Drumset. Piano
    // alone is not enough, but the drum set may be empty.
    d.DevType = dtGS;
    d.AddFamily("Piano", 1, fkInstruments)->AddMember("acoustic Grand Piano");
    EXPECT_FALSE(d.IsGMCompatible());
    d.AddFamily("GM Drumset", 1, fkDrumSet);
    EXPECT_TRUE(d.IsGMCompatible());
}

TEST_F(Model, SymbolNamesOfLibraryObjects)
{
    // The name is a prefix for the type plus the symbol number; the unknown type 9 falls back to
    // the general DevSymb prefix. A wave device with -1 has no symbol, whereas an instrument
    // family writes -1 into the name.
    EXPECT_EQ(TOutDevice("a", true, dtGS, 14).SymbolBitmapName(), "GSSymb14");
    EXPECT_EQ(TOutDevice("a", true, 9, 2).SymbolBitmapName(), "DevSymb2");
    EXPECT_EQ(TOutDevice("a", true, dtWave, -1).SymbolBitmapName(), "");
    EXPECT_EQ(TInstrFamily("f", fkDrumSet, 4).SymbolBitmapName(), "DrumSymb4");
    EXPECT_EQ(TInstrFamily("f", fkSysex, 4).SymbolBitmapName(), "");
    EXPECT_EQ(TInstrFamily("f", fkInstruments, -1).SymbolBitmapName(), "FamSymb-1");
    TController c("c", 1);
    c.CtrlRange = crOnOff;
    EXPECT_EQ(c.SymbolBitmapName(), "CtrlSymb4");
}

TEST_F(Model, CurrentDevicesAndDefaults)
{
    auto lib = BuildRichLibrary();
    // Selecting a device stores its name in the process-wide variable, and GetDefaultOutDevice
    // finds the device again from it. Selecting null puts the default name back.
    lib->SetCurrentOutDevice(lib->FindOutDevice("Sampler"));
    EXPECT_EQ(OutputDeviceName, "Sampler");
    EXPECT_EQ(lib->GetDefaultOutDevice(), lib->FindOutDevice("Sampler"));
    lib->SetCurrentOutDevice(nullptr);
    EXPECT_EQ(OutputDeviceName, "General Midi");
    lib->SetCurrentInDevice(nullptr);
    EXPECT_EQ(InputDeviceName, "Midi In");
    EXPECT_EQ(lib->FindDeviceByPort(0)->DevName, "General Midi") << "the input device is skipped";
    auto piano = TInstrDef::CreateDefaultPiano();
    EXPECT_EQ(*piano, TInstrDef("General Midi", "Piano", "acoustic Grand Piano"));
    EXPECT_EQ(TInstrDef::CreateDefaultDrums()->FamilyName, "GM Drumset");
}

} // namespace

} // namespace model_test
