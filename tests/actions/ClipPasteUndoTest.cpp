// Random clips pasted into random songs through every paste path, mode and
// repeat count: undo must give back the song as it was, byte for byte, and
// redo the song as the paste left it, over several cycles.  The clips hold
// notes of one key over and against each other and against the parts'
// notes, controllers, sysex events, lyrics and symbols.
#include "RandomPasteSong.h"
#include "SongSnapshot.h"

#include "actions/ActionCodes.h"
#include "actions/BarActions.h"
#include "actions/PartPasteActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "song/TTapeClip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Rounds = 600;
constexpr int Cycles = 3;
constexpr int32_t Bar = TRandomPasteSong::BarTicks;

struct ClipPasteUndoTest : ::testing::Test {
    TUndoAppliers Appliers;
    ClipPasteUndoTest() { RegisterUndoAppliers(Appliers); }

    // Runs the paste of one round and reports what the cycles found, with
    // what the paste was.
    template <class Paste>
    void Check(TRandomPasteSong &r, const Paste &paste)
    {
        std::string what;
        const std::string report = CheckUndoRedoCycles(
            r.Song(), [&](TTapeSong &song) { return paste(song, what); }, Appliers, Cycles);
        EXPECT_EQ(report, "") << what;
    }
};

TPart *SomePart(TRandomPasteSong &r, int trackNr)
{
    const TTrackHeader &track = *r.Song().Track(trackNr);
    if (track.PartList->Empty())
        return nullptr;
    return track.PartList->Items(r.Below(track.PartList->Count()));
}

} // namespace

TEST_F(ClipPasteUndoTest, IntoAPartInEveryModeAndRepeatCount)
{
    for (uint32_t seed = 1; seed <= Rounds; ++seed) {
        SCOPED_TRACE(seed);
        TRandomPasteSong r(seed);
        TPartClip clip;
        r.FillClip(clip, Bar * (1 + r.Below(2)));
        const int trackNr = TRandomPasteSong::FirstTrack + r.Below(3);
        TPart *part = SomePart(r, trackNr);
        if (!part)
            continue;
        const int mode = r.Below(3);
        const bool insert = mode == bpInsert && r.Chance(80);
        const int32_t repeats = 1 + r.Below(3);
        const int32_t bar = part->StartTaktNr + 1 + r.Below(part->TaktNum);
        Check(r, [&](TTapeSong &song, std::string &what) {
            what = "into track " + std::to_string(trackNr) + " mode " + std::to_string(mode) +
                   (insert ? " insert" : "") + " repeats " + std::to_string(repeats) + " bar " + std::to_string(bar);
            auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
            DoPasteBarsIntoTrack(*step, song, trackNr, mode, insert, clip, repeats, bar, *part);
            return step;
        });
    }
}

TEST_F(ClipPasteUndoTest, AtABarAndIntoAClipPart)
{
    for (uint32_t seed = 1; seed <= Rounds; ++seed) {
        SCOPED_TRACE(seed);
        TRandomPasteSong r(seed);
        TPartClip clip;
        const int32_t length = Bar * (1 + r.Below(2));
        r.FillClip(clip, length);
        const bool newPart = r.Chance(50);
        const int trackNr = TRandomPasteSong::FirstTrack + r.Below(5);
        const int32_t repeats = 1 + r.Below(3);
        const int32_t bar = 1 + r.Below(TRandomPasteSong::Bars - 2);
        const int32_t barCount = 1 + r.Below(4);
        const int lyricsFlag = r.Chance(50) ? PasteClipLyricsFlag : 0;
        Check(r, [&](TTapeSong &song, std::string &what) {
            what = std::string(newPart ? "clip part" : "at bar") + " track " + std::to_string(trackNr) + " repeats " +
                   std::to_string(repeats) + " bar " + std::to_string(bar);
            auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
            if (newPart)
                DoClipPartFromCopy(*step, song, trackNr, lyricsFlag, clip, repeats, length, bar);
            else
                DoPasteBarsAtBar(*step, song, trackNr, clip, repeats, length, song.TaktArtList->BarToTick(bar),
                                 barCount, bar);
            return step;
        });
    }
}

TEST_F(ClipPasteUndoTest, SongBarsInEveryModeAndCopyCount)
{
    for (uint32_t seed = 1; seed <= Rounds; ++seed) {
        SCOPED_TRACE(seed);
        TRandomPasteSong r(seed);
        TTapeClip clip(TrackSlotCount);
        clip.Length = Bar * (1 + r.Below(2));
        for (int i = 0; i < 3; ++i)
            if (r.Chance(70)) {
                TPartClip &trackClip = *clip.TrackClips.Items(TRandomPasteSong::FirstTrack - 1 + r.Below(5));
                r.FillClip(trackClip, clip.Length);
            }
        const int mode = r.Below(3);
        const int32_t copies = 1 + r.Below(3);
        const int32_t bar = 1 + r.Below(TRandomPasteSong::Bars - 2);
        Check(r, [&](TTapeSong &song, std::string &what) {
            what = "song bars mode " + std::to_string(mode) + " copies " + std::to_string(copies) + " bar " +
                   std::to_string(bar);
            auto step = DoSongClipboardPaste(song, -1, clip, copies, bar, mode);
            return step ? std::move(step) : TUndoBasisObject::CreateStep(acBarClipPaste);
        });
    }
}
