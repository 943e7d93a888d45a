/*
 * Exercises the text events, system exclusive events and score symbols of a song, both as objects
 * in tick-ordered lists and as stored records. List tests insert events, then check order,
 * searches, pastes and tick shifts by index and tick. Record tests put bytes together by hand,
 * read them through a TReader, compare the fields and, for a round trip, compare the bytes a
 * TWriter produces with the input. Score symbols also need a TFileFormat at the reader, since it
 * selects the record layout and the field widths. Damaged lengths and an unknown layout must end
 * in EReadError.
 */
#include "SongTestUtil.h"

#include "base/QorErrors.h"
#include "song/TGraficCollection.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace meta_sysex_symbol_test {

namespace {

std::unique_ptr<TMetaStrCounter> Meta(int32_t tick, uint8_t type, const std::string &text)
{
    auto e = std::make_unique<TMetaStrCounter>();
    e->Tick = tick;
    e->MetaType = type;
    e->SetText(text);
    return e;
}

TEST(MetaEvents, ResolutionTexts)
{
    struct Case { const char *text; int resolution; };
    // A value that is out of range falls back to 96 instead of being clamped: 48 is too small,
    // 4800 too large, and 99999999999 does not even fit in 32 bits. 1920 is still accepted.
    for (const Case &c : {Case{"$TR:96", 96}, Case{"$TR:480", 480}, Case{"$TR:4800", 96}, Case{"$TR:48", 96},
                          Case{"$TR:1920", 1920}, Case{"$TR:99999999999", 96}}) {
        TMetaStrCounterColl l;
        l.Add(Meta(0, 1, c.text));
        EXPECT_EQ(l.GetResolution(), c.resolution) << c.text;
    }
    TMetaStrCounterColl none;
    EXPECT_EQ(none.GetResolution(), 96);

    TMetaStrCounterColl two;
    two.Add(Meta(0, 1, "$TR:480"));
    two.Add(Meta(0, 1, "$TR:960"));
    // With two resolution texts at the same tick, the one added later decides.
    EXPECT_EQ(two.GetResolution(), 960);

    TMetaStrCounterColl l;
    l.Add(Meta(10, 1, "$TR:480"));
    l.Add(Meta(20, 6, "Intro"));
    // The text at tick 10 is not reused although it already says 480: a third event is added.
    // RemovePrivateTexts then takes out that new event alone, which leaves the two added by hand.
    l.SetResolution(480);
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.GetResolution(), 480);
    l.RemovePrivateTexts();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0]->Tick, 10); // not at tick 0: kept
}

TEST(MetaEvents, TextLengths)
{
    TMetaStrCounter e;
    e.SetText(std::string(300, 'a'));
    // A text over 255 bytes is cut to 253, not to 255, while one of exactly 255 passes uncut.
    EXPECT_EQ(e.DataLength(), 253);
    e.SetText(std::string(255, 'a'));
    EXPECT_EQ(e.DataLength(), 255);
    e.SetText("");
    EXPECT_EQ(e.DataLength(), 0);
    // Settings texts of the score layout are kept whole.
    const std::string settings = "$TS:" + std::string(400, '1');
    e.SetText(settings);
    EXPECT_EQ(e.GetText(), settings);
    e.SetText("Verse@Intro");
    // Without an '@' the whole text comes back, so callers need not test for the separator first.
    EXPECT_EQ(e.GetTextAfterAt(), "Intro");
    e.SetText("Intro");
    EXPECT_EQ(e.GetTextAfterAt(), "Intro");
}

TEST(MetaEvents, RecordLayoutAndDamage)
{
    // Layout: tag 209 in two bytes, tick in four, type in one, text length in four, then the text
    // without a terminator.
    TBytes rec = Hex({209, 0});
    Append(rec, Le32(96));
    rec.push_back(6);
    Append(rec, Le32(3));
    Append(rec, Hex({'A', 'B', 'C'}));
    TReader r(rec);
    auto e = TMetaStrCounter::CreateFromReader(r);
    EXPECT_EQ(e->GetText(), "ABC");
    EXPECT_EQ(e->MetaType, 6);
    TWriter w;
    e->WriteToStream(w);
    EXPECT_EQ(w.Data(), rec);
    // The length field starts at offset 2 + 4 + 1 = 7. Of the bad values, 4 is the closest miss,
    // one more than the three text bytes present; -1 and 0x7FFFFFFF check that a negative or huge
    // length is refused as well.
    for (int64_t length : {int64_t(-1), int64_t(4), int64_t(0x7FFFFFFF)}) {
        TBytes bad = rec;
        const TBytes l = Le32(length);
        std::copy(l.begin(), l.end(), bad.begin() + 7);
        TReader br(bad);
        EXPECT_THROW(TMetaStrCounter::CreateFromReader(br), EReadError) << length;
    }
}

