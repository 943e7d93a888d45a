/*
 * Checks the built-in General MIDI device from three sides: its contents, its use inside a
 * library, and its agreement with the code that builds it. The first test walks families, drum
 * keys, controllers and sysex against the standard set. The second adds the device to a fresh
 * library and resolves names and programs through it. The last compares serialized bytes and then
 * runs the builder calls on an empty device, where the order matters because later checks count
 * what earlier calls added.
 */
#include "Fixtures.h"

#include "base/FileFields.h"
#include "devices/GeneralMidiDevice.h"
#include "symbols/SymbolLib.h"

#include <gtest/gtest.h>

namespace general_midi_test {

namespace {

TEST(GeneralMidi, BuiltInDeviceHoldsTheGMSet)
{
    ResetDeviceGlobals();
    auto gm = LoadBuiltInGMDevice();
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->DevName, "General Midi");
    EXPECT_EQ(gm->DevType, dtGeneralMidi);
    EXPECT_TRUE(gm->IsGMCompatible());
    EXPECT_EQ(gm->CountFamiliesOfKind(fkInstruments), 16);
    const char *families[] = {"Piano", "Chromatic Percussion", "Organ", "Guitar", "Bass", "Strings",
                              "Ensemble", "Brass", "Reed", "Pipe", "Synth Lead", "Synth Pad",
                              "Synth Effects", "Ethnic", "Percussive", "Sound Effects"};
    // The counter runs on across families, so member k of family i must have program i * 8 + k.
    // Strings, at i = 5, therefore starts at 40, and the sixteen families cover 0 to 127.
    int program = 0;
    for (int i = 0; i < 16; ++i) {
        const auto *f = gm->GetFamilyOfKind(i, fkInstruments);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->FamName, families[i]);
        EXPECT_EQ(f->FamSymId, i + 1);
        ASSERT_EQ(f->Count(), 8);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(f->Instrument(k)->PatchNr, program++) << f->Instrument(k)->Name;
    }
    const auto *drums = gm->FindFamily("GM Drumset", fkDrumSet);
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(drums->Count(), 48);
    EXPECT_EQ(drums->FindByKey(37)->Name, "Side Stick");
    EXPECT_EQ(drums->FindByKey(35)->Name, "Acoustic Bass Drum");
    EXPECT_EQ(gm->GetFamilyOfKind(0, fkControllers)->Count(), 16);
    EXPECT_EQ(gm->FindControllerByNumber(64)->CtrlRange, crOnOff);
    // Bank select pairs controller 0 with controller 32 in MIDI; 0x0020 holds them as high byte 0
    // and low byte 0x20.
    EXPECT_EQ(gm->FindControllerByNumber(0)->CtrlRPN, 0x0020);
    const auto *reset = dynamic_cast<const TSysex *>(gm->FindItemByName(fkSysex, "GM Reset"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->GetBytes(), (TBytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_EQ(gm->CountFamiliesOfKind(fkCombi), 1);
}

TEST(GeneralMidi, LibraryFromTheBuiltInDeviceResolvesTheDefaults)
{
    ResetDeviceGlobals();
    TInstrLib lib("FirstLibrary.lbr", ProgramLibraryClassVersion);
    std::unique_ptr<TDevice> gm = LoadBuiltInGMDevice();
    // The position is 1 because the library's own input device takes position 0.
    ASSERT_EQ(lib.AddDevice(gm), 1);
    ResolvedInstrument r;
    EXPECT_EQ(lib.ResolveInstrDef(*TInstrDef::CreateDefaultPiano(), r), rrInstrument);
    EXPECT_EQ(lib.ResolveInstrDef({"General Midi", "GM Drumset", "Side Stick"}, r), rrDrumSet);
    EXPECT_NE(r.Member, nullptr);
    TInstrDef def;
    // Program 40 is 5 * 8 + 0, the first member of the sixth family, hence the violin in Strings.
    EXPECT_TRUE(lib.FindOutDevice("General Midi")->FindInstrByProgram(40, def));
    EXPECT_EQ(def, TInstrDef("General Midi", "Strings", "Violin"));
}

TEST(GeneralMidi, ResourceMatchesTheBuilders)
{
    // The generated resource is the builder's device, written and read.
    auto built = BuildGeneralMidiDevice();
    auto res = LoadBuiltInGMDevice();
    ASSERT_TRUE(res);
    // Comparing the written bytes covers what format 5 stores without listing fields one by one.
    EXPECT_EQ(WriteDeviceFileBytes(*built, 5), WriteDeviceFileBytes(*res, 5));

    // The wizard's builders on an empty device give the same families.
    TOutDevice wizard("W", true, dtGeneralMidi, 0);
    wizard.BuildGMInstruments();
    wizard.BuildGMDrumSet();
    // The repeated calls are deliberate. A second drum set is added under a new name, while a
    // second controller call leaves a single family with five members.
    wizard.BuildGMDrumSet();
    wizard.BuildDefaultControllers();
    wizard.BuildDefaultControllers();
    wizard.BuildDefaultSysex();
    EXPECT_EQ(wizard.CountFamiliesOfKind(fkInstruments), 16);
    EXPECT_NE(wizard.FindFamily("Drumset1", fkDrumSet), nullptr) << "a second drum set is numbered";
    EXPECT_EQ(wizard.CountFamiliesOfKind(fkControllers), 1);
    EXPECT_EQ(wizard.GetFamilyOfKind(0, fkControllers)->Count(), 5);
    EXPECT_EQ(wizard.GetFamilyOfKind(0, fkSysex)->Sysex(0)->SysexName, "GM Reset");
    wizard.AddNumberedFamily(3);
    wizard.AddNumberedDrumSet(2);
    EXPECT_EQ(wizard.FindFamily("Family3", fkInstruments)->GetItem(0)->GetName(), "Instrument1");
    EXPECT_EQ(wizard.FindFamily("Drumset2", fkDrumSet)->GetItem(0)->GetName(), "Drum1");
    // Volume gets another number and PanPot is removed, leaving four controllers. The count of 5
    // afterwards shows that one came back, and that the renumbered Volume was neither reset nor
    // joined by a second entry.
    static_cast<TController *>(wizard.FindItemByName(fkControllers, "Volume"))->CtrlNr = 11;
    wizard.GetFamilyOfKind(0, fkControllers)->DeleteMember(wizard.FindItemByName(fkControllers, "PanPot"));
    wizard.EnsureDefaultControllers();
    EXPECT_EQ(wizard.GetFamilyOfKind(0, fkControllers)->Count(), 5);
    EXPECT_EQ(wizard.FindControllerByNumber(11)->Name, "Volume") << "existing names stay unchanged";
}

} // namespace

} // namespace general_midi_test
