// Parts: record layouts of tag 251, the event cursor, loops, bar searches,
// the program search and the part clipboard.

#include "song/TPart.h"

#include "SongTestUtil.h"
#include "base/QorErrors.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <cstring>

namespace t_part_test {

namespace {

// The first four bytes are the number of elements, here 0.
const TBytes EmptyList = Hex({0, 0, 0, 0, 8, 0});

// Builds the start of a part record by hand, without TPart's writer, so that a change to the
// writer cannot change the expected bytes along with it. slot5 is the layout version of the part
// class. Version 1 has two more bytes after the name and an integer after the beat style.
TBytes PartHead(int slot5, const char *name, int beat, int32_t start, int32_t end, int32_t takte, int32_t first,
                int condition)
{
    TBytes b = Le16(251);
    // 6 is the text tag. The length takes one byte, so a name must stay below 256 characters.
    Append(b, Hex({6, int(std::strlen(name))}));
    for (const char *c = name; *c; ++c)
        b.push_back(uint8_t(*c));
    if (slot5 == 1)
        Append(b, Hex({0xAA, 0xBB}));
    b.push_back(uint8_t(beat));
    if (slot5 == 1)
        Append(b, Le32(77));
    Append(b, Le32(start));
    Append(b, Le32(end));
    Append(b, Le32(0)); // LoopEnd
    Append(b, Le32(takte));
    b.push_back(0); // DoLoop
    Append(b, Le32(first));
    b.push_back(uint8_t(condition));
    return b;
}

// The layout written today: the head, six event lists, then main track, number of children, main
// part and colour. The values match the part that the first test creates.
TBytes CurrentPartRecord()
{
    TBytes b = PartHead(5, "A", 2, 1536, 3071, 4, 4, 5);
    for (int i = 0; i < 6; ++i)
        Append(b, EmptyList);
    Append(b, Le32(3));
    Append(b, Le32(2));
    Append(b, Le32(1));
    Append(b, Le32(0x112233));
    return b;
}

} // namespace

TEST(TPartRecord, CurrentLayoutIsPinnedAndRoundTrips)
{
    const TFileFormat format = FormatWith(ProgramClassVersions4);
    // A bar has 384 ticks here, so bar 4 starts at 4 * 384 = 1536 and four bars end at 3071. The
    // end tick is inclusive.
    auto p = TPart::Create("A", 1536, 3071, pcMainPart, 2, 4, 4);
    p->MainTrackNr = 3;
    p->nChilds = 2;
    p->MainPartNr = 1;
    p->Color = 0x112233;
    TWriter w;
    p->WriteToStream(w);
    EXPECT_EQ(w.Data(), CurrentPartRecord());

    // The reader gets the bytes built by hand, not the writer's output, so an error made alike on
    // both sides cannot hide.
    TReader r(CurrentPartRecord(), format);
    auto q = TPart::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(q->PartName, "A");
    EXPECT_EQ(q->PartStart, 1536);
    EXPECT_EQ(q->PartEnd, 3071);
    EXPECT_EQ(q->Condition, pcMainPart);
    EXPECT_EQ(q->MainTrackNr, 3);
    EXPECT_EQ(q->nChilds, 2);
    EXPECT_EQ(q->MainPartNr, 1);
    EXPECT_EQ(q->Color, 0x112233);
}

TEST(TPartRecord, EventsRoundTripThroughAList)
{
    TPartList list;
    auto p = TPart::Create("Verse", 0, 767, 0, 1, 2, 0);
    // Events are stored in ticks relative to the start of their part. One event of several kinds
    // is put in, so a list read in the wrong order would show in the counts.
    p->Notes->InsertEvent(0, 0x90, 60, 100);
    p->Notes->InsertEvent(96, 0x80, 60, 0);
    p->Ctrls->InsertEvent(10, 0xB0, 7, 90);
    p->Sysex->InsertAt(20, TSysexMsg(), false);
    p->Lyrics->AddText(30, 1, false, "la");
    list.Add(std::move(p));
    TWriter w;
    list.WriteToStream(w);
    TReader r(w.Data(), w.Format());
    auto back = TPartList::CreateFromReader(r);
    ASSERT_EQ(back->Count(), 1);
    const TPart &q = *back->First();
    EXPECT_EQ(q.Notes->Count(), 2);
    EXPECT_EQ(q.Ctrls->Count(), 1);
    EXPECT_EQ(q.Sysex->Count(), 1);
    ASSERT_EQ(q.Lyrics->Count(), 1);
    EXPECT_EQ(q.Lyrics->First()->Text, "la");
    EXPECT_TRUE(r.AtEnd());
}

TEST(TPartRecord, OlderLayouts)
{
    // Slot 4: a text list, meta and lyrics follow the sysex; no link fields.
    {
        const TFileFormat format = FormatWith({{csPart, 4}});
        TBytes b = PartHead(4, "B", 3, 0, 383, 1, 0, 1);
        // Seven lists: the six of the current layout and the old text list.
        for (int i = 0; i < 7; ++i)
            Append(b, EmptyList);
        TReader r(b, format);
        auto p = TPart::CreateFromReaderOld(r);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(p->Condition, pcHidePart);
        // Fields that the old record lacks are set to -1, and the colour to light grey.
        EXPECT_EQ(p->MainTrackNr, -1);
        EXPECT_EQ(p->nChilds, -1);
        EXPECT_EQ(p->MainPartNr, -1);
        EXPECT_EQ(p->Color, 0xC0C0C0);
        ASSERT_NE(p->OldStrings, nullptr);
    }
    // Slots 2 and 3: controllers, symbols and sysex follow the notes; slot
    // 3 adds the text list that becomes the old strings.
    for (int slot : {2, 3}) {
        const TFileFormat format = FormatWith({{csPart, slot}});
        TBytes b = PartHead(slot, "E", 1, 0, 383, 1, 0, 0);
        // Version 2 has the notes and three more lists; version 3 has one list more.
        for (int i = 0; i < (slot == 2 ? 4 : 5); ++i)
            Append(b, EmptyList);
        TReader r(b, format);
        auto p = TPart::CreateFromReaderOld(r);
        EXPECT_TRUE(r.AtEnd()) << slot;
        EXPECT_EQ(p->OldStrings != nullptr, slot == 3);
        EXPECT_EQ(p->Color, 0xC0C0C0);
    }
    // Slot 1: two ignored bytes and an ignored integer; the notes end it,
    // and note statuses are normalised.
    {
        const TFileFormat format = FormatWith({{csPart, 1}});
        TBytes b = PartHead(1, "C", 2, 0, 383, 1, 0, 0);
        TWriter notes;
        TNoteCounterColl n;
        // The status carries channel 3, which is removed on reading. The second message, a note-on
        // with velocity 0, comes back as a note-off, 0x80.
        n.InsertEvent(0, 0x93, 60, 100);
        n.InsertEvent(10, 0x93, 60, 0);
        n.WriteToStream(notes);
        Append(b, notes.Data());
        TReader r(b, format);
        auto p = TPart::CreateFromReaderOld(r);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(p->BeatStyle, 2);
        ASSERT_EQ(p->Notes->Count(), 2);
        EXPECT_EQ(p->Notes->Items(0)->Messages.Items(0)->Status, 0x90);
        EXPECT_EQ(p->Notes->Items(1)->Messages.Items(0)->Status, 0x80);
        EXPECT_TRUE(p->Ctrls->Empty());
    }
}

TEST(TPartRecord, FormatTwoWritesTheLayoutItsHeaderAnnounces)
{
    // A format-2 header says slot 5 = 3: the record must read back with
    // that layout, not with the current one.
    auto p = TPart::Create("D", 0, 383, 0, 2, 1, 0);
    p->Notes->InsertEvent(0, 0x90, 60, 100);
    TWriter w(2);
    p->WriteToStream(w);
    TReader r(w.Data(), FormatWith(ProgramClassVersions2, 2));
    auto q = TPart::CreateFromReaderOld(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(q->PartName, "D");
    EXPECT_EQ(q->Notes->Count(), 1);
}

TEST(TPartRecord, DamagedRecordsAreReadErrors)
{
    const TFileFormat format = FormatWith(ProgramClassVersions4);
    const TBytes good = CurrentPartRecord();
    // The cuts fall inside the tag, right before the beat style, inside the bar count, and one
    // byte short of the end of the colour.
    for (std::size_t cut : {std::size_t(1), std::size_t(5), std::size_t(20), good.size() - 1}) {
        TReader r(TBytes(good.begin(), good.begin() + std::ptrdiff_t(cut)), format);
        EXPECT_THROW(TPart::CreateFromReader(r), EReadError) << cut;
    }
    TBytes badCondition = good;
    // Five bytes of tag and name, the beat style, four integers, DoLoop and the first bar put the
    // condition at offset 27.
    badCondition[5 + 1 + 4 * 4 + 1 + 4] = 9; // condition after StartTaktNr
    TReader r1(badCondition, format);
    EXPECT_THROW(TPart::CreateFromReader(r1), EReadError);
    TBytes badBeat = good;
    // Beat styles end at 12, so 13 is the first value refused.
    badBeat[5] = 13;
    TReader r2(badBeat, format);
    EXPECT_THROW(TPart::CreateFromReader(r2), EReadError);
    // A list header that promises more parts than there are bytes.
    TReader r3(Hex({0xFF, 0xFF, 0xFF, 0xFF, 8, 0}), format);
    EXPECT_THROW(TPartList::CreateFromReader(r3), EReadError);
    // No layout has version 0, so the reader must refuse it and not guess one.
    const TFileFormat zero = FormatWith({{csPart, 0}});
    TReader r4(good, zero);
    EXPECT_THROW(TPart::CreateFromReaderOld(r4), EReadError);
}

TEST(TPart, CreateCopyAndLoopEndBar)
{
    auto p = TPart::Create("X", 1536, 3071, pcChildPart, 3, 4, 5);
    p->LoopEnd = 7;
    p->DoLoop = 1;
    p->Color = 0x123456;
    p->Notes->InsertEvent(0, 0x90, 60, 100);
    // The copy takes over events, colour and condition but not the loop, which starts out cleared.
    auto c = TPart::CreateCopy(*p);
    EXPECT_EQ(c->Color, 0x123456);
    EXPECT_EQ(c->Condition, pcChildPart);
    EXPECT_EQ(c->LoopEnd, 0);
    EXPECT_EQ(c->DoLoop, 0);
    EXPECT_EQ(c->Notes->Count(), 1);
    // The events are copied, not shared, so editing one part leaves the other alone.
    EXPECT_NE(c->Notes.get(), p->Notes.get());

    // The stored 7 reads as bar 6, one less. The part covers bars 5 to 8, so 12 is refused and 6
    // stays, while 9, the bar right after the part, is accepted.
    EXPECT_EQ(p->GetLoopEndBar(), 6);
    p->SetLoopEndBar(12);
    EXPECT_EQ(p->GetLoopEndBar(), 6);
    p->SetLoopEndBar(9);
    EXPECT_EQ(p->GetLoopEndBar(), 9);
}

TEST(TPart, ScaleTicks)
{
    auto p = TPart::Create("X", 1536, 3071, 0, 2, 4, 4);
    p->Notes->InsertEvent(0, 0x90, 60, 100);
    p->Notes->InsertEvent(48, 0x80, 60, 0);
    p->ScaleTicks(2.0);
    EXPECT_EQ(p->PartStart, 3072);
    // The inclusive end is scaled through the tick after it: (3071 + 1) * 2 - 1 = 6143. Plain
    // doubling would give 6142 and leave a gap before a following part.
    EXPECT_EQ(p->PartEnd, 6143);
    EXPECT_EQ(p->Notes->Items(1)->Tick, 96);
}

TEST(TPart, EventCursorWalksListsInTickOrder)
{
    auto p = TPart::Create("X", 1000, 1100, 0, 2, 1, 0);
    p->Notes->InsertEvent(0, 0x90, 60, 100);
    p->Meta->Add(TMetaStrCounter::Create(10, reinterpret_cast<const uint8_t *>("a"), 1, 1));
    p->Meta->Add(TMetaStrCounter::Create(20, reinterpret_cast<const uint8_t *>("b"), 1, 1));
    TPartCursor c;
    // The cursor merges the part's lists by tick and reports song ticks: the part start 1000 plus
    // 0, 10 and 20. FirstEventFrom has to set it up before NextEvent may be called.
    ASSERT_TRUE(p->FirstEventFrom(0, c));
    std::vector<int32_t> ticks{c.NextTick};
    while (p->NextEvent(c))
        ticks.push_back(c.NextTick);
    EXPECT_EQ(ticks, (std::vector<int32_t>{1000, 1010, 1020}));
    EXPECT_FALSE(p->FirstEventFrom(1101, c));
}

TEST(TPart, RangeQueries)
{
    auto p = TPart::Create("X", 100, 499, 0, 2, 1, 0);
    p->Notes->InsertEvent(10, 0x90, 60, 100);
    p->Notes->InsertEvent(20, 0x80, 60, 0);
    p->Ctrls->InsertEvent(50, 0xB0, 7, 100);
    // Ranges are given in song ticks. The part starts at 100, so the note lies at 110 to 120 and
    // the controller at 150.
    EXPECT_FALSE(p->IsRangeEmpty(100, 120, false));
    // The last argument decides whether controllers count; without them this range is empty, with
    // them it is not.
    EXPECT_TRUE(p->IsRangeEmpty(130, 200, false));
    EXPECT_FALSE(p->IsRangeEmpty(130, 200, true));
    int lo = 0, hi = 0;
    ASSERT_TRUE(p->GetKeyRange(lo, hi));
    EXPECT_EQ(lo, 60);
    EXPECT_EQ(hi, 60);
    EXPECT_EQ(p->LastEventTick(), 150);
    // The part is 400 ticks long, so a clip of 100 ticks fits four times but not five.
    EXPECT_TRUE(p->ClipFitsAtOffset(0, 100, 4, true));
    EXPECT_FALSE(p->ClipFitsAtOffset(0, 100, 5, true));
    std::vector<std::unique_ptr<TNoteMsg>> held;
    // Here the tick is relative to the part: the note sounds from 10 to 20 and so is held across
    // 15. It is returned as one message with start and length.
    EXPECT_EQ(p->CollectNotesHeldAcross(15, held), 1);
    EXPECT_EQ(held[0]->Start, 10);
    EXPECT_EQ(held[0]->Length, 10);
}

TEST(TPartList, SearchesAcrossParts)
{
    TPartList list;
    auto a = TPart::Create("a", 0, 383, 0, 2, 1, 0);
    a->Notes->InsertEvent(10, 0x90, 60, 100);
    auto b = TPart::Create("b", 768, 1151, 0, 2, 1, 2);
    b->Notes->InsertEvent(5, 0x90, 62, 100);
    list.Add(std::move(a));
    list.Add(std::move(b));

    int32_t tick = 400;
    int index = 0;
    ASSERT_TRUE(list.NextNoteFrom(tick, index));
    // The note at 10 lies before tick 400, so the search moves on to the second part and returns
    // 768 + 5.
    EXPECT_EQ(tick, 773);
    tick = 2000;
    EXPECT_FALSE(list.NextNoteFrom(tick, index));
    // A failed search overwrites the tick with NoTick, so it has to be set again before the next
    // search.
    EXPECT_EQ(tick, NoTick);

    TMidiMsg *m = nullptr;
    TPart *part = nullptr;
    tick = 700;
    ASSERT_TRUE(list.PrevNoteOnBefore(tick, &m, &part));
    EXPECT_EQ(tick, 10);
    EXPECT_EQ(m->Data1, 60);

    // The end tick 383 still belongs to the part, while 500 falls into the gap between the two.
    EXPECT_TRUE(list.PartContainingTick(383, &part));
    EXPECT_FALSE(list.PartContainingTick(500, &part));
    EXPECT_EQ(list.IndexOfPartStart(768), 1);
    // The last part starts at bar 2 and is one bar long, so the result is the bar after it.
    EXPECT_EQ(list.LastPartEndBar(), 3);
    EXPECT_TRUE(list.PartBoundsOnBarGrid(0, 300, 384));
    EXPECT_FALSE(list.PartBoundsOnBarGrid(100, 1536, 384));
}

TEST(TPartList, FindProgramBeforeUsesPartRelativeTicks)
{
    // The second part starts at 1000 with a program change at its own tick
    // 50; asked at song tick 1100, it is in force (the old search gave the
    // song tick to the part's list and took its own answer as a bound).
    TPartList list;
    auto a = TPart::Create("a", 0, 999, 0, 2, 1, 0);
    a->Ctrls->InsertEvent(0, 0xC0, 5, 0);
    auto b = TPart::Create("b", 1000, 1999, 0, 2, 1, 1);
    b->Ctrls->InsertEvent(40, 0xB0, 0, 8);
    b->Ctrls->InsertEvent(50, 0xC0, 19, 0);
    b->Ctrls->InsertEvent(500, 0xC0, 33, 0);
    list.Add(std::move(a));
    list.Add(std::move(b));
    TPartList::TProgramInForce f;
    ASSERT_TRUE(list.FindProgramBefore(1100, f));
    EXPECT_EQ(f.Program->Data1, 19);
    // The results are song ticks: the part start 1000 plus 50 for the program, and plus 40 for the
    // bank controller before it.
    EXPECT_EQ(f.ProgramTick, 1050);
    ASSERT_NE(f.Msb, nullptr);
    EXPECT_EQ(f.MsbTick, 1040);
    // At 1020 the second part has no program change yet, so the one from the first part is still
    // in force.
    ASSERT_TRUE(list.FindProgramBefore(1020, f));
    EXPECT_EQ(f.Program->Data1, 5);
    EXPECT_EQ(f.ProgramTick, 0);
    ASSERT_TRUE(list.FindProgramBefore(1600, f));
    EXPECT_EQ(f.Program->Data1, 33);
}

TEST(TPartClip, CopyRangeAndSysexOnlyClipKeepsItsLength)
{
    auto p = TPart::Create("X", 1000, 2999, 0, 2, 1, 0);
    p->Notes->InsertEvent(100, 0x90, 60, 100);
    p->Notes->InsertEvent(200, 0x80, 60, 0);
    TPartClip clip;
    p->CopyRangeToClip(1050, 500, false, clip);
    EXPECT_EQ(clip.Length, 500);
    ASSERT_EQ(clip.Notes->Count(), 2);
    // The note lies at song tick 1100. The clip counts from the start of the copied range at 1050,
    // which leaves 50.
    EXPECT_EQ(clip.Notes->Items(0)->Tick, 50);

    auto s = TPart::Create("S", 0, 999, 0, 2, 1, 0);
    s->Sysex->InsertAt(10, TSysexMsg(), false);
    s->CopyRangeToClip(0, 100, false, clip);
    EXPECT_EQ(clip.Sysex->Count(), 1);
    // The clip is used a second time, and the count shows that the notes of the first copy are
    // gone.
    EXPECT_EQ(clip.CountEvents(), 1);
    EXPECT_EQ(clip.Length, 100);

    s->CopyRangeToClip(500, 100, false, clip);
    // A range without events gives length 0, not the 100 ticks asked for.
    EXPECT_EQ(clip.Length, 0);
}

TEST(TPartClip, ClearAndScale)
{
    TPartClip clip;
    clip.Resolution = 96;
    clip.Notes->InsertEvent(48, 0x90, 60, 100);
    clip.Length = 96;
    clip.Marked = 1;
    // Going from 96 to 192 doubles event ticks and length alike, and the clip remembers its new
    // resolution.
    clip.ScaleToResolution(192);
    EXPECT_EQ(clip.Notes->Items(0)->Tick, 96);
    EXPECT_EQ(clip.Length, 192);
    EXPECT_EQ(clip.Resolution, 192);
    clip.Clear();
    EXPECT_EQ(clip.Length, 0);
    EXPECT_EQ(clip.Condition, NTC_None);
    // Clear resets the contents, the length and the condition but leaves Marked alone.
    EXPECT_EQ(clip.Marked, 1);
    EXPECT_EQ(clip.CountEvents(), 0);
}

TEST(TPartNames, Parsers)
{
    EXPECT_EQ(ParseBeatStyleText("BeatStyle=BS_4tel3S", "="), 10);
    EXPECT_EQ(ParseBeatStyleText("BeatStyle=BS_8tel3", "="), 7);
    // An unknown name and a missing key both give beat style 1, while the numeric form further
    // down gives 0 for a value above 12.
    EXPECT_EQ(ParseBeatStyleText("BeatStyle=nothing", "="), 1);
    EXPECT_EQ(ParseBeatStyleText("no key", "#"), 1);
    EXPECT_EQ(ParsePartCondition(" Condition=MainPart HidePart"), 5);
    EXPECT_EQ(ParsePartCondition(" Condition=?"), 0);
    EXPECT_EQ(ParseTrackCondition("NTC_Hide NTC_BoostTrack"), NTC_Hide | NTC_BoostTrack);
    EXPECT_EQ(ParseBeatStyleValue(" BS=12", " BS="), 12);
    EXPECT_EQ(ParseBeatStyleValue(" BS=13", " BS="), 0);
}

TEST(TPartList, ReadText)
{
    const TTextLines lines = {"<PartList>",        "<PartData>",       " PartName=\"Intro\"",
                              " PartStart=384",    " PartEnd=767",     " BeatStyle=BS_16tel",
                              " Condition=SMFPart", " <NoteList>",     " </NoteList>",
                              "</PartData>",       "</PartList>"};
    TPartList list;
    std::size_t cursor = 0;
    list.ReadText(lines, cursor, "</PartList>");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.First()->PartName, "Intro");
    EXPECT_EQ(list.First()->PartStart, 384);
    EXPECT_EQ(list.First()->BeatStyle, 2);
    EXPECT_EQ(list.First()->Condition, pcSMFPart);
    // The cursor ends after the closing tag, past the last line, so a caller can go on reading
    // from there.
    EXPECT_EQ(cursor, lines.size());
}

TEST(TPart, PasteRepairsNotesAndScalingCountsLostNotes)
{
    // The resolution is shared by the whole program, so it is set here and not taken over from an
    // earlier test.
    TickerResolution().SetResolution(96);
    auto source = TPart::Create("s", 0, 383, 0, 2, 1, 0);
    source->Notes->InsertEvent(0, 0x90, 60, 100);
    source->Notes->InsertEvent(48, 0x80, 60, 0);
    auto target = TPart::Create("t", 0, 383, 0, 2, 1, 0);
    target->Notes->InsertEvent(10, 0x90, 62, 100); // note-on without its note-off
    target->CopyRangeFromPart(96, 0, *source);
    int32_t on = 0, off = 0;
    TMidiMsg *m = nullptr;
    ASSERT_EQ(target->Notes->FindMsgFrom(0x90, 60, 0, on, &m), 1);
    // The note from tick 0 of the source lands at 96, the target position.
    EXPECT_EQ(on, 96);
    // Every note-on left has its note-off.
    for (const TMidiCounter &c : *target->Notes)
        for (const TMidiMsg &n : c.Messages)
            if (n.EventKind() == 0x90) {
                // The search starts one tick after the note-on, so a note-off on the same tick
                // does not count.
                EXPECT_EQ(target->Notes->FindMsgFrom(0x80, n.Data1, c.Tick + 1, off, &m), 1) << int(n.Data1);
            }

    auto lone = TPart::Create("l", 0, 383, 0, 2, 1, 0);
    lone->Notes->InsertEvent(0, 0x90, 60, 100);
    // The return value is the number of notes lost; a note-on without a note-off does not survive
    // the scaling.
    EXPECT_EQ(lone->ScaleTicks(0.5), 1);
}

} // namespace t_part_test
