/*
 * Checks how lists of notation attributes are stored, looked up, edited, copied and parsed from
 * text. Byte records are put together by hand, turned into a list through Read and back into bytes
 * through Write, so a misplaced field shows up as a wrong value or a byte difference. In lookups
 * the entry of part 0 serves as the default for parts without one of their own, and several edit
 * tests depend on that. The later tests cover the text form, where a cursor moves over the lines,
 * and the runtime slurs made from stored ones.
 */
#include "SongTestUtil.h"

#include "base/QorErrors.h"
#include "song/TAttributeList.h"

#include <gtest/gtest.h>

namespace attribute_list_test {

namespace {

// The common start of a record takes 15 bytes: 2 for the tag, 1 for the type, then 4 each for
// part, dx and dy. The fields of a kind are appended behind it, so their offsets count from 15.
TBytes BaseRecord(int tag, int type, int part, int dx, int dy)
{
    TBytes b = Le16(tag);
    b.push_back(uint8_t(type));
    Append(b, Le32(part));
    Append(b, Le32(dx));
    Append(b, Le32(dy));
    return b;
}

// Six bytes stand before the first record. The count n goes in twice and is not tied to the
// records appended later, which lets a test announce more than it supplies.
TBytes ListHeader(int n)
{
    TBytes b = Le16(n);
    Append(b, Le16(n));
    Append(b, Le16(8));
    return b;
}

// The position is taken once the list is complete, so a caller can compare it with the input size
// and see whether the reader stopped right behind the last record. When reading throws, used keeps
// its old value.
std::unique_ptr<TAttributeList> Read(const TBytes &bytes, const TFileFormat &format, std::size_t *used = nullptr)
{
    TReader r(bytes, format);
    auto l = TAttributeList::CreateFromReader(r);
    if (used)
        *used = r.Position();
    return l;
}

TBytes Write(TAttributeList &l)
{
    TWriter w;
    l.WriteToStream(w);
    return w.TakeData();
}

// A note record laid out by its offsets: header 15 bytes, then the fields.
TBytes NoteRecord()
{
    TBytes b = BaseRecord(421, 4, 2, -5, 7);
    // Tab is one byte with two halves: 0x12 reads back as tab field 2 (low four bits) and high
    // field 1 (upper four bits).
    Append(b, Hex({3, 1, 1, 9, 1, 0, 0x12})); // Header .. Tab (offsets 15-21)
    Append(b, Le32(-2));                      // xDelta at 22
    Append(b, Le32(5));                       // Voice at 26
    b.push_back(1);                           // ChgPress at 30
    Append(b, Hex({1, 0, 1}));                // ChgTriDir, ChgArtDir, Single at 31-33
    Append(b, Le32(0xFF00));                  // Color at 34
    Append(b, Le32(40));                      // HalsLength at 38
    Append(b, Le32(-3));                      // PosDelta at 42
    Append(b, Le32(96));                      // ShowLength at 46
    b.push_back(1);                           // InClamp at 50
    return b;
}

TEST(AttributeRecords, NoteRecordLayout)
{
    const TFileFormat cv = FormatWith({{csNoteAttr, 1}});
    const TBytes rec = NoteRecord();
    ASSERT_EQ(rec.size(), 51u);
    TBytes file = ListHeader(1);
    Append(file, rec);
    auto l = Read(file, cv);
    ASSERT_EQ(l->Count(), 1);
    auto *n = dynamic_cast<TNotenAttribut *>(l->First());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->PartNr, 2);
    EXPECT_EQ(n->DeltaX, -5);
    EXPECT_EQ(n->Vor, 9);
    EXPECT_EQ(n->GetTabField(), 2);
    EXPECT_EQ(n->GetTabHighField(), 1);
    EXPECT_EQ(n->xDelta, -2);
    EXPECT_EQ(n->Voice, 5);
    EXPECT_EQ(n->Color, 0xFF00);
    EXPECT_EQ(n->ShowLength, 96);
    EXPECT_EQ(n->InClamp, 1);
    // Writing must give the 6 + 51 input bytes again, which also covers the fields not checked one
    // by one above.
    EXPECT_EQ(Write(*l), file);
}

TEST(AttributeRecords, ShortNoteRecordOfOldFiles)
{
    const TFileFormat cv = FormatWith({{csNoteAttr, 0}});
    TBytes rec = NoteRecord();
    // Offsets 0 to 30 remain, so ChgPress is the last field. With csNoteAttr at 0 the reader has
    // to stop there; taking the long form would eat into the following record and lose its DeltaX
    // of 11.
    rec.resize(31);
    TBytes file = ListHeader(2);
    Append(file, rec);
    Append(file, BaseRecord(420, 0, 0, 11, 12)); // the next record follows at once
    auto l = Read(file, cv);
    ASSERT_EQ(l->Count(), 2);
    auto *n = dynamic_cast<TNotenAttribut *>(l->Items(0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->ChgPress, 1);
    EXPECT_EQ(n->ChgTriDir, 0);
    EXPECT_EQ(n->Color, 0);
    EXPECT_EQ(n->InClamp, 0);
    EXPECT_EQ(l->Items(1)->DeltaX, 11);
}

TEST(AttributeRecords, EveryKindRoundTrips)
{
    const TFileFormat cv = FormatWith({{csNoteAttr, 1}});
    TAttributeList l;
    l.MoveOffset(0, 3, -4);
    l.SetSlurAttribute(1, 480, 96, 62, 2, true, 1);
    auto *slur = dynamic_cast<TBogenAttribut *>(l.FindForPart(1, atSlurStart));
    // Set by hand because SetSlurAttribute takes no argument for it; a value other than 0 proves
    // that the field is stored.
    slur->SplitBowP2Y = -9;
    l.SetSlurAttribute(1, 0, -96, 60, 0, false, 2);
    l.ToggleFlagAttribute(3, 1);
    l.SetNoteHeader(0, 7);
    l.SetArticulation(2, 11);
    auto chord = std::make_unique<TChordAttribut>(0);
    chord->Text = "Cmaj7";
    chord->Enharm = 1;
    l.Add(std::move(chord));
    auto text = std::make_unique<TTextAttribut>(4);
    text->Font.Name = "Arial";
    text->Font.Colour = 0xFF;
    text->Font.Size = 12;
    text->Font.Style = 3;
    text->Font.Flag1 = 1;
    // The record of a text attribute carries the font but not this string, so the check at the end
    // expects it empty.
    text->Text = "not stored";
    l.Add(std::move(text));
    auto beam = std::make_unique<TNotenBalkenAttribut>(atBeam, 0);
    beam->Single = 1;
    beam->ToNext = 1;
    l.Add(std::move(beam));
    auto space = std::make_unique<TGraficSymbolAttribut>(0);
    space->PreSpace = 10;
    space->PostSpace = -20;
    l.Add(std::move(space));

    const TBytes first = Write(l);
    std::size_t used = 0;
    auto back = Read(first, cv, &used);
    // Together with the byte comparison below, this covers the kinds added above without naming
    // their fields: nothing may be left over, and a second writing must not differ from the first.
    EXPECT_EQ(used, first.size());
    ASSERT_EQ(back->Count(), l.Count());
    EXPECT_EQ(Write(*back), first);
    auto *s = dynamic_cast<TBogenAttribut *>(back->FindForPart(1, atSlurStart));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->AnkerP1Y, -20);
    EXPECT_EQ(s->BowTyp, 1);
    EXPECT_EQ(s->SplitBowP2Y, -9);
    // Part 5 has no chord of its own, so the one of part 0 answers.
    EXPECT_EQ(back->FindChordAttribute(5)->Text, "Cmaj7");
    auto *t = dynamic_cast<TTextAttribut *>(back->FindForPart(4, atText));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Font.Size, 12);
    EXPECT_EQ(t->Text, "");
}

