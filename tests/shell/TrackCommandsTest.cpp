// The track commands on a song's conditions: one table of starting states,
// commands and what every track holds afterwards.
#include "shell/TrackCommands.h"

#include "../songfiles/SongFixture.h"
#include "engine/TrackConditions.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace track_commands_test {

namespace {

// Condition is a byte of flags. Muted and Boosted can be set together, while switching a track off
// leaves Off alone.
constexpr uint8_t Off = NTC_Hide;
constexpr uint8_t Muted = NTC_SoloHide;
constexpr uint8_t Boosted = NTC_BoostTrack;

// Tracks 2..5 in use; 2, 3 and 5 on channel 0, 4 on channel 1.
void MakeSong(TTapeSong& song, const std::map<int, uint8_t>& conditions, int soloTrack)
{
    for (int nr = 2; nr <= 5; ++nr) {
        TTrackHeader* t = song.Track(nr);
        // The 100 is the header volume, which the solo test expects back for a track without a
        // volume event.
        t->Setup("T" + std::to_string(nr), 2, nr == 4 ? 1 : 0, 0, 100, 0, nullptr, false);
        t->CreatePartSorted("P", 0, 0, 4, 2, 4 * 384 - 1);
    }
    // The whole byte is replaced, not merged. List only tracks 2 to 5 here, since an unused slot
    // would lose its NTC_None flag.
    for (const auto& [nr, c] : conditions)
        song.Track(nr)->Condition = c;
    // Set directly and not through tcSolo, so a row that starts in a solo must list the mutes of
    // the other tracks itself.
    song.SoloTrack = soloTrack;
}

} // namespace

