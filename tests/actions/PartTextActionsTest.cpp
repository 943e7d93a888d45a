// Lyric, string, meta-event and score-symbol actions in parts, and the
// score applier's symbol records.

#include <gtest/gtest.h>

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/EventUndoAppliers.h"
#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLists.h"
#include "actions/UndoAppliers.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

namespace part_text_actions_test {

namespace {

// Lyrics, strings, meta events and symbols below all sit on this track; one call passes 70 instead
// to show that a track number without a part is turned down.
constexpr int TrackNr = 2;

// Create is not given the verse, so it is set afterwards. The default of 1 also goes to the
// strings and line texts made here, and a test that needs another verse has to pass it.
std::unique_ptr<TStrCounter> Text(int32_t tick, const std::string &text, int32_t verse = 1)
{
    auto t = TStrCounter::Create(tick, false, 0, 0, text);
    t->Verse = verse;
    return t;
}

std::unique_ptr<TMetaStrCounter> Meta(int32_t tick, const std::string &text, uint8_t type = 1)
{
    // The bytes go in with an explicit length, so the text needs no terminator and the temporary
    // string only has to live for this call.
    return TMetaStrCounter::Create(tick, reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()), type);
}

// Track 2 with two parts (bars 1-2 and 3-4); lyrics, strings, meta events
// and symbols in part 0; two layouts whose print track of track 2 has a
// symbol and a line text.
struct TTextSong {
    // A bar is 384 ticks here, so part 0 covers ticks 0 to 767 and part 1 starts at 768. The
    // part-relative ticks expected in the tests rest on these numbers.
    TSongBuilder Builder{96, 8};
    TConfigFile Store{"", ProgramSettingsVersion};

