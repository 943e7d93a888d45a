/*
 * Checks the edits of a band sheet (marks, bars, clips and chords) by comparing its serialized
 * bytes before an edit, after it, and after undo and redo. FillSheet gives the cases the same
 * starting sheet, and the table Cases pairs an edit with direct checks of its result. An action
 * changes the song at once and returns a step, which has to be pushed onto song.Undo before
 * RunUndoRedo can take it back. The later tests look at the records inside the steps, at refused
 * commands, at transposing there and back, and at copying bars to a clip.
 */
#include "styles/BandBarActions.h"

#include "SongBuilder.h"
#include "base/QorStream.h"
#include "song/TUndoContainer.h"
#include "songfiles/ChordTextTranspose.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"

#include <gtest/gtest.h>

#include <functional>

namespace band_bar_actions_test {

namespace {

// A 48-bar sheet with chords in bars 1 to 4, an Intro on bar 1, part start
// on bar 5 (with a section from the generator), a repeat over bars 5 to 6
// and Fine on bar 8.
void FillSheet(TTapeSong &song)
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    sheet->GetBar(1)->StartMarks = StartMarkIntro;
    const char *const chords[] = {"C", "Am", "F", "G7"};
    for (int n = 1; n <= 4; ++n) {
        sheet->GetBar(n)->Slots[0].ChordName = chords[n - 1];
        sheet->GetBar(n)->Slots[2].ChordName = "x7yz";
    }
    // A mask of its own, so undoing the chord change of bar 2 must bring back 5 and not some
    // default.
    sheet->GetBar(2)->Slots[0].InstrumentMask = 5;
    sheet->GetBar(5)->StartMarks = StartMarkPartStart | StartMarkRepeatBegin;
    sheet->GetBar(5)->SectionNumber = 1;
    sheet->GetBar(6)->EndMarks = EndMarkRepeatEnd;
    sheet->GetBar(8)->EndMarks = EndMarkFine;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
}

TBandSong &Sheet(TTapeSong &song) { return *song.ChordSheet.Get<TBandSong>(); }

TBytes SheetBytes(TTapeSong &song)
{
    TWriter writer;
    Sheet(song).WriteToStream(writer);
    return writer.TakeData();
}

TUndoAppliers &BandAppliers()
{
    // A static filled by a lambda: the band applier is registered once, at the first call, and the
    // cases share the result.
    static TUndoAppliers appliers = [] {
        TUndoAppliers a;
        RegisterBandUndoApplier(a);
        return a;
    }();
    return appliers;
}

// The band record of a step.
TUndoBasisObject &BandRecord(TUndoBasisObject &step) { return *step.RecordAt(0); }

// The test runs prepare, saves the bytes, then runs action and check. Undo therefore goes back to
// the state after prepare, and the marks set there are no part of the step.
struct TActionCase {
    const char *name;
    // Marks set before the state the case starts from; may be empty.
    std::function<void(TBandSong &)> prepare;
    std::function<std::unique_ptr<TUndoBasisObject>(TTapeSong &)> action;
    std::function<void(TBandSong &)> check;
};

// Bars 3 and 4, F and G7; two different chords let the paste case see the order within a copy.
TBandClip TwoBarClip(TTapeSong &song)
{
    TBandClip clip;
    Sheet(song).CopyBarsToClip(3, 2, clip);
    return clip;
}

// The mark and chord actions count bars from 0, so 4 means bar 5; inserting, deleting and pasting
// count from 1, like GetBar and CopyBarsToClip. A case that changes nothing still has to return a
// step that runs.
const TActionCase Cases[] = {
    {"intro set over part start leaves only the intro", nullptr,
     [](TTapeSong &s) { return DoBandStartMark(s, BandMarkSet, 4, StartMarkIndexIntro); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(5)->StartMarks, StartMarkIntro | StartMarkRepeatBegin); }},
    {"intro cleared gives part start", nullptr,
     [](TTapeSong &s) { return DoBandStartMark(s, BandMarkClear, 0, StartMarkIndexIntro); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(1)->StartMarks, StartMarkPartStart); }},
    {"part start cleared on bar 1 gives the intro",
     [](TBandSong &sheet) { sheet.GetBar(1)->StartMarks = StartMarkPartStart; },
     [](TTapeSong &s) { return DoBandStartMark(s, BandMarkClear, 0, StartMarkIndexPartStart); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(1)->StartMarks, StartMarkIntro); }},
    {"part start cleared on bar 5 leaves no part mark", nullptr,
     [](TTapeSong &s) { return DoBandStartMark(s, BandMarkClear, 4, StartMarkIndexPartStart); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(5)->StartMarks, StartMarkRepeatBegin); }},
    {"intro set on a bar without marks", nullptr,
     [](TTapeSong &s) { return DoBandStartMark(s, BandMarkSet, 9, StartMarkIndexIntro); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(10)->StartMarks, StartMarkIntro); }},
    {"coda set beside a first ending", [](TBandSong &sheet) { sheet.GetBar(6)->StartMarks = StartMarkFirstEnding; },
     [](TTapeSong &s) { return DoBandStartMark(s, BandMarkSet, 5, StartMarkIndexCoda); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(6)->StartMarks, StartMarkFirstEnding | StartMarkCoda); }},
    {"a start mark index past the byte changes nothing", nullptr,
     [](TTapeSong &s) { return DoBandStartMark(s, BandMarkSet, 2, 5); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(3)->StartMarks, 0); }},
    {"al coda set", nullptr, [](TTapeSong &s) { return DoBandEndMark(s, BandMarkSet, 3, EndMarkIndexAlCoda); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(4)->EndMarks, EndMarkAlCoda); }},
    {"fine cleared", nullptr, [](TTapeSong &s) { return DoBandEndMark(s, BandMarkClear, 7, EndMarkIndexFine); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(8)->EndMarks, 0); }},
    {"fine set moves the end of the sheet there", nullptr,
     [](TTapeSong &s) { return DoBandEndMark(s, BandMarkSet, 11, EndMarkIndexFine); },
     [](TBandSong &sheet) {
         EXPECT_EQ(sheet.GetBar(12)->EndMarks, EndMarkFine);
         // Fine was on bar 8. Setting it on bar 12 clears the old one in the same step, so one
         // undo has to bring back both bars.
         EXPECT_EQ(sheet.GetBar(8)->EndMarks, 0) << "the band would stop there";
     }},
    {"repeat end cleared", nullptr,
     [](TTapeSong &s) { return DoBandEndMark(s, BandMarkClear, 5, EndMarkIndexRepeatEnd); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.GetBar(6)->EndMarks, 0); }},
    {"a mark past the sheet is recorded and changes nothing", nullptr,
     [](TTapeSong &s) { return DoBandEndMark(s, BandMarkSet, 48, EndMarkIndexFine); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.Bars.Count(), 48); }},
    {"three bars inserted before bar 1", nullptr,
     [](TTapeSong &s) { return DoInsertDeleteBandBars(s, BandBarsInsert, 1, 3); },
     [](TBandSong &sheet) {
         ASSERT_EQ(sheet.Bars.Count(), 51);
         // The new first bar gets a part start of its own, while the old bar 1 takes its intro
         // along to bar 4.
         EXPECT_EQ(sheet.GetBar(1)->StartMarks, StartMarkPartStart);
         EXPECT_EQ(sheet.GetBar(2)->StartMarks, 0);
         EXPECT_EQ(sheet.GetBar(3)->StartMarks, 0);
         EXPECT_EQ(sheet.GetBar(4)->StartMarks, StartMarkIntro);
         EXPECT_EQ(sheet.GetBar(4)->Slots[0].ChordName, "C");
         for (int n = 1; n <= 51; ++n)
             EXPECT_EQ(sheet.GetBar(n)->Number, n);
     }},
    {"bars inserted before bar 2 carry no marks", nullptr,
     [](TTapeSong &s) { return DoInsertDeleteBandBars(s, BandBarsInsert, 2, 2); },
     [](TBandSong &sheet) {
         EXPECT_EQ(sheet.GetBar(2)->StartMarks, 0);
         EXPECT_EQ(sheet.GetBar(3)->StartMarks, 0);
         EXPECT_EQ(sheet.GetBar(4)->Slots[0].ChordName, "Am");
     }},
    {"bars 4 to 6 deleted", nullptr, [](TTapeSong &s) { return DoInsertDeleteBandBars(s, BandBarsDelete, 4, 3); },
     [](TBandSong &sheet) {
         ASSERT_EQ(sheet.Bars.Count(), 45);
         // Old bar 7, without a chord, is now bar 4, and old bar 8 with its Fine is bar 5.
         EXPECT_EQ(sheet.GetBar(4)->Slots[0].ChordName, "");
         EXPECT_EQ(sheet.GetBar(5)->EndMarks, EndMarkFine);
     }},
    {"deleting past the last bar deletes what is there", nullptr,
     [](TTapeSong &s) { return DoInsertDeleteBandBars(s, BandBarsDelete, 47, 5); },
     [](TBandSong &sheet) { EXPECT_EQ(sheet.Bars.Count(), 46); }},
    {"a two-bar clip pasted 60 times before bar 10 goes in 49 times", nullptr,
     [](TTapeSong &s) { return DoPasteBandBars(s, 10, 60, TwoBarClip(s)); },
     [](TBandSong &sheet) {
         // Of the 60 copies asked for, 49 go in: 49 * 2 = 98 bars, 146 in all. They fill bars 10
         // to 107, so the last F and G7 stand in 106 and 107, and 108 is the old bar 10, which has
         // no chord.
         ASSERT_EQ(sheet.Bars.Count(), 48 + 98);
         EXPECT_EQ(sheet.GetBar(10)->Slots[0].ChordName, "F");
         EXPECT_EQ(sheet.GetBar(11)->Slots[0].ChordName, "G7");
         EXPECT_EQ(sheet.GetBar(106)->Slots[0].ChordName, "F");
         EXPECT_EQ(sheet.GetBar(107)->Slots[0].ChordName, "G7");
         EXPECT_EQ(sheet.GetBar(108)->Slots[0].ChordName, "");
         EXPECT_EQ(sheet.GetBar(107)->Number, 107);
     }},
    {"a chord changed, its text cut to 20 characters", nullptr,
     [](TTapeSong &s) { return DoChangeBandChord(s, BandChordCommand, 1, 3, 5, "Cmaj7/9/11/13 and more", "Am", 1); },
     [](TBandSong &sheet) {
         // The text given has 22 characters, so the last two go. Of the two masks passed, 3 is the
         // new one and 5 the one the bar had.
         EXPECT_EQ(sheet.GetBar(2)->Slots[0].ChordName, "Cmaj7/9/11/13 and mo");
         EXPECT_EQ(sheet.GetBar(2)->Slots[0].InstrumentMask, 3);
     }},
    {"chords transposed by 3, texts that are no chords stay", nullptr,
     [](TTapeSong &s) { return DoTransposeBandChords(s, 3); },
     [](TBandSong &sheet) {
         // Three semitones up, written with sharps: C becomes D#, Am becomes Cm and G7 becomes
         // A#7. ChordExtra of bar 1 gets the new name too.
         EXPECT_EQ(sheet.GetBar(1)->Slots[0].ChordName, "D#");
         EXPECT_EQ(sheet.GetBar(2)->Slots[0].ChordName, "Cm");
         EXPECT_EQ(sheet.GetBar(4)->Slots[0].ChordName, "A#7");
         EXPECT_EQ(sheet.GetBar(1)->Slots[0].ChordExtra, "D#");
         EXPECT_EQ(sheet.GetBar(1)->Slots[2].ChordName, "x7yz");
     }},
};

