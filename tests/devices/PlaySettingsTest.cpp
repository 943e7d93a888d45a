/*
 * Checks how thru instrument, metronome and MIDI sync settings are read from and written to a
 * config store under numeric ids, and how an instrument reference is streamed in binary. Most
 * tests put single values into the fixture's Store or call SaveSettings, then create a second
 * object from the same Store and compare. A library passed to Create lets a stored instrument be
 * checked against real devices; with nullptr it is taken as stored. Device names, hooks and the
 * thru instrument are program-wide, so they are reset around each test, and hooks that capture
 * locals are cleared before those locals go.
 */
#include "Fixtures.h"

#include "base/FileFields.h"
#include "base/TConfigFile.h"
#include "base/SettingIds.h"
#include "devices/TThruInstr.h"

#include <gtest/gtest.h>

namespace play_settings_test {

namespace {

class PlaySettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDeviceGlobals();
        Store.ResetToHeader();
    }
    void TearDown() override { ResetDeviceGlobals(); }

    std::unique_ptr<TInstrLib> GMLibrary()
    {
        auto lib = std::make_unique<TInstrLib>("l", 3);
        std::unique_ptr<TDevice> gm = LoadBuiltInGMDevice();
        // A unique_ptr cannot be copied, so AddDevice gets this named pointer by reference. That
        // is why the device is built in a variable of the base type first.
        lib->AddDevice(gm);
        return lib;
    }

    TConfigFile Store{"", ProgramSettingsVersion};
};

TEST_F(PlaySettings, ThruDefaultsAndRoundTrip)
{
    // With nothing stored, the default thru instrument takes its device name from this global, so
    // it must be set before Create.
    OutputDeviceName = "Synth";
    auto thru = TThruInstr::Create(Store, nullptr);
    EXPECT_EQ(thru->Instrument, TInstrDef("Synth", "Piano", "acoustic Grand Piano"));
    EXPECT_EQ(thru->Channel, 0);
    EXPECT_EQ(thru->Gain, 0);
    EXPECT_TRUE(thru->ThruOn);

    thru->Instrument = TInstrDef("Synth", "Strings", "Violin");
    thru->Channel = 4;
    thru->Gain = 12;
    thru->ThruOn = false;
    thru->SaveSettings(Store);
    EXPECT_EQ(Store.GetString(7041, ""), "Strings");
    EXPECT_EQ(Store.GetInteger(7043, -1), 4);
    // Only two ids are read directly above. Creating a second object covers the rest, as it shows
    // that Create reads each value where SaveSettings put it.
    auto back = TThruInstr::Create(Store, nullptr);
    EXPECT_EQ(back->Instrument, thru->Instrument);
    EXPECT_EQ(back->Gain, 12);
    EXPECT_FALSE(back->ThruOn);

    auto with = TThruInstr::CreateWith(thru->Instrument, 2, 3);
    // CreateWith leaves thru off, whereas Create on an empty store turns it on.
    EXPECT_FALSE(with->ThruOn);
    EXPECT_EQ(with->Channel, 2);
}

TEST_F(PlaySettings, ThruFallsBackUnlessItResolves)
{
    auto lib = GMLibrary();
    struct Case {
        const char *family, *instr;
        bool kept;
    };
    // Family and instrument must both be found for the stored reference to stay. "Violin" exists
    // under "Strings", yet "Nowhere" with "Violin" falls back, so the instrument is not searched
    // for in other families.
    const Case cases[] = {
        {"Strings", "Violin", true},
        {"GM Drumset", "Side Stick", true}, // a drum set holding the drum stays
        {"GM Drumset", "Nothing", false},
        {"Strings", "Nothing", false},
        {"Nowhere", "Violin", false},
    };
    for (const auto &c : cases) {
        // The three ids are written anew on each pass because all cases share one Store.
        Store.SetString(7040, "General Midi");
        Store.SetString(7041, c.family);
        Store.SetString(7042, c.instr);
        auto thru = TThruInstr::Create(Store, lib.get());
        if (c.kept)
            EXPECT_EQ(thru->Instrument, TInstrDef("General Midi", c.family, c.instr));
        else
            EXPECT_EQ(thru->Instrument, TInstrDef(OutputDeviceName, "Piano", "acoustic Grand Piano")) << c.family;
    }
}

