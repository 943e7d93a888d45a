/*
 * Checks which MIDI controllers are offered for a track and which row is preselected.
 * ControllerRowsForTrack goes from the track's instrument to its device in the library and lists
 * that device's controllers; without a song it takes the library's current output device. The
 * tests share a rig with a small library and a one-track song, and choose the device by setting
 * the track's instrument.
 */
#include "SongBuilder.h"

#include "devices/TInstrLib.h"
#include "song/ControllerChoice.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

namespace controller_choice_test {

namespace {

constexpr int Track = 2;

// One device with the default controllers (one of them hidden) and GM
// instruments, one bare device without any controller family.
struct TChoiceRig {
    TChoiceRig()
    {
        std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Dev", false, dtGeneralMidi, 0);
        // The typed pointer is for filling the device while it is still being built; it is not
        // used after AddDevice.
        auto *dev = static_cast<TOutDevice *>(d.get());
        dev->BuildGMInstruments();
        TInstrFamily *ctrls = dev->GetFamilyOfKind(0, fkControllers);
        // This flag keeps the controller out of the list. Its name is stored so that the test can
        // look for it among the rows.
        ctrls->Controller(0)->SetFlagBit0(true);
        Hidden = ctrls->Controller(0)->Name;
        const TInstrFamily *instruments = dev->GetFamilyOfKind(0, fkInstruments);
        Piano = TInstrDef("Dev", instruments->FamName, instruments->Instrument(0)->Name);
        Library.AddDevice(d);
        std::unique_ptr<TDevice> bare = std::make_unique<TOutDevice>("Bare", true, dtGeneralMidi, 0);
        static_cast<TOutDevice *>(bare.get())->BuildGMInstruments();
        Library.AddDevice(bare);
        Build.Track(Track, "Melody");
    }
    // The definition is copied into the track's instrument, so the caller's object may go away
    // afterwards.
    void PlayOn(const TInstrDef &def) { *Build.Song().Track(Track)->Instrument = def; }

    TInstrLib Library{"Test", 1};
    TSongBuilder Build;
    TInstrDef Piano;
    std::string Hidden;
};

} // namespace

TEST(ControllerChoice, ListsTheTracksDeviceAndChoosesTheCurrentNumber)
{
    TChoiceRig rig;
    rig.PlayOn(rig.Piano);
    const TControllerRows rows = ControllerRowsForTrack(rig.Library, &rig.Build.Song(), Track, 10);
    ASSERT_FALSE(rows.Rows.empty());
    for (const TControllerRow &row : rows.Rows)
        EXPECT_NE(row.Name, rig.Hidden);
    // Chosen is an index into Rows, not a controller number, and is -1 when there is nothing to
    // choose.
    ASSERT_GE(rows.Chosen, 0);
    EXPECT_EQ(rows.Rows[size_t(rows.Chosen)].Number, 10);
}

TEST(ControllerChoice, NothingToListGivesAnEmptyList)
{
    TChoiceRig rig;
    struct TCase {
        const char *what;
        TInstrDef def;
        int track;
    };
    // Both devices have the GM instruments, so the family and instrument names are valid on "Bare"
    // too, and only the controllers are lacking.
    const TInstrDef bare("Bare", rig.Piano.FamilyName, rig.Piano.InstrName);
    const TCase cases[] = {
        {"device without a controller family", bare, Track},
        {"unknown device", TInstrDef("Nowhere", "x", "y"), Track},
        {"unknown instrument", TInstrDef("Dev", "No family", "y"), Track},
        {"track outside the song", rig.Piano, 99},
    };
    for (const TCase &c : cases) {
        // The instrument is set on the song's real track even in the last case, where the lookup
        // asks for track 99 instead.
        rig.PlayOn(c.def);
        const TControllerRows rows = ControllerRowsForTrack(rig.Library, &rig.Build.Song(), c.track, 7);
        EXPECT_TRUE(rows.Rows.empty()) << c.what;
        EXPECT_EQ(rows.Chosen, -1) << c.what;
    }
}

TEST(ControllerChoice, WithoutSongTheDefaultDeviceIsListed)
{
    TChoiceRig rig;
    // The default device has to be set before the lookup, since without a song no track names one.
    rig.Library.SetCurrentOutDevice(rig.Library.FindOutDevice("Dev"));
    const TControllerRows rows = ControllerRowsForTrack(rig.Library, nullptr, 1, 7);
    ASSERT_FALSE(rows.Rows.empty());
    ASSERT_GE(rows.Chosen, 0);
    EXPECT_EQ(rows.Rows[size_t(rows.Chosen)].Number, 7);
}

} // namespace controller_choice_test
