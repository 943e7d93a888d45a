// A layout of several staves split into one layout per staff: each new
// layout shows its staff alone, named after its track, and the notes of
// that track carry the source layout's note attributes for it as well;
// a layout of one staff is not split.

#include "songfiles/SongLayouts.h"

#include "SongFixture.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TPart.h"
#include "songfiles/TRegisterCollection.h"

#include <gtest/gtest.h>

namespace layout_copies_test {

TEST(LayoutCopies, ASplitMakesOneLayoutPerStaffThatShowsItAlone)
{
    TTestDefaults d;
    TTapeSong song("x.tsn");
    TPart &melody = AddTrackPart(song, 2, 0, 0, 8, {60, 62});
    AddTrackPart(song, 3, 1, 0, 8, {48});
    AddTrackPart(song, 4, 2, 0, 8, {36});
    song.Track(3)->TrackName = "Bass";
    for (int n : {2, 3, 4})
        song.Track(n)->ShowInMainScore = true;
    TScoreData *score = BuildScoreLayout(song, false, d.Get());
    ASSERT_NE(score, nullptr);
    TPrintTrackList &staves = *score->PrintSection->PrintTrackList;
    ASSERT_EQ(staves.Count(), 3);
    // The middle staff is joined to the staves around it by a bracket.
    staves[1]->FromLast = staves[1]->ToNext = true;
    // A note of the melody carries a voice for the score.
    TMidiMsg &note = *melody.Notes->Items(0)->Messages.Items(0);
    note.SetVoice(score->PrintSection->PartNr, 2, true);
    song.Modified = false;

    const int first = SplitLayoutByStaff(song, *score, "Score");
    ASSERT_EQ(first, 1);
    const TRegisterCollection &registers = *ArrangeListOf(song);
    ASSERT_EQ(registers.Count(), 4);
    const struct {
        int Register;
        const char *Name;
        int Track;
    } parts[] = {{1, "Score - Spur 2", 2}, {2, "Score - Bass", 3}, {3, "Score - Spur 4", 4}};
    for (const auto &p : parts) {
        SCOPED_TRACE(p.Name);
        EXPECT_EQ(registers.Items(p.Register)->Name, p.Name);
        const TScoreData *part = registers.LayoutAt(p.Register);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->PrintSection->PartNr, p.Register);
        const TPrintTrackList &own = *part->PrintSection->PrintTrackList;
        ASSERT_EQ(own.Count(), 1);
        EXPECT_EQ(own[0]->TrackNr, p.Track);
        EXPECT_FALSE(own[0]->FromLast || own[0]->ToNext) << "a staff alone is joined to none";
    }
    EXPECT_EQ(note.GetVoice(1), 2) << "the melody's part keeps the note's voice";
    EXPECT_EQ(note.GetVoice(0), 2) << "and the score keeps it too";
    EXPECT_EQ(staves.Count(), 3) << "the source layout keeps its staves";
    EXPECT_TRUE(song.Modified);

    // One staff: nothing to split.
    EXPECT_EQ(SplitLayoutByStaff(song, *registers.LayoutAt(1), "Alone"), -1);
    EXPECT_EQ(registers.Count(), 4);
}

} // namespace layout_copies_test
