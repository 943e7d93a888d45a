/*
 * Checks text events, the lyrics, chords and score texts of a song, from single records up to
 * whole lists. The record tests build bytes by hand or with TWriter, read them through a TReader
 * whose TFileFormat selects the layout, and compare fields or bytes. The list tests cover
 * insertion order, searches by tick, verse or position, and copying, pasting, shifting and
 * scaling. Both the format given to the reader and the order of events on one tick affect the
 * results.
 */
#include "SongTestUtil.h"

#include "base/QorErrors.h"
#include "song/TStrCounterColl.h"

#include <gtest/gtest.h>

namespace text_event_test {

namespace {

// tag 206, tick, tagged text, Pos, xDelta (4 bytes each), PressChg, marker
TBytes TextRecord(const std::string &storedAnsi, int pos = 7, int xDelta = -2)
{
    // The field order must match the layout that the test's format selects, because the reader has
    // no other way to find where a field starts.
    TBytes b = Hex({206, 0});
    Append(b, Le32(96));
    b.push_back(6); // short tagged text
    // The length is a single byte, so the stored text must stay below 256 bytes.
    b.push_back(uint8_t(storedAnsi.size()));
    b.insert(b.end(), storedAnsi.begin(), storedAnsi.end());
    Append(b, Le32(pos));
    Append(b, Le32(xDelta));
    b.push_back(1);
    Append(b, Le16(0));
    return b;
}

TEST(TextEventRecord, VerseSuffixReadsAndWritesBack)
{
    const TFileFormat cv = FormatWith({{csTextEvent, 2}, {csStringFlag, 2}});
    // The verse is stored as "@" and one character behind the text. Reading strips both from Text
    // and puts the 2 into Verse, and writing adds them again, which is why the bytes match.
    const TBytes rec = TextRecord(std::string("la@") + char(2));
    TReader r(rec, cv);
    auto e = TStrCounter::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(e->Text, "la");
    EXPECT_EQ(e->Verse, 2);
    EXPECT_EQ(e->Pos, 7);
    EXPECT_EQ(e->xDelta, -2);
    EXPECT_EQ(e->PressChg, 1);
    TWriter w;
    e->WriteToStream(w);
    EXPECT_EQ(w.Data(), rec);
}

TEST(TextEventRecord, OlderLayouts)
{
    const TFileFormat cv = FormatWith({{csTextEvent, 0}, {csStringFlag, 2}});
    TBytes rec = TextRecord("Hallo");
    // This leaves 13 bytes: the 2-byte tag, the 4-byte tick, 2 bytes of text tag and length, and
    // the 5 letters. Pos is not in the record and so stays 0.
    rec.resize(2 + 4 + 2 + 5); // the text ends the record
    TReader r(rec, cv);
    auto e = TStrCounter::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(e->Text, "Hallo");
    EXPECT_EQ(e->Verse, 0); // no suffix
    EXPECT_EQ(e->Pos, 0);
    {
        const TFileFormat cv4 = FormatWith({{csTextEvent, 3}});
        TReader again(rec, cv4);
        // The same bytes are refused when the format names text layout 3.
        EXPECT_THROW(TStrCounter::CreateFromReader(again), EReadError);
    }
    TBytes cut = TextRecord("x");
    // Only one byte of the 2-byte marker remains, so the reader must report an error instead of
    // returning a half-read event.
    cut.resize(cut.size() - 1);
    const TFileFormat cv2 = FormatWith({{csTextEvent, 2}, {csStringFlag, 2}});
    TReader bad(cut, cv2);
    EXPECT_THROW(TStrCounter::CreateFromReader(bad), EReadError);
}

TEST(TextEventRecord, FormatTwoWritesTheLayoutItsHeaderAnnounces)
{
    // Format 2 announces text layout 1: tag, tick, counted text and a
    // 2-byte Pos, nothing more, so the next record starts where it should.
    auto e = TStrCounter::Create(96, true, -3, 7, "la");
    e->Verse = 0;
    TWriter w(2);
    ASSERT_EQ(w.Format().Slot(csTextEvent), 1);
    e->WriteToStream(w);
    e->WriteToStream(w);
    // One record takes 2 + 4 + 5 + 2 = 13 bytes, so two take 26.
    EXPECT_EQ(w.Data().size(), 2 * (2u + 4 + (2 + 2 + 1) + 2));
    TReader r(w.Data(), w.Format());
    // A writer and a reader that disagree about the length would show up in the second round,
    // which would start at the wrong byte.
    for (int i = 0; i < 2; ++i) {
        auto back = TStrCounter::CreateFromReader(r);
        EXPECT_EQ(back->Tick, 96);
        EXPECT_EQ(back->Text, "la");
        EXPECT_EQ(back->Pos, 7);
    }
    EXPECT_TRUE(r.AtEnd());
}

// A score text placed in the editor is made with verse 1: the file stores
// the verse behind the font name, and reading leaves it there (the text's
// first "@" is the font code's).  The text keeps its font all the same, and
// writing it again gives the same bytes.
TEST(TextEventRecord, FontCodedTextWithAVerseKeepsItsFontThroughTheFile)
{
    auto e = TStrCounter::Create(96, false, 0, 40, EncodeFontText("dolce", 0, false, false, false, false, 9, "Arial"));
    ASSERT_EQ(e->Verse, 1);
    TWriter w;
    e->WriteToStream(w);
    TReader r(w.Data(), w.Format());
    auto back = TStrCounter::CreateFromReader(r);
    // The verse was not taken off the text, so it reads as 0 although the event was made with 1.
    EXPECT_EQ(back->Verse, 0);
    const TFontText d = DecodeFontText(back->Text);
    EXPECT_EQ(d.Plain, "dolce");
    EXPECT_EQ(d.Size, 9);
    EXPECT_EQ(d.FontName, "Arial");
    TWriter again;
    back->WriteToStream(again);
    EXPECT_EQ(again.Data(), w.Data());
}

TEST(TextEvents, KindsAndCodes)
{
    const std::string font = EncodeFontText("x", 2, false, true, false, false, 6, "Arial");
    TStrCounter e;
    e.Text = font;
    EXPECT_EQ(e.GetKind(), 108);
    EXPECT_EQ(e.GetPlainText(), "x");
    std::string t = font;
    // The "@" of a font code must not be taken for the start of a verse suffix, so the answer is
    // 0.
    EXPECT_EQ(TakeVerseSuffix(t, false), 0);
    const TFontText d = DecodeFontText(font);
    EXPECT_EQ(d.Plain, "x");
    EXPECT_EQ(d.Alignment, 2);
    EXPECT_FALSE(d.Flag1);
    EXPECT_TRUE(d.Flag2);
    EXPECT_EQ(d.Size, 6);
    EXPECT_EQ(d.FontName, "Arial");
    EXPECT_EQ(DecodeFontText("ab@F").Plain, "ab@F"); // too short to decode
    // A size whose code character lies above 127 survives the UTF-8 form.
    EXPECT_EQ(DecodeFontText(EncodeFontText("D.C. al Fine", 2, false, true, false, false, 200,
                                            "Times New Roman")).Size, 200);

    e.Text = "Coda@[m;mw=30;mh=30;<l;x=0;y=0;x=30;y=30;>]";
    EXPECT_EQ(e.GetKind(), 241);
    // Setting Text does not build the macro; UpdateMacro parses the text into Macro and must run
    // before Macro is used.
    e.UpdateMacro();
    ASSERT_NE(e.Macro, nullptr);
    EXPECT_EQ(e.Macro->Name(), "Coda");
    EXPECT_EQ(e.Macro->Items.size(), 1u);
    auto copy = TStrCounter::CreateCopy(e);
    ASSERT_NE(copy->Macro, nullptr);
    // The copy owns a macro of its own, so changing or destroying one event leaves the other's
    // macro alone.
    EXPECT_NE(copy->Macro.get(), e.Macro.get());
    EXPECT_EQ(copy->Macro->ToText(), e.Text);
    e.Text = "Ref";
    // The kind follows the current Text: the macro built above is still attached, yet the event no
    // longer counts as one.
    EXPECT_EQ(e.GetKind(), 48);

    // In stored chord texts "%" stands for a flat and "$" for a sharp.
    EXPECT_EQ(ChordTextToSharpFlat("B%7"), "Bb7");
    EXPECT_EQ(ChordTextToSharpFlat("F$m"), "F#m");
    EXPECT_EQ(DecodeCharCodesText("#72#105"), "Hi");
    // The prefix is skipped before the codes are read. A text without codes, as in the next check,
    // gives an empty result and not the text itself.
    EXPECT_EQ(DecodeCharCodesText("P:#72", "P:"), "H");
    EXPECT_EQ(DecodeCharCodesText("Hi"), "");
    EXPECT_EQ(DecodeCharCodesText("#228"), "\xC3\xA4"); // an ANSI code, UTF-8 here
}

TEST(TextEventList, AddTextAndSearches)
{
    TStrCounterColl l;
    for (int t : {0, 96, 96, 192})
        l.AddText(t, 1, false, "t" + std::to_string(t));
    l[2]->Text = "second";
    TStrCounter *e = l.AddText(96, 1, false, "new");
    // A new event goes behind those already on its tick: the order is now t0, t96, second, new,
    // t192, which puts it at index 3.
    EXPECT_EQ(l.IndexOf(e), 3);
    EXPECT_EQ(l[4]->Tick, 192);
    l.AddText(-5, 1, false, "front");
    EXPECT_EQ(l[0]->Text, "front");

    EXPECT_EQ(TextAtTick(l, 100), "new");
    // The two lookups differ among events that share a tick. Tick 100 has no event of its own and
    // gets the last one before it, "new", while an exact hit on 96 gets the first one there.
    EXPECT_EQ(TextAtTick(l, 96), "t96");
    EXPECT_EQ(TextExactlyAtTick(l, 100), "");

    TStrCounterColl v;
    v.AddText(0, 1, false, "a");
    v.AddText(10, 2, false, "b");
    v.AddText(20, 1, false, "c");
    TStrCounterColl dest;
    // Ticks in the copy count from the start of the range, so "c" at 20 lands at 20 - 5 = 15. "b"
    // lies in the range too, but this mode leaves out its verse 2, whereas mode 2 below copies
    // both verses.
    CopyTextRangeTo(v, 5, 100, 3, dest);
    ASSERT_EQ(dest.Count(), 1);
    EXPECT_EQ(dest[0]->Text, "c");
    EXPECT_EQ(dest[0]->Tick, 15);
    TStrCounterColl all;
    CopyTextRangeTo(v, 0, 100, 2, all);
    EXPECT_EQ(all.Count(), 3);
    EXPECT_EQ(CountLyricVerses(v), 2);
    EXPECT_EQ(FindVerseTextAtOrBefore(v, 15, 2)->Text, "b");
    EXPECT_EQ(FindVerseTextFrom(v, 11, 1)->Text, "c");

    TStrCounterColl br;
    br.AddText(0, 1, false, "x");
    br.AddText(10, 1, false, "\r");
    br.AddText(20, 1, false, "y");
    // The index carries the position from call to call, and -1 starts before the first event. The
    // line break at index 1 is passed over, and the end is marked by the largest 32-bit value.
    int index = -1;
    EXPECT_TRUE(NextTextEvent(br, &e, index, false));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(NextTextEvent(br, &e, index, false));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(NextTextEvent(br, &e, index, false));
    EXPECT_EQ(index, 0x7FFFFFFF);
    // Here the line break at tick 10 does count as the nearest text before 15.
    EXPECT_EQ(FindTextAtOrBefore(br, 15, &e, true, index), 1);
    EXPECT_EQ(index, 1);
}

TEST(TextEventList, RecordsWithAndWithoutEvents)
{
    const TFileFormat cv = FormatWith({{csTextEvent, 2}, {csStringFlag, 2}});
    TStrCounterColl l;
    l.AddText(0, 1, false, "la");
    l.AddText(96, 0, true, "Ref");
    l[1]->Attributes = std::make_unique<TAttributeList>();
    l[1]->Attributes->SetNoteHeader(0, 2);
    TWriter w;
    l.WriteToStream(w);
    TReader r(w.Data(), cv);
    auto back = TStrCounterColl::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Items(0)->Verse, 1);
    EXPECT_EQ(back->Items(1)->Verse, 0);
    TWriter w2;
    back->WriteToStream(w2);
    EXPECT_EQ(w2.Data(), w.Data());

