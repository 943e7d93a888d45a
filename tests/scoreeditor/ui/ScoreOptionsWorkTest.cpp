// The score options dialog's working copies: loading, the staff-list edits
// and the hand-over after OK.
#include "ScoreOptionsRig.h"

#include "base/SettingIds.h"
#include "engine/TrackConditions.h"
#include "base/LimitNumberText.h"
#include "song/TAttributeList.h"

#include <gtest/gtest.h>

namespace score_options_work_test {

// A record's index and its track number differ by two in this rig: track 2 is record 0, so looking
// up track 3 gives index 1. A number without a record gives -1.
TEST(ScoreOptionsWork, ListsTracksTwoToSixtyFourWithoutUnusedSlots)
{
    TScoreOptionsRig r;
    ASSERT_EQ(r.Work.Tracks.size(), 3u);
    EXPECT_EQ(r.Work.Tracks[0].TrackNr, 2);
    EXPECT_EQ(r.Work.Tracks[2].TrackNr, 4);
    EXPECT_EQ(r.Work.FindTrackRecord(3), 1);
    EXPECT_EQ(r.Work.FindTrackRecord(1), -1) << "track 1 is the record track, never listed";
    EXPECT_EQ(r.Work.StaffCount(), r.Layout->PrintSection->PrintTrackList->Count());
    EXPECT_NE(r.Work.Section.get(), r.Layout->PrintSection.get()) << "a deep copy";
}

TEST(ScoreOptionsWork, ApplyWithoutEditChangesNothingAndHandsNothingOver)
{
    TScoreOptionsRig r;
    // Apply hands the section over as an object, so the same address afterwards shows that the
    // layout kept its own.
    const TPrintSectionData *before = r.Layout->PrintSection.get();
    // Starts as true so that the check below sees Apply write false, not merely leave the argument
    // alone.
    bool tracks = true;
    EXPECT_EQ(r.Apply(tracks), 0);
    EXPECT_FALSE(tracks);
    EXPECT_EQ(r.Layout->PrintSection.get(), before);
}

TEST(ScoreOptionsWork, ApplyHandsTheCopiesOverAfterOneChange)
{
    struct TCase {
        const char *What;
        std::function<void(TScoreOptionsWork &)> Edit;
    };
    // The cases touch different copies in turn: the section, a staff in it, the song key, the page
    // and a plain flag. One of them alone must be enough to make Apply report a change.
    const TCase cases[] = {
        {"free text font", [](TScoreOptionsWork &w) { w.Section->FreeTextFont.Name = "Courier"; }},
        {"title", [](TScoreOptionsWork &w) { w.Section->Ti1 = "Song"; }},
        {"staff title", [](TScoreOptionsWork &w) { w.Staff(0)->TrackTitle = "Piano"; }},
        {"song key", [](TScoreOptionsWork &w) { w.SongKey = 3; }},
        {"margin", [](TScoreOptionsWork &w) { w.Page.LM += 10; }},
        {"extended options", [](TScoreOptionsWork &w) { w.ExtendedChanged = true; }},
    };
    for (const TCase &c : cases) {
        // A fresh rig for each case, because Apply changes the layout and the next case has to
        // start from an unedited one.
        TScoreOptionsRig r;
        c.Edit(r.Work);
        // The address is taken before Apply, while the working copies still own the section.
        // Finding it in the layout afterwards shows that the edited object itself moved there, not
        // a copy of it.
        const TPrintSectionData *copy = r.Work.Section.get();
        bool tracks = false;
        EXPECT_NE(r.Apply(tracks), 0) << c.What;
        EXPECT_EQ(r.Layout->PrintSection.get(), copy) << c.What;
    }
}

// A layout made for a song may have a low header: a new title gets the room
// the header texts need, unless the header height was set in the same
// dialog, or the header is higher already; other edits leave it alone.
TEST(ScoreOptionsWork, AFirstTitleGetsTheHeaderRoomItNeeds)
{
    // Must stay below the room that the titles in the raised cases need, since those cases expect
    // the new room to be greater than the old height. The 5000 in the table plays the opposite
    // part.
    constexpr int32_t Low = 100;
    struct TCase {
        const char *What;
        const char *OldTitle;
        int32_t OldHeader;
        std::function<void(TPrintSectionData &)> Edit;
        bool Raised;
    };
    // The renamed title counts as well: what matters is that a title text changed, not that the
    // header was empty before. A changed footer is an edit that Apply reports, yet it leaves the
    // height at 100.
    const TCase cases[] = {
        {"a title added", "", Low, [](TPrintSectionData &s) { s.Ti1 = "Song"; }, true},
        {"a subtitle added", "", Low, [](TPrintSectionData &s) { s.Ti3 = "for two"; }, true},
        {"a title added to a high header", "", 5000, [](TPrintSectionData &s) { s.Ti1 = "Song"; }, false},
        {"a title renamed", "Noname", Low, [](TPrintSectionData &s) { s.Ti1 = "Song"; }, true},
        {"the title kept, a footer typed", "Noname", Low, [](TPrintSectionData &s) { s.Fooder = "p. "; }, false},
        {"a title added and the header set", "", Low,
         [](TPrintSectionData &s) {
             s.Ti1 = "Song";
             // The height becomes 120 and so differs from the loaded 100, which marks it as set by
             // hand. It has to stay at 120 although the new title needs more.
             s.FirstHH = Low + 20;
         },
         false},
    };
    for (const TCase &c : cases) {
        TScoreOptionsRig r;
        TPrintSectionData &old = *r.Layout->PrintSection;
        old.Ti1 = c.OldTitle;
        old.Ti2.clear();
        old.Ti3.clear();
        old.FirstHH = c.OldHeader;
        // The old state was written straight into the layout, so the copies made by the rig's
        // constructor are out of date and must be loaded again before the edit.
        r.Work.Load(&r.Song(), r.Layout, "Arrange", false, &r.Rig.Store, 0, nullptr);
        c.Edit(*r.Work.Section);
        // Equals the old height except in the last case, where it is 120. The cases that are not
        // raised must end with exactly this value.
        const int32_t edited = r.Work.Section->FirstHH;
        bool tracks = false;
        ASSERT_NE(r.Apply(tracks), 0) << c.What;
        const TPrintSectionData &now = *r.Layout->PrintSection;
        if (c.Raised) {
            // The room is worked out from the layout's section after the hand-over, so it includes
            // the new title. This check shows that the old height really was too low, the next one
            // that the header fits exactly.
            EXPECT_GT(now.FirstHeaderRoom(), c.OldHeader) << c.What;
            EXPECT_EQ(now.FirstHH, now.FirstHeaderRoom()) << c.What;
        } else {
            EXPECT_EQ(now.FirstHH, edited) << c.What;
        }
    }
}

// The room grows with the rows of the titles and with the side texts below.
TEST(ScoreOptionsWork, HeaderRoomFollowsTheTitleRowsAndTheSideTexts)
{
    TPrintSectionData s;
    s.SetDefaults();
    // Without titles and side texts the room is 0, so the top space counts only once there is
    // something to print.
    s.TeL1 = s.TeL2 = s.TeR1 = s.TeR2 = "";
    EXPECT_EQ(s.FirstHeaderRoom(), 0);
    s.Ti1 = "Song";
    const int32_t title = s.FirstHeaderRoom();
    EXPECT_GT(title, s.SpaceTop);
    s.Ti2 = "from the hills";
    const int32_t two = s.FirstHeaderRoom();
    s.Ti3 = "for two";
    const int32_t three = s.FirstHeaderRoom();
    EXPECT_LT(title, two);
    EXPECT_LT(two, three);
    s.TeR1 = "Words and Music by";
    // The first side text adds the comment font's size and the bottom space, less SideTextsDrop,
    // to the room of the three titles. The spacing above the titles is not counted again.
    EXPECT_EQ(s.FirstHeaderRoom(), three + s.CommentFont.Size + s.SpaceBottom - FirstPageHeader::SideTextsDrop);
}

// A flag that is on while its number is 0 must not count as an edit. If Apply compared first and
// cleared afterwards, the untouched layout would be reported as changed.
TEST(ScoreOptionsWork, EmptyUpbeatAndFinalBarAreClearedBeforeComparing)
{
    TScoreOptionsRig r;
    r.Work.Section->Auft = true;
    r.Work.Section->Auftn = 0;
    r.Work.Section->Schluss = true;
    r.Work.Section->Schlussn = 0;
    bool tracks = false;
    EXPECT_EQ(r.Apply(tracks), 0);
}

TEST(ScoreOptionsWork, StavesAddedToAnEmptyLayoutTakeTheFirstStaffDefaults)
{
    TScoreOptionsRig r;
    r.Rig.Store.SetBoolean(Setting::FirstStaffLyrics.Id, true);
    r.Rig.Store.SetBoolean(Setting::FirstStaffChords.Id, true);
    // The rig's layout already has three staves, and the defaults under test are for the first
    // staff of an empty list. The list is emptied in the layout, then loaded, so that the working
    // copy starts empty too.
    r.Layout->PrintSection->PrintTrackList->FreeItems();
    r.Work.Load(&r.Song(), r.Layout, "New", false, &r.Rig.Store, 0, nullptr);
    // AddStaff takes the index of a track record, while Staff takes the position in the staff
    // list. Both happen to be 0 and 1 here.
    ASSERT_EQ(r.Work.AddStaff(0), TAddStaffResult::Added);
    ASSERT_EQ(r.Work.AddStaff(1), TAddStaffResult::Added);
    EXPECT_TRUE(r.Work.Staff(0)->Lyrics);
    EXPECT_TRUE(r.Work.Staff(0)->Chords);
    EXPECT_FALSE(r.Work.Staff(1)->Lyrics);
    EXPECT_FALSE(r.Work.Staff(1)->Chords);
    EXPECT_EQ(r.Work.Staff(1)->SplitKey, 54);
    EXPECT_EQ(r.Work.Staff(0)->yFirst, Setting::TrackYFirst.Default);
    // After two additions the preselected entry is 1, the position of the staff added last.
    EXPECT_EQ(r.Work.PreselectedEntry, 1);
}

TEST(ScoreOptionsWork, RemovingTheMiddleOfThreeJoinedStavesKeepsTheOuterJoined)
{
    TScoreOptionsRig r;
    ASSERT_EQ(r.Work.StaffCount(), 3);
    // A join is stored on both sides: ToNext on the upper staff and FromLast on the one below.
    // Both have to be set for 0 to 1 and for 1 to 2.
    r.Work.Staff(0)->ToNext = true;
    r.Work.Staff(1)->FromLast = r.Work.Staff(1)->ToNext = true;
    r.Work.Staff(2)->FromLast = true;
    // The former third staff moves up to position 1, so its FromLast now has to match the ToNext
    // of staff 0.
    ASSERT_TRUE(r.Work.RemoveStaff(1));
    EXPECT_TRUE(r.Work.Staff(0)->ToNext);
    EXPECT_TRUE(r.Work.Staff(1)->FromLast);
    EXPECT_TRUE(r.Work.RemoveStaff(1));
    EXPECT_FALSE(r.Work.Staff(0)->ToNext) << "no staff below any more";
    EXPECT_FALSE(r.Work.RemoveStaff(0)) << "the last staff stays";
}

TEST(ScoreOptionsWork, NewTracksGetDistinctFreeNumbersFromSeven)
{
    TScoreOptionsRig r;
    // The result is an index into Tracks, not a track number. The second call must treat the first
    // one's number as taken although the song itself has no such track yet.
    const int a = r.Work.AddNewTrack(nullptr);
    const int b = r.Work.AddNewTrack(nullptr);
    // Stops the test before a negative index is cast to size_t and used on Tracks.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_GE(r.Work.Tracks[size_t(a)].TrackNr, 7);
    EXPECT_GE(r.Work.Tracks[size_t(b)].TrackNr, 7);
    EXPECT_NE(r.Work.Tracks[size_t(a)].TrackNr, r.Work.Tracks[size_t(b)].TrackNr);
    EXPECT_TRUE(r.Work.Tracks[size_t(a)].ReloadVolume);
    EXPECT_EQ(r.Work.Tracks[size_t(a)].Name, "New");
    bool tracks = false;
    // Only the side effects matter here: Apply sets the flag for the caller and marks the records
    // that differ, leaving the untouched record 0 unmarked.
    r.Apply(tracks);
    EXPECT_TRUE(tracks);
    EXPECT_TRUE(r.Work.Tracks[size_t(a)].Changed);
    EXPECT_FALSE(r.Work.Tracks[0].Changed);
}

TEST(ScoreOptionsWork, LineScoreRefusesATrackThatHasAStaff)
{
    TScoreOptionsRig r;
    // The rig's layout already shows its tracks, so adding record 0 or exchanging between indexes
    // 0 and 1 would show a track twice. A refusal must leave the list at three staves.
    r.Work.LineScoreMode = true;
    EXPECT_EQ(r.Work.AddStaff(0), TAddStaffResult::Refused);
    EXPECT_EQ(r.Work.ExchangeStaff(1, 0), TAddStaffResult::Refused);
    EXPECT_EQ(r.Work.StaffCount(), 3);
}

TEST(ScoreOptionsWork, ATrackShownByALayoutCannotBeMarkedForDeletion)
{
    TScoreOptionsRig r;
    EXPECT_FALSE(r.Work.CanMarkForDeletion(0));
    EXPECT_FALSE(r.Work.ToggleDeleteMark(0));
    // The new track has a record but no staff, so nothing holds back the mark. The mark is only a
    // bit in the record's Condition; the deletion itself waits for ApplyTrackCopies.
    const int added = r.Work.AddNewTrack(nullptr);
    EXPECT_TRUE(r.Work.CanMarkForDeletion(added));
    EXPECT_TRUE(r.Work.ToggleDeleteMark(added));
    EXPECT_TRUE(r.Work.Tracks[size_t(added)].Condition & NTC_DeleteTrack);
}

TEST(ScoreOptionsWork, ANewGrandStaffSendsTheNotesBelowTheSplitToTheLowerStaff)
{
    TScoreOptionsRig r(1);
    TPrintTrackObject &staff = *r.Work.Staff(0);
    staff.KeyType = 1;
    staff.SplitKey = 63; // the rig's notes are 62..65
    bool tracks = false;
    EXPECT_NE(r.Apply(tracks), 0);
    int lower = 0, upper = 0;
    // Note-on messages (0x90) of track 2 are counted by the voice stored for layout 0. Voice 4 is
    // the lower staff, while another voice or no attributes counts as upper. With the split at 63,
    // note 62 belongs below and 64 above.
    for (const auto &part : *r.Song().Track(2)->PartList)
        for (TMidiCounter &c : *part->Notes)
            for (TMidiMsg &m : c.Messages)
                if (m.EventKind() == 0x90)
                    (m.Attributes && m.Attributes->GetNoteVoice(0) == 4 ? lower : upper) += 1;
    EXPECT_GT(lower, 0);
    EXPECT_GT(upper, 0);
}

// Records what the dialog's track settings ask of the song window.
struct TTrackHostLog {
    // Kept in the order of the calls, so a test can compare the whole sequence at once.
    std::vector<std::string> Calls;
    int Steps = 0;
    // The callbacks hold a pointer to this log, so it must stay alive and in place as long as the
    // returned host is used.
    TTrackEditHost Host()
    {
        TTrackEditHost h;
        h.RecordTrack = [this](TUndoBasisObject &, int nr) { Calls.push_back("record " + std::to_string(nr)); };
        h.DeleteTrack = [this](TUndoBasisObject &, int nr) { Calls.push_back("delete " + std::to_string(nr)); };
        h.SetControllerValue = [this](TUndoBasisObject &, int nr, int value, int controller) {
            // The controller is written before the value, although the callback gets them the
            // other way round: value 40 for controller 10 on track 2 reads "ctrl 2 10=40".
            Calls.push_back("ctrl " + std::to_string(nr) + " " + std::to_string(controller) + "=" +
                            std::to_string(value));
        };
        // Takes ownership of the step and drops it, so nothing can be undone from here. A null
        // step is not counted.
        h.AddUndo = [this](std::unique_ptr<TUndoBasisObject> step) { Steps += step ? 1 : 0; };
        return h;
    }
};

TEST(ScoreOptionsWork, ApplyingTrackCopiesRenamesAndSetsUpNewTracks)
{
    TScoreOptionsRig r;
    r.Work.Tracks[0].Name = "Lead";
    const int added = r.Work.AddNewTrack(nullptr);
    bool tracks = false;
    // Apply has to run before ApplyTrackCopies, as it is what marks the changed records.
    r.Apply(tracks);
    TTrackHostLog log;
    ApplyTrackCopies(r.Song(), r.Work.Tracks, log.Host());
    EXPECT_EQ(r.Song().Track(2)->TrackName, "Lead");
    const TTrackHeader *made = r.Song().Track(r.Work.Tracks[size_t(added)].TrackNr);
    EXPECT_FALSE(made->IsUnusedSlot());
    EXPECT_EQ(made->TrackName, "New");
    EXPECT_EQ(log.Steps, 1) << "one undo step for all changed tracks";
    // The search is limited to position 0, so npos means that the text does not begin with "ctrl".
    for (const std::string &call : log.Calls)
        EXPECT_EQ(call.rfind("ctrl", 0), std::string::npos) << call << ": a new track gets no mixer events";
    EXPECT_TRUE(r.Song().Modified);
}

TEST(ScoreOptionsWork, PanReverbAndChorusGoOutAsControllerEditsWhereSet)
{
    // The rig's tracks hold no pan, reverb or chorus events: none is shown.
    TScoreOptionsRig r;
    TTrackSettingsCopy &copy = r.Work.Tracks[0];
    // The marker differs from 0, which is a real value: chorus set to 0 is sent as "ctrl 2 93=0",
    // while reverb, left at the marker, sends nothing.
    ASSERT_EQ(copy.PanValue, TTrackSettingsCopy::NoControllerValue);
    copy.PanValue = 40;
    copy.ChorusValue = 0;
    bool tracks = false;
    r.Apply(tracks);
    ASSERT_TRUE(tracks);
    TTrackHostLog log;
    ApplyTrackCopies(r.Song(), r.Work.Tracks, log.Host());
    // The track is recorded for undo before its first edit. 10 and 93 are the MIDI controllers for
    // pan and chorus.
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"record 2", "ctrl 2 10=40", "ctrl 2 93=0"}))
        << "reverb was never set and stays without an event; tracks 3 and 4 are unchanged";
}