TEST(AttributeRecords, BeamRecordAndSlurOfOldFiles)
{
    {
        const TFileFormat cv = FormatWith({{csNoteAttr, 1}});
        TBytes file = ListHeader(2);
        Append(file, BaseRecord(423, 1, 0, 0, 0));
        // Three bytes complete a beam record of 15 + 3 = 18 bytes. The mark behind it shows that
        // the reader took exactly these; otherwise its type would be looked for in the wrong
        // place.
        Append(file, Hex({1, 0, 1}));
        Append(file, BaseRecord(420, 3, 2, 1, 0));
        auto l = Read(file, cv);
        ASSERT_EQ(l->Count(), 2);
        auto *b = dynamic_cast<TNotenBalkenAttribut *>(l->Items(0));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Type, 1);
        EXPECT_EQ(b->Single, 1);
        EXPECT_EQ(b->ToNext, 1);
        EXPECT_EQ(l->Items(1)->Type, atMark);
    }
    {
        // Slur records of old files end at offset 64.
        const TFileFormat cv = FormatWith({{csNoteAttr, 0}});
        TBytes file = ListHeader(1);
        TBytes rec = BaseRecord(425, 2, 0, 0, 0);
        // The numbers 1 to 8 make each position recognisable: AnkerP2Y must come out as 8, the
        // last of them. With the byte and the four numbers that follow, the record has 15 + 32 + 1
        // + 16 = 64 bytes.
        for (int i = 0; i < 8; ++i)
            Append(rec, Le32(i + 1));
        rec.push_back(2);
        Append(rec, Le32(96));
        Append(rec, Le32(480));
        Append(rec, Le32(60));
        Append(rec, Le32(61));
        ASSERT_EQ(rec.size(), 64u);
        Append(file, rec);
        std::size_t used = 0;
        auto l = Read(file, cv, &used);
        EXPECT_EQ(used, file.size());
        auto *s = dynamic_cast<TBogenAttribut *>(l->First());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->AnkerP2Y, 8);
        EXPECT_EQ(s->TickDelta, 96);
        EXPECT_EQ(s->TickEnd, 480);
        EXPECT_EQ(s->EndRelKey, 60);
        EXPECT_EQ(s->EndAbsKey, 61);
        // BowTyp has no bytes in the short form and stays 0.
        EXPECT_EQ(s->BowTyp, 0);
    }
}

