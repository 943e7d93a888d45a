// Text and symbol marks of a score view: the marked flags of their events,
// finding a mark by sub-select code, unmarking by kind and track, and the
// copies the edit actions take.
#include "scorelayout/TMarkedList.h"

#include "FixedMarkMeasurer.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TNoteItem.h"
#include "song/TGraficCharCounter.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounter.h"

#include <gtest/gtest.h>

namespace marked_texts_test {

namespace {

// Holds the events, the measurer and one list that the tests share. GoogleTest builds a fresh
// fixture for each test, so no flag or mark carries over. FList is declared last and so destroyed
// first, while the events the fixture still owns exist.
class TextMarks : public ::testing::Test {
protected:
    // Returns a borrowed pointer; FTexts owns the text. The vector holds unique_ptrs, so its
    // growth moves the pointers and not the texts, and earlier results stay valid until FTexts is
    // cleared.
    TStrCounter *Text(int32_t tick, std::string text, int32_t verse = 1)
    {
        auto &e = FTexts.emplace_back(TStrCounter::CreateAt(tick));
        e->Text = std::move(text);
        e->Verse = verse;
        return e.get();
    }
    TGraficCharCounter *Symbol(int32_t tick)
    {
        auto &e = FSymbols.emplace_back(std::make_unique<TGraficCharCounter>());
        e->Tick = tick;
        return e.get();
    }
    // Copies tick, text and verse as they are at the call, so a later change to the event does not
    // reach these fields of the hit. PageLine keeps its default; a test that depends on it sets it
    // afterwards, as UnmarkOtherTracks does.
    static TSymbolMsgInfos Hit(TStrCounter *text, int32_t track = 1)
    {
        TSymbolMsgInfos info;
        info.Tick = text->Tick;
        info.Obj.Text = TEventRef<TStrCounter>(text);
        info.Text = text->Text;
        info.Verse = text->Verse;
        info.Track = track;
        return info;
    }
    static TSymbolMsgInfos Hit(TGraficCharCounter *symbol, int32_t track = 1)
    {
        TSymbolMsgInfos info;
        info.Tick = symbol->Tick;
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
        info.Track = track;
        return info;
    }

    // Marks a text at zoom 1 in a 10-point plain font of the layout.
    int MarkText(TMarkedList &list, const TSymbolMsgInfos &info, bool toggle, uint8_t kind)
    {
        return list.MarkTextObject(FMeasurer, info, 0, 1.0, toggle, 10, 0, "Arial", kind);
    }

