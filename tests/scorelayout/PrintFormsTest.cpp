/*
 * Checks how print tracks and print sections are read and written, in the binary stream and in the
 * text form. Helper functions build track bytes field by field, so the reader is tested against a
 * layout spelled out here and not just against its own writer. The format given to TReader says
 * which integer widths and class versions to expect. A section holds a list of tracks, which its
 * stream and text carry along. Out-of-range values are expected to come back as usable ones, while
 * a stream that ends too soon or has a wrong tag raises EReadError.
 */
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace print_forms_test {

namespace {

// The format of a format-5 file as this program writes it, for the bytes the
// tests build by hand: 4-byte integers, the current section layout (or an
// older one) and stream texts.
TFileFormat Format5(uint8_t sectionVersion = 2)
{
    // Version and widths keep their defaults, which stand for format 5 with 4-byte integers; just
    // the two class versions are set.
    TFileFormat f;
    f.ClassVersions[csPrintSection] = sectionVersion;
    f.ClassVersions[csStringFlag] = 2;
    return f;
}

// A format-2 file: 2-byte integers, 6-byte reals and counted texts.
TFileFormat Format2()
{
    TFileFormat f;
    f.Version = 2;
    f.Widths = {2, 6};
    f.ClassVersions[csPrintSection] = 2;
    return f;
}

// The same three words stand for an empty list in the current and in the old track form, so both
// builders share this.
void EmptyGraficList(TWriter &w)
{
    w.WriteWord(0);
    w.WriteWord(0);
    w.WriteWord(8);
}

void EmptyTextList(TWriter &w)
{
    // Written by the list class itself, unlike the fields around it, so the builders follow its
    // empty form without spelling it out.
    TStrCounterColl().WriteToStream(w, true);
}

// The current form of a print track, field by field.
TBytes CurrentTrack(uint8_t keyType, uint8_t mapTyp, uint8_t strings)
{
    // The parameters are the bytes the tests vary. They are written unchecked, so that a key type
    // or string count out of range reaches the reader.
    TWriter w;
    w.WriteWord(258);
    for (uint8_t b : {uint8_t(3), uint8_t(0), keyType, uint8_t(54)})
        w.WriteByte(b);
    w.WriteInt32(-2);                   // Transpose
    for (uint8_t b : {1, 0, 1, 1, 0})   // Lyrics, GlobSymb, Chords, Strophen, GitCH
        w.WriteByte(b);
    // The first two are yFirst and yNext, whose sum of 230 is the TrackH expected for this
    // one-staff track. The reader gets yChord back as 90 - 11 = 79.
    for (int32_t v : {90, 140, 145, 132, 11}) // yChord 79 stored as yFirst - yChord
        w.WriteInt32(v);
    w.WriteByte(1);                     // Voices
    w.WriteByte(1);                     // AllArr
    EmptyGraficList(w);
    w.WriteByte(0);
    w.WriteByte(1);                     // FromLast, ToNext
    w.WriteString("Melody");
    w.WriteString("Mel.");
    // The first entry counts the strings and eight pitches follow, so a usable count is 8 at most.
    const uint8_t tab[9] = {strings, 64, 59, 55, 50, 45, 40, 35, 31};
    w.WriteRaw(tab, 9);
    w.WriteByte(mapTyp);
    for (uint8_t b : {1, 0, 2, 0, 1, 0, 0, 0, 1, 1}) // WithHarmFont .. FromMeta
        w.WriteByte(b);
    EmptyTextList(w);
    return w.TakeData();
}

TEST(PrintForms, CurrentPrintTrackReadsWritesAndKeepsItsBytes)
{
    const TBytes bytes = CurrentTrack(3, 5, 6);
    TReader r(bytes, Format5());
    auto t = TPrintTrackObject::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(t->TrackNr, 3);
    EXPECT_EQ(t->Transpose, -2);
    EXPECT_EQ(t->yChord, 79);
    EXPECT_EQ(t->LeyChord, 79);
    EXPECT_EQ(t->MapTyp, 5);
    // CurrentTrack writes no note map for this map type, so the pointer has to stay null.
    EXPECT_EQ(t->NoteMap, nullptr);
    EXPECT_EQ(t->nMapLine, 5);
    EXPECT_EQ(t->TrackTitle, "Melody");
    EXPECT_EQ(t->ShortTitle, "Mel.");
    EXPECT_TRUE(t->ToNext);
    EXPECT_EQ(t->ShowNoteSymb, 2);
    EXPECT_TRUE(t->Enharm);
    EXPECT_TRUE(t->FromMeta);
    EXPECT_EQ(t->TrackH, 230);
    TWriter w;
    t->WriteToStream(w);
    // Comparing with the hand-built bytes catches a changed field order even where reader and
    // writer still agree with each other.
    EXPECT_EQ(w.Data(), bytes);
}

TEST(PrintForms, DamagedTablesStayInside)
{
    TReader r(CurrentTrack(40, 0, 200), Format5());
    auto t = TPrintTrackObject::CreateFromReader(r);
    // Key type 40 falls back to 0, and the 200 strings are cut to 8, the number of pitches the
    // table has room for.
    EXPECT_EQ(t->KeyType, 0);
    EXPECT_EQ(t->TabArray[0], 8);
}

TEST(PrintForms, ShortStreamsRaiseTheReadError)
{
    const TBytes bytes = CurrentTrack(0, 0, 6);
    // One byte ends inside the 2-byte tag, ten end right after Transpose (2 + 4 + 4), and the last
    // length lacks just the final byte. A break within a field and one between two fields must
    // both raise.
    for (std::size_t n : {std::size_t(1), std::size_t(10), bytes.size() - 1}) {
        TReader r(TBytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), Format5());
        EXPECT_THROW(TPrintTrackObject::CreateFromReader(r), EReadError) << n;
    }
    TBytes wrongTag = bytes;
    // The tag 258 is stored low byte first, as 2 and 1, so this turns it into 257.
    wrongTag[0] = 1;
    TReader r(wrongTag, Format5());
    EXPECT_THROW(TPrintTrackObject::CreateFromReader(r), EReadError);
}

// The old form of a format 2 layout: 2-byte integers.
TBytes OldTrack(int v, uint8_t keyType)
{
    // v is the class version the bytes stand for. The forms agree up to the two bytes after the
    // grafic list. Then version 0 has 48 filler bytes, version 1 a title of fixed length, the tab
    // table and the text list, and later versions the title and table followed by the short title
    // and the note map.
    TWriter w;
    w.WriteWord(7);                      // tag, ignored
    for (uint8_t b : {uint8_t(2), uint8_t(0), keyType, uint8_t(50)})
        w.WriteByte(b);
    w.WriteWord(0xFFFE);                 // Transpose -2, sign-extended
    for (uint8_t b : {1, 1, 0, 1, 0})
        w.WriteByte(b);
    for (uint16_t x : {uint16_t(0xFFFF), uint16_t(100), uint16_t(145), uint16_t(132), uint16_t(11)})
        w.WriteWord(x);                  // raw fields, zero-extended
    w.WriteByte(0);
    w.WriteByte(1);
    EmptyGraficList(w);
    w.WriteByte(1);
    w.WriteByte(0);
    if (v == 0) {
        // The filler is 0xAA and not zero, so a reader that took a title or tab table from it
        // would not arrive at the defaults.
        for (int i = 0; i < 48; ++i)
            w.WriteByte(0xAA);
    } else {
        WriteFixedString(w, "Old", 31);
        const uint8_t tab[9] = {4, 43, 38, 33, 28, 0, 0, 0, 0};
        w.WriteRaw(tab, 9);
        if (v < 2)
            EmptyTextList(w);
    }
    if (v > 1) {
        w.WriteString("O");
        // Two bytes a key make 256 for 128 keys, so key 36 starts at byte 72, and the first of its
        // two bytes is the staff position.
        uint8_t block[256] = {};
        block[2 * 36] = 3; // key 36 on staff position 3
        block[2 * 36 + 1] = 1;
        w.WriteRaw(block, 256);
        // These two integers go out through WriteInt32 and not as words like those above, and the
        // AtEnd checks hold the reader to the same widths.
        w.WriteInt32(0);   // OldMapIndex
        w.WriteInt32(3);   // nMapLine
        for (uint8_t b : {1, 0, 1, 1})
            w.WriteByte(b);
    }
    return w.TakeData();
}

TEST(PrintForms, OldPrintTrackPerClassVersion)
{
    {
        TReader r(OldTrack(0, 0), Format2());
        auto t = TPrintTrackObject::CreateFromReaderOld(r, 0);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(t->Transpose, -2);
        EXPECT_EQ(t->yFirst, 65535);
        // yChord is derived after the zero-extension; taking 0xFFFF as -1 would give -12 here.
        EXPECT_EQ(t->yChord, 65535 - 11);
        // Version 0 takes nothing from the 48 filler bytes: the title becomes a single blank and
        // the tab table the default one.
        EXPECT_EQ(t->TrackTitle, " ");
        EXPECT_EQ(t->TabArray, DefaultTabArray);
        // The stored text distance is larger than yNext, which is 100, so the reader replaces it
        // by yNext - 40 = 60.
        EXPECT_EQ(t->yText, 100 - 40); // yNext below yText
        EXPECT_TRUE(t->ShortTitle.empty());
    }
    {
        TReader r(OldTrack(1, 0), Format2());
        auto t = TPrintTrackObject::CreateFromReaderOld(r, 1);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(t->TrackTitle, "Old");
        EXPECT_EQ(t->TabArray[0], 4);
        EXPECT_EQ(t->nMapLine, 0);
    }
    // Versions 2 and 3 share this layout. Key type 8 makes the track a map staff, so the 256-byte
    // block becomes its NoteMap and the accidental flag is kept.
    for (int v : {2, 3}) {
        TReader r(OldTrack(v, 8), Format2());
        auto t = TPrintTrackObject::CreateFromReaderOld(r, v);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(t->ShortTitle, "O");
        EXPECT_EQ(t->MapTyp, mtNoteMap);
        ASSERT_NE(t->NoteMap, nullptr);
        EXPECT_EQ(t->NoteMapLine(36), 3);
        EXPECT_EQ(t->nMapLine, 3);
        EXPECT_TRUE(t->NoSign);
        EXPECT_EQ(t->ShowNoteSymb, 1);
    }
    {
        TReader r(OldTrack(2, 0), Format2()); // not a map staff: the accidental flag goes below version 3
        auto t = TPrintTrackObject::CreateFromReaderOld(r, 2);
        EXPECT_FALSE(t->NoSign);
        // The block is in the stream as before, but with key type 0 no NoteMap is made from it.
        EXPECT_EQ(t->NoteMap, nullptr);
    }
}

std::unique_ptr<TPrintSectionData> RichSection()
{
    auto s = std::make_unique<TPrintSectionData>("Main");
    // SetDefaults has to come first, or it would overwrite the values set below.
    s->SetDefaults();
    s->Name = "Lead sheet";
    s->PartNr = 3;
    s->Ti1 = "Title";
    s->TeL1 = "Tempo: 96";
    s->TeR2 = "arr.";
    s->TiNext = "cont.";
    s->TitelAllign = 2;
    s->xFirstS = -5;
    s->FirstHH = 600;
    s->NotSize = 1.75;
    s->NotSpace = 3;
    s->NumTyp = 3;
    s->NumFrame = true;
    s->ChordFont = {"Chords", 3, 44};
    s->TabFont = {"Tab", 8, 20};
    s->PageNumOn = true;
    s->NoteMin = 3;
    s->Auft = true;
    s->Auftn = 2;
    s->Schlussn = 1;
    s->NEasy_8M = true;
    s->NDouble = true;
    s->AllaBreve = true;
    s->AllaBreveKind = 1;
    s->BeamH = 12.5;
    s->SwingTyp = 4;
    s->PrintTrackList = std::make_unique<TPrintTrackList>();
    s->PrintTrackList->Add(TPrintTrackObject::CreateFromTrack(nullptr, 0, 90, 140, 145, 132, 79));
    // The distances differ from the first track's, so a mix-up of the two shows: the last one has
    // yChord 70.
    s->PrintTrackList->Add(TPrintTrackObject::CreateFromTrack(nullptr, 1, 80, 120, 150, 110, 70));
    s->PrintTrackList->Last()->TrackTitle = "Piano";
    return s;
}

TEST(PrintForms, SectionRoundTripGivesEveryStoredField)
{
    auto s = RichSection();
    s->SLFactor = 77;
    s->HarmCBDistance = 9;
    TWriter w;
    s->WriteToStream(w);
    TReader r(w.Data(), w.Format());
    auto back = TPrintSectionData::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    // Copies just the field part of the section, so the two values below can be changed without
    // touching s or its track list.
    TPrintSectionFields expected = *s;
    // The stream does not carry these two fields: the third write, with 50 and 0, has to give the
    // same bytes as the first one with 77 and 9.
    expected.SLFactor = 50;
    expected.HarmCBDistance = 0;
    TPrintSectionFields got = *back;
    // Field by field where a mismatch should name itself.
    EXPECT_EQ(got.Name, "Lead sheet");
    EXPECT_EQ(got.ChordFont, expected.ChordFont);
    EXPECT_EQ(got.TabFont, expected.TabFont);
    EXPECT_EQ(got.NotSize, 1.75);
    EXPECT_EQ(got.BeamH, 12.5);
    EXPECT_EQ(got.AllaBreveKind, 1);
    EXPECT_EQ(got.SwingTyp, 4);
    ASSERT_EQ(back->PrintTrackList->Count(), 2);
    EXPECT_EQ(back->PrintTrackList->Last()->TrackTitle, "Piano");
    EXPECT_EQ(back->PrintTrackList->Last()->yChord, 70);
    TWriter again;
    back->WriteToStream(again);
    // Equal bytes after a second write cover the track list too, which the field comparisons above
    // sample in a few places.
    EXPECT_EQ(again.Data(), w.Data());
    // Everything else through a second write of the expected values.
    TPrintSectionData e("x");
    // Assigns the field part of e alone. The track list is not among those fields, so it is copied
    // separately on the next line.
    static_cast<TPrintSectionFields &>(e) = expected;
    e.PrintTrackList = TPrintTrackList::CreateCopy(*back->PrintTrackList);
    TWriter third;
    e.WriteToStream(third);
    EXPECT_EQ(third.Data(), w.Data());
}

TEST(PrintForms, AllaBreveByte)
{
    struct TCase {
        bool On;
        uint8_t Kind;
        bool ReadOn;
        uint8_t ReadKind;
    };
    // The kind survives a round trip only together with the flag: off with kind 1 comes back as
    // kind 0. Kind 8 turns into 0 while the flag stays on.
    for (const TCase c : {TCase{true, 8, true, 0}, TCase{true, 1, true, 1}, TCase{false, 1, false, 0}}) {
        auto s = RichSection();
        s->AllaBreve = c.On;
        s->AllaBreveKind = c.Kind;
        TWriter w;
        s->WriteToStream(w);
        TReader r(w.Data(), w.Format());
        auto back = TPrintSectionData::CreateFromReader(r);
        EXPECT_EQ(back->AllaBreve, c.ReadOn);
        EXPECT_EQ(back->AllaBreveKind, c.ReadKind);
    }
}

TEST(PrintForms, OlderSectionClassVersions)
{
    auto s = RichSection();
    // Values far from 212 and 188, which a version 1 reader is expected to give in place of the
    // stored 1 and 2. The bytes are otherwise read as in version 2, so SwingTyp and the end check
    // still hold.
    s->SpaceTop = 1;
    s->SpaceBottom = 2;
    TWriter w;
    s->WriteToStream(w);
    {
        TReader r(w.Data(), Format5(1));
        auto back = TPrintSectionData::CreateFromReader(r);
        EXPECT_EQ(back->SpaceTop, 212);
        EXPECT_EQ(back->SpaceBottom, 188);
        EXPECT_EQ(back->SwingTyp, 4);
        EXPECT_TRUE(r.AtEnd());
    }
    TBytes noSwing = w.Data();
    // SwingTyp is the last 4 bytes. Version 0 does not have it, so the reader must stop before it
    // and leave 0, where RichSection had set 4.
    noSwing.resize(noSwing.size() - 4);
    TReader r(noSwing, Format5(0));
    auto back = TPrintSectionData::CreateFromReader(r);
    EXPECT_EQ(back->SwingTyp, 0);
    EXPECT_TRUE(r.AtEnd());
    // Three bytes fewer cut into data that version 0 still has. The leniency towards the absent
    // SwingTyp must not extend to that.
    TReader shorter(TBytes(noSwing.begin(), noSwing.end() - 3), Format5(0));
    EXPECT_THROW(TPrintSectionData::CreateFromReader(shorter), EReadError);
}

TEST(PrintForms, SectionTextForm)
{
    const TTextLines lines = {
        "<PrintSectionList>",
        " Name=\"Main\"",
        " NumDown=7",
        " AllaBreve=3",
        " NoteMin=BS_32tel",
        " NotSpace=258",
        " LineW=2.5",
        " SLHigh=40",            // before the switch: not a key of the first table
        "[TextSectionStart]",
        " Ti1=\"Song\"",
        " TeL1QORF=TRUE",
        " SLHigh=40",
        " LHigh=33",
        " MTStyle=fsBold fsItalic",
        " TABStyle=fsUnderline",
        "<PrintTrackList>",
        "<PrintTrackObject>",
        " TrackNr=5 KeyType=13 Lyrics=TRUE",
        " TrackTitle=\"Voice yFirst=7\"",
        " TabArray=4,43,38,33,28,0,0,0,0",
        "</PrintTrackObject>",
        "</PrintTrackList>",
        "</PrintSectionList>",
    };
    TPrintSectionData s;
    // Defaults must be in place before reading, since the lines set just some of the fields.
    s.SetDefaults();
    std::size_t index = 0;
    s.ReadText(lines, index, "</PrintSectionList>");
    // As with the other lists, index is left on the closing line and not behind it.
    EXPECT_EQ(index, lines.size() - 1);
    EXPECT_FALSE(s.AllaBreve);
    // In the text form the number goes to the kind and the flag stays off, unlike the binary form,
    // where the kind comes back only while the flag is on.
    EXPECT_EQ(s.AllaBreveKind, 3);
    EXPECT_EQ(s.NoteMin, 3);
    // 258 is more than a byte holds, and its low part is what remains: 258 - 256 = 2.
    EXPECT_EQ(s.NotSpace, 2);
    EXPECT_EQ(s.LineW, 2.5);
    EXPECT_EQ(s.Ti1, "Song");
    EXPECT_TRUE(s.TeL1QORF);
    // After the [TextSectionStart] line a second key table applies, in which SLHigh is the size of
    // the lyrics font and LHigh that of the karaoke font.
    EXPECT_EQ(s.LyricsFont.Size, 40);
    EXPECT_EQ(s.KaraokeFont.Size, 33);
    // Style names add up as bits: bold is 1 and italic 2, which gives 3, and underline is 4.
    EXPECT_EQ(s.TitleFont.Style, 3);
    EXPECT_EQ(s.TabFont.Style, 4);
    ASSERT_NE(s.PrintTrackList, nullptr);
    ASSERT_EQ(s.PrintTrackList->Count(), 1);
    const TPrintTrackObject &t = *s.PrintTrackList->First();
    // A line may hold several keys: TrackNr, KeyType and Lyrics come from the same one.
    EXPECT_EQ(t.TrackNr, 5);
    // Key type 13 is out of range and falls back to 0, as 40 does in the binary form.
    EXPECT_EQ(t.KeyType, 0);
    EXPECT_TRUE(t.Lyrics);
    EXPECT_EQ(t.TrackTitle, "Voice yFirst=7");
    EXPECT_EQ(t.yFirst, 7); // a key inside a quoted title counts
    EXPECT_EQ(t.TrackH, 230);
    EXPECT_EQ(t.TabArray[0], 4);
    // Entry 0 is the string count, so entry 3 is the third pitch of the list.
    EXPECT_EQ(t.TabArray[3], 33);
}

} // namespace

} // namespace print_forms_test
