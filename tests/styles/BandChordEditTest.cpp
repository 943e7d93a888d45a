/*
 * Pins down how chords are typed into a song's chord sheet, how whole bars are inserted, deleted,
 * cut, copied and pasted, and the small rules behind palette buttons, transposition index and
 * style meter. Tests that need a sheet build a song with TSongBuilder, hang a new sheet on it
 * through GiveSheet and then call the edit functions on the song. An edit has already changed the
 * sheet when it returns its undo step, and ExpectUndoRedo then runs that step back and forth.
 * Sheet states are compared as serialised bytes. The test of unreadable names swaps the global
 * LanguageTexts, so it clears it again at its end.
 */
#include "styles/BandChordEdit.h"

#include "SongBuilder.h"
#include "base/LanguageTexts.h"
#include "base/QorStream.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "song/TTaktArtListe.h"
#include "song/TUndoContainer.h"
#include "styles/BandBarActions.h"
#include "styles/BandBarCommands.h"
#include "styles/BandFormRules.h"
#include "styles/ChordSheetMeter.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

namespace band_chord_edit_test {

namespace {

// Ticks per quarter that the expected values assume: a 4/4 bar is 4 * 96 = 384 ticks, a dotted
// quarter 3 * Q / 2 = 144.
constexpr int32_t Q = 96;

// The song owns the new sheet; the returned reference points into the song and dangles once
// song.ChordSheet is given another object.
TBandSong &GiveSheet(TTapeSong &song)
{
    song.ChordSheet = TOwnedObject::Own(std::make_unique<TBandSong>(SheetKind44));
    return *song.ChordSheet.Get<TBandSong>();
}

// Built on the first call and shared from then on. It holds only what RegisterBandUndoApplier
// adds, which is enough for the steps pushed here.
TUndoAppliers &BandAppliers()
{
    static TUndoAppliers appliers = [] {
        TUndoAppliers a;
        RegisterBandUndoApplier(a);
        return a;
    }();
    return appliers;
}

// Turns the sheet into its stream bytes so that two states compare in one go; a field
// WriteToStream leaves out is not compared. The song must hold a TBandSong, as the pointer is used
// unchecked.
TBytes SheetBytes(TTapeSong &song)
{
    TWriter writer;
    song.ChordSheet.Get<TBandSong>()->WriteToStream(writer);
    return writer.TakeData();
}

// Undo gives back the state before, redo the state after.
void ExpectUndoRedo(TTapeSong &song, std::unique_ptr<TUndoBasisObject> step, const TBytes &before)
{
    // A fatal failure returns from this helper only; the calling test runs on.
    ASSERT_TRUE(step);
    // The step's edit is already done, so this is the state redo must reach. It has to be taken
    // before the undo below.
    const TBytes after = SheetBytes(song);
    song.Undo->Push(std::move(step));
    // The flag true runs undo, false redo. Redo comes last, so the edited sheet is back in place
    // and callers can go on checking it.
    ASSERT_TRUE(RunUndoRedo(song, *song.Undo, true, BandAppliers(), false).Ran);
    EXPECT_EQ(SheetBytes(song), before);
    ASSERT_TRUE(RunUndoRedo(song, *song.Undo, false, BandAppliers(), false).Ran);
    EXPECT_EQ(SheetBytes(song), after);
}

} // namespace

// The edit moves by a part of the bar and does not jump over a bar line: in 3/4 it goes 0, 192,
// 288, first two quarters and then the one left. In 5/8, a bar of 240 ticks, the steps are 96, 96
// and 48.
TEST(BandChordEditTest, TheEditMovesOnByTheMeter)
{
    struct TCase {
        uint8_t Numerator, Denominator;
        std::vector<int32_t> Ticks; // from bar 1 beat 1 on (song at 96 per quarter)
    };
    const TCase cases[] = {
        {4, 4, {0, 2 * Q, 4 * Q, 6 * Q, 8 * Q}},
        {3, 4, {0, 2 * Q, 3 * Q, 5 * Q, 6 * Q}},
        {6, 8, {0, Q * 3 / 2, 3 * Q, Q * 9 / 2, 6 * Q}},
        {5, 8, {0, Q, 2 * Q, Q * 5 / 2, Q * 7 / 2, Q * 9 / 2, 5 * Q}},
        {2, 2, {0, Q, 2 * Q, 3 * Q, 4 * Q}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.Numerator) + "/" + std::to_string(c.Denominator));
        TSongBuilder builder;
        builder.Meter(1, c.Numerator, c.Denominator);
        const TTaktArtListe &meters = *builder.Song().TaktArtList;
        // Each entry is the start of one call and the expected result of the call before it; the
        // last one is a result only.
        for (std::size_t i = 0; i + 1 < c.Ticks.size(); ++i)
            EXPECT_EQ(NextChordEditTick(meters, c.Ticks[i]), c.Ticks[i + 1]) << "from " << c.Ticks[i];
    }
}

