/*
 * Reads event lists from lines of text and checks the entries that result. ReadText starts at the
 * cursor, takes the records its list knows up to the closing tag and leaves the cursor behind that
 * tag, so the cursor is set back to 0 before other lines are read. Entries end up in tick order
 * whatever the order of the lines. The last two tests cover single key values and damaged input.
 */
#include "base/QorErrors.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TGraficCollection.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"

#include <gtest/gtest.h>

namespace event_text_form_test {

namespace {

// Messages come as one line or as a block that can add attributes. The closing tag is found
// although its line is indented, and the cursor stops at 11, the line after it.
TEST(EventTextForm, MessageLinesAndBlocks)
{
    const TTextLines lines = {
        " <NoteList>",
        "  <Msg=96,144,64,90,0/>",
        "  <Msg=10,999,60,1,0/>",
        "  <Msg>",
        "   <Msg=200,144,62,80,16384/>",
        "   <Attr>",
        "    Type=4",
        "    Header=3",
        "   </Attr>",
        "  </Msg>",
        " </NoteList>",
        " after",
    };
    TNoteCounterColl l;
    std::size_t cursor = 0;
    l.ReadText(lines, cursor, "</NoteList>");
    EXPECT_EQ(cursor, 11u);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0]->Tick, 10);
    EXPECT_EQ(l[0]->Messages[0]->Status, 144); // 999: the default
    EXPECT_EQ(l[1]->Tick, 96);
    EXPECT_EQ(l[1]->Messages[0]->Data1, 64);
    EXPECT_EQ(l[1]->Messages[0]->Data2, 90);
    const TMidiMsg *m = l[2]->Messages[0];
    EXPECT_EQ(m->Flags, 16384); // the whole flag word: slur bit 14
    ASSERT_NE(m->Attributes, nullptr);
    EXPECT_EQ(m->Attributes->FindNoteAttribute(0)->Header, 3);
}

// The other data fields are 0, so the 300 can only come from the fifth field, which holds more
// than a byte.
TEST(EventTextForm, TempoAboveTwoHundredFiftyFive)
{
    const TTextLines lines = {"<Tempo>", "<Msg=0,16,0,0,300/>", "</Tempo>"};
    TGlobalCtrlColl l;
    std::size_t cursor = 0;
    l.ReadText(lines, cursor, "</Tempo>");
    EXPECT_EQ(l.TempoAtTick(0), 300);
}

// The three forms of a text event: with a verse, without one (verse 0), and as a block whose
// further lines set fields of the event.
TEST(EventTextForm, TextEvents)
{
    const TTextLines lines = {
        "<StrList>",
        "<StrMsg=0,2,'la'/>",
        "<StrMsg=10,'lo'/>",
        "<StrMsg>",
        "<StrMsg=20,'Fine'/>",
        " Pos=12",
        " xDelta=-4",
        " PressChg=true",
        " data='#70#1#2#3#7#65#114#105#97#108'",
        "</StrMsg>",
        "</StrList>",
    };
    TStrCounterColl l;
    std::size_t cursor = 0;
    l.ReadText(lines, cursor, "</StrList>");
    EXPECT_EQ(cursor, lines.size());
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0]->Text, "la");
    EXPECT_EQ(l[0]->Verse, 2);
    EXPECT_EQ(l[1]->Text, "lo");
    EXPECT_EQ(l[1]->Verse, 0);
    const TStrCounter *f = l[2];
    EXPECT_EQ(f->Pos, 12);
    EXPECT_EQ(f->xDelta, -4);
    EXPECT_EQ(f->PressChg, 1);
    EXPECT_EQ(f->GetKind(), 108);
    // The stored text carries the plain text and the font data together, so it has to be decoded
    // before the parts can be compared.
    const TFontText d = DecodeFontText(f->Text);
    EXPECT_EQ(d.Plain, "Fine");
    EXPECT_EQ(d.Alignment, 0);
    EXPECT_EQ(d.Size, 6);
    EXPECT_EQ(d.FontName, "Arial");
}