TEST(AttributeRecords, DamagedRecordsAreReadErrors)
{
    const TFileFormat cv = FormatWith({{csNoteAttr, 1}});
    TBytes rec = NoteRecord();
    TBytes cut = ListHeader(1);
    Append(cut, rec);
    // Leaves 48 of the 51 record bytes, so the data ends inside ShowLength, which starts at offset
    // 46.
    cut.resize(cut.size() - 3);
    EXPECT_THROW(Read(cut, cv), EReadError);
    // Three records are announced and one follows. The reader must fail here instead of returning
    // a shorter list.
    TBytes tooMany = ListHeader(3);
    Append(tooMany, rec);
    EXPECT_THROW(Read(tooMany, cv), EReadError);
    TBytes badString = ListHeader(1);
    Append(badString, BaseRecord(427, 6, 0, 0, 0));
    Append(badString, Hex({0, 6, 200, 'a'})); // a text longer than the stream
    EXPECT_THROW(Read(badString, cv), EReadError);
}

TEST(AttributeRecords, PlainRecordNamingAKindBecomesThatKind)
{
    TBytes file = ListHeader(1);
    // Tag 420 is the plain record, yet its type byte 4 names a note. The reader builds a note
    // attribute from it, so lookups that expect the note class work, and Voice, which the record
    // does not hold, is 0.
    Append(file, BaseRecord(420, 4, 0, 0, 0));
    auto l = Read(file, TFileFormat{});
    ASSERT_NE(l->FindNoteAttribute(0), nullptr);
    EXPECT_EQ(l->GetNoteVoice(0), 0);
}

TEST(AttributeRecords, UnstoredKindsAreNotCounted)
{
    TAttributeList l;
    // A runtime slur can sit in the list but has no stored form. If the header counted it, a
    // reader would expect two records and find one.
    l.Add(std::make_unique<TRuntimeBogen>());
    l.SetNoteHeader(0, 1);
    const TBytes bytes = Write(l);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes.size(), 6u + 51u);
}

TEST(AttributeLookup, DefaultsAndCopyOnWrite)
{
    TAttributeList l;
    l.SetNoteHeader(0, 1);
    l.SetNoteHeader(2, 5);
    bool isDefault = true;
    EXPECT_EQ(static_cast<TNotenAttribut *>(l.FindForPart(2, atNote, &isDefault))->Header, 5);
    EXPECT_FALSE(isDefault);
    EXPECT_EQ(l.FindNoteAttribute(1)->Header, 1);
    // Part 1 has no entry, so FindForPart hands out the one of part 0 and reports that through
    // isDefault, while FindAttribute with false finds nothing.
    l.FindForPart(1, atNote, &isDefault);
    EXPECT_TRUE(isDefault);
    EXPECT_EQ(l.FindAttribute(1, false, atNote), nullptr);

    // A change for part 1 must not reach the shared default. The toggle therefore adds a copy for
    // part 1 and sets Sign there: the count goes from 2 to 3, and part 0 keeps Sign 0.
    l.ToggleNoteSign(1);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.FindNoteAttribute(1)->Sign, 1);
    EXPECT_EQ(l.FindNoteAttribute(1)->Header, 1); // copied from the default
    EXPECT_EQ(l.FindNoteAttribute(0)->Sign, 0);
}