// Mind the counting: GetBar takes bars from 1 and Slots is indexed from 0, while TSheetSlot gives
// the bar from 0 and the slot from 1. Past the sheet it gives bar -1 and slot 0.
TEST(BandChordEditTest, TicksLandOnSlotsAndNewChordsInheritMasks)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    TBandSong &sheet = GiveSheet(song);
    // Bar 1 beat 1 gets mask 3, bar 2 beat 2 mask 6. An empty slot takes the mask of the chord
    // before it in its bar, else that of the first chord of the bar before, and no bar further
    // back: bar 4 gets 31 although bar 2 has a chord.
    sheet.GetBar(1)->Slots[0] = {0, "C", "", 3, 0};
    sheet.GetBar(2)->Slots[1] = {0, "F", "", 6, 0};
    struct TCase {
        int32_t Tick;
        int32_t Bar;
        int Slot;
        uint16_t Mask;
        const char *Text;
    } const cases[] = {
        {0, 0, 1, 3, "C"},           // the chord's own mask
        {2 * Q, 0, 3, 3, ""},        // beat 3 takes beat 1's
        {4 * Q, 1, 1, 3, ""},        // bar 2 beat 1: the bar before's first chord
        {5 * Q, 1, 2, 6, "F"},       // its own again
        {7 * Q, 1, 4, 6, ""},        // after F in the same bar
        {8 * Q, 2, 1, 6, ""},        // bar 3 from bar 2's first chord
        {12 * Q, 3, 1, 31, ""},      // bar 3 has no chord: all instruments
        {48 * 4 * Q, -1, 0, 31, ""}, // past the sheet
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tick);
        const TSheetSlot at = FindSheetSlotAtTick(song, c.Tick);
        EXPECT_EQ(at.BarIndex, c.Bar);
        EXPECT_EQ(at.Slot, c.Slot);
        EXPECT_EQ(ChordEditMaskAt(song, c.Tick), c.Mask);
        EXPECT_EQ(SheetChordTextAt(song, c.Tick), c.Text);
    }
}

// A chord typed on the second beat of a six-eight bar (its fourth eighth,
// where the edit moves on to) lands on the bar's second slot, and that slot
// stands there; the beat of the other meters is a quarter.
TEST(BandChordEditTest, InSixEightTheSlotsStandOnDottedQuarters)
{
    // At 96 per quarter a 6/8 bar is 288 ticks and a slot half of it, 144.
    TSongBuilder builder(Q, 4);
    builder.Meter(1, 6, 8);
    TTapeSong &song = builder.Song();
    GiveSheet(song);
    struct TCase {
        int32_t Tick;
        int32_t Bar;
        int Slot;
    } const cases[] = {
        {0, 0, 1}, {Q, 0, 1}, {3 * Q / 2, 0, 2}, {5 * Q / 2, 0, 2}, {3 * Q, 1, 1}, {9 * Q / 2, 1, 2},
    };
    // Slots are found by rounding down: tick 240 is still in slot 2, which began at 144, and tick
    // 432 is 144 into the second bar, so bar index 1, slot 2.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tick);
        const TSheetSlot at = FindSheetSlotAtTick(song, c.Tick);
        EXPECT_EQ(at.BarIndex, c.Bar);
        EXPECT_EQ(at.Slot, c.Slot);
    }
    // The edit's step equals the slot's width, so the next chord typed gets a slot of its own.
    EXPECT_EQ(NextChordEditTick(*song.TaktArtList, 0), 3 * Q / 2);
    // Of these meters, the eighths in threes (3/8, 6/8, 9/8, 12/8) step a dotted quarter; 5/8
    // steps a quarter, and so does 2/2, although its beat is a half.
    struct TStep {
        uint8_t Numerator, Denominator;
        int32_t Step;
    } const steps[] = {{6, 8, 3 * Q / 2}, {9, 8, 3 * Q / 2}, {12, 8, 3 * Q / 2}, {3, 8, 3 * Q / 2},
                       {5, 8, Q},         {4, 4, Q},         {3, 4, Q},          {2, 2, Q}};
    for (const TStep &t : steps)
        EXPECT_EQ(ChordSlotStep(MakeMeter(t.Numerator, t.Denominator), Q), t.Step)
            << int(t.Numerator) << "/" << int(t.Denominator);
}

