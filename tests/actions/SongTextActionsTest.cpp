// Chord symbols, song lyrics and meta texts with undo.

#include "ActionTestSong.h"

#include "actions/GlobalUndoApplier.h"
#include "actions/SongTextActions.h"
#include "actions/UndoCycle.h"
#include "scorelayout/TMarkedObjBase.h"

namespace song_text_actions_test {

namespace {

// Makes a loose entry that is not part of a song. The tests pass it as *Text(...), which is valid
// because the temporary lives until the end of the full expression.
std::unique_ptr<TStrCounter> Text(int32_t tick, const std::string &text, int32_t verse = 1)
{
    auto t = TStrCounter::Create(tick, false, 0, 0, text);
    t->Verse = verse;
    return t;
}

// Gives each entry as "tick:text" in list order, so comparing the result checks the order as well
// as the contents.
std::vector<std::string> Texts(const TStrCounterColl &list)
{
    std::vector<std::string> out;
    for (const auto &e : list)
        out.push_back(std::to_string(e->Tick) + ":" + e->Text);
    return out;
}

// Wraps a single record in a step, for edits such as DoLyricsDeleteRange that return only the
// record while the undo cycle wants a step. A null record stays null, meaning that nothing was
// changed.
std::unique_ptr<TUndoBasisObject> StepOf(std::unique_ptr<TUndoBasisObject> record, int32_t code)
{
    if (!record)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(code);
    step->AddRecord(std::move(record));
    return step;
}

// Marks of the song's karaoke syllables at the indexes, as a score view
// makes them.
struct TKaraokeMarks {
    // Owned keeps the marks alive and List holds plain pointers to the same objects in the same
    // order, so List must not be used after this object is gone.
    std::vector<std::unique_ptr<TMarkedObjBase>> Owned;
    std::vector<TMarkedObjBase *> List;
    TKaraokeMarks(TTapeSong &song, std::initializer_list<int> indexes)
    {
        for (int i : indexes) {
            TSymbolMsgInfos info;
            TStrCounter *text = song.KaraokeList->Items(i);
            info.Tick = text->Tick;
            // The mark refers to the entry in the song's own list, not to a text made for the
            // test, so the edit can reach the entry itself.
            info.Obj.Text = TEventRef<TStrCounter>(text);
            Owned.push_back(std::make_unique<TMarkedStringObj>(mkKaraoke, info));
            List.push_back(Owned.back().get());
        }
    }
};

// Ticks count from the start of the clip: pasted at 96, the entries land on 96 and 144. The "@2"
// is not part of the pasted text, which arrives as "la".
std::unique_ptr<TStrCounterColl> ClipLyrics()
{
    auto clip = std::make_unique<TStrCounterColl>();
    clip->Add(Text(0, "la@2"));
    clip->Add(Text(48, "le"));
    return clip;
}

using TextActions = ActionSongTest;

} // namespace

TEST_F(TextActions, EveryEditIsTakenBackAndDoneAgain)
{
    struct Case {
        const char *What;
        TSongEdit Edit;
    };
    // The second argument selects the edit: 1 inserts, 2 deletes, 3 changes and 4 replaces. The
    // entry after it is the one to insert or to find, and the last one carries the new content for
    // 3 and 4 and is blank otherwise. The entries to find are made here, so they can only be
    // matched by their values, not by their address.
    const Case cases[] = {
        {"chord insert", [](TTapeSong &s) { return DoChordSymbolEdit(s, 1, *Text(0, "Am"), *Text(0, "")); }},
        {"chord delete of a copy", [](TTapeSong &s) { return DoChordSymbolEdit(s, 2, *Text(0, "C"), *Text(0, "")); }},
        {"chord change", [](TTapeSong &s) { return DoChordSymbolEdit(s, 3, *Text(384, "G7"), *Text(384, "D7")); }},
        {"chord replace", [](TTapeSong &s) { return DoChordSymbolEdit(s, 4, *Text(0, "C"), *Text(0, "F")); }},
        {"first verse deleted at a shared tick",
         [](TTapeSong &s) { return DoLyricEdit(s, 2, *Text(0, "Hel"), nullptr, *Text(0, "")); }},
        {"lyric change", [](TTapeSong &s) { return DoLyricEdit(s, 3, *Text(96, "lo"), nullptr, *Text(96, "la")); }},
        {"lyric replace", [](TTapeSong &s) { return DoLyricEdit(s, 4, *Text(0, "Hel"), nullptr, *Text(0, "Hal")); }},
        {"lyric list insert",
         [](TTapeSong &s) {
             auto list = std::make_unique<TStrCounterColl>();
             // Two entries share tick 0, so undo and redo must also cope with several new lyrics
             // at one tick.
             list->Add(Text(0, "a"));
             list->Add(Text(0, "b"));
             list->Add(Text(48, "c"));
             return DoLyricEdit(s, 1, *Text(0, ""), std::move(list), *Text(0, ""));
         }},
        {"lyrics range", [](TTapeSong &s) { return StepOf(DoLyricsDeleteRange(s, 0, 96), acLyricDelete); }},
        {"karaoke flags of two marks",
         [](TTapeSong &s) {
             // The temporary marks live until the call has returned, which keeps the pointers in
             // List valid for its whole run.
             return DoLyricsChange(s, TKaraokeMarks(s, {1, 2}).List, 1);
         }},
        {"karaoke pasted from a clip",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acLyricInsert);
             // The paste puts its records into the step it is given, so the step is made
             // beforehand and returned afterwards.
             PasteClipKaraoke(*step, s, 96, *ClipLyrics());
             return step;
         }},
        {"meta insert", [](TTapeSong &s) { return DoMetaTextEdit(s, 1, *Meta(0, 1, "x"), -1, *Meta(0, 1, "")); }},
        {"meta delete", [](TTapeSong &s) { return DoMetaTextEdit(s, 2, *Meta(384, 6, "Verse"), 1, *Meta(0, 1, "")); }},
        {"meta change", [](TTapeSong &s) { return DoMetaTextEdit(s, 3, *Meta(0, 6, "Intro"), 0, *Meta(0, 5, "Y")); }},
        {"meta replace",
         [](TTapeSong &s) { return DoMetaTextEdit(s, 4, *Meta(0, 6, "Intro"), 0, *Meta(0, 6, "Start")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from its own song, not the fixture's, so the indexes and ticks above
        // hold whatever the earlier cases did.
        TActionSong fresh;
        fresh.ExpectCycle(c.Edit);
    }
}

TEST_F(TextActions, ChordChangeUndoneAndRedoneTwiceAlternatesTheTexts)
{
    auto step = DoChordSymbolEdit(Song(), 3, *Text(384, "G7"), *Text(384, "D7"));
    ASSERT_EQ(step->Count(), 1);
    EXPECT_EQ(step->RecordAt(0)->Action, gaChordChanged);
    // Push takes the step over, so its record has to be looked at before this line.
    Song().Undo->Push(std::move(step));
    // The second round shows that a redo leaves the step fit for another undo. The flag true runs
    // the undo, which brings back G7, and false the redo, which sets D7 again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Song().ChordList->Items(1)->Text, "D7");
        EXPECT_EQ(RunUndoRedo(Song(), *Song().Undo, true, Appliers, false).Flags, 0x1Cu);
        EXPECT_EQ(Song().ChordList->Items(1)->Text, "G7");
        RunUndoRedo(Song(), *Song().Undo, false, Appliers, false);
    }
    EXPECT_EQ(Song().ChordList->Items(1)->Text, "D7");
}

TEST_F(TextActions, LyricsRangeIncludesBothEndsAndNothingGivesNoRecord)
{
    auto record = DoLyricsDeleteRange(Song(), 96, 384);
    ASSERT_TRUE(record);
    // Two entries lie in 96 to 384, "lo" on the first tick of the range among them; the two at
    // tick 0 stay.
    EXPECT_EQ(record->Entries.size(), 2u);
    EXPECT_EQ(Texts(*Song().KaraokeList), (std::vector<std::string>{"0:Hel", "0:Good"}));
    // Only the entries at tick 0 are left by now and the range starts at 1, so there is nothing to
    // delete and no record is made.
    EXPECT_EQ(DoLyricsDeleteRange(Song(), 1, 95), nullptr);
}

TEST_F(TextActions, LyricListIsInsertedInListOrderInOneRecord)
{
    auto list = std::make_unique<TStrCounterColl>();
    // All three share tick 500, so sorting by tick cannot put them in order; only the order of the
    // list can.
    list->Add(Text(500, "a"));
    list->Add(Text(500, "b"));
    list->Add(Text(500, "c"));
    auto step = DoLyricEdit(Song(), 1, *Text(0, ""), std::move(list), *Text(0, ""));
    ASSERT_EQ(step->Count(), 1);
    auto *record = dynamic_cast<TUndoGlobalObject *>(step->RecordAt(0));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Entries.size(), 3u);
    const auto texts = Texts(*Song().KaraokeList);
    // The song's own lyrics come first, so just the last three entries are compared.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"500:a", "500:b", "500:c"}));
}