    // With partSymbols false, part 0 has no symbols of its own, which sends a symbol range delete
    // on to the print tracks of the layouts.
    explicit TTextSong(bool partSymbols = true)
    {
        // Notes are placed by song tick: 768 is the first tick of part 1, not an offset into it.
        Builder.Track(TrackNr).Part(1, 2).Note(0, 96, 60).Part(3, 2).Note(768, 96, 62);
        TPart &p = Part();
        // Tick 0 gets two lyrics, and the strings and meta events come in pairs at one tick too,
        // so an action or undo that went by tick alone could pick the wrong one.
        p.Lyrics->Add(Text(0, "la", 1));
        p.Lyrics->Add(Text(0, "lu", 2));
        p.Lyrics->Add(Text(96, "li", 1));
        p.Strings->Add(Text(48, "p"));
        p.Strings->Add(Text(48, "f"));
        p.Meta->Add(Meta(0, "one"));
        p.Meta->Add(Meta(0, "two"));
        if (partSymbols) {
            // Both symbols lie at tick 10, with heights 37 and 20. The move test takes index 0 and
            // expects the 37, so symbols of equal tick must keep the order in which they were
            // inserted.
            p.Grafics->InsertSorted(10, 37, 0, 60, 0, 0, 0);
            p.Grafics->InsertSorted(10, 20, 0, 61, 0, 0, 0);
        }
        // Two layouts, so that a record naming the wrong layout index shows up as a difference.
        for (int l = 0; l < 2; ++l) {
            auto layout = Builder.Layout(Store);
            // The raw pointer serves only to fill the print track while the layout is still held
            // here; once the layout has moved into its register object, Staff() is the way to
            // reach it.
            TPrintTrackObject *pt = PrintTrackAt(layout.get(), layout->PrintTrackIndex(TrackNr));
            pt->TrackGraficList->InsertSorted(20, 0, 0, 110, 0, 0, 0);
            pt->FreeTrackTextList->Add(Text(30, "dolce"));
            EnsureArrangeList(Song()).Add(
                std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        }
    }
    TTapeSong &Song() { return Builder.Song(); }
    TPart &Part(int i = 0) { return *Song().Track(TrackNr)->PartList->Items(i); }
    // Looks the staff up again on each call, counting layouts in the order the constructor added
    // them.
    TPrintTrackObject &Staff(int layout)
    {
        TScoreData *l = LayoutOfRegister(Song(), layout);
        return *PrintTrackAt(l, l->PrintTrackIndex(TrackNr));
    }
};

TUndoAppliers &Appliers()
{
    static TUndoAppliers appliers;
    // The comma expression ties the registration to the initialisation of a static, so it runs
    // once, on the first call. The tests of this file share the table, so none of them may replace
    // an entry in it.
    static const bool filled = (RegisterUndoAppliers(appliers), true);
    (void)filled;
    return appliers;
}

// Wraps the single record of an action in a step. A null record gives a null step, so that
// "nothing was done" stays visible to the caller instead of turning into an empty step.
std::unique_ptr<TUndoBasisObject> StepWith(int32_t code, std::unique_ptr<TUndoBasisObject> record)
{
    if (!record)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(code);
    step->AddRecord(std::move(record));
    return step;
}

// Adapts actions that append to a step they are handed to the form the cycle check wants, a
// function that returns the step. If nothing was appended the result is null, matching StepWith.
template <class F>
TSongEdit Into(int32_t code, F fill)
{
    // Captures by copy, because the returned function runs long after the parameters code and fill
    // are gone.
    return [=](TTapeSong &song) {
        auto step = TUndoBasisObject::CreateStep(code);
        fill(*step, song);
        return step->Count() > 0 ? std::move(step) : nullptr;
    };
}

// Builds the mark the score editor's move action works on, for a symbol of part 0. The mark
// carries the song tick, so the part's start is added to the symbol's relative tick.
std::unique_ptr<TMarkedSymbolObj> SymbolMark(TTextSong &f, int index)
{
    TSymbolMsgInfos info;
    TGraficCharCounter *g = f.Part().Grafics->Items(index);
    info.Obj.Symbol = TEventRef<TGraficCharCounter>(g);
    info.Track = TrackNr;
    info.PartIndex = 0;
    info.Tick = f.Part().PartStart + g->Tick;
    return std::make_unique<TMarkedSymbolObj>(mkSymbol, info);
}

} // namespace

// Each row performs one action on a new song and lets the cycle check compare the song after undo
// and redo. An empty report means no difference; otherwise the text says what differs.
TEST(PartTextActions, EveryActionUndoesAndRedoesToTheSameSong)
{
    struct Case {
        const char *What;
        bool PartSymbols;
        TSongEdit Edit;
    };
    const Case cases[] = {
        {"lyric inserted", true,
         [](TTapeSong &s) {
             // The second argument picks the operation: 1 inserts the event passed by reference, 2
             // deletes the one matching it, and 3 changes the match into the event passed by
             // pointer, which is why the pointer is null here.
             return StepWith(acLyricInsert, DoPartTextEdit(s, 1, TrackNr, nullptr, *Text(0, "x"), 0));
         }},
        {"first lyric of a tick deleted", true,
         [](TTapeSong &s) {
             return StepWith(acLyricDelete, DoPartTextEdit(s, 2, TrackNr, nullptr, *Text(0, "la"), 0));
         }},
        {"lyric changed", true,
         [](TTapeSong &s) {
             // The new lyric differs in text and in Pos, so an undo that restored the text alone
             // would be reported.
             auto change = Text(96, "lo");
             change->Pos = 4;
             return StepWith(acLyricChange, DoPartTextEdit(s, 3, TrackNr, change.get(), *Text(96, "li"), 0));
         }},
        {"lyric replaced", true,
         [](TTapeSong &s) { return DoPartTextReplace(s, TrackNr, 0, *Text(0, "new"), *Text(0, "la")); }},
        {"meta inserted", true,
         [](TTapeSong &s) {
             return DoPartMetaTextEdit(s, 1, TrackNr, Meta(0, "x").get(), *Meta(0, "x"), s.GetPart(TrackNr, 0));
         }},
        {"first meta of a tick deleted", true,
         [](TTapeSong &s) {
             return DoPartMetaTextEdit(s, 2, TrackNr, nullptr, *Meta(0, "one"), s.GetPart(TrackNr, 0));
         }},
        {"meta changed", true,
         [](TTapeSong &s) {
             // The new event also has type 3 instead of 1, so the type has to survive the cycle
             // along with the text.
             return DoPartMetaTextEdit(s, 3, TrackNr, Meta(0, "eins", 3).get(), *Meta(0, "one"), s.GetPart(TrackNr, 0));
         }},
        {"meta replaced", true,
         [](TTapeSong &s) {
             return DoPartMetaTextEdit(s, 4, TrackNr, Meta(5, "uno").get(), *Meta(0, "one"), s.GetPart(TrackNr, 0));
         }},
        {"lyrics of a range, one verse", true,
         [](TTapeSong &s) {
             // Limited to verse 1: "la" at tick 0 falls in the range, while "lu" at the same tick
             // belongs to verse 2.
             return StepWith(acLyricDelete, DoPartLyricsDeleteRange(s, TrackNr, s.GetPart(TrackNr, 0), 1, 96, 0));
         }},
        {"symbols of a range", true,
         Into(acPartSymbolsDrag,
              [](TUndoBasisObject &st, TTapeSong &s) {
                  // The range from 0 with 11 ticks just takes in the two symbols at tick 10.
                  DoPartSymbolsDeleteRange(st, s, TrackNr, 11, 0, s.GetPart(TrackNr, 0));
              })},
        {"print-track symbols of a range", false,
         Into(acScoreSymbolChange,
              [](TUndoBasisObject &st, TTapeSong &s) {
                  // Runs on the song without part symbols, so the symbols at tick 20 of both print
                  // tracks are the ones affected.
                  DoPartSymbolsDeleteRange(st, s, TrackNr, 96, 0, s.GetPart(TrackNr, 0));
              })},
        {"strings of a range", true,
         Into(acPartSymbolTextsDelete,
              [](TUndoBasisObject &st, TTapeSong &s) {
                  // Here 96 ticks reach the part's two strings at tick 48.
                  DoPartStringsDeleteRange(st, s, TrackNr, 96, 0, s.GetPart(TrackNr, 0));
              })},
        {"clip lyrics pasted as verse 3", true,
         Into(acLyricInsert,
              [](TUndoBasisObject &st, TTapeSong &s) {
                  TStrCounterColl clip;
                  clip.Add(Text(0, "do", 1));
                  clip.Add(Text(24, "re", 2));
                  PasteClipLyrics(st, s, TrackNr, 3, 800, clip, *s.GetPart(TrackNr, 1));
              })},
        {"line texts of a range", true,
         Into(acLineTextInsert,
              [](TUndoBasisObject &st, TTapeSong &s) {
                  // The same call as for the strings, but 40 ticks stop short of those at tick 48.
                  // What lies inside is the line text at tick 30 on each layout's print track.
                  DoPartStringsDeleteRange(st, s, TrackNr, 40, 0, s.GetPart(TrackNr, 0));
              })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // A new song for each row, so no row depends on what the one before it left behind.
        TTextSong f(c.PartSymbols);
        EXPECT_EQ(CheckUndoRedoCycle(f.Song(), c.Edit, Appliers()), "");
    }
}

TEST(PartTextActions, ClipLyricsTakeTheVerseAndLandRelativeToThePart)
{
    TTextSong f;
    TStrCounterColl clip;
    clip.Add(Text(0, "do", 1));
    clip.Add(Text(24, "re", 2));
    // A verse of -1 does not keep the clip's own verse: the second lyric has verse 2 in the clip
    // and arrives as verse 1. A real verse number such as 4 is given to the pasted lyric as it
    // stands.
    for (const auto &[verse, expected] : {std::pair{-1, 1}, std::pair{4, 4}}) {
        auto step = TUndoBasisObject::CreateStep(acLyricInsert);
        TPart &second = *f.Song().GetPart(TrackNr, 1);
        // Empties the part so that each round starts from zero; otherwise the second round would
        // count four lyrics.
        second.Lyrics->FreeItems();
        PasteClipLyrics(*step, f.Song(), TrackNr, verse, 800, clip, second);
        ASSERT_EQ(second.Lyrics->Count(), 2);
        // Song tick 800 lies 32 ticks into the part that starts at 768, so the clip's ticks 0 and
        // 24 become 32 and 56.
        EXPECT_EQ(second.Lyrics->Items(0)->Tick, 800 - 768);
        EXPECT_EQ(second.Lyrics->Items(1)->Tick, 800 - 768 + 24);
        EXPECT_EQ(second.Lyrics->Items(1)->Verse, expected);
        // The clip keeps its own ticks and verses.
        EXPECT_EQ(clip.Items(1)->Tick, 24);
        EXPECT_EQ(clip.Items(1)->Verse, 2);
    }
}

TEST(PartTextActions, RangeWithoutPartSymbolsClearsThePrintTracksOfEveryLayout)
{
    TTextSong f(false);
    auto step = TUndoBasisObject::CreateStep(acScoreSymbolChange);
    DoPartSymbolsDeleteRange(*step, f.Song(), TrackNr, 96, 0, &f.Part());
    // Both layouts go into one holder record with a child for each, so a single undo restores them
    // together.
    ASSERT_EQ(step->Count(), 1);
    const TUndoBasisObject &holder = *step->RecordAt(0);
    EXPECT_EQ(holder.Kind, ukScore);
    EXPECT_EQ(holder.Action, erMoved);
    ASSERT_EQ(holder.Count(), 2);
    for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(f.Staff(l).TrackGraficList->Count(), 0);
        const auto *r = dynamic_cast<const TUndoNotenObject *>(holder.RecordAt(l));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Value, erSymbolDeleted);
        // Value3 is the index of the layout and is what leads undo back to the right one.
        // PartIndex is -1 because the symbol hangs on a print track and belongs to no part.
        EXPECT_EQ(r->Value3, l);
        EXPECT_EQ(r->PartIndex, -1);
    }
    // A code-110 symbol asks the score editor to rebuild.
    int32_t reg = 0;
    // Applies the holder directly, without the undo stack. The comparison is exact, so any further
    // refresh flag in the result would fail the test.
    EXPECT_EQ(ApplyScoreUndoStep(f.Song(), *step->RecordAt(0), true, reg), uint32_t(rfScoreRebuild));
    EXPECT_EQ(f.Staff(0).TrackGraficList->Count(), 1);
    EXPECT_EQ(f.Staff(1).TrackGraficList->Count(), 1);
}