TEST(BandChordEditTest, StoringAChordIsOneUndoStepAndEmptyTextRemovesIt)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    GiveSheet(song);
    const TBytes empty = SheetBytes(song);
    // StoreSheetChord edits the sheet and returns the step that undoes it. Tick 2 * Q = 192 is
    // beat 3, hence Slots[2] below.
    ExpectUndoRedo(song, StoreSheetChord(song, 2 * Q, "Am", 5), empty);
    EXPECT_EQ(song.ChordSheet.Get<TBandSong>()->GetBar(1)->Slots[2].ChordName, "Am");
    EXPECT_EQ(song.ChordSheet.Get<TBandSong>()->GetBar(1)->Slots[2].InstrumentMask, 5);
    // Storing the same text and mask again gives a null step, so there is nothing to push and the
    // undo list gets no idle entry.
    EXPECT_EQ(StoreSheetChord(song, 2 * Q, "Am", 5), nullptr) << "nothing changes";
    const TBytes withChord = SheetBytes(song);
    ExpectUndoRedo(song, StoreSheetChord(song, 2 * Q, "", 5), withChord);
    EXPECT_EQ(SheetChordTextAt(song, 2 * Q), "");
    // A tick before the song has no slot: null again, not an error.
    EXPECT_EQ(StoreSheetChord(song, -1, "C", 31), nullptr);
}

TEST(BandChordEditTest, TypedChordsAreWrittenBackByTheFormatter)
{
    EXPECT_EQ(NormaliseChordText("am", false, false), "Am");
    EXPECT_EQ(NormaliseChordText("", false, false), "");
    // A text that is no chord stays as typed.
    EXPECT_EQ(NormaliseChordText("Refrain!", false, false), "Refrain!");
}

// A name the band cannot read is told by name, with its reason on a second
// line, in both languages; one it reads, or "x" and "N.C.", is not told.
TEST(BandChordEditTest, AnUnreadableNameIsToldWithItsReason)
{
    // Ids of the reason texts in the language files. They differ by which part of the name fails:
    // its root, the bass after the slash, or the rest.
    constexpr int Root = 16241, SlashBass = 16242, Quality = 16243;
    const std::pair<const char *, int> cases[] = {{"xyz", Root}, {"Q7", Root}, {"C/X", SlashBass},
                                                  {"C/", SlashBass}, {"Cmaj13#11", Quality}};
    for (const char *file : {"s_mv_d.cfd", "s_mv_gb.cfd"}) {
        SCOPED_TRACE(file);
        // Replaces the global table the messages are taken from; each language is loaded from the
        // build directory in turn.
        LanguageTexts =
            std::make_unique<TConfigFile>(std::string(MV_BINARY_DIR) + "/data/lang/" + file, LanguageStoreVersion);
        LanguageTexts->Load();
        for (const auto &[text, reason] : cases) {
            SCOPED_TRACE(text);
            const std::string message = UnreadableChordMessage(text, true);
            // The '#' divides the lines of a message, and the first one found here must be that
            // divider.
            const std::size_t line = message.find('#');
            ASSERT_NE(line, std::string::npos) << message;
            std::string shown = text;
            // A sharp in the chord name would read as a line break, so the message shows it as
            // U+266F: "Cmaj13#11" appears with the sharp sign. Replacing the first one is enough,
            // as no case has two.
            if (const std::size_t sharp = shown.find('#'); sharp != std::string::npos)
                shown.replace(sharp, 1, "\u266F");
            EXPECT_NE(message.substr(0, line).find("\"" + shown + "\""), std::string::npos) << message;
            EXPECT_EQ(message.substr(line + 1), GetLangTextOrMarker(reason));
            // The marker stands in for a text id the language file lacks, so a missing entry fails
            // here.
            EXPECT_EQ(message.find(MissingTextMarker), std::string::npos) << message;
        }
        for (const char *text : {"C7", "x", "N.C.", "NC", "G/H", ""})
            EXPECT_EQ(UnreadableChordMessage(text, true), "") << text;
    }
    // The table is global; without this, later tests would run with the last language still
    // loaded.
    LanguageTexts.reset();
}