TEST_F(TextActions, KaraokeFlagsAndPastes)
{
    auto step = DoLyricsChange(Song(), TKaraokeMarks(Song(), {2}).List, 1);
    ASSERT_TRUE(step);
    // The mark on index 2 sets the flag of that one syllable and must leave its text alone.
    EXPECT_EQ(Song().KaraokeList->Items(2)->PressChg, 1);
    EXPECT_EQ(Song().KaraokeList->Items(2)->Text, "lo");
    // Without marks there is no step at all, whereas an empty clip, further down, leaves the given
    // step without records.
    EXPECT_EQ(DoLyricsChange(Song(), {}, 1), nullptr);
    auto paste = TUndoBasisObject::CreateStep(acLyricInsert);
    PasteClipKaraoke(*paste, Song(), 96, *ClipLyrics());
    const auto texts = Texts(*Song().KaraokeList);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "96:la"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "144:le"), texts.end());
    auto none = TUndoBasisObject::CreateStep(acLyricInsert);
    PasteClipKaraoke(*none, Song(), 0, TStrCounterColl());
    EXPECT_EQ(none->Count(), 0);
}

TEST_F(TextActions, MetaDeleteFallsBackToTheSearchWhenTheIndexPointsElsewhere)
{
    // Index 0 holds "Intro", not the "Verse" asked for. The delete must notice the mismatch, find
    // the entry by its content and record its real index, 1, instead of the one passed in.
    auto step = DoMetaTextEdit(Song(), 2, *Meta(384, 6, "Verse"), 0, *Meta(0, 1, ""));
    ASSERT_EQ(Song().MetaEvents->Count(), 1);
    EXPECT_EQ(Song().MetaEvents->Items(0)->GetText(), "Intro");
    auto *record = dynamic_cast<TUndoGlobalObject *>(step->RecordAt(0));
    EXPECT_EQ(record->Value, 1); // where the entry stood
}