TEST(ScoreOptionsWork, TracksMarkedForDeletionAreDeletedOnApply)
{
    TScoreOptionsRig r;
    // Set on the record directly, because ToggleDeleteMark refuses a track that a layout shows.
    r.Work.Tracks[2].Condition |= NTC_DeleteTrack;
    r.Work.Tracks[2].Name = "Renamed before the mark";
    // A track added and marked again never comes into being.
    const int added = r.Work.AddNewTrack(nullptr);
    r.Work.Tracks[size_t(added)].Condition |= NTC_DeleteTrack;
    const int addedNr = r.Work.Tracks[size_t(added)].TrackNr;
    bool tracks = false;
    r.Apply(tracks);
    TTrackHostLog log;
    ApplyTrackCopies(r.Song(), r.Work.Tracks, log.Host());
    // Track 4 is recorded before it is deleted, so that the undo step can take in its old state.
    // The added track is recorded too but gets no delete call, as its slot in the song was never
    // filled.
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"record 4", "delete 4", "record " + std::to_string(addedNr)}));
    EXPECT_NE(r.Song().Track(4)->TrackName, "Renamed before the mark") << "a deleted track takes no settings";
    EXPECT_TRUE(r.Song().Track(addedNr)->IsUnusedSlot());
}

// The spacing fields' rule; the fields that keep the leading digits use the
// base library's ClampIntegerText (its cases are in the base tests).
TEST(LimitNumberText, TakesTheNearerBound)
{
    // 700 lies above 0 to 500 and becomes 500; -400 lies below -300 to 300 and becomes -300. The
    // bounds themselves are allowed results.
    EXPECT_EQ(LimitNumberText("700", 0, 500), 500);
    EXPECT_EQ(LimitNumberText("-400", -300, 300), -300);
}

} // namespace score_options_work_test