TEST_F(PlaySettings, MetronomeDefaultsFallbackAndRoundTrip)
{
    auto def = TMetronome::CreateDefault();
    EXPECT_EQ(def->Sound, TInstrDef("General Midi", "GM Drumset", "Side Stick"));
    EXPECT_EQ(def->Channel, 9);
    EXPECT_EQ(def->FirstBeatVelocity, 127);
    EXPECT_EQ(def->OtherBeatVelocity, 64);
    EXPECT_EQ(def->CountInBars, 2);

    // A library whose main device has no drum set: the reference stays the
    // default all the same.
    TInstrLib empty("e", 3);
    std::unique_ptr<TDevice> bare = std::make_unique<TOutDevice>("General Midi", true, dtFreeMidi, 0);
    empty.AddDevice(bare);
    // Only the family is stored here; the instrument id is not set until the second half of the
    // test.
    Store.SetString(7031, "Piano");
    auto m = TMetronome::Create(Store, &empty);
    EXPECT_EQ(m->Sound, TInstrDef("General Midi", "GM Drumset", "Side Stick"));

    auto lib = GMLibrary();
    Store.SetString(7031, "GM Drumset");
    Store.SetString(7032, "Cowbell");
    Store.SetInteger(7036, 4);
    m = TMetronome::Create(Store, lib.get());
    EXPECT_EQ(m->Sound.InstrName, "Cowbell");
    EXPECT_EQ(m->CountInBars, 4);
    m->FirstBeatVelocity = 100;
    m->SaveSettings(Store);
    EXPECT_EQ(TMetronome::Create(Store, lib.get())->FirstBeatVelocity, 100);
    // The metronome's on switch is read through GetSetting and is not a member checked here.
    // Creating and saving a metronome leaves it off.
    EXPECT_FALSE(GetSetting(Store, Setting::MetronomeOn));
}

TEST_F(PlaySettings, DamagedSettingsAreClamped)
{
    // Values outside the range go to the nearest bound, not back to the default: channel 300
    // becomes 15 although the default is 0, and velocity -5 becomes 0 although the default is 127.
    // For the frame format, 9 becomes 3, which is also what an empty store gives.
    Store.SetInteger(7043, 300);
    Store.SetInteger(7034, -5);
    Store.SetInteger(7017, 9);
    EXPECT_EQ(TThruInstr::Create(Store, nullptr)->Channel, 15);
    EXPECT_EQ(TMetronome::Create(Store, nullptr)->FirstBeatVelocity, 0);
    EXPECT_EQ(TMIDISync::Create(Store, {})->FrameFormat, 3);
}

TEST_F(PlaySettings, MidiSyncPorts)
{
    // Outputs come first, then inputs. A name's position in its list is its port number, so "Out
    // B" is 1 and "In C" is 2.
    const TPortNames ports{{"Out A", "Out B"}, {"In A", "In B", "In C"}};
    auto sync = TMIDISync::Create(Store, ports);
    EXPECT_EQ(sync->FrameFormat, mtc30Drop);
    EXPECT_EQ(sync->OutPortName, "Out A") << "an empty name takes port 0 and stores its name";
    EXPECT_EQ(sync->InPortName, "In A");

    Store.SetString(7018, "Out B");
    Store.SetString(7019, "In C");
    Store.SetInteger(7017, 1);
    sync = TMIDISync::Create(Store, ports);
    EXPECT_EQ(sync->OutPort, 1);
    EXPECT_EQ(sync->InPort, 2);
    EXPECT_EQ(sync->FrameFormat, mtc25);

    Store.SetString(7018, "Gone");
    sync = TMIDISync::Create(Store, ports);
    EXPECT_EQ(sync->OutPort, 0) << "a name no port has leaves the number (0 after creation)";
    EXPECT_EQ(sync->OutPortName, "Gone");
    // Starting from 1 shows that an unmatched name really leaves the number alone; with 0 a reset
    // would look the same.
    sync->OutPort = 1;
    sync->ResolvePorts(ports);
    EXPECT_EQ(sync->OutPort, 1);
}