TEST(BandChordEditTest, TheLastBarIsFoundAndFourBarsAppended)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    TBandSong &sheet = GiveSheet(song);
    // First tick of the last bar: with 48 bars, 47 * 384 = 18048. A quarter later is still in that
    // bar, a quarter earlier in the one before.
    const int32_t last = (NewSheetBarCount - 1) * 4 * Q;
    EXPECT_TRUE(TickInLastSheetBar(song, last + Q));
    EXPECT_FALSE(TickInLastSheetBar(song, last - Q));
    AppendSheetBars(song, AppendedSheetBars);
    // Written as 4 and not as AppendedSheetBars, so a changed constant shows up here. The new bars
    // carry on the numbering, up to 52.
    EXPECT_EQ(sheet.Bars.Count(), NewSheetBarCount + 4);
    EXPECT_EQ(sheet.Bars.Last()->Number, NewSheetBarCount + 4);
    EXPECT_TRUE(song.ChordSheetModified);
}

// The list has 13 entries, 0 to 12, since six semitones appear as "6" and "6+". From index 7 on
// the semitones are the index less one: 7 gives 6, 12 gives 11. Stepping wraps at both ends.
TEST(BandFormRulesTest, TranspositionIndexWrapsAndShowsSixTwice)
{
    struct TCase {
        int Index;
        bool Up;
        int Next;
        const char *Label;
        int Semitones;
    } const cases[] = {
        {0, false, 12, "11", 11}, {6, true, 7, "6+", 6}, {7, true, 8, "7", 7},
        {12, true, 0, "0", 0},    {1, false, 0, "0", 0}, {5, true, 6, "6", 6},
    };
    for (const TCase &c : cases) {
        const int next = StepTransposeIndex(c.Index, c.Up);
        EXPECT_EQ(next, c.Next) << c.Index;
        EXPECT_EQ(TransposeIndexLabel(next), c.Label) << c.Index;
        EXPECT_EQ(TransposeIndexSemitones(next), c.Semitones) << c.Index;
    }
    // An index out of range goes to 0, not to the nearer end: 7 in a list of 5 gives 0, not 4.
    EXPECT_EQ(ClampListIndex(7, 5), 0);
    EXPECT_EQ(ClampListIndex(-1, 5), 0);
    EXPECT_EQ(ClampListIndex(4, 5), 4);
}

TEST(BandFormRulesTest, PaletteButtonsFollowTheBarsMarks)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    TBandSong &sheet = GiveSheet(song);
    // Assigning replaces the part start that bar 1 of a new sheet carries, so button 1 is up
    // below.
    sheet.GetBar(1)->StartMarks = StartMarkIntro;
    sheet.GetBar(2)->StartMarks = StartMarkIntro | StartMarkCoda;
    sheet.GetBar(2)->EndMarks = EndMarkFine;
    // BandToolStateForBar counts bars from 0, so index 0 is GetBar(1).
    const TBandToolState first = BandToolStateForBar(&sheet, 0);
    EXPECT_TRUE(first[0].Enabled && first[0].Down);
    EXPECT_FALSE(first[1].Down);
    const TBandToolState second = BandToolStateForBar(&sheet, 1);
    EXPECT_FALSE(second[0].Enabled || second[0].Down) << "Intro only on the first bar";
    EXPECT_TRUE(second[6].Down && second[7].Down);
    // With no bar chosen, and one index past the last bar, the palette still returns all its
    // buttons, but none can be pressed.
    for (const TBandToolButtonState &b : BandToolStateForBar(&sheet, -1))
        EXPECT_FALSE(b.Enabled || b.Down);
    for (const TBandToolButtonState &b : BandToolStateForBar(&sheet, NewSheetBarCount))
        EXPECT_FALSE(b.Enabled);
    // Button numbers here start at 1 while the states are indexed from 0: button 8 is state 7, the
    // Fine that is down on the second bar above.
    EXPECT_EQ(BandToolButtonMark(8).Start, false);
    EXPECT_EQ(BandToolButtonMark(8).Index, EndMarkIndexFine);
    EXPECT_EQ(BandToolButtonMark(2).Index, StartMarkIndexPartStart);
}