TEST(AttributeEdits, SettersFollowTheirRules)
{
    TAttributeList l;
    // The tab field is limited to 0 to 4 rather than refused or wrapped: 7 ends at 4, and the
    // later -2 ends at 0.
    l.SetNoteTabField(0, 7, true);
    EXPECT_EQ(l.FindNoteAttribute(0)->GetTabField(), 4);
    l.SetNoteTabField(0, 1, true);
    l.SetNoteTabField(0, -2, false);
    EXPECT_EQ(l.FindNoteAttribute(0)->GetTabField(), 0);

    TAttributeList x;
    x.StepNoteXDelta(0);
    EXPECT_EQ(x.FindNoteAttribute(0)->xDelta, 1);
    x.StepNoteXDelta(0);
    x.StepNoteXDelta(0);
    EXPECT_EQ(x.FindNoteAttribute(0)->xDelta, 3);
    // A step past 3 wraps to the other end, so the values run 1, 2, 3, -3. The first step also
    // created the attribute, as the list began empty.
    x.StepNoteXDelta(0);
    EXPECT_EQ(x.FindNoteAttribute(0)->xDelta, -3);

    TAttributeList s;
    s.SetSlurAttribute(0, 0, 0, 0, 5, true, 0);
    auto *a = dynamic_cast<TBogenAttribut *>(s.FindForPart(0, atSlurStart));
    EXPECT_EQ(a->AnkerP1Y, -20);
    EXPECT_EQ(a->AnkerP2Y, 0);
    // The second call changes the existing slur in place, so the pointer a still shows the result.
    // Value 5 gave the anchors -20 and 0, value 6 gives 0 and -10; both are rewritten, otherwise
    // the -20 would remain.
    s.SetSlurAttribute(0, 0, 0, 0, 6, true, 0);
    EXPECT_EQ(a->AnkerP1Y, 0);
    EXPECT_EQ(a->AnkerP2Y, -10);

    TAttributeList v;
    v.SetNoteVoice(0, 1, false);
    EXPECT_EQ(v.GetNoteVoice(0), 1);
    v.SetNoteVoice(0, 5, false); // current voice 1: stored as given
    EXPECT_EQ(v.GetNoteVoice(0), 5);
    v.SetNoteVoice(0, 2, false); // current voice 5 (second staff): + 4
    EXPECT_EQ(v.GetNoteVoice(0), 6);
    // With true the 2 is stored as given, although the current voice 6 lies in the second staff;
    // with false it would become 6 again.
    v.SetNoteVoice(0, 2, true);
    EXPECT_EQ(v.GetNoteVoice(0), 2);
    v.SwapNoteVoiceStaff(0);
    EXPECT_EQ(v.GetNoteVoice(0), 6);
    v.SwapNoteVoiceStaff(0);
    EXPECT_EQ(v.GetNoteVoice(0), 2);

    TAttributeList p;
    // Setting 0 where nothing is stored changes nothing, so no entry may be created for it.
    p.SetNoteChgPress(0, 0);
    EXPECT_EQ(p.Count(), 0);
}

TEST(AttributeEdits, MarkToggles)
{
    TAttributeList l;
    l.ToggleFlagAttribute(0, 1);
    ASSERT_EQ(l.Count(), 1);
    l.ToggleFlagAttribute(2, 1); // only the default: a copy for part 2 with DeltaX 1
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.FindForPart(2, atMark)->DeltaX, 1);
    // Part 2 now has its own entry, so DeltaX flips from 1 to 0 and the entry stays. Removing it
    // would let the default of part 0 show through again.
    l.ToggleFlagAttribute(2, 1);
    EXPECT_EQ(l.FindForPart(2, atMark)->DeltaX, 0);
    l.ToggleFlagAttribute(0, 1); // part 0's own entry is removed
    EXPECT_EQ(l.Count(), 1);
}

