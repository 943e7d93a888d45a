/*
 * Checks the MIDI message classes, from single messages up to lists and file records. The record
 * tests build their input byte by byte, read it under a format whose class slots they choose, and
 * compare the fields, the reader's position and the bytes written back, so a changed layout shows
 * up as leftover or differing data. The list tests pin the order among equal data bytes, what
 * counts as a duplicate, and that copies own their attributes. The sysex and note command tests
 * work mainly on messages in memory.
 */
#include "SongTestUtil.h"

#include "base/QorErrors.h"
#include "song/TCtrlMsg.h"
#include "song/TMidiList.h"
#include "song/TNoteMsg.h"
#include "song/TSysexMsg.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace midi_msg_test {

namespace {

TEST(MidiMsg, EventKindsAndChannels)
{
    // The fields are int so that a failure prints numbers; a uint8_t would be streamed as a
    // character.
    struct Case { int status, data1, data2, kind; };
    // The first two rows differ in velocity alone: 0x93 with velocity 0 is reported as a note-off,
    // 0x80, and with velocity 1 as a note-on, 0x90. Some controllers have a kind of their own,
    // while number 40 gives 0.
    const Case cases[] = {
        {0x93, 60, 0, 0x80}, {0x93, 60, 1, 0x90}, {0xB2, 7, 0, 32}, {0xB0, 64, 0, 64},
        {0xB0, 121, 0, 121}, {0xB0, 40, 0, 0}, {0xC5, 1, 0, 0xC0}, {0xFF, 0, 0, 0xFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TMidiMsg(uint8_t(c.status), uint8_t(c.data1), uint8_t(c.data2)).EventKind(), c.kind)
            << std::hex << c.status << " " << c.data1;
    EXPECT_EQ(TMidiMsg(0x9F, 0, 0).GetChannel(), 15);
    // System statuses carry no channel: 0xF2 gives 18, outside 0 to 15, and 0x10, which is no
    // status byte, gives -1. Code that indexes by channel has to expect both.
    EXPECT_EQ(TMidiMsg(0xF2, 0, 0).GetChannel(), 18);
    EXPECT_EQ(TMidiMsg(0x10, 0, 0).GetChannel(), -1);
    EXPECT_TRUE(TMidiMsg(0x90, 60, 100).IsValidChannelMsg());
    // MIDI data bytes have seven bits, so 160 is above the limit of 127.
    EXPECT_FALSE(TMidiMsg(0x90, 160, 100).IsValidChannelMsg());
    TMidiMsg f(0x80, 60, 0, 1 << 12);
    EXPECT_TRUE(f.HasFlag(12, true));
    // The second argument is the state asked for, so a clear bit 13 compared with false is a
    // match.
    EXPECT_TRUE(f.HasFlag(13, false));
}

// tag 202, status, data1, data2, flags, marker, optional attribute list
TBytes MsgRecord(bool marker, bool attrs)
{
    // Words are stored low byte first: 0x34, 0x12 is the flag word 0x1234. This part takes 7
    // bytes, the marker makes it 9 and the attribute list 30.
    TBytes b = Hex({202, 0, 0x90, 60, 100, 0x34, 0x12});
    if (marker)
        Append(b, Le16(attrs ? 1 : 0));
    // Callers ask for attributes only together with the marker, because the marker value 1 is what
    // announces the list.
    if (attrs) {
        Append(b, Hex({1, 0, 1, 0, 8, 0}));              // list header
        Append(b, Hex({164, 1, 0, 2, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0})); // tag 420, type 0, part 2
    }
    return b;
}

TEST(MidiMsgRecord, LayoutsOfTheClassSlots)
{
    struct Case { int slot7, slot1; bool marker, attrs; };
    const Case cases[] = {
        {3, 3, true, true},   // attributes follow marker 1
        {3, 3, true, false},  // marker 0
        {2, 3, true, false},  // one ignored word
        {2, 2, false, false}, // the record ends after the flags
    };
    for (const auto &c : cases) {
        const TFileFormat cv = FormatWith({{csMidiMsg2, c.slot7}, {csMidiMsg, c.slot1}});
        const TBytes rec = MsgRecord(c.marker, c.attrs);
        TReader r(rec, cv);
        TMidiMsg m = TMidiMsg::CreateFromReader(r);
        // Reaching the end shows that the layout consumed the right number of bytes; one too few
        // or too many would misplace the start of a following record.
        EXPECT_TRUE(r.AtEnd()) << c.slot7 << c.slot1;
        EXPECT_EQ(m.Status, 0x90);
        EXPECT_EQ(m.Data1, 60);
        EXPECT_EQ(m.Data2, 100);
        EXPECT_EQ(m.Flags, 0x1234);
        EXPECT_EQ(m.Attributes != nullptr, c.attrs);
        // Written back in the program's layout: marker always present.
        TWriter w;
        m.WriteToStream(w);
        // The last case therefore grows from 7 bytes read to 9 written, with a marker of 0.
        EXPECT_EQ(w.Data(), MsgRecord(true, c.attrs));
    }
}

TEST(MidiMsgRecord, AttributesAreWrittenOnlyWhereTheLayoutHasThem)
{
    // Format 2 announces records whose marker is read and ignored: a list
    // written there would be read as the records after it.  (The versions
    // the program writes files in.)
    const std::pair<int16_t, bool> cases[] = {{2, false}, {4, true}, {5, true}};
    for (const auto &[version, keeps] : cases) {
        SCOPED_TRACE(version);
        TMidiList list;
        // Only the first message gets an attribute, so the plain one behind it shows whether the
        // reader is still in step after the first record.
        list.AddUnique(0x90, 60, 100)->SetVoice(0, 2, false);
        list.AddUnique(0x90, 48, 90);
        TWriter w(version);
        list.WriteToStream(w);
        // The reader takes its format from the writer, so both sides agree on the layout of the
        // version under test.
        TReader r(w.Data(), w.Format());
        const TMidiList back = TMidiList::CreateFromReader(r);
        EXPECT_TRUE(r.AtEnd());
        ASSERT_EQ(back.Count(), 2);
        EXPECT_EQ(back.Items(0)->Data1, 60);
        EXPECT_EQ(back.Items(0)->GetVoice(0), keeps ? 2 : 0);
        EXPECT_EQ(back.Items(0)->Attributes != nullptr, keeps);
        EXPECT_EQ(back.Items(1)->Data1, 48);
        EXPECT_EQ(back.Items(1)->Data2, 90);
    }
}

TEST(MidiMsgRecord, UnknownLayoutsAndShortRecordsAreReadErrors)
{
    {
        const TFileFormat cv = FormatWith({{csMidiMsg2, 4}});
        TReader r(MsgRecord(true, false), cv);
        EXPECT_THROW(TMidiMsg::CreateFromReader(r), EReadError);
    }
    const TFileFormat cv = FormatWith({{csMidiMsg2, 3}});
    TBytes cut = MsgRecord(true, true);
    // The last byte of the attribute list is missing, so the read fails inside the list, after the
    // message fields and the marker were complete.
    cut.pop_back();
    TReader r(cut, cv);
    EXPECT_THROW(TMidiMsg::CreateFromReader(r), EReadError);
}

TEST(MidiList, AddUniqueKeepsDescendingData1)
{
    TMidiList l;
    l.AddUnique(0x90, 72, 1);
    l.AddUnique(0x90, 60, 1);
    l.AddUnique(0x90, 48, 1);
    l.AddUnique(0x90, 60, 2);
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[1]->Data2, 2); // before the old 60
    EXPECT_EQ(l[2]->Data2, 1);
    // Status and both data bytes equal those of a held message, so the list stays as it is.
    l.AddUnique(0x90, 60, 2);
    EXPECT_EQ(l.Count(), 4);
    int index = 0;
    TMidiMsg *m = nullptr;
    // -1 matches any value. A hit returns 1 and sets position and message; a miss returns -1 and
    // overwrites both outputs, so results of an earlier search don't survive it.
    EXPECT_EQ(l.FindMsg(-1, -1, -1, index, &m), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m->Data1, 72);
    EXPECT_EQ(l.FindMsg(0x80, -1, -1, index, &m), -1);
    EXPECT_EQ(index, 0x7FFFFFFF);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(l.IndexOfMsg(l[3]), 3);
    TMidiMsg out = l.Extract(0);
    EXPECT_EQ(out.Data1, 72);
    EXPECT_EQ(l.Count(), 3);
}

// AddUnique puts a new message before those of the same data1 and leaves a repeated one where it
// is. AppendUnique puts it behind them and moves a repeated one to the end of its group: 7/100,
// 7/50, 7/100 ends as 7/50, 7/100, with the value sent last standing last.
TEST(MidiList, AppendUniqueKeepsArrivalOrderWithinData1)
{
    struct {
        const char *Name;
        std::vector<std::array<uint8_t, 3>> Added;
        std::vector<std::array<uint8_t, 3>> Held;
    } cases[] = {
        {"later value after the earlier", {{0xB0, 7, 100}, {0xB0, 7, 50}}, {{0xB0, 7, 100}, {0xB0, 7, 50}}},
        {"descending data1 across numbers",
         {{0xB0, 7, 1}, {0xB0, 10, 2}, {0xB0, 0, 3}, {0xB0, 10, 4}},
         {{0xB0, 10, 2}, {0xB0, 10, 4}, {0xB0, 7, 1}, {0xB0, 0, 3}}},
        {"other status of the same number in turn",
         {{0xB0, 7, 1}, {0xE0, 7, 1}, {0xB0, 7, 2}},
         {{0xB0, 7, 1}, {0xE0, 7, 1}, {0xB0, 7, 2}}},
        {"a value back again moves to the end of its number",
         {{0xB0, 7, 100}, {0xB0, 7, 50}, {0xB0, 10, 1}, {0xB0, 7, 100}},
         {{0xB0, 10, 1}, {0xB0, 7, 50}, {0xB0, 7, 100}}},
        {"the newest again stays once", {{0xB0, 7, 100}, {0xB0, 7, 100}}, {{0xB0, 7, 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMidiList l;
        const TMidiMsg *first = nullptr;
        for (const auto &a : c.Added) {
            const TMidiMsg *held = l.AppendUnique(a[0], a[1], a[2]);
            // The extra parentheses keep the preprocessor from splitting the macro argument at the
            // commas of the array type and its values.
            EXPECT_EQ((std::array<uint8_t, 3>{held->Status, held->Data1, held->Data2}), a);
            if (!first)
                first = held;
        }
        std::vector<std::array<uint8_t, 3>> held;
        for (const TMidiMsg &m : l)
            held.push_back({m.Status, m.Data1, m.Data2});
        EXPECT_EQ(held, c.Held);
        EXPECT_GE(l.IndexOfMsg(first), 0); // a moved message keeps its node
    }
}

TEST(MidiList, CopiesAreDeep)
{
    TAttributeList attrs;
    attrs.SetNoteHeader(0, 3);
    TMidiList l;
    l.AddUnique(0x90, 60, 100, 0, &attrs);
    TMidiList c = TMidiList::CreateCopy(l);
    // Changing the copy's header to 9 must leave the 3 in the source, which fails if both lists
    // share one attribute object.
    c[0]->Attributes->SetNoteHeader(0, 9);
    EXPECT_EQ(l[0]->Attributes->FindNoteAttribute(0)->Header, 3);
    TMidiList moved(std::move(c));
    EXPECT_EQ(moved.Count(), 1);
    EXPECT_EQ(c.Count(), 0);
}

TEST(NoteMsg, CopiesAndSlurs)
{
    TAttributeList attrs;
    attrs.SetSlurAttribute(0, 192, 96, 62, 0, true, 0);
    TNoteMsg n(60, 7, &attrs, 0x10, 96, 0, 64, 100);
    auto c = TNoteMsg::CreateCopy(n);
    // The tag of 7 is not carried over to the copy, unlike the length and the slur.
    EXPECT_EQ(c->Tag, 0);
    EXPECT_EQ(c->Length, 96);
    ASSERT_NE(c->FindSlur(0, true), nullptr);
    EXPECT_EQ(c->FindSlur(0, false), nullptr);
    c->RemoveSlur(0, true);
    EXPECT_EQ(c->FindSlur(0, true), nullptr);
    EXPECT_NE(n.FindSlur(0, true), nullptr);
    TCtrlMsg e = TCtrlMsg::CreateEmpty();
    EXPECT_EQ(e.Status, 255);
    EXPECT_EQ(e.OldData2, 255);
    EXPECT_EQ(e.Tick, 0);
}

TEST(SysexMsg, BuffersAndOutput)
{
    const uint8_t ten[] = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7};
    TSysexMsg m(ten, 10);
    EXPECT_EQ(m.Length, 10);
    uint8_t out[255];
    // The output has one byte more than the message because a count follows 0xF0. It covers what
    // comes after 0xF0, here 9 bytes including the closing 0xF7.
    EXPECT_EQ(m.CopyForOutput(out, 255), 11u);
    EXPECT_EQ(out[0], 0xF0);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[10], 0xF7);

    // 200 bytes: the count of 199 needs two bytes as a variable-length
    // quantity, and reads back as 199.
    std::vector<uint8_t> big(200, 0x11);
    big.front() = 0xF0;
    big.back() = 0xF7;
    TSysexMsg b(big.data(), big.size());
    EXPECT_EQ(b.CopyForOutput(out, 255), 202u);
    // 0x81 0x47 holds seven bits per byte, high part first: 1 * 128 + 71 = 199.
    EXPECT_EQ(out[1], 0x81);
    EXPECT_EQ(out[2], 0x47);
    EXPECT_EQ(out[201], 0xF7);
    // Cut to the maximum, never past it.
    uint8_t small[20];
    EXPECT_EQ(b.CopyForOutput(small, 20), 20u);
    // The count is that of the shortened output: 20 bytes less 0xF0 and the count byte itself
    // leave 18.
    EXPECT_EQ(small[1], 18);

    const uint8_t a[] = {0xF0, 0x43, 0x10, 0xF7};
    const uint8_t c[] = {0xF0, 0x43, 0x10, 0x4C, 0xF7};
    // The closing 0xF7 of the shorter message stands against 0x4C, yet the prefix matches, so the
    // terminator takes no part in the comparison.
    EXPECT_TRUE(TSysexMsg(a, 4).SamePrefix(TSysexMsg(c, 5)));
    const uint8_t d[] = {0xF0, 0x44, 0x10, 0xF7};
    EXPECT_FALSE(TSysexMsg(a, 4).SamePrefix(TSysexMsg(d, 4)));

    TSysexMsg t;
    // SetText adds the framing 0xF0 and 0xF7 and returns the full length; a single digit makes a
    // whole byte.
    EXPECT_EQ(t.SetText("7"), 3);
    EXPECT_EQ(t.GetText(), "F0 07 F7");
    EXPECT_EQ(t.SetText("41 10 42 12"), 6);
    EXPECT_EQ(t.GetText(), "F0 41 10 42 12 F7");

    const uint8_t body[] = {0x41, 0xF7};
    // The body already ends in 0xF7, so just the leading byte is added: 2 + 1 = 3.
    TSysexMsg w = TSysexMsg::CreateWithF0(body, 2);
    EXPECT_EQ(w.Length, 3);
    EXPECT_EQ(w.Bytes[0], 0xF0);
}

TEST(SysexMsg, RecordRoundTripAndDamage)
{
    const TBytes rec = Hex({4, 0, 0xF0, 0x41, 0x10, 0xF7});
    TReader r(rec);
    TSysexMsg m = TSysexMsg::CreateFromReader(r);
    EXPECT_EQ(m.Length, 4);
    EXPECT_EQ(m.Size(), 4);
    TWriter w;
    m.WriteToStream(w);
    EXPECT_EQ(w.Data(), rec);
    // The length word promises 200 bytes and one follows.
    TReader bad(Hex({200, 0, 0xF0}));
    EXPECT_THROW(TSysexMsg::CreateFromReader(bad), EReadError);
}

TEST(NoteCommands, ApplyToEveryNote)
{
    TMidiMsg a(0x90, 60, 100), b(0x90, 64, 100);
    // The notes start in different states, a without attributes and b with ChgDir 1, so one
    // command leaves them with different values.
    b.EnsureAttributes().ToggleNoteChgDir(1, false); // ChgDir 1
    ApplyNoteAttributeCommand(1, {&a, &b}, 1, 0);
    EXPECT_EQ(a.Attributes->FindNoteAttribute(1)->ChgDir, 1); // new: 1
    EXPECT_EQ(b.Attributes->FindNoteAttribute(1)->ChgDir, 0); // not first: 0
    ApplyNoteAttributeCommand(0, {&a}, 1, 2);
    EXPECT_EQ(a.GetVoice(1), 2);
    a.SetNoteChgPress(3, 1);
    EXPECT_EQ(a.GetNoteChgPress(3), 1);
    TMidiMsg c(0x90, 60, 100);
    // Setting 0 on a message without attributes must not create an empty list.
    c.SetNoteChgPress(0, 0);
    EXPECT_EQ(c.Attributes, nullptr);
}

} // namespace

} // namespace midi_msg_test