TEST(BandBarActionsTest, EveryActionIsUndoneAndRedoneExactly)
{
    for (const TActionCase &c : Cases) {
        SCOPED_TRACE(c.name);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        FillSheet(song);
        if (c.prepare)
            c.prepare(Sheet(song));
        const TBytes before = SheetBytes(song);
        auto step = c.action(song);
        ASSERT_TRUE(step);
        c.check(Sheet(song));
        const TBytes after = SheetBytes(song);
        // The action has already changed the song but has not stored its step; after this move the
        // undo container owns it and step is empty.
        song.Undo->Push(std::move(step));
        // Undo, redo and undo again, each giving back its state.
        const std::pair<bool, const TBytes *> runs[] = {{true, &before}, {false, &after}, {true, &before}};
        for (const auto &[undo, wanted] : runs) {
            const TUndoRunResult r = RunUndoRedo(song, *song.Undo, undo, BandAppliers(), false);
            ASSERT_TRUE(r.Ran);
            EXPECT_EQ(r.Flags, rfBandWindow);
            EXPECT_EQ(SheetBytes(song), *wanted) << (undo ? "undo" : "redo");
        }
        // The last run was an undo, so bar 5 must be as FillSheet left it, even where the case
        // deleted it and undo put it back from the record.
        EXPECT_EQ(Sheet(song).GetBar(5)->SectionNumber, 1) << "the generator's section survives";
    }
}