// Muting drops a track's boost, and soloing mutes the other used tracks, dropping theirs. Ending a
// solo through mute or unsolo clears mutes and boosts alike, but ending it through boost keeps
// boosts. Boost commands work on a channel: tcBoostOn on track 2 also reaches 3 and 5, which share
// channel 0, but not 4. Track 9 stands for an unused slot.
TEST(TrackCommands, ConditionsAfterEachCommand)
{
    auto lib = MakeTestInstrumentLibrary();
    struct TCase {
        const char* What;
        std::map<int, uint8_t> Before;
        // The soloed track's number, or -1 for no solo.
        int Solo;
        int Command, Track;
        std::map<int, uint8_t> After; // tracks 2..5; unlisted ones are 0
        int SoloAfter;
        // What the command reports back for the display. Redraw can be true with no condition
        // changed, as when a switched-off track is muted. AllStrips is set in the rows where a
        // solo starts or ends, and also for every tcUnsolo row.
        bool Redraw, AllStrips;
    } cases[] = {
        {"switch off", {}, -1, tcOnOff, 3, {{3, Off}}, -1, true, false},
        {"switch off a muted boosted track", {{3, Muted | Boosted}}, -1, tcOnOff, 3, {{3, Off}}, -1, true, false},
        {"switch on", {{3, Off}}, -1, tcOnOff, 3, {}, -1, true, false},
        {"mute", {{3, Boosted}}, -1, tcMute, 3, {{3, Muted}}, -1, true, false},
        {"mute of a muted track during a solo ends the solo",
         {{2, Muted}, {4, Muted}, {5, Muted}},
         3,
         tcMute,
         2,
         {},
         -1,
         true,
         true},
        {"mute of the solo track ends the solo and mutes it",
         {{2, Muted | Boosted}, {4, Muted}, {5, Muted}},
         3,
         tcMute,
         3,
         {{3, Muted}},
         -1,
         true,
         true},
        {"mute on a muted track clears every mute and boost",
         {{2, Muted}, {3, Muted}, {4, Boosted}},
         -1,
         tcMute,
         3,
         {},
         -1,
         true,
         true},
        {"toggle mute on", {}, -1, tcToggleMute, 4, {{4, Muted}}, -1, true, false},
        {"toggle mute off keeps boosts",
         {{4, Muted}, {2, Boosted}},
         -1,
         tcToggleMute,
         4,
         {{2, Boosted}},
         -1,
         true,
         false},
        {"solo", {{2, Boosted}}, -1, tcSolo, 3, {{2, Muted}, {4, Muted}, {5, Muted}}, 3, true, true},
        {"unsolo of the solo track ends the solo",
         {{2, Muted}, {4, Muted | Boosted}, {5, Muted}},
         3,
         tcUnsolo,
         3,
         {},
         -1,
         true,
         true},
        {"unsolo of another track mutes it", {}, -1, tcUnsolo, 4, {{4, Muted}}, -1, true, true},
        {"boost reaches every used track on the channel",
         {},
         -1,
         tcBoostOn,
         2,
         {{2, Boosted}, {3, Boosted}, {5, Boosted}},
         -1,
         true,
         false},
        {"boost leaves a switched-off track on the channel",
         {{5, Off}},
         -1,
         tcBoostOn,
         2,
         {{2, Boosted}, {3, Boosted}, {5, Off}},
         -1,
         true,
         false},
        {"boost ends a solo, boosts kept",
         {{2, Muted}, {3, Muted}, {5, Muted}},
         4,
         tcBoostOn,
         4,
         {{4, Boosted}},
         -1,
         true,
         true},
        {"boost off clears the channel",
         {{2, Boosted}, {3, Boosted}, {4, Boosted}},
         -1,
         tcBoostOff,
         3,
         {{4, Boosted}},
         -1,
         true,
         false},
        {"a switched-off track ignores solo", {{3, Off}}, -1, tcSolo, 3, {{3, Off}}, -1, false, false},
        {"a switched-off track ignores mute", {{3, Off}}, -1, tcMute, 3, {{3, Off}}, -1, true, false},
        {"a switched-off track ignores toggle mute", {{3, Off}}, -1, tcToggleMute, 3, {{3, Off}}, -1, true, false},
        {"a switched-off track ignores boost", {{3, Off}}, -1, tcBoostOn, 3, {{3, Off}}, -1, false, false},
        {"unsolo leaves a switched-off track off", {{3, Off}}, -1, tcUnsolo, 3, {{3, Off}}, -1, true, true},
        {"an empty slot takes no command", {}, -1, tcOnOff, 9, {}, -1, false, false},
        {"command 1 does nothing", {{3, Muted}}, -1, 1, 3, {{3, Muted}}, -1, false, false},
    };
    for (const TCase& c : cases) {
        // A new song for each row, so that no condition or solo carries over; only the instrument
        // library is shared.
        TTapeSong song("x.tsn");
        MakeSong(song, c.Before, c.Solo);
        const TTrackCommandEffect e = ApplyTrackCommand(song, *lib, c.Command, c.Track, 0);
        for (int nr = 2; nr <= 5; ++nr) {
            const auto it = c.After.find(nr);
            // A track missing from After must be exactly 0, so a stray flag on a neighbour fails
            // too. The int casts make a failure print numbers instead of characters.
            EXPECT_EQ(int(song.Track(nr)->Condition), it == c.After.end() ? 0 : int(it->second))
                << c.What << ": track " << nr;
        }
        // Holds for every row, including the one that sends tcOnOff to track 9: a command must not
        // bring an unused slot into use.
        EXPECT_TRUE(song.Track(9)->Condition & NTC_None) << c.What;
        EXPECT_EQ(song.SoloTrack, c.SoloAfter) << c.What;
        EXPECT_EQ(e.Redraw, c.Redraw) << c.What;
        EXPECT_EQ(e.AllStrips, c.AllStrips) << c.What;
    }
}

