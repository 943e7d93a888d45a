// The song and part clipboards.

#include "song/TTapeClip.h"

#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace t_tape_clip_test {

// A new clip counts as having content while its Length is still 0, and stops doing so after Clear
// has emptied its meter and key lists. Clear keeps the 64 track clips, so they can be filled again
// without being rebuilt.
TEST(TTapeClip, NewClipboardHoldsItsInitialMeterAndKey)
{
    TTapeClip clip(64);
    EXPECT_EQ(clip.Length, 0);
    EXPECT_EQ(clip.TrackClips.Count(), 64);
    EXPECT_EQ(clip.Meters->Count(), 1);
    EXPECT_EQ(clip.Keys->Count(), 1);
    EXPECT_TRUE(clip.HasContent());
    EXPECT_EQ(clip.Resolution, TickerResolution().Quarter);
    clip.Clear();
    EXPECT_TRUE(clip.Meters->Empty());
    EXPECT_TRUE(clip.Keys->Empty());
    EXPECT_FALSE(clip.HasContent());
    EXPECT_EQ(clip.TrackClips.Count(), 64);
}

TEST(TTapeClip, FilledAndMarkedTrackClips)
{
    TTapeClip clip(8);
    clip.Clear();
    clip.TrackClips[1]->Marked = 1;
    // A sysex message alone makes a track clip filled, without the mark. The count of 3 is thus
    // clips 1 and 6 by mark and clip 5 by data.
    clip.TrackClips[5]->Sysex->InsertAt(0, TSysexMsg(), false);
    clip.TrackClips[6]->Marked = 1;
    EXPECT_TRUE(clip.HasContent());
    EXPECT_EQ(clip.CountFilledTracks(), 3);
    // The index goes in as the first clip to try and comes back one past the hit: 0 finds clip 1
    // and leaves 2, then 2 finds clip 6 and leaves 7. Clip 5 is passed over, being filled but not
    // marked.
    int index = 0;
    EXPECT_EQ(clip.NextMarkedTrackClip(index), clip.TrackClips[1]);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(clip.NextMarkedTrackClip(index), clip.TrackClips[6]);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(clip.NextMarkedTrackClip(index), nullptr);
    index = 8;
    EXPECT_EQ(clip.NextMarkedTrackClip(index), nullptr);
    EXPECT_EQ(index, 8);
}

TEST(TTapeClip, MaxLyricVerses)
{
    TTapeClip clip(4);
    EXPECT_EQ(clip.MaxLyricVerses(), 0);
    clip.Lyrics->AddText(0, 1, false, "x");
    EXPECT_EQ(clip.MaxLyricVerses(), 1);
    clip.TrackClips[2]->Lyrics->AddText(0, 1, false, "a");
    clip.TrackClips[2]->Lyrics->AddText(0, 2, false, "b");
    // The clip's own verse and the two of the track clip add up, 1 + 2; the larger count does not
    // simply win.
    EXPECT_EQ(clip.MaxLyricVerses(), 3);
}

TEST(TInPartClip, PartIsPositionFreeAndStamped)
{
    TTrackHeader track(4);
    track.Setup("Lead", 2, 3, 0, 90, 0, nullptr, true);
    track.KeyTyp = 6;
    TPart *part = track.CreatePartSorted("p", 1920, 5, 5, 2, 3839);
    part->Selected = 1;
    part->Notes->InsertEvent(0, 0x90, 60, 100);
    TInPartClip clip(track, *part);
    EXPECT_EQ(clip.Part->PartStart, 0);
    // The end moves back by the old start: 3839 - 1920 = 1919, still an inclusive last tick.
    EXPECT_EQ(clip.Part->PartEnd, 1919);
    EXPECT_EQ(clip.Part->StartTaktNr, 0);
    EXPECT_EQ(clip.Part->Selected, 0);
    EXPECT_EQ(clip.Part->Notes->Count(), 1);
    EXPECT_EQ(clip.KeyTyp, 6);
    EXPECT_EQ(clip.MidiChannel, 3);
    EXPECT_EQ(clip.HdrVolume, 90);
    EXPECT_EQ(part->PartStart, 1920);
    EXPECT_TRUE(clip.FitsResolution(TickerResolution().Quarter));
    EXPECT_FALSE(clip.FitsResolution(TickerResolution().Quarter + 1));
}

} // namespace t_tape_clip_test
