/*
 * Checks the changes made to a whole device library: putting an edited copy in a device's place,
 * refusing or doing a deletion, adding devices up to the limit and building new ones from chosen
 * parts. The fixture makes the program-wide output device name, thru instrument and metronome all
 * refer to "General Midi", so a test can see whether references follow a rename and whether the
 * main device is protected. SetUp keeps the previous objects and TearDown hands them back, because
 * these globals outlive a test.
 */
#include "devices/DeviceLibraryEdits.h"

#include "devices/TThruInstr.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace device_library_edits_test {

namespace {

// The thru instrument and the metronome name the main device; every test
// puts the program-wide objects back.
class DeviceLibraryEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        FLib = BuildRichLibrary();
        OutputDeviceName = "General Midi";
        // The setter returns the object it replaces; keeping it in the fixture is what allows
        // TearDown to restore it. The metronome works the same way.
        FOldThru = SetThruInstrument(TThruInstr::CreateWith(TInstrDef("General Midi", "Piano", "Bright Piano"), 0, 0));
        auto metronome = TMetronome::CreateDefault();
        metronome->Sound = TInstrDef("General Midi", "GM Drumset", "Side Stick");
        FOldMetronome = SetMetronome(std::move(metronome));
        FOldHook = OnCurrentOutDeviceChanged;
        // The hook captures this fixture, so it must not stay installed once the test object is
        // gone.
        OnCurrentOutDeviceChanged = [this](TInstrLib &) { ++FEngineCalls; };
    }
    void TearDown() override
    {
        SetThruInstrument(std::move(FOldThru));
        SetMetronome(std::move(FOldMetronome));
        OnCurrentOutDeviceChanged = FOldHook;
        ResetDeviceGlobals();
    }
    std::unique_ptr<TInstrLib> FLib;
    std::unique_ptr<TThruInstr> FOldThru;
    std::unique_ptr<TMetronome> FOldMetronome;
    std::function<void(TInstrLib &)> FOldHook;
    int FEngineCalls = 0;
};

TEST_F(DeviceLibraryEdits, EditedCopyTakesThePlaceAndTheReferencesFollow)
{
    TOutDevice *gm = FLib->FindOutDevice("General Midi");
    // Remembered before the replacement, since the new object must appear in the same row of the
    // list.
    const int index = FLib->Devices.IndexOf(gm);
    auto copy = gm->CreateCopy();
    copy->DevName = "sampler"; // taken by another device, in another case
    FLib->Modified = false;
    // The returned pointer is the device now in the library, and the test goes on with it instead
    // of gm.
    TOutDevice *placed = ReplaceEditedDevice(*FLib, gm, std::move(copy), true, false);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->DevName, "sampler-1");
    EXPECT_EQ(FLib->Devices.IndexOf(placed), index);
    // The name, the thru instrument and the metronome refer to the device by name. They must take
    // the final, unique "sampler-1", not the "sampler" that was asked for.
    EXPECT_EQ(OutputDeviceName, "sampler-1");
    EXPECT_EQ(ThruInstrument()->Instrument.DeviceName, "sampler-1");
    EXPECT_EQ(Metronome()->Sound.DeviceName, "sampler-1");
    // Only that the hook ran matters; the number of calls is left open.
    EXPECT_GE(FEngineCalls, 1);
    EXPECT_TRUE(FLib->Modified);

    // Keeping its own name, typed again, does not make it "-1".
    auto again = placed->CreateCopy();
    FLib->Modified = false;
    placed = ReplaceEditedDevice(*FLib, placed, std::move(again), true, false);
    EXPECT_EQ(placed->DevName, "sampler-1");
    EXPECT_FALSE(FLib->Modified); // nothing changed
    // The name is the same as before, but with the last argument true the library counts as
    // modified nevertheless.
    placed = ReplaceEditedDevice(*FLib, placed, placed->CreateCopy(), false, true);
    EXPECT_EQ(placed, FLib->Devices[index]);
    EXPECT_TRUE(FLib->Modified);

    // A device gone from the library takes nothing.
    TOutDevice stranger("Stranger", true, dtFreeMidi, 0);
    EXPECT_EQ(ReplaceEditedDevice(*FLib, &stranger, stranger.CreateCopy(), true, true), nullptr);
}

TEST_F(DeviceLibraryEdits, MainDeviceIsRefusedBeforeDeleting)
{
    TOutDevice *gm = FLib->FindOutDevice("General Midi");
    TOutDevice *sampler = FLib->FindOutDevice("Sampler");
    const int count = FLib->Devices.Count();
    FLib->Modified = false;
    // "General Midi" is the main device through OutputDeviceName. The refusal comes first, so
    // neither the list nor the Modified flag changes.
    EXPECT_EQ(DeleteOutDevice(*FLib, gm), TDeleteDeviceResult::MainDevice);
    EXPECT_EQ(FLib->Devices.Count(), count);
    EXPECT_FALSE(FLib->Modified);
    EXPECT_FALSE(SetMainOutDevice(*FLib, *sampler)); // not GM compatible
    // Asking returns the same value as a successful deletion but removes nothing: the count drops
    // by one only through the call after it.
    EXPECT_EQ(CanDeleteOutDevice(*FLib, sampler), TDeleteDeviceResult::Deleted);
    EXPECT_EQ(DeleteOutDevice(*FLib, sampler), TDeleteDeviceResult::Deleted);
    EXPECT_EQ(FLib->Devices.Count(), count - 1);
    EXPECT_TRUE(FLib->Modified);
}

TEST_F(DeviceLibraryEdits, NewDevicesUpToThirtyTwo)
{
    TInstrLib lib("/tmp/x.lbr", 3);
    lib.Devices.DeleteAndFree(0); // no input device: 32 output devices fit
    int added = 0;
    // Whenever CanAddOutDevice agrees, adding must succeed; the assertion also ends the loop if
    // the two disagree.
    while (CanAddOutDevice(lib)) {
        ASSERT_NE(AddOutDevice(lib, CreateNewOutDevice({})), nullptr);
        ++added;
    }
    EXPECT_EQ(added, MaxMidiOutDevices);
    // Every new device starts as "MIDI-Out", so the second one in the list gets the first suffix.
    EXPECT_EQ(lib.Devices[1]->DevName, "MIDI-Out-1");
    // A full library refuses the device with a null result.
    EXPECT_EQ(AddOutDevice(lib, CreateNewOutDevice({})), nullptr);
}

TEST_F(DeviceLibraryEdits, NewDeviceParts)
{
    // Empty braces take the default options, which give the full General MIDI set of families.
    auto full = CreateNewOutDevice({});
    EXPECT_EQ(full->DevName, "MIDI-Out");
    EXPECT_TRUE(full->OutDev_Flag & odfProgramChange);
    EXPECT_EQ(full->CountFamiliesOfKind(fkInstruments), 16);
    EXPECT_NE(full->FindFamily("GM Drumset", fkDrumSet), nullptr);
    EXPECT_EQ(full->CountFamiliesOfKind(fkSysex), 1);

    // With three of the four options off, one instrument family remains instead of sixteen, while
    // the drum set, "Bank Select" and the sysex family are present.
    auto own = CreateNewOutDevice({false, false, true, false});
    EXPECT_EQ(own->CountFamiliesOfKind(fkInstruments), 1);
    EXPECT_NE(own->FindFamily("GM Drumset", fkDrumSet), nullptr);
    EXPECT_NE(own->FindItemByName(fkControllers, "Bank Select"), nullptr);
    EXPECT_EQ(own->CountFamiliesOfKind(fkSysex), 1);
}

} // namespace

} // namespace device_library_edits_test