TEST_F(PlaySettings, MidiSyncApplyUsesDeviceNamesAndTellsTheEngine)
{
    OutputDeviceName = "Out B";
    InputDeviceName = "In B";
    const TPortNames ports{{"Out A", "Out B"}, {"In A", "In B"}};
    TMIDISync sync;
    int calls = 0;
    // The ports are checked inside the hook, so they must already be resolved when it is called.
    // It captures a local by reference and is therefore cleared right after ApplySettings.
    OnMidiSyncApplied = [&](const TMIDISync &s) {
        ++calls;
        EXPECT_EQ(s.OutPort, 1);
        EXPECT_EQ(s.InPort, 1);
    };
    // No port names are stored, so they come from the two device name globals: "Out B" and "In B"
    // both resolve to port 1. Create in the test before takes port 0 for an empty name instead.
    sync.ApplySettings(Store, ports);
    OnMidiSyncApplied = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sync.FrameFormat, 3);
}

TEST_F(PlaySettings, CurrentOutDeviceCarriesTheThruInstrument)
{
    auto lib = GMLibrary();
    // SetThruInstrument hands back the previous thru instrument, which is kept and put back at the
    // end.
    auto old = SetThruInstrument(TThruInstr::Create(Store, lib.get()));
    int told = 0;
    // Counting starts before the device is added, so the single call expected below covers both
    // adding it and making it current.
    OnCurrentOutDeviceChanged = [&](TInstrLib &) { ++told; };
    std::unique_ptr<TDevice> other = std::make_unique<TOutDevice>("Other", false, dtGS, 0);
    lib->AddDevice(other);
    lib->SetCurrentOutDevice(lib->FindOutDevice("Other"));
    OnCurrentOutDeviceChanged = nullptr;
    EXPECT_EQ(ThruInstrument()->Instrument.DeviceName, "Other");
    EXPECT_EQ(told, 1);
    SetThruInstrument(std::move(old));
}

TEST_F(PlaySettings, InstrDefStreamForms)
{
    const TInstrDef def("General Midi", "Piano", std::string(40, 'n'));
    {
        TWriter w(2);
        def.WriteToStream(w);
        // Three names in fixed fields of 31 bytes make 3 * 31 = 93 bytes, whatever their length.
        // The 40-letter name is therefore cut to 30.
        ASSERT_EQ(w.Data().size(), 93u);
        TReader r(w.Data(), w.Format());
        auto back = TInstrDef::CreateFromReader(r);
        EXPECT_EQ(back->InstrName, std::string(30, 'n')) << "31-byte fixed fields hold 30 characters";
        EXPECT_EQ(back->DeviceName, "General Midi");
    }
    {
        TWriter w(5);
        def.WriteToStream(w);
        // The 12 is the length of "General Midi", followed by its first letter. With lengths
        // stored, the 40-letter name comes back whole.
        EXPECT_EQ(TBytes(w.Data().begin(), w.Data().begin() + 3), (TBytes{6, 12, 'G'}));
        TReader r(w.Data(), w.Format());
        EXPECT_EQ(*TInstrDef::CreateFromReader(r), def);
        // One missing byte at the end must raise an error, not yield a shortened name.
        TReader cut(TBytes(w.Data().begin(), w.Data().end() - 1), w.Format());
        EXPECT_THROW(TInstrDef::CreateFromReader(cut), EReadError);
    }
}

} // namespace

} // namespace play_settings_test