TEST(PartTextActions, MetaChangeWithEqualDataStillMakesOneRecord)
{
    TTextSong f;
    // Changing an event into an equal one still counts as found and changed; a null step is kept
    // for calls that could not act.
    auto step = DoPartMetaTextEdit(f.Song(), 3, TrackNr, Meta(0, "one").get(), *Meta(0, "one"), &f.Part());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Count(), 1);
    // Three refusals: 5 is not an operation, part index 2 is one past the track's two parts, and
    // track 70 has no part to edit. Each must return null and not an empty record.
    EXPECT_FALSE(DoPartMetaTextEdit(f.Song(), 5, TrackNr, Meta(0, "one").get(), *Meta(0, "one"), &f.Part()));
    EXPECT_FALSE(DoPartTextEdit(f.Song(), 1, TrackNr, nullptr, *Text(0, "x"), 2));
    EXPECT_FALSE(DoPartTextEdit(f.Song(), 1, 70, nullptr, *Text(0, "x"), 0));
}

// Two lyrics changed into equal ones at one tick: each undo takes back its
// own change, so the lyrics keep their order.
TEST(PartTextActions, ChangesIntoEqualLyricsUndoInTheirOwnPlaces)
{
    TTextSong f;
    f.Song().Undo->Push(StepWith(acLyricInsert, DoPartTextEdit(f.Song(), 1, TrackNr, nullptr, *Text(0, "x"), 0)));
    // Taken after the insert of "x", so the two changes below are what gets undone and the insert
    // stays on the stack.
    const TSongSnapshot before = SnapshotSong(f.Song());
    auto lo = Text(0, "lo");
    f.Song().Undo->Push(StepWith(acLyricChange, DoPartTextEdit(f.Song(), 3, TrackNr, lo.get(), *Text(0, "la"), 0)));
    // The first and the last lyric of tick 0 now both read "lo". Undo by first match would put "x"
    // in the first place and "la" in the last, which holds the right texts in the wrong order.
    f.Song().Undo->Push(StepWith(acLyricChange, DoPartTextEdit(f.Song(), 3, TrackNr, lo.get(), *Text(0, "x"), 0)));
    for (int i = 0; i < 2; ++i)
        RunUndoRedo(f.Song(), *f.Song().Undo, true, Appliers(), false);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(f.Song())), "");
}