TEST(MetaEvents, ListSearches)
{
    TMetaStrCounterColl l;
    int index = -1;
    l.InsertSorted(Meta(96, 6, "B@Chorus"), index);
    index = -1;
    l.InsertSorted(Meta(0, 3, "Piano"), index);
    // index returns the place of the new entry: tick 0 goes in front of the marker at 96.
    EXPECT_EQ(index, 0);
    index = -1;
    l.InsertSorted(Meta(500, 6, "End"), index);
    // The track name at tick 0 also lies in the range but has type 3, so it is passed over, and
    // the marker yields just the part after '@'.
    EXPECT_EQ(MarkerTextInRange(l, 0, 100), "Chorus");
    TMetaStrCounter *found = nullptr;
    // Nearest counts in both directions: from 400 the marker at 96 is 304 ticks away and the one
    // at 500 is 100 away, so the later one wins.
    EXPECT_TRUE(FindNearestMarker(l, 400, &found));
    EXPECT_EQ(found->Tick, 500);
    EXPECT_TRUE(HasTrackNameBefore(l, 10, "Piano"));
    EXPECT_FALSE(HasTrackNameBefore(l, 10, "Bass"));
    // The search ignores case, so "chor" matches "B@Chorus". The return value tells that something
    // was found; the position comes back in index.
    EXPECT_EQ(FindMetaTextContaining(l, "chor", &found, index), 1);
    EXPECT_EQ(index, 1);
    index = -1;
    EXPECT_EQ(FindEqualMetaEvent(l, *Meta(500, 6, "End"), &found, index), 1);
    EXPECT_EQ(index, 2);
    TMetaStrCounterColl p;
    p.PasteRepeated(1000, 100, l, 2);
    EXPECT_EQ(p.Count(), 6);
    // The second copy starts at 1000 + 100, so its event from tick 500 lands on 1600. The step is
    // shorter than the source, so the two copies interleave.
    EXPECT_EQ(p[5]->Tick, 1600);
}

TEST(SysexEvents, InsertDeleteAndPaste)
{
    const uint8_t a[] = {0xF0, 0x43, 0x10, 0xF7};
    const uint8_t b[] = {0xF0, 0x41, 0xF7};
    TSysexCounterColl l;
    for (int t : {10, 20, 30})
        l.InsertAt(t, TSysexMsg(a, 4), false);
    // Among events of the same tick, false inserts behind the ones already there and true in front
    // of them. The list now runs 10, 20 (a), 20 (b), 30.
    TSysexCounter *e = l.InsertAt(20, TSysexMsg(b, 3), false);
    EXPECT_EQ(l.IndexOf(e), 2);
    e = l.InsertAt(20, TSysexMsg(b, 3), true);
    EXPECT_EQ(l.IndexOf(e), 1);
    // Two equal messages stand at tick 20, but one call removes just the first. The b behind a
    // survives, as the next checks show.
    l.DeleteEqualAt(20, TSysexMsg(b, 3));
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[1]->Msg.Bytes[1], 0x43);
    EXPECT_EQ(l[2]->Msg.Bytes[1], 0x41);
    EXPECT_EQ(FindSysexByTickAndMsg(l, 20, &l[2]->Msg), 1);

    TSysexCounterColl src;
    src.InsertAt(10, TSysexMsg(a, 4), false);
    TSysexCounterColl p;
    p.InsertAt(500, TSysexMsg(b, 3), false);
    p.PasteRepeated(384, 384, src, 2);
    // In tick order, not appended after the event at 500.
    ASSERT_EQ(p.Count(), 3);
    // Copies start at 384 and 768, and the source event keeps its offset of 10: 394 and 778.
    EXPECT_EQ(p[0]->Tick, 394);
    EXPECT_EQ(p[1]->Tick, 500);
    EXPECT_EQ(p[2]->Tick, 778);
    EXPECT_EQ(src[0]->Tick, 10);
    TSysexCounterColl empty;
    // An empty list reports a first tick far above its last tick, so code using both must be ready
    // for first > last.
    EXPECT_EQ(empty.FirstTick(), 1658880000);
    EXPECT_EQ(empty.LastTick(), 0);
}