// Counts the devices told to stop their notes.
class TSilenceCounter : public TTrackOutput {
public:
    // SetTrackOutput installs this object and returns the output it replaces. The destructor puts
    // that one back, so counters must be destroyed in reverse order of creation, and the earlier
    // output must outlive this one.
    TSilenceCounter() : FBefore(SetTrackOutput(this)) {}
    ~TSilenceCounter() override { SetTrackOutput(FBefore); }
    void SendShort(int, uint8_t, uint8_t, uint8_t) override {}
    void PlayNote(int, uint8_t, uint8_t, uint8_t, uint8_t, int) override {}
    void SetThruInstrument(const TThruInstr&) override {}
    void SelectInstrument(const TOutDevice&, const TInstrFamily&, const TFamilyMember&, uint8_t) override {}
    void SendController(int, uint8_t, uint8_t, uint8_t) override {}
    void SilenceDevice(const TOutDevice&, uint8_t) override { ++Silenced; }
    // Returns the count and resets it to 0, so each check sees only the calls since the previous
    // one.
    int Take() { return std::exchange(Silenced, 0); }
    int Silenced = 0;

private:
    TTrackOutput* FBefore;
};

// The steps build on each other in one song, so their order matters: each command starts from the
// conditions and the solo left by the one before.
TEST(TrackCommands, SilencingStopsTheNotesOfTracksOnADeviceOnly)
{
    auto lib = MakeTestInstrumentLibrary();
    TTapeSong song("x.tsn");
    MakeSong(song, {}, -1);
    TSilenceCounter out;
    ApplyTrackCommand(song, *lib, tcOnOff, 3, 0);
    EXPECT_EQ(out.Take(), 1) << "switching off";
    ApplyTrackCommand(song, *lib, tcOnOff, 3, 0);
    EXPECT_EQ(out.Take(), 0) << "switching on";
    // Track 3 is on again by now, so 3, 4 and 5 are all silenced. The count goes by track: 3 and 5
    // share a channel and still count separately.
    ApplyTrackCommand(song, *lib, tcSolo, 2, 0);
    EXPECT_EQ(out.Take(), 3) << "solo silences the three others";
    // Track 4 is muted by the solo on 2, so this command ends the solo, as in the table above, and
    // silences nothing.
    ApplyTrackCommand(song, *lib, tcMute, 4, 0);
    EXPECT_EQ(out.Take(), 0) << "muting sends nothing";
    // Only the device name changes. The track is still switched off, but the library has no device
    // to match, so no SilenceDevice call goes out.
    song.Track(5)->Instrument->DeviceName = "No such device";
    ApplyTrackCommand(song, *lib, tcOnOff, 5, 0);
    EXPECT_EQ(out.Take(), 0) << "a track without a port";
    TInstrLib empty("", 1);
    // With no solo left, tcUnsolo mutes track 4. The library passed in differs from the one used
    // so far, and with no devices in it the count must stay 0.
    ApplyTrackCommand(song, empty, tcUnsolo, 4, 0);
    EXPECT_EQ(out.Take(), 0) << "a library without devices";
}

// Solo brings every used track's volume up to date, the muted ones and the soloed one alike, and
// clears the pending volume changes.
TEST(TrackCommands, SoloTakesEveryTracksVolumeAtThePosition)
{
    auto lib = MakeTestInstrumentLibrary();
    TTapeSong song("x.tsn");
    MakeSong(song, {{2, Boosted}}, -1);
    for (int nr = 2; nr <= 5; ++nr) {
        // Neither 50 nor -50 is an expected result, so a track the command skipped would show up.
        song.Track(nr)->CurrentVolume = 50;
        song.Track(nr)->TrackVolumeChange = -50;
    }
    // A MIDI control change for controller 7, channel volume, with value 77 at 10. The solo is
    // applied at position 20, after the event, so track 4 takes 77 and not its header volume.
    song.Track(4)->PartList->Items(0)->Ctrls->InsertEvent(10, 0xB0, 7, 77);
    ApplyTrackCommand(song, *lib, tcSolo, 3, 20);
    EXPECT_EQ(song.Track(4)->CurrentVolume, 77);
    EXPECT_EQ(song.Track(2)->CurrentVolume, 100) << "the header volume without a volume event";
    for (int nr = 2; nr <= 5; ++nr)
        EXPECT_EQ(song.Track(nr)->TrackVolumeChange, 0) << nr;
}

} // namespace track_commands_test
