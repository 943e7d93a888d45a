// The accordion labelling tool's warning: events on the target tracks in
// the chosen range.

#include "SongBuilder.h"

#include "actions/HarmonicaToolWarning.h"
#include "base/TConfigFile.h"
#include "scorelayout/TScoreData.h"

#include <gtest/gtest.h>

namespace harmonica_tool_warning_test {

// The builder counts bars from 1 and the range counts them from 0, so bar 3 is index 2 and bar 6
// is index 5. A range row holds the search track, the treble and bass channels, the whole-track
// flag, and the first and last bar.
TEST(HarmonicaToolWarning, TargetTracksByChannelAndTheRange)
{
    TSongBuilder b(96, 8);
    // Track 2 (channel 2) is before the search track; tracks 4 and 5 are
    // the treble and bass targets on channels 2 and 3.
    b.Track(2).Part(1, 8).Note(0, 96, 60);
    b.Track(4).Part(1, 8).Note(b.BarTick(3), 96, 60);
    b.Track(5).Part(1, 8);
    TTapeSong &song = b.Song();
    song.Track(2)->MidiChannel = 2;
    song.Track(4)->MidiChannel = 2;
    song.Track(5)->MidiChannel = 3;
    // Events are stored relative to their part, so the part's start is taken off the song tick.
    // Track 5 has no note, so bar 6 shows that a controller alone is enough to warn.
    song.Track(5)->PartList->Items(0)->Ctrls->InsertEvent(b.BarTick(6) - song.Track(5)->PartList->Items(0)->PartStart,
                                                          0xB3, 7, 100);
    TConfigFile store("unused", 1);
    TScoreData layout;
    layout.FieldList->AddNew<TPrintFieldObject>(0, 8);

    // The rows use the same song. Bars 3 to 4 by index are empty in one row and give a warning in
    // the next, which shows that the flag overrides the bars. Track 2 shares channel 2 with track
    // 4 and counts only when the search starts before it.
    const struct {
        const char *What;
        THarmonicaToolRange Range;
        THarmonicaWarning Want;
    } cases[] = {
        {"no search track", {-1, 2, 3, false, 0, 7}, THarmonicaWarning::NotApplicable},
        {"bars 1-2: track 2 is not searched", {3, 2, 3, false, 0, 1}, THarmonicaWarning::RangeEmpty},
        {"bar 3 holds a treble note", {3, 2, 3, false, 2, 2}, THarmonicaWarning::EventsPresent},
        {"bar 6 holds a bass controller", {3, 2, 3, false, 5, 5}, THarmonicaWarning::EventsPresent},
        {"bar 4-5 are empty", {3, 2, 3, false, 3, 4}, THarmonicaWarning::RangeEmpty},
        {"the whole track", {3, 2, 3, true, 3, 4}, THarmonicaWarning::EventsPresent},
        {"no track on the channels", {3, 9, 10, true, 0, 7}, THarmonicaWarning::RangeEmpty},
        {"searching from track 1 finds track 2", {1, 2, 9, false, 0, 1}, THarmonicaWarning::EventsPresent},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HarmonicaToolWarning(song, layout, c.Range), c.Want) << c.What;
}

} // namespace harmonica_tool_warning_test