TEST(SysexEvents, TimesAndRecords)
{
    // AdvanceByMs receives milliseconds and a tempo but no resolution, so the resolution has to be
    // set before the call.
    TickerResolution().SetResolution(96);
    const uint8_t a[] = {0xF0, 0x43, 0x10, 0xF7};
    TSysexCounterColl l;
    l.InsertAt(5, TSysexMsg(a, 4), false);
    l.InsertAt(100, TSysexMsg(a, 4), false);
    // At 120 beats a minute a beat lasts 500 ms, so 50 ms are a tenth of 96 ticks, 9.6. Tick 100
    // moves to 90, and tick 5 stops at 0 instead of going negative.
    l.AdvanceByMs(50, 120);
    EXPECT_EQ(l[0]->Tick, 0);
    EXPECT_EQ(l[1]->Tick, 90);
    l.SubtractTicks(100);
    EXPECT_EQ(l[1]->Tick, 0);

    // Six bytes of list header, then tag 208. The tick follows at offset 8 and the two-byte
    // message length at offset 12, which the damage below overwrites.
    TBytes rec = Hex({1, 0, 1, 0, 8, 0, 208, 0});
    Append(rec, Le32(96));
    Append(rec, Hex({4, 0, 0xF0, 0x43, 0x10, 0xF7}));
    TReader r(rec);
    auto back = TSysexCounterColl::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back->First()->Tick, 96);
    TWriter w;
    back->WriteToStream(w);
    EXPECT_EQ(w.Data(), rec);
    rec[8 + 4] = 9; // a length past the end
    TReader bad(rec);
    EXPECT_THROW(TSysexCounterColl::CreateFromReader(bad), EReadError);
}

TEST(ScoreSymbols, BarOptions)
{
    TGraficCharCounter g;
    g.Char = 138;
    g.SetShowKey(true, true);
    EXPECT_TRUE(g.ShowKeyOr(false));
    // The second argument switches the option as a whole: with false, ShowKeyOr no longer reports
    // the stored true, though GetShowKey still does.
    g.SetShowKey(true, false);
    EXPECT_FALSE(g.ShowKeyOr(false));
    EXPECT_TRUE(g.GetShowKey());
    g.Val2 = 0x12340000u;
    g.SetStartBarNumber(-5);
    // The start bar number sits in the low 16 bits of Val2 with 10000 added, so that negative
    // numbers fit: -5 is stored as 9995. The high half belongs to other data and must survive the
    // change.
    EXPECT_EQ(g.Val2 & 0xFFFFu, 9995u);
    EXPECT_EQ(g.GetStartBarNumber(), -5);
    EXPECT_EQ(g.Val2 >> 16, 0x1234u);
    g.SetBarSpace(-3);
    EXPECT_EQ(g.GetBarSpace(), -3);
    EXPECT_EQ(g.GetStartBarNumber(), -5);
    g.SetOpenLineEnd(true);
    EXPECT_TRUE(g.GetOpenLineEnd());
}

// tag 257, tick, yPos, Char, Data, then (slot >= 1) LengthT, xDelta, Val2,
// then (slot >= 2) the marker
TBytes SymbolRecord(int code, int slot)
{
    TBytes b = Hex({1, 1});
    Append(b, Le32(384));
    Append(b, Le32(-20));
    b.push_back(uint8_t(code));
    Append(b, Le32(5));
    if (slot >= 1) {
        Append(b, Le32(3));
        Append(b, Le32(-7));
        Append(b, Le32(0x10000 + 10001));
    }
    if (slot >= 2)
        Append(b, Le16(0));
    return b;
}