    std::vector<std::unique_ptr<TStrCounter>> FTexts;
    std::vector<std::unique_ptr<TGraficCharCounter>> FSymbols;
    TNoteCounterColl FNotes;
    TFixedMarkMeasurer FMeasurer;
    TMarkedList FList;
};

// Lists the kinds in list order, so a comparison checks the order and the number of the marks as
// well as their kinds.
std::vector<uint8_t> Kinds(const TMarkedList &list)
{
    std::vector<uint8_t> k;
    for (const auto &e : list)
        k.push_back(e->Kind);
    return k;
}

} // namespace

TEST_F(TextMarks, MarkingATextSetsItsFlag)
{
    TStrCounter *chord = Text(480, "Am");
    // A new text mark also returns MarkUnchanged, unlike a new symbol mark, which returns its
    // index. The count and the flag below show that something was added.
    EXPECT_EQ(MarkText(FList, Hit(chord), false, mkChord), TMarkedList::MarkUnchanged);
    EXPECT_EQ(chord->Marked, 1);
    ASSERT_EQ(FList.Count(), 1);
    const auto &mark = static_cast<const TMarkedStringObj &>(*FList[0]);
    EXPECT_EQ(mark.Kind, mkChord);
    EXPECT_EQ(mark.Position, 480);
    EXPECT_EQ(mark.Info.Text, "Am");
    // Measured when marked: "Am" is 12 wide, 20 high, trimmed as a chord.
    EXPECT_EQ(mark.Box.X, -15);
    EXPECT_EQ(mark.Box.Height, 14);

    // Again: one mark per object; toggle takes it and its flag off.
    EXPECT_EQ(MarkText(FList, Hit(chord), false, mkChord), TMarkedList::MarkUnchanged);
    EXPECT_EQ(FList.Count(), 1);
    // Removing reports MarkRemoved for a text, whereas MarkSymbolObject returns MarkUnchanged when
    // toggle takes a symbol off.
    EXPECT_EQ(MarkText(FList, Hit(chord), true, mkChord), TMarkedList::MarkRemoved);
    EXPECT_FALSE(FList.HasMarks());
    EXPECT_EQ(chord->Marked, 0);
}

// A new symbol mark reports where it went; an existing one is found by its
// sub-select code and kept, or taken off with toggle.
TEST_F(TextMarks, MarkingASymbol)
{
    TGraficCharCounter *late = Symbol(960);
    TGraficCharCounter *early = Symbol(0);
    EXPECT_EQ(FList.MarkSymbolObject(Hit(late), ssm_Symbol, 1.0, false, mkSymbol), 0);
    // Marks go in by tick: tick 0 is placed before the mark at 960 and gets index 0, which moves
    // the earlier mark to index 1.
    EXPECT_EQ(FList.MarkSymbolObject(Hit(early), ssm_Symbol, 1.0, false, mkSymbol), 0);
    EXPECT_EQ(early->Marked, 1);
    EXPECT_EQ(FList.MarkSymbolObject(Hit(late), ssm_Symbol, 1.0, false, mkSymbol), TMarkedList::MarkUnchanged);
    EXPECT_EQ(FList.Count(), 2);
    // The code names the kind that is looked for: not a track symbol.
    EXPECT_EQ(FList.MarkSymbolObject(Hit(late), ssm_TrackSymbol, 1.0, false, mkTrackSymbol), 2);
    // The same event now carries two marks, a symbol at index 1 and a track symbol at index 2.
    // Toggling with ssm_Symbol removes the first of them and leaves the other, so the kinds that
    // remain are those at ticks 0 and 960.
    EXPECT_EQ(FList.MarkSymbolObject(Hit(late), ssm_Symbol, 1.0, true, mkSymbol), TMarkedList::MarkUnchanged);
    EXPECT_EQ(Kinds(FList), (std::vector<uint8_t>{mkSymbol, mkTrackSymbol}));
}

// The sub-select code of a hit names the kind of mark that is looked for.
TEST_F(TextMarks, FindTextMarkByInfoFollowsTheCode)
{
    struct Case {
        uint8_t code;
        uint8_t kind;
    };
    const Case cases[] = {
        {ssm_Chord, mkChord},
        {ssm_Karaoke, mkKaraoke},
        {ssm_Lyric, mkLyric},
        {ssm_TrackSymbol, mkTrackSymbol},
        {ssm_MacroSymbol, mkMacro},
        {ssm_TrackText, mkTrackText},
        {ssm_GlobalSymbol, mkGlobalSymbol},
        {ssm_Symbol, mkSymbol},
        {ssm_FreeText, mkSymbol},
        {ssm_None, mkSymbol},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        TMarkedList list;
        TStrCounter *text = Text(0, "x");
        const TSymbolMsgInfos info = Hit(text);
        if (c.kind == mkSymbol || c.kind == mkTrackSymbol || c.kind == mkGlobalSymbol)
            list.MarkSymbolObject(info, c.code, 1.0, false, c.kind);
        else
            MarkText(list, info, false, c.kind);
        TMarkedObjBase *found = nullptr;
        EXPECT_TRUE(list.FindTextMarkByInfo(info, c.code, found));
        EXPECT_EQ(found, list[0]);
        const uint8_t otherCode = c.code == ssm_Chord ? ssm_Lyric : ssm_Chord;
        EXPECT_FALSE(list.FindTextMarkByInfo(info, otherCode, found));
        list.UnmarkAll();
    }
}

TEST_F(TextMarks, FindTextMarkByObjectSeesTextKindsOnly)
{
    TStrCounter *text = Text(0, "x");
    // Puts a symbol mark on the very text that is looked for: the object matches, yet the first
    // search must fail because of the kind. After the track text mark is added, the search passes
    // over the symbol mark and returns the new one.
    FList.MarkSymbolObject(Hit(text), ssm_Symbol, 1.0, false, mkSymbol);
    TMarkedObjBase *found = nullptr;
    EXPECT_FALSE(FList.FindTextMarkByObject(Hit(text), found));
    MarkText(FList, Hit(text), false, mkTrackText);
    EXPECT_TRUE(FList.FindTextMarkByObject(Hit(text), found));
    EXPECT_EQ(found->Kind, mkTrackText);
}

// Unmarking every kind of entry clears every flag and resets the bounds.
TEST_F(TextMarks, UnmarkAllClearsEveryFlag)
{
    TStrCounter *lyric = Text(0, "la");
    TGraficCharCounter *symbol = Symbol(10);
    auto note = std::make_unique<TNoteItem>();
    auto tied = std::make_unique<TNoteItem>();
    TSymbolMsgInfos noteHit;
    noteHit.Note = TEventRef<TNoteItem>(note.get());
    noteHit.TiedNotes.emplace_back(tied.get());
    noteHit.EventList = &FNotes;
    MarkText(FList, Hit(lyric), false, mkLyric);
    FList.MarkSymbolObject(Hit(symbol), ssm_GlobalSymbol, 1.0, false, mkGlobalSymbol);
    FList.ToggleNoteMark(noteHit, false);
    note->Marked = 1;
    TFreeDrawMainObject page;
    FList.ToggleFreeObject(&page, false);
    // Both fields get values that differ from the reset state, or the checks could pass without a
    // reset. HandleFlags goes back to 1, not to 0.
    FList.BoundsActive = true;
    FList.HandleFlags = 0x1FF;

    EXPECT_TRUE(FList.UnmarkAll());
    EXPECT_FALSE(FList.HasMarks());
    EXPECT_EQ(lyric->Marked, 0);
    EXPECT_EQ(symbol->Marked, 0);
    EXPECT_EQ(note->Marked, 0);
    EXPECT_EQ(tied->Marked, 0);
    EXPECT_FALSE(FList.BoundsActive);
    EXPECT_EQ(FList.HandleFlags, 1);
}

// A marked text deleted by an edit leaves a mark that touches nothing.
TEST_F(TextMarks, MarkOutlivesItsText)
{
    TStrCounter *text = Text(0, "gone");
    MarkText(FList, Hit(text), false, mkKaraoke);
    // Taken while the text still lives, because Hit reads its fields. After the clear below, text
    // dangles and must not be read; from there on the test names the old text through stale.
    const TSymbolMsgInfos stale = Hit(text);
    FTexts.clear();
    // The new text has the same tick and may even get the address that was just freed. The mark of
    // the deleted text must still not be taken for it, hence two marks.
    TStrCounter *fresh = Text(0, "new");
    EXPECT_EQ(MarkText(FList, Hit(fresh), false, mkKaraoke), TMarkedList::MarkUnchanged);
    EXPECT_EQ(FList.Count(), 2);
    // Two karaoke marks give one copy, since the mark whose text is gone is skipped.
    EXPECT_TRUE(FList.CopyMarkedTextEvents(true).size() == 1);
    // Takes off the dead mark although its text is gone, and leaves the mark and flag of the text
    // at the same tick alone.
    FList.UnmarkObjectOfKind(stale, mkKaraoke);
    EXPECT_EQ(FList.Count(), 1);
    EXPECT_EQ(fresh->Marked, 1);
    FList.UnmarkAll();
    EXPECT_EQ(fresh->Marked, 0);
}

TEST_F(TextMarks, UnmarkByKind)
{
    TGraficCharCounter *symbol = Symbol(0);
    TStrCounter *chord = Text(0, "C");
    TStrCounter *lyric = Text(5, "la");
    FList.MarkSymbolObject(Hit(symbol), ssm_Symbol, 1.0, false, mkSymbol);
    MarkText(FList, Hit(chord), false, mkChord);
    MarkText(FList, Hit(lyric), false, mkLyric);

    FList.UnmarkAllExceptKind(mkChord);
    EXPECT_EQ(Kinds(FList), (std::vector<uint8_t>{mkChord}));
    EXPECT_EQ(symbol->Marked, 0);
    EXPECT_EQ(lyric->Marked, 0);
    EXPECT_EQ(chord->Marked, 1);
    FList.UnmarkKind(mkLyric);
    EXPECT_EQ(FList.Count(), 1);
    // Object and kind must both match: with the wrong kind the chord keeps its mark, and the next
    // call, with the right one, removes it.
    FList.UnmarkObjectOfKind(Hit(chord), mkLyric);
    EXPECT_EQ(FList.Count(), 1);
    FList.UnmarkObjectOfKind(Hit(chord), mkChord);
    EXPECT_FALSE(FList.HasMarks());
    EXPECT_EQ(chord->Marked, 0);
}

// A widened selection keeps to one staff: notes by track and page line,
// symbols, track texts and macros by track; chords and lyrics stay.
TEST_F(TextMarks, UnmarkOtherTracks)
{
    struct Case {
        const char *name;
        uint8_t kind;
        int32_t track;
        int32_t pageLine;
        bool stays;
    };
    const Case cases[] = {
        {"note of the staff", mkNote, 3, 1, true},
        {"note of another line", mkNote, 3, 2, false},
        {"note of another track", mkNote, 4, 1, false},
        {"symbol of the track", mkSymbol, 3, 9, true},
        {"symbol of another track", mkSymbol, 4, 1, false},
        {"track symbol of another track", mkTrackSymbol, 4, 1, false},
        {"track text of another track", mkTrackText, 4, 1, false},
        {"macro of another track", mkMacro, 4, 1, false},
        {"chord of another track", mkChord, 4, 1, true},
        {"lyric of another track", mkLyric, 4, 1, true},
        {"global symbol of another track", mkGlobalSymbol, 4, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMarkedList list;
        auto note = std::make_unique<TNoteItem>();
        TStrCounter *text = Text(0, "t");
        TSymbolMsgInfos info = Hit(text, c.track);
        info.PageLine = c.pageLine;
        if (c.kind == mkNote) {
            info.Note = TEventRef<TNoteItem>(note.get());
            info.EventList = &FNotes;
            list.ToggleNoteMark(info, false);
        } else if (c.kind == mkSymbol || c.kind == mkTrackSymbol || c.kind == mkGlobalSymbol) {
            list.MarkSymbolObject(info, ssm_Symbol, 1.0, false, c.kind);
        } else {
            MarkText(list, info, false, c.kind);
        }
        list.UnmarkOtherTracks(3, 1);
        EXPECT_EQ(list.HasMarks(), c.stays);
    }
}

TEST_F(TextMarks, CommonKind)
{
    // mkNone stands both for an empty list and for mixed kinds, as the last check shows; a caller
    // that must tell them apart also needs HasMarks.
    EXPECT_EQ(FList.CommonKind(), mkNone);
    MarkText(FList, Hit(Text(0, "C")), false, mkChord);
    MarkText(FList, Hit(Text(10, "G")), false, mkChord);
    EXPECT_EQ(FList.CommonKind(), mkChord);
    EXPECT_TRUE(FList.HasKind(mkChord));
    EXPECT_FALSE(FList.HasKind(mkLyric));
    MarkText(FList, Hit(Text(20, "la")), false, mkLyric);
    EXPECT_EQ(FList.CommonKind(), mkNone);
}

// The answer is true for two lyric marks of the verse asked for. A single lyric, a chord marked
// besides the two, or lyrics of different verses make it false.
TEST_F(TextMarks, IsTextMarkPair)
{
    MarkText(FList, Hit(Text(0, "la", 1)), false, mkLyric);
    EXPECT_FALSE(FList.IsTextMarkPair(1));
    MarkText(FList, Hit(Text(10, "le", 1)), false, mkLyric);
    EXPECT_TRUE(FList.IsTextMarkPair(1));
    EXPECT_FALSE(FList.IsTextMarkPair(2));
    MarkText(FList, Hit(Text(20, "C")), false, mkChord);
    EXPECT_FALSE(FList.IsTextMarkPair(1));

    TMarkedList mixedVerses;
    MarkText(mixedVerses, Hit(Text(0, "la", 1)), false, mkLyric);
    MarkText(mixedVerses, Hit(Text(10, "le", 2)), false, mkLyric);
    EXPECT_FALSE(mixedVerses.IsTextMarkPair(1));
}

TEST_F(TextMarks, CopyMarkedLyricsOfVerse)
{
    MarkText(FList, Hit(Text(0, "one", 1)), false, mkLyric);
    MarkText(FList, Hit(Text(10, "two", 2)), false, mkLyric);
    MarkText(FList, Hit(Text(20, "three", 1)), false, mkLyric);
    // Shares verse 1 with two of the lyrics, so the verse alone would let it through; its kind
    // keeps it out of the result.
    MarkText(FList, Hit(Text(30, "C", 1)), false, mkChord);
    // Overwrites the measured box with known values; the width of 3 in the copy then shows that
    // the box is taken from the mark and not measured again.
    static_cast<TMarkedStringObj *>(FList[0])->Box = {1, 2, 3, 4};

    auto verse1 = FList.CopyMarkedLyricsOfVerse(1);
    ASSERT_EQ(verse1.size(), 2u);
    EXPECT_EQ(verse1[0]->Info.Text, "one");
    EXPECT_EQ(verse1[0]->Box.Width, 3);
    EXPECT_EQ(verse1[0]->Kind, mkLyric);
    EXPECT_EQ(verse1[1]->Info.Text, "three");
    EXPECT_EQ(verse1[1]->Position, 20);
    EXPECT_EQ(FList.CopyMarkedLyricsOfVerse(2).size(), 1u);
    // Verse -1 is no wildcard: it gives an empty result, like a verse without marks.
    EXPECT_TRUE(FList.CopyMarkedLyricsOfVerse(-1).empty());
    EXPECT_TRUE(FList.CopyMarkedLyricsOfVerse(3).empty());
}

TEST_F(TextMarks, CopyMarkedTextEvents)
{
    TStrCounter *chord = Text(96, "Am7");
    chord->Verse = 3;
    chord->Attributes = std::make_unique<TAttributeList>();
    chord->Pos = 77;
    MarkText(FList, Hit(chord), false, mkChord);
    MarkText(FList, Hit(Text(0, "kara")), false, mkKaraoke);
    TSymbolMsgInfos empty;
    MarkText(FList, empty, false, mkChord); // a mark without an object

    auto chords = FList.CopyMarkedTextEvents(false);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0]->Text, "Am7");
    EXPECT_EQ(chords[0]->Tick, 96);
    EXPECT_EQ(chords[0]->Verse, 3);
    ASSERT_NE(chords[0]->Attributes, nullptr);
    // The copy has an attribute list of its own, so a change to the copy's list leaves that of the
    // marked chord as it was.
    EXPECT_NE(chords[0]->Attributes.get(), chord->Attributes.get());
    EXPECT_EQ(chords[0]->Marked, 0);
    auto karaoke = FList.CopyMarkedTextEvents(true);
    ASSERT_EQ(karaoke.size(), 1u);
    EXPECT_EQ(karaoke[0]->Text, "kara");
}

// The edit actions collect the marks of one kind, last first; global
// symbols (and kinds outside the marks) give nothing.
TEST_F(TextMarks, CollectObjectsOfKind)
{
    FList.MarkSymbolObject(Hit(Symbol(0)), ssm_GlobalSymbol, 1.0, false, mkGlobalSymbol);
    EXPECT_TRUE(FList.CollectObjectsOfKind(mkGlobalSymbol).empty());
    EXPECT_TRUE(FList.CollectObjectsOfKind(mkNone).empty());
    FList.MarkSymbolObject(Hit(Symbol(10)), ssm_Symbol, 1.0, false, mkSymbol);
    FList.MarkSymbolObject(Hit(Symbol(20)), ssm_Symbol, 1.0, false, mkSymbol);
    // The marks stand in tick order, the global symbol at 0 and then the symbols at 10 and 20, so
    // the result is index 2 before index 1. The pointers are those of the list's own marks, not
    // copies.
    EXPECT_EQ(FList.CollectObjectsOfKind(mkSymbol), (std::vector<TMarkedObjBase *>{FList[2], FList[1]}));
}

} // namespace marked_texts_test