TEST_F(TextActions, UnknownKindsAndMissingEntries)
{
    // An unknown edit number gives an empty step for chords but null for lyrics and meta texts, so
    // callers have to expect both.
    EXPECT_EQ(DoChordSymbolEdit(Song(), 7, *Text(0, "C"), *Text(0, ""))->Count(), 0);
    EXPECT_EQ(DoLyricEdit(Song(), 0, *Text(0, "x"), nullptr, *Text(0, "")), nullptr);
    EXPECT_EQ(DoMetaTextEdit(Song(), 5, *Meta(0, 1, "x"), -1, *Meta(0, 1, "")), nullptr);
    // A missing chord stays recorded and changes nothing, in any direction.
    const TSongSnapshot before = SnapshotSong(Song());
    ExpectCycle([](TTapeSong &s) {
        auto step = DoChordSymbolEdit(s, 2, *Text(5, "none"), *Text(0, ""));
        EXPECT_EQ(step->Count(), 1);
        return step;
    });
    // Compared once more after the whole cycle: an undo that inserted the recorded chord, though
    // none had been deleted, would show here.
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
}

TEST_F(TextActions, GlobalApplierFlagsByAction)
{
    struct Case {
        uint8_t Action;
        uint32_t Flags;
    };
    // Chord and lyric actions share one set of flags, meta texts add the bit 0x02, and the three
    // plain numbers at the end yield just 0x1.
    const Case cases[] = {{gaChordsInserted, 0x1C},
                          {gaChordsDeleted, 0x1C},
                          {gaChordChanged, 0x1C},
                          {gaLyricsInserted, 0x1C},
                          {gaLyricsDeleted, 0x1C},
                          {gaLyricChanged, 0x1C},
                          {gaMetaInserted, 0x1E},
                          {gaMetaDeleted, 0x1E},
                          {gaMetaChanged, 0x1E},
                          {3, 0x1},
                          {16, 0x1},
                          {40, 0x1}};
    for (const Case &c : cases) {
        // The record has no entries and the same step code in each row, so the flags can only
        // depend on the action.
        TUndoGlobalObject record(acChordInsert, c.Action);
        // The cast makes a failure print the action as a number; a uint8_t would be written as a
        // character.
        EXPECT_EQ(ApplyGlobalUndoRecord(Song(), record, true), c.Flags) << int(c.Action);
    }
}

} // namespace song_text_actions_test