    TWriter h;
    // Without its events the list writes just six bytes. They have to be read with the same false,
    // which gives an empty list although two events were there.
    l.WriteToStream(h, false);
    EXPECT_EQ(h.Data(), Hex({2, 0, 2, 0, 8, 0}));
    TReader hr(h.Data(), cv);
    EXPECT_EQ(TStrCounterColl::CreateFromReader(hr, false)->Count(), 0);
}

TEST(TextEventList, PasteRepeatedAndShifts)
{
    TStrCounterColl src;
    src.AddText(10, 2, false, "x");
    TStrCounterColl l;
    // The copies start at 384 and 768, so the source tick 10 becomes 394 and 778.
    l.PasteRepeated(384, 384, src, 2);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0]->Tick, 394);
    EXPECT_EQ(l[1]->Verse, 2);
    // Only the event after 400 moves, from 778 to 278. It now lies before its neighbour but keeps
    // its index, so the call does not sort the list again.
    l.PullTicksAfter(400, 500);
    EXPECT_EQ(l[1]->Tick, 278);
    l.ScaleTicks(0.5);
    EXPECT_EQ(l[0]->Tick, 197);
}

// A list pasted into itself repeats only what it held before the paste, and a
// scale that overflows leaves every tick as it was.
TEST(TextEventList, PasteIntoItselfAndFailedScale)
{
    TStrCounterColl l;
    l.AddText(10, 0, false, "a");
    l.AddText(20, 0, false, "b");
    l.PasteRepeated(100, 100, l, 2);
    std::vector<int32_t> ticks;
    for (const auto &e : l)
        ticks.push_back(e->Tick);
    EXPECT_EQ(ticks, (std::vector<int32_t>{10, 20, 110, 120, 210, 220}));

    // 220 * 1e7 is above the 32-bit limit of 2147483647 while 210 * 1e7 still fits. The first five
    // ticks could be scaled, so the check must come before the first one is changed, or the
    // changes must be undone.
    EXPECT_THROW(l.ScaleTicks(1e7), ERangeError); // only the last tick overflows
    ticks.clear();
    for (const auto &e : l)
        ticks.push_back(e->Tick);
    EXPECT_EQ(ticks, (std::vector<int32_t>{10, 20, 110, 120, 210, 220}));
}

// Each finder matches on its own field and answers -1, index -1 and no event
// when nothing matches.
TEST(TextEventList, FindByPosAndByVerse)
{
    TStrCounterColl l;
    l.AddTextEx(10, "la", nullptr, 1, 5, 0);
    l.AddTextEx(10, "la", nullptr, 2, 7, 0);
    int index = 0;
    TStrCounter *e = nullptr;
    // The last two arguments are xDelta and Pos here, but verse and xDelta in
    // FindTextEventByVerse. Both events share tick and text, so Pos 7 alone picks the second.
    EXPECT_EQ(FindTextEventByPos(l, 10, "la", index, &e, 0, 7), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(e, l[1]);
    EXPECT_EQ(FindTextEventByVerse(l, 10, "la", index, &e, 1, 0), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(e, l[0]);
    EXPECT_EQ(FindTextEventByVerse(l, 10, "la", index, &e, 3, 0), -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(FindTextEventByPos(l, 10, "la", index, &e, 1, 5), -1); // xDelta differs
}

} // namespace

} // namespace text_event_test