TEST(ScoreSymbols, RecordLayoutsAndCodeConversion)
{
    struct Case { int slot, code, wantCode, wantData; };
    // Codes were renumbered between layouts, so 37 becomes 100 or 214 depending on the slot. In
    // slot 2, code 137 also loses its Data. Slot 3 is taken as it is, which is why only that case
    // is compared byte for byte after writing.
    const Case cases[] = {
        {0, 37, 37, 5}, {1, 37, 100, 5}, {2, 37, 214, 5}, {2, 137, 137, 0}, {3, 137, 137, 5}, {3, 37, 37, 5},
    };
    for (const Case &c : cases) {
        const TFileFormat cv = FormatWith({{csScoreSymbol, c.slot}});
        const TBytes rec = SymbolRecord(c.code, c.slot);
        TReader r(rec, cv);
        auto g = TGraficCharCounter::CreateFromReader(r);
        EXPECT_TRUE(r.AtEnd()) << c.slot;
        EXPECT_EQ(g->Char, c.wantCode) << c.slot << " " << c.code;
        EXPECT_EQ(int(g->Data), c.wantData) << c.slot << " " << c.code;
        EXPECT_TRUE(g->HasNoAttributes());
        if (c.slot == 3) {
            TWriter w;
            g->WriteToStream(w);
            EXPECT_EQ(w.Data(), rec);
        }
    }
    // The bytes are a valid slot 3 record; the slot number in the format alone makes the read
    // fail.
    const TFileFormat cv = FormatWith({{csScoreSymbol, 4}});
    TReader r(SymbolRecord(37, 3), cv);
    EXPECT_THROW(TGraficCharCounter::CreateFromReader(r), EReadError);
}

TEST(ScoreSymbols, NarrowFieldsOfVersionTwoFiles)
{
    TFileFormat cv = FormatWith({{csScoreSymbol, 3}});
    // With these widths yPos, Data, xDelta and Val2 take two bytes, while tick and LengthT keep
    // four. The writer below needs the same version to reproduce the record.
    cv.Widths = FieldWidthsOf(2);
    TBytes rec = Hex({1, 1});
    Append(rec, Le32(10));
    Append(rec, Le16(-3));
    rec.push_back(40);
    Append(rec, Le16(0xFFFF)); // Data: zero-extended
    Append(rec, Le32(0));
    Append(rec, Le16(-1));    // xDelta: sign-extended
    Append(rec, Le16(5));
    Append(rec, Le16(0));
    TReader r(rec, cv);
    auto g = TGraficCharCounter::CreateFromReader(r);
    EXPECT_EQ(g->yPos, -3);
    EXPECT_EQ(g->Data, 0xFFFFu);
    EXPECT_EQ(g->xDelta, -1);
    TWriter w(2);
    g->WriteToStream(w);
    EXPECT_EQ(w.Data(), rec);
}

TEST(ScoreSymbols, WriteConvertedAndGeometry)
{
    auto g = TGraficCharCounter::Create(384, 12, 7, 138, 5, 3, 99);
    TWriter w;
    // Converting replaces code 138 by 101, moves the tick from 384 to 385 and drops yPos and Data;
    // LengthT is carried over.
    g->WriteConverted(w);
    const TFileFormat cv = FormatWith({{csScoreSymbol, 3}});
    TReader r(w.Data(), cv);
    auto back = TGraficCharCounter::CreateFromReader(r);
    EXPECT_EQ(back->Tick, 385);
    EXPECT_EQ(back->Char, 101);
    EXPECT_EQ(back->LengthT, 5);
    EXPECT_EQ(back->yPos, 0);
    EXPECT_EQ(back->Data, 0u);

    g->Char = 32;
    const TSymbolRect b = g->GetSymbolBounds(2.0);
    EXPECT_EQ(b.Left, -2);
    EXPECT_EQ(b.Top, -124);
    EXPECT_EQ(b.Right, 116);
    int32_t x = 10, y = 10;
    g->AdjustSymbolPosition(x, y, 1.0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 14);
    // A bend runs over its drawn width, forwards or backwards.
    g->Char = 200;
    g->Val2 = 0;
    // The width is scaled with the drawing: 40 * 3.0 gives 120 to the right, and -20 * 3.0 puts
    // the left edge at -60.
    g->LayoutWork1 = 40;
    const TSymbolRect d = g->GetSymbolBounds(3.0);
    EXPECT_EQ(d.Left, 0);
    EXPECT_EQ(d.Right, 120);
    EXPECT_LT(d.Top, 0);
    EXPECT_GT(d.Bottom, 0);
    g->LayoutWork1 = -20;
    const TSymbolRect backwards = g->GetSymbolBounds(3.0);
    EXPECT_EQ(backwards.Left, -60);
    EXPECT_GT(backwards.Right, 0);
    // A code without a drawing over time keeps the generic box.
    g->Char = 180;
    const TSymbolRect plain = g->GetSymbolBounds(3.0);
    EXPECT_EQ(plain.Right, 10);
    EXPECT_EQ(plain.Bottom, 10);
}