TEST(AttributeCopies, KindsAndParts)
{
    TAttributeList l;
    l.Add(std::make_unique<TTextAttribut>(0));
    l.Add(std::make_unique<TGraficSymbolAttribut>(0));
    // Text and graphic symbol attributes are left out of a copy, so a list with nothing else
    // copies to an empty one.
    EXPECT_EQ(TAttributeList::CreateCopy(&l)->Count(), 0);

    TAttributeList m;
    m.SetSlurAttribute(1, 300, 100, 64, 1, true, 2);
    m.SetNoteHeader(1, 3);
    m.SetNoteHeader(2, 4);
    m.CopyPartAttributes(1, 5);
    // Three entries plus copies of the two belonging to part 1 make 5; part 2's entry is not
    // copied.
    EXPECT_EQ(m.Count(), 5);
    auto *copy = dynamic_cast<TBogenAttribut *>(m.FindForPart(5, atSlurStart));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->BowTyp, 2);
    EXPECT_EQ(copy->TickEnd, 300);
    EXPECT_EQ(m.FindNoteAttribute(5)->Header, 3);

    ShiftSlurEndKeys(m, 70, true, true); // 64 + 70 leaves the key range: unchanged
    EXPECT_EQ(copy->EndAbsKey, 64);
    ShiftSlurEndKeys(m, -2, true, false);
    EXPECT_EQ(copy->EndAbsKey, 62);
    EXPECT_EQ(copy->EndRelKey, 62);
}

TEST(AttributeCopies, PackedFlagsOfOldNotes)
{
    // Header 5, sign, voice bits 2 (voice 9), articulation 3, ChgDir; Vor 4, Tab 2, xDelta 1.
    const uint16_t a = 5 | (1 << 4) | (2 << 6) | (3 << 8) | (1 << 13);
    // The second word holds Vor from bit 0, Tab from bit 5 and xDelta from bit 8: 4 + 64 + 256 =
    // 324.
    const uint16_t b = 4 | (2 << 5) | (1 << 8);
    auto l = TAttributeList::CreateFromPackedFlags(a, b);
    // The articulation bits become an entry of their own beside the note, hence two. With both
    // words 0 there is nothing to record, and the list stays empty.
    ASSERT_EQ(l->Count(), 2);
    auto *n = l->FindNoteAttribute(0);
    EXPECT_EQ(n->Header, 5);
    EXPECT_EQ(n->Sign, 1);
    EXPECT_EQ(n->Voice, 9);
    EXPECT_EQ(n->ChgDir, 1);
    EXPECT_EQ(n->Vor, 4);
    EXPECT_EQ(n->Tab, 2);
    EXPECT_EQ(n->xDelta, 1);
    EXPECT_EQ(l->FindArticulationAttribute(0)->Artik, 3);
    EXPECT_EQ(TAttributeList::CreateFromPackedFlags(0, 0)->Count(), 0);
}

TEST(AttributeText, BlocksGiveOneAttributeEach)
{
    const TTextLines lines = {
        " <Attr>",
        " Type=4",
        " PartNr=2",
        " Header=99",
        " Vor=7",
        " ChgDir=true",
        " Voice=3",
        " </Attr>",
        " <Attr>",
        " Type=3",
        " DeltaX=1",
        " </Attr>",
        " <Attr>",
        " Type=7",
        " Text=\"Refrain \"A\"\"",
        " <Font>",
        " Name=\"Times\"",
        " Size=14",
        " Style=[fsBold,fsUnderline]",
        " </Font>",
        " </Attr>",
        " <Attr>",
        " Type=2",
        " BowChg=9",
        " TickEnd=480",
        " Type=13",
        " </Attr>",
        " <Attr>",
        " Type=11",
        " Header=1",
        " </Attr>",
    };
    TAttributeList l;
    std::size_t cursor = 0;
    // A call handles one block and leaves the cursor behind it, which is what ends this loop. Five
    // blocks give four attributes, since the one with Type=11 adds none.
    while (cursor < lines.size())
        l.ReadText(lines, cursor, " </Attr>");
    ASSERT_EQ(l.Count(), 4);
    auto *n = dynamic_cast<TNotenAttribut *>(l.Items(0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->PartNr, 2);
    EXPECT_EQ(n->Header, 0); // out of range
    EXPECT_EQ(n->Vor, 7);
    EXPECT_EQ(n->ChgDir, 1);
    EXPECT_EQ(n->Voice, 3);
    EXPECT_EQ(l.Items(1)->Type, atMark);
    EXPECT_EQ(l.Items(1)->DeltaX, 1);
    auto *t = dynamic_cast<TTextAttribut *>(l.Items(2));
    ASSERT_NE(t, nullptr);
    // The outer quotes are taken off; those around A belong to the text.
    EXPECT_EQ(t->Text, "Refrain \"A\"");
    EXPECT_EQ(t->Font.Name, "Times");
    EXPECT_EQ(t->Font.Size, 14);
    // Style names add up as bits: fsBold is 1 and fsUnderline is 4.
    EXPECT_EQ(t->Font.Style, 5);
    EXPECT_EQ(t->Font.Size2, 5);
    auto *s = dynamic_cast<TBogenAttribut *>(l.Items(3));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Type, atSlurEnd); // a later Type only changes the type byte
    EXPECT_EQ(s->BowChg, 0);
    EXPECT_EQ(s->TickEnd, 480);
}