TEST(BandBarActionsTest, RefusedCommandsGiveStepsWithoutItems)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    FillSheet(song);
    const TBytes before = SheetBytes(song);
    // In order: chord command 2, mark commands 3 and 0, inserting 0 bars, deleting -2. Each still
    // returns a step and not null, with one band record that is empty, and applying that record
    // gives rfNothing.
    std::unique_ptr<TUndoBasisObject> steps[] = {
        DoChangeBandChord(song, 2, 0, 1, 31, "D", "C", 1), DoBandStartMark(song, 3, 0, 0), DoBandEndMark(song, 0, 0, 0),
        DoInsertDeleteBandBars(song, BandBarsInsert, 1, 0), DoInsertDeleteBandBars(song, BandBarsDelete, 1, -2)};
    for (auto &step : steps) {
        ASSERT_EQ(step->Count(), 1);
        EXPECT_EQ(BandRecord(*step).Kind, ukBand);
        EXPECT_EQ(BandRecord(*step).Count(), 0);
        EXPECT_EQ(BandUndoApply(song, BandRecord(*step), true), rfNothing);
    }
    EXPECT_EQ(SheetBytes(song), before);
}

TEST(BandBarActionsTest, ItemsRecordWhatTheActionsDid)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    FillSheet(song);
    auto deleted = DoInsertDeleteBandBars(song, BandBarsDelete, 4, 3);
    EXPECT_EQ(deleted->DescriptionId, BandDeleteBarsText);
    TUndoBasisObject &record = BandRecord(*deleted);
    ASSERT_EQ(record.Count(), 3);
    const char *const firstChords[] = {"", "", "G7"}; // bars 6, 5, 4
    // Bars are deleted from the last to the first, so record 0 holds bar 6 at position 5, counted
    // from 0, and record 2 holds bar 4 with its G7 at position 3.
    for (int i = 0; i < 3; ++i) {
        auto *item = dynamic_cast<TUndoBandObject *>(record.RecordAt(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Action, biBarDeleted);
        EXPECT_EQ(item->Position, 5 - i);
        ASSERT_NE(item->Saved.Get<TBandBar>(), nullptr);
        EXPECT_EQ(item->Saved.Get<TBandBar>()->Slots[0].ChordName, firstChords[i]);
    }
    auto chord = DoChangeBandChord(song, BandChordCommand, 0, 7, 31, "D", "C", 1);
    auto *item = dynamic_cast<TUndoBandObject *>(BandRecord(*chord).RecordAt(0));
    EXPECT_EQ(chord->DescriptionId, BandChordChangeText);
    EXPECT_EQ(item->Action, biChordChanged);
    // The item keeps what the chord was before: the old text C and the old mask 31, both passed in
    // by the caller, not the new D and 7.
    EXPECT_EQ(item->ChordText, "C");
    EXPECT_EQ(item->Value2, 31);
    EXPECT_TRUE(song.ChordSheetModified);
}