// A lyric inserted at a tick where a changed lyric already reads the same
// goes in after it; undo takes out the inserted one, not the first equal one.
TEST(PartTextActions, AnInsertNextToAnEqualLyricUndoesInItsOwnPlace)
{
    TTextSong f;
    auto lo = Text(0, "lo");
    f.Song().Undo->Push(StepWith(acLyricChange, DoPartTextEdit(f.Song(), 3, TrackNr, lo.get(), *Text(0, "la"), 0)));
    const TSongSnapshot before = SnapshotSong(f.Song());
    // Inserts the very text the changed lyric already has, so text, tick and verse cannot tell the
    // two apart.
    f.Song().Undo->Push(StepWith(acLyricInsert, DoPartTextEdit(f.Song(), 1, TrackNr, nullptr, *lo, 0)));
    const TSongSnapshot after = SnapshotSong(f.Song());
    // Undo, redo and undo again: the second undo shows that redo put the lyric back in a place
    // undo can still find.
    for (const auto &[undo, wanted] : {std::pair{true, &before}, {false, &after}, {true, &before}}) {
        RunUndoRedo(f.Song(), *f.Song().Undo, undo, Appliers(), false);
        EXPECT_EQ(SnapshotDifference(*wanted, SnapshotSong(f.Song())), "") << (undo ? "undo" : "redo");
    }
}