TEST(AttributeText, UnclosedBlockEndsAtTheLastLine)
{
    const TTextLines lines = {" <Attr>", " Type=5", " Artik=4"};
    TAttributeList l;
    std::size_t cursor = 0;
    l.ReadText(lines, cursor, " </Attr>");
    // A missing closing line is no error: the cursor stops at 3, and the attribute read so far is
    // still added.
    EXPECT_EQ(cursor, lines.size());
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.FindArticulationAttribute(0)->Artik, 4);
}

TEST(AttributeText, LaterTypeOfAnotherKindIsIgnored)
{
    // A plain record renamed to a note would be written as a note without
    // a note's fields, and read back as something else.
    const TTextLines lines = {" <Attr>", " Type=", " Type=5", " </Attr>"};
    TAttributeList l;
    std::size_t cursor = 0;
    l.ReadText(lines, cursor, " </Attr>");
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Items(0)->Type, atOffset);
    const TBytes once = Write(l);
    EXPECT_EQ(Write(*Read(once, TFileFormat{})), once);
}

TEST(RuntimeSlurs, CopiesAndPendingSearch)
{
    TBogenAttribut slur(atSlurStart, 1);
    slur.TickEnd = 480;
    slur.EndRelKey = 60;
    slur.BowTyp = 2;
    TBindeBogenListe list;
    auto r = TRuntimeBogen::CreateFromSlur(slur);
    r->SetGeometry(10, 60, 100, 5, 96, 480, 1);
    AddRuntimeBogenToList(list, std::move(r));
    TBindeBogenListe next;
    // The copy starts at 20 instead of the 10 set above, while its tick and bow type are carried
    // over.
    AddRuntimeBogenCopies(next, list, 20);
    ASSERT_EQ(next.Count(), 1);
    EXPECT_EQ(next[0]->StartX, 20);
    EXPECT_EQ(next[0]->PieceTick, 96);
    EXPECT_EQ(next[0]->BowTyp, 2);
    EXPECT_EQ(FindPendingRuntimeBogen(next, 96, 60, 500, false), nullptr);
    std::unique_ptr<TRuntimeBogen> taken;
    // Passing taken moves the slur found out of next, which is then empty, and makes the caller
    // its owner.
    EXPECT_NE(FindPendingRuntimeBogen(next, 0, 60, 500, true, &taken), nullptr);
    EXPECT_EQ(next.Count(), 0);
    EXPECT_NE(taken, nullptr);

    auto undo = TUndoBogenAttribut::CreateFromSlur(60, 96, 480, slur);
    // The offset is the end tick less the start tick, 480 - 96 = 384.
    EXPECT_EQ(undo->TickOffset, 384);
    EXPECT_EQ(undo->Slur->PartNr, 1);
    EXPECT_EQ(undo->Slur->TickEnd, 480);
}

} // namespace

namespace {

TEST(AttributeText, UnclosedFontBlockStopsAtTheEnd)
{
    const TTextLines lines = {" <Attr>", " Type=7", " <Font>", " Name=\"Times\""};
    TAttributeList l;
    std::size_t cursor = 0;
    // The lines run out inside the nested font block. Both the inner and the outer reading must
    // stop at 4, and the name already read is kept.
    l.ReadText(lines, cursor, " </Attr>");
    EXPECT_EQ(cursor, lines.size());
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(static_cast<TTextAttribut *>(l.First())->Font.Name, "Times");
}

} // namespace

} // namespace attribute_list_test