TEST(BandBarActionsTest, TranspositionBackUsesTheInverseKeyRow)
{
    // +3 taken back by -3 is the key row 10: nine semitones up.
    EXPECT_EQ(ChordKeyRowCode(-3), 10);
    TBandSong sheet(SheetKind44);
    sheet.GetBar(1)->Slots[0].ChordName = "Cm7";
    sheet.GetBar(1)->Slots[1].ChordName = "no chord";
    // With C as 0, 3 up gives 3, D#m7, and 9 more give 12, which is C again. The text that is no
    // chord passes both ways unchanged.
    TransposeBandChords(sheet, 3, true);
    TransposeBandChords(sheet, -3, true);
    EXPECT_EQ(sheet.GetBar(1)->Slots[0].ChordName, "Cm7");
    EXPECT_EQ(sheet.GetBar(1)->Slots[1].ChordName, "no chord");
}

TEST(BandClipTest, CopiesBarsWithoutTheirSections)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    FillSheet(song);
    TBandClip clip;
    EXPECT_EQ(clip.SourceResolution, 96);
    // Bars 4 to 6 become clip bars 0 to 2, so clip.Bars[1] is bar 5. Its marks come along, but its
    // section number 1 is not taken over and reads 0.
    Sheet(song).CopyBarsToClip(4, 3, clip);
    ASSERT_EQ(clip.BarCount, 3);
    EXPECT_EQ(clip.Bars[0]->Slots[0].ChordName, "G7");
    EXPECT_EQ(clip.Bars[1]->StartMarks, StartMarkPartStart | StartMarkRepeatBegin);
    EXPECT_EQ(clip.Bars[1]->SectionNumber, 0);

    // A range past the end copies what is there; none empties the clip.
    Sheet(song).CopyBarsToClip(47, 5, clip);
    // Only bars 47 and 48 exist of the five asked for. The count replaces the 3 of the copy
    // before: the clip is filled anew, not added to.
    EXPECT_EQ(clip.BarCount, 2);
    Sheet(song).CopyBarsToClip(1, 0, clip);
    EXPECT_EQ(clip.BarCount, 0);
    EXPECT_TRUE(clip.Bars.Empty());
}

TEST(BandClipTest, SlotHasAllInstrumentsFollowsTheMask)
{
    TBandBar bar(3, SheetKind44);
    // 30 is binary 11110: bits 1 to 4 are enough for all instruments, and bit 0 is not needed.
    // Slots 0 and 2 keep the mask of a new bar, which does not count as all.
    bar.Slots[1].InstrumentMask = 30;
    EXPECT_TRUE(bar.SlotHasAllInstruments(1));
    EXPECT_FALSE(bar.SlotHasAllInstruments(2));
    EXPECT_FALSE(bar.SlotHasAllInstruments(0));
    EXPECT_FALSE(bar.SlotHasAllInstruments(5));
}

} // namespace

} // namespace band_bar_actions_test