// An undo of a delete or change that found nothing would put a lyric into
// the part that was never there.
TEST(PartTextActions, DeleteOrChangeOfAMissingLyricRecordsNothing)
{
    TTextSong f;
    const TSongSnapshot before = SnapshotSong(f.Song());
    auto change = Text(0, "y");
    // The part has lyrics at ticks 0 and 96 only, so nothing matches at 40. The result has to be
    // null, and the song must not change either.
    EXPECT_FALSE(DoPartTextEdit(f.Song(), 2, TrackNr, nullptr, *Text(40, "none"), 0));
    EXPECT_FALSE(DoPartTextEdit(f.Song(), 3, TrackNr, change.get(), *Text(40, "none"), 0));
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(f.Song())), "");
}

TEST(PartTextActions, MovedSymbolsSnapStayInsideTheirPartAndUndo)
{
    struct Case {
        const char *What;
        int32_t Vertical, Ticks;
        bool Snap;
        int32_t Value; // of the moved symbol
        int TargetPart;
        int32_t Tick; // relative to the target part
    };
    // The symbol starts at tick 10 and height 37. Adding 5 gives 42, which snapping brings to 40.
    // Adding 757 ticks gives 767, the part's last tick, while 760 gives 770, which is tick 2 of
    // the part starting at 768.
    const Case cases[] = {
        {"snapped 37 + 5", 5, 0, true, 40, 0, 10},
        {"not snapped", 5, 0, false, 42, 0, 10},
        {"to the part's last tick", 0, 757, false, 37, 0, 767},
        // The part starts at 0 and ends at 767: beyond it is the next part.
        {"beyond the part's length", 0, 760, false, 37, 1, 2},
        {"too high for the staff", -1000, 0, false, 37, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TTextSong f;
        // The next part starts one bar later, so a part-relative tick beyond
        // PartEnd - PartStart lands in it.
        auto mark = SymbolMark(f, 0);
        const TSongSnapshot before = SnapshotSong(f.Song());
        auto step = TUndoBasisObject::CreateStep(acScoreSymbolsDrag);
        DoMarkedSymbolsMove(*step, f.Song(), *LayoutOfRegister(f.Song(), 0), c.Vertical, c.Ticks, false, c.Snap,
                            {mark.get()});
        // The vertical -1000 row expects the move to be refused as a whole, so no record may be
        // made. Its remaining expectations are not looked at.
        if (c.Vertical == -1000) {
            EXPECT_EQ(step->Count(), 0);
            continue;
        }
        // Reads the symbol through the mark, since the move may have put it into another part and
        // the mark has to follow it there.
        TGraficCharCounter *moved = mark->Info.Obj.Symbol.Get();
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->yPos, c.Value);
        EXPECT_EQ(moved->Tick, c.Tick);
        EXPECT_EQ(mark->Info.PartIndex, c.TargetPart);
        // Checks that the target part really holds the symbol, not just that the mark names that
        // part.
        EXPECT_GE(f.Part(c.TargetPart).Grafics->IndexOf(moved), 0);
        const TSongSnapshot after = SnapshotSong(f.Song());
        f.Song().Undo->Push(std::move(step));
        // Undo, redo, undo, comparing whole songs, so a symbol left behind in either part would be
        // noticed.
        RunUndoRedo(f.Song(), *f.Song().Undo, true, Appliers(), false);
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(f.Song())), "");
        RunUndoRedo(f.Song(), *f.Song().Undo, false, Appliers(), false);
        EXPECT_EQ(SnapshotDifference(after, SnapshotSong(f.Song())), "");
        RunUndoRedo(f.Song(), *f.Song().Undo, true, Appliers(), false);
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(f.Song())), "");
    }
}