// Three lists with records of key lines. The repeated opening tag among the meta events adds no
// entry, and both records come out sorted by tick.
TEST(EventTextForm, MetaSysexAndSymbols)
{
    const TTextLines meta = {
        "<MetaList>",
        "<MetaMsg>", " Tck=96", " type=6", " data='B'", "</MetaMsg>",
        "<MetaMsg>", " Tck=0", " type=127", " data='#65#66'", "</MetaMsg>",
        "<MetaList>",
        "</MetaList>",
    };
    TMetaStrCounterColl m;
    std::size_t cursor = 0;
    m.ReadText(meta, cursor, "</MetaList>");
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m[0]->GetText(), "AB");
    EXPECT_EQ(m[1]->GetText(), "B");

    const TTextLines sysex = {
        "<SysexList>", "<SysexMsg>", " Tck=5", " data='F0 43 10 4C F7'", "</SysexMsg>",
        "<SysexMsg>", " data=''", "</SysexMsg>", "</SysexList>",
    };
    TSysexCounterColl s;
    cursor = 0;
    s.ReadText(sysex, cursor, "</SysexList>");
    // The second record has no tick line and lands at 0, ahead of the one at 5, so it is s[0].
    ASSERT_EQ(s.Count(), 2);
    const TSysexMsg &x = s[1]->Msg;
    EXPECT_EQ(s[1]->Tick, 5);
    EXPECT_EQ(x.Size(), 5);
    EXPECT_EQ(x.Length, 5);
    EXPECT_EQ(x.Bytes[3], 0x4C);
    EXPECT_EQ(s[0]->Msg.Size(), 1); // nothing to parse: the empty message stays

    const TTextLines symbols = {
        " <GraficList>",
        "<GraficMsg>", " Tck=384", " Char='#138'", "</GraficMsg>",
        "<GraficMsg>", " Tck=384", " Char='#40'", " yPos=-12", "</GraficMsg>",
        "<GraficMsg>", " Tck=768", " Char='#40'", "</GraficMsg>",
        "<GraficMsg>", " Tck=768", " Char='#138'", " Data=4", "</GraficMsg>",
        " </GraficList>",
    };
    // The same lines are read twice and only the flag differs. With false, the symbol 40 at 384
    // goes because it follows a 138 of that tick; at 768 the 40 comes first and stays. With true,
    // the 138 without data is dropped, so the 40 at 384 has nothing before it and is kept.
    TGraficCollection g;
    cursor = 0;
    g.ReadText(symbols, cursor, false, " </GraficList>");
    ASSERT_EQ(g.Count(), 3); // the symbol after bar options at 384 is dropped
    EXPECT_EQ(g[0]->Char, 138);
    EXPECT_EQ(g[1]->Tick, 768);
    EXPECT_EQ(g[2]->Char, 138);
    TGraficCollection dropped;
    cursor = 0;
    dropped.ReadText(symbols, cursor, true, " </GraficList>");
    ASSERT_EQ(dropped.Count(), 3); // the empty bar options go, the symbol at 384 stays
    EXPECT_EQ(dropped[0]->Char, 40);
}

TEST(EventTextForm, KeyReadersOfOtherRecords)
{
    int32_t n = 0, d = 0, type = 0;
    ParseMeterValue(" FieldStyle=3/4", " FieldStyle=", n, d);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d, 4);
    // When the key is missing, the outputs are not left alone: the 3/4 from the call before
    // becomes 4/4.
    ParseMeterValue(" Other=3/8", " FieldStyle=", n, d);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(d, 4);
    // A type of 7 is not taken over but read as 2, while 3 passes unchanged.
    ParseTrackTypeValue(" TrackType=7", " TrackType=", type);
    EXPECT_EQ(type, 2);
    ParseTrackTypeValue(" TrackType=3", " TrackType=", type);
    EXPECT_EQ(type, 3);
}

TEST(EventTextForm, DamagedTexts)
{
    // Unclosed blocks end at the last line; absurd numbers are read errors.
    const TTextLines open = {"<L>", "<StrMsg>", "<StrMsg=5,'a'/>", " Pos=3"};
    TStrCounterColl l;
    std::size_t cursor = 0;
    l.ReadText(open, cursor, "</L>");
    EXPECT_EQ(cursor, open.size());
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l[0]->Pos, 3);

    // The tick does not fit 32 bits and raises an error, unlike the 999 in a status field above,
    // which falls back to a default.
    const TTextLines huge = {"<L>", "<Msg=99999999999999,144,60,1,0/>", "</L>"};
    TNoteCounterColl n;
    cursor = 0;
    EXPECT_THROW(n.ReadText(huge, cursor, "</L>"), EReadError);

    // A record cut off after its equals sign still makes one event. Each list counts only its own
    // kind of record, hence 1 in both.
    const TTextLines short1 = {"<L>", "<Msg=", "<StrMsg=", "</L>"};
    TNoteCounterColl n2;
    cursor = 0;
    n2.ReadText(short1, cursor, "</L>");
    EXPECT_EQ(n2.Count(), 1);
    TStrCounterColl s2;
    cursor = 0;
    s2.ReadText(short1, cursor, "</L>");
    EXPECT_EQ(s2.Count(), 1);
}

} // namespace

} // namespace event_text_form_test