TEST(ScoreSymbolList, OrderCopiesAndSearches)
{
    TGraficCollection l;
    // yPos serves as a label for the insertion order. The checks show that an equal tick goes
    // behind the entry already there.
    l.InsertSorted(10, 1, 0, 40, 0, 0, 0);
    l.InsertSorted(5, 2, 0, 40, 0, 0, 0);
    l.InsertSorted(10, 3, 0, 40, 0, 0, 0);
    EXPECT_EQ(l[0]->yPos, 2);
    EXPECT_EQ(l[1]->yPos, 1);
    EXPECT_EQ(l[2]->yPos, 3);

    TAttributeList chord;
    auto c = std::make_unique<TChordAttribut>(0);
    c->Text = "Am";
    chord.Add(std::move(c));
    TGraficCharCounter *s = l.InsertSorted(20, 0, 0, 60, 0, 0, 0, &chord);
    // The symbol holds its own copy of the attributes, so the local list stays independent of it.
    EXPECT_NE(s->Attributes.get(), &chord);
    auto copy = TGraficCollection::CreateCopy(l);
    EXPECT_EQ(copy->Items(3)->Attributes->FindChordAttribute(0)->Text, "Am");

    TGraficCollection bars;
    auto *a = bars.InsertSorted(50, 0, 0, 138, 0, 0, 0);
    a->SetRestartBarNumber(true, true);
    a->SetStartBarNumber(7);
    bars.InsertSorted(105, 0, 0, 138, 0, 0, 0);
    int32_t bar = 0;
    const TGraficCharCounter *f = bars.FindCode138InRange(100, 10, bar);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Tick, 105);
    // The symbol found is the one at 105, but the number 7 comes from the symbol at 50, ahead of
    // the range.
    EXPECT_EQ(bar, 7);
    int index = 0;
    EXPECT_EQ(FindMarginGraficAtTick(bars, 105, index), bars[1]);
    bars.InsertSorted(200, 4, 0, 133, 0, 0, 0);
    EXPECT_TRUE(FindBarSymbolAtTick(bars, 200));
    EXPECT_EQ(FindGraficByTickAndSymbol(bars, 200, "\xE2\x80\xA6", 4, index), 1); // code 133 (ANSI ellipsis)
    EXPECT_EQ(index, 2);

    // Ticks 5, 10, 10, 20 become 5, 106, 106, 116: the start tick itself is included. The pull
    // that follows excludes its start tick, so 106 stays and just 116 moves, to 110.
    ShiftCounterTicksFrom(l, 10, 96);
    EXPECT_EQ(l[0]->Tick, 5);
    EXPECT_EQ(l[1]->Tick, 106);
    PullEventTicksAfter(l, 106, 6);
    EXPECT_EQ(l[1]->Tick, 106);
    EXPECT_EQ(l[3]->Tick, 110);
}

TEST(ScoreSymbolList, RecordsConvertedAndPlain)
{
    const TFileFormat cv = FormatWith({{csScoreSymbol, 3}});
    TGraficCollection l;
    l.InsertSorted(0, 0, 0, 138, 2, 0, 0);
    l.InsertSorted(10, 5, 1, 40, 0, 0, 0);
    TWriter plain, converted;
    l.WriteToStream(plain);
    // The same list is written in two ways. Plain must survive a second round trip byte for byte,
    // whereas the converted stream holds code 101 at tick 1 in place of 138 at tick 0.
    l.WriteToStreamConverted(converted);
    TReader rp(plain.Data(), cv);
    auto back = TGraficCollection::CreateFromReader(rp);
    TWriter again;
    back->WriteToStream(again);
    EXPECT_EQ(again.Data(), plain.Data());
    TReader rc(converted.Data(), cv);
    auto conv = TGraficCollection::CreateFromReader(rc);
    EXPECT_EQ(conv->Items(0)->Char, 101);
    EXPECT_EQ(conv->Items(0)->Tick, 1);
}

} // namespace

} // namespace meta_sysex_symbol_test