TEST(PartTextActions, AppliersReturnTheirRefreshFlags)
{
    struct Case {
        uint8_t Kind;
        uint8_t Action;
        uint32_t Flags;
    };
    const Case cases[] = {
        {ukNotes, nrInserted, 0x4E},
        {ukNotes, nrContainer, 0x4E},
        {ukPartStrings, erDeleted, 0xC4E},
        {ukPartLyrics, erChanged, 0xC4E},
        {ukPartSymbols, erDeleted, 0xC4E},
        {ukPartSymbols, erMoved, 0xC4E},
        {ukPartMeta, erInserted, 0x8},
        {ukPart, 1, 0x800},
        {ukTrack, 4, 0xC68},
        {ukTrack, 2, 0xC28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Kind) * 100 + c.Action);
        TTextSong f;
        auto record = std::make_unique<TUndoNotenObject>(acNotesInsert, c.Action, c.Kind);
        record->TrackNr = TrackNr;
        // The flags have to come back even though the record's target does not exist, so they
        // depend on kind and action and not on whether anything was restored.
        record->PartIndex = 5; // a part that is not there
        int32_t reg = -1;
        const TUndoApplier *applier = Appliers().Find(c.Kind);
        ASSERT_TRUE(applier);
        std::unique_ptr<TUndoBasisObject> r;
        // Part and track records have classes of their own; the note record prepared above serves
        // the other kinds.
        if (c.Kind == ukPart)
            r = std::make_unique<TUndoPartObject>(acPartCreate, c.Action);
        else if (c.Kind == ukTrack)
            r = std::make_unique<TUndoTrackObject>(acTrackSnapshot, c.Action);
        else
            r = std::move(record);
        EXPECT_EQ((*applier)(f.Song(), *r, true, reg), c.Flags);
    }
}

TEST(PartTextActions, AMovedSymbolStaysWithinItsPartsLengthNotItsEndTick)
{
    // Part 1 starts at 768 and is 767 ticks long: a relative tick of 770
    // lies beyond it, and no later part takes the symbol, so it stays.
    TTextSong f;
    f.Part(1).Grafics->InsertSorted(10, 37, 0, 60, 0, 0, 0);
    TSymbolMsgInfos info;
    info.Obj.Symbol = TEventRef<TGraficCharCounter>(f.Part(1).Grafics->Items(0));
    info.Track = TrackNr;
    info.PartIndex = 1;
    // The song tick of the symbol: part start 768 plus relative tick 10.
    info.Tick = 778;
    TMarkedSymbolObj mark(mkSymbol, info);
    auto step = TUndoBasisObject::CreateStep(acScoreSymbolsDrag);
    // 10 + 760 gives 770, past the part's last relative tick 767. The symbol is neither cut back
    // to the end nor moved, and no record is made.
    DoMarkedSymbolsMove(*step, f.Song(), *LayoutOfRegister(f.Song(), 0), 0, 760, false, false, {&mark});
    EXPECT_EQ(step->Count(), 0);
    EXPECT_EQ(f.Part(1).Grafics->Items(0)->Tick, 10);
}

// A change record holds the former and the new event; one that holds only
// one of them (a damaged undo file, a record cut short) is refused in both
// directions and leaves the part's meta events as they are.
TEST(PartTextActions, AMetaChangeRecordOfOneItemIsRefused)
{
    TTextSong f;
    const TUndoApplier *applier = Appliers().Find(ukPartMeta);
    ASSERT_TRUE(applier);
    auto record = std::make_unique<TUndoNotenObject>(acMetaChange, erChanged, ukPartMeta);
    record->TrackNr = TrackNr;
    record->PartIndex = 0;
    // Adds one saved event where a change needs two, so the applier cannot tell old from new.
    record->AddSaved(TMetaStrCounter::CreateCopy(*Meta(0, "one")));
    for (bool undo : {true, false}) {
        int32_t reg = -1;
        // Refusal does not show in the result: the usual refresh flags are returned, and only the
        // unchanged events below prove that nothing was applied.
        EXPECT_EQ((*applier)(f.Song(), *record, undo, reg), PartMetaRefresh);
        ASSERT_EQ(f.Part().Meta->Count(), 2);
        EXPECT_EQ(f.Part().Meta->Items(0)->GetText(), "one");
        EXPECT_EQ(f.Part().Meta->Items(1)->GetText(), "two");
    }
}

} // namespace part_text_actions_test