TEST(BandFormRulesTest, StyleMeterFitsMixesOrDiffers)
{
    TStyleObject waltz("W", 3, 1);
    waltz.Numerator = 3;
    waltz.Denominator = 4;
    TSongBuilder plain;
    plain.Meter(1, 3, 4);
    EXPECT_EQ(CheckStyleMeter(plain.Song(), waltz), TStyleMeterFit::Fits);
    TSongBuilder mixed;
    // Fits at the start but changes to 4/4 at bar 5, which is reported as mixed and not as
    // differing.
    mixed.Meter(1, 3, 4).Meter(5, 4, 4);
    EXPECT_EQ(CheckStyleMeter(mixed.Song(), waltz), TStyleMeterFit::MixedMeter);
    // Without a Meter call the song is in 4/4.
    TSongBuilder other;
    EXPECT_EQ(CheckStyleMeter(other.Song(), waltz), TStyleMeterFit::Differs);
}

// A new sheet has 48 bars, so inserting two gives 50 and removing one 47. For Paste the count is
// how often the clip goes in: two bars twice make 52. Copy changes nothing on the sheet and so has
// no step.
TEST(BandBarCommandsTest, EachOperationIsOneStepAndCutKeepsTheBars)
{
    struct TCase {
        const char *Name;
        TBandBarOperation Operation;
        int32_t First, Count;
        int Bars;              // sheet bars afterwards
        const char *Bar2Chord; // slot 1 of bar 2 afterwards
        int ClipBars;          // bars in the clipboard afterwards
        bool Step;
    } const cases[] = {
        {"insert", TBandBarOperation::Insert, 2, 2, 50, "", 0, true},
        {"delete", TBandBarOperation::Delete, 2, 1, 47, "F", 0, true},
        {"cut", TBandBarOperation::Cut, 2, 1, 47, "F", 1, true},
        {"copy", TBandBarOperation::Copy, 2, 2, 48, "Am", 2, false},
        {"paste twice", TBandBarOperation::Paste, 2, 2, 52, "G", 2, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSongBuilder builder;
        TTapeSong &song = builder.Song();
        TBandSong &sheet = GiveSheet(song);
        // Four different chords show which old bar now stands at bar 2: F means bar 3 moved up, G
        // means the pasted copy of bar 4.
        const char *chords[] = {"C", "Am", "F", "G"};
        for (int b = 1; b <= 4; ++b)
            sheet.GetBar(b)->Slots[0].ChordName = chords[b - 1];
        TBandClip clip;
        if (c.Operation == TBandBarOperation::Paste)
            sheet.CopyBarsToClip(4, 2, clip);
        // Set by hand, since CopyBarsToClip is not given the song; paste compares it with the
        // song's resolution.
        clip.SourceResolution = song.ppQTickerRes;
        const TBytes before = SheetBytes(song);
        TBandBarOutcome outcome = RunBandBarOperation(song, c.Operation, c.First, c.Count, clip);
        EXPECT_EQ(sheet.Bars.Count(), c.Bars);
        EXPECT_EQ(sheet.GetBar(2)->Slots[0].ChordName, c.Bar2Chord);
        EXPECT_EQ(clip.BarCount, c.ClipBars);
        EXPECT_EQ(bool(outcome.Step), c.Step);
        // Comes after the checks above, because it runs the edit back and forth once more.
        if (outcome.Step)
            ExpectUndoRedo(song, std::move(outcome.Step), before);
    }
}

TEST(BandBarCommandsTest, PasteFromAnotherResolutionIsRefused)
{
    TSongBuilder builder;
    TTapeSong &song = builder.Song();
    TBandSong &sheet = GiveSheet(song);
    TBandClip clip;
    sheet.CopyBarsToClip(1, 2, clip);
    // Double the song's resolution, so the clip's ticks would not fit; the outcome says so, has no
    // step and leaves the sheet at its length.
    clip.SourceResolution = uint16_t(song.ppQTickerRes * 2);
    const TBandBarOutcome outcome = RunBandBarOperation(song, TBandBarOperation::Paste, 1, 1, clip);
    EXPECT_TRUE(outcome.WrongResolution);
    EXPECT_FALSE(outcome.Step);
    EXPECT_EQ(sheet.Bars.Count(), NewSheetBarCount);
}

} // namespace band_chord_edit_test
