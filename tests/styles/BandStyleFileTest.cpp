/*
 * Pins the band style file format down to single bytes, through write and read round trips and
 * through files in older, patched or cut form, then checks the defaults and pattern names of the
 * style objects. Small helpers append words, padded texts and list headers to a byte vector, so
 * that an expected body can be spelled out and compared with the writer's result. Several tests
 * start from a style cut down to one drum instrument, which keeps field offsets countable by hand.
 * Tests that patch bytes depend on those offsets and must follow a change of layout. The naming
 * tests share a global table of rhythm texts and set it first.
 */
#include "styles/BandStyleFile.h"

#include "../base/TestUtil.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"
#include "devices/TInstrLib.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace band_style_file_test {

namespace {

// The parts add up to 326. The kind byte is at offset 2, the format version starts at offset 3,
// and the class versions fill the last 34 bytes, so the style body begins at offset 326.
constexpr std::size_t HeaderSize = 2 + 1 + 2 + 51 + 201 + 35 + 34;

// Stores the low byte first whatever the host's byte order: 250 becomes FA 00 and 256 becomes 00
// 01.
void Word(TBytes &b, uint16_t w)
{
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(w >> 8));
}

// The text starts at the first byte with no length before it, and zeros fill the rest: "Two" takes
// 3 bytes and 28 zeros. A text of full size or longer is cut and gets no closing zero.
void Fixed(TBytes &b, const std::string &text, std::size_t size = 31)
{
    for (std::size_t i = 0; i < size; ++i)
        b.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// The count stands twice, then the number 8. An empty list still takes these six bytes, which the
// offset sums further down rely on.
void ListHeader(TBytes &b, uint16_t count)
{
    Word(b, count);
    Word(b, count);
    Word(b, 8);
}

// A 2/4 style of one drum instrument whose only pattern is empty.
std::unique_ptr<TStyleObject> DrumOnlyStyle()
{
    auto style = std::make_unique<TStyleObject>("Two", 2, 1);
    // Deleting from the end leaves index 0, the drum instrument, in place.
    while (style->Instruments.Count() > 1)
        style->Instruments.DeleteAndFree(style->Instruments.Count() - 1);
    // Sets the three names outright, so the expected bytes do not hang on the defaults the style
    // was built with.
    style->Instruments[0]->InstrDef = TInstrDef("General Midi", "GM Drumset", "Standard");
    return style;
}

TEST(BandStyleFileTest, ADrumOnlyStyleHasItsExactBytes)
{
    auto style = DrumOnlyStyle();
    const TBytes file = WriteBandStyleBytes(*style);
    ASSERT_GT(file.size(), HeaderSize);
    EXPECT_EQ(file[2], BandStyleFileKind);
    EXPECT_EQ(file[3], 2);
    // The class versions are the last 34 header bytes, so this is offset 292 and the checks below
    // index the table by class slot.
    const std::size_t classes = HeaderSize - 34;
    EXPECT_EQ(file[classes + 0], 3);
    EXPECT_EQ(file[classes + 1], 3);
    EXPECT_EQ(file[classes + 18], 0);

    // The body nests: style, instrument list, instrument, pattern list, pattern. An instrument's
    // own name and settings come after its patterns, so a pattern of the wrong length would shift
    // them all.
    TBytes want;
    Word(want, 250);
    Fixed(want, "Two");
    want.push_back(2); // meter code
    want.push_back(1); // beat style
    ListHeader(want, 1);
    Word(want, 256);
    ListHeader(want, 1);
    Word(want, 252);
    ListHeader(want, 0); // notes
    ListHeader(want, 0); // controllers
    Fixed(want, "Intro-1,2,3--10");
    for (uint8_t b : {1, 0, 0, 0, 10, 0}) // family, range, use, reserved, priority, reserved
        want.push_back(b);
    // The count covers the two trailing blanks of the name, 4 letters and 2 blanks, and unlike the
    // fixed texts no padding follows.
    Word(want, 6); // counted name
    for (char c : std::string("Drum  "))
        want.push_back(uint8_t(c));
    want.push_back(0);
    want.push_back(1); // drum generator
    Fixed(want, "General Midi");
    Fixed(want, "GM Drumset");
    Fixed(want, "Standard");
    want.push_back(1); // on
    Word(want, 0);     // transposition
    want.push_back(100);
    want.push_back(0); // notation
    want.push_back(9); // channel
    for (uint8_t b : {120, 0, 0, 0})
        want.push_back(b);
    EXPECT_EQ(TBytes(file.begin() + std::ptrdiff_t(HeaderSize), file.end()), want);

    auto read = ReadBandStyleBytes(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Numerator, 2);
    EXPECT_EQ(read->Denominator, 4);
    EXPECT_EQ(read->Origin, StyleOriginFile);
    // A field that is read wrongly or dropped can escape the checks above but would show up as a
    // changed byte here.
    EXPECT_EQ(WriteBandStyleBytes(*read), file);
}

TEST(BandStyleFileTest, MeterCodesGiveTheirMetersAndSurviveTheFile)
{
    // Codes 2, 3 and 5 count quarters and the codes from 21 to 27 here count eighths, so 24 is
    // 6/8. The unknown code 99 plays as 4/4, yet the code itself must come back unchanged instead
    // of being normalized to 4.
    const std::tuple<uint8_t, int, int> cases[] = {{2, 2, 4},  {3, 3, 4},  {5, 5, 4},  {21, 3, 8}, {23, 5, 8},
                                                   {24, 6, 8}, {25, 7, 8}, {27, 9, 8}, {4, 4, 4},  {99, 4, 4}};
    for (const auto &[code, numerator, denominator] : cases) {
        TStyleObject style("m", code, 1);
        auto read = ReadBandStyleBytes(WriteBandStyleBytes(style));
        EXPECT_EQ(read->MeterCode, code);
        EXPECT_EQ(read->Numerator, numerator) << int(code);
        EXPECT_EQ(read->Denominator, denominator) << int(code);
    }
}

TEST(BandStyleFileTest, FieldsAsTheFileKeepsThem)
{
    // The 31-byte name field keeps 30 characters, so 40 letters come back as 30.
    TStyleObject style(std::string(40, 'n'), 4, 2);
    // Too large for two bytes: 70000 - 65536 leaves 4464. The later value 65535 would come back as
    // -1 if the word were read with its sign.
    style.Tempo = 70000;
    style.Instruments[2]->Patterns[0]->Family = 2;
    auto read = ReadBandStyleBytes(WriteBandStyleBytes(style));
    EXPECT_EQ(read->Name, std::string(30, 'n'));
    EXPECT_EQ(read->Tempo, 70000 & 0xFFFF) << "the low two bytes, without sign";
    style.Tempo = 65535;
    EXPECT_EQ(ReadBandStyleBytes(WriteBandStyleBytes(style))->Tempo, 65535);
    // This still looks at the first style read back, whose default instruments must keep their own
    // settings, including a negative transposition and an inactive instrument.
    EXPECT_EQ(read->Instruments.Count(), 5);
    EXPECT_EQ(read->Instruments[1]->Transpose, -4);
    EXPECT_EQ(read->Instruments[1]->NotationMode, 2);
    EXPECT_EQ(read->Instruments[3]->Active, 0);

    // A family byte of 7 is read as 2.
    TBytes bytes = WriteBandStyleBytes(*DrumOnlyStyle());
    // Steps over the tag, name, meter code and beat style, the instrument list header and tag, the
    // pattern list header and tag, two empty list headers and the pattern name: 94 bytes after the
    // header. The assertion below catches a wrong sum before the byte is patched.
    const std::size_t family = HeaderSize + 2 + 31 + 2 + 6 + 2 + 6 + 2 + 6 + 6 + 31;
    ASSERT_EQ(bytes[family], 1);
    bytes[family] = 7;
    EXPECT_EQ(ReadBandStyleBytes(bytes)->Instruments[0]->Patterns[0]->Family, 2);
}

TEST(BandStyleFileTest, TheOldestFormReplacesThreePatternLists)
{
    TWriter writer(2);
    TFileHeader header(BandStyleFileKind, 2);
    // The version is set in two places: in the header, from which the reader learns the form, and
    // in the writer's own format, which the stream calls below work with. The two must agree.
    header.ClassVersions[0] = 1;
    header.WriteTo(writer);
    writer.Format().ClassVersions[0] = 1;
    writer.WriteWord(250);
    WriteFixedString(writer, "Old", 31);
    writer.WriteByte(3);
    writer.WriteByte(1);
    // This form has three bare pattern lists and no instruments around them. The lists go in order
    // to the first three default instruments, an empty one included, while the fourth keeps the
    // single pattern it was built with.
    for (uint16_t count : {2, 0, 1}) {
        TQorList<TPattern> patterns;
        for (uint16_t i = 0; i < count; ++i)
            patterns.Add(std::make_unique<TPattern>(PatternFamilyTonal, uint8_t(20 + i), 1, 0, 5));
        patterns.WriteHeader(writer);
        for (const auto &p : patterns)
            p->WriteToStream(writer);
    }
    auto read = ReadBandStyleBytes(writer.TakeData());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Instruments.Count(), 5);
    EXPECT_EQ(read->Instruments[0]->Patterns.Count(), 2);
    EXPECT_EQ(read->Instruments[1]->Patterns.Count(), 0);
    EXPECT_EQ(read->Instruments[2]->Patterns.Count(), 1);
    EXPECT_EQ(read->Instruments[3]->Patterns.Count(), 1);
    // The stream ends after the lists and holds no tempo, so the default has to stand.
    EXPECT_EQ(read->Tempo, 120);
    EXPECT_EQ(read->Numerator, 3);
}

// The file announces the message records of format 2, which have no room
// for notation attributes: a pattern note that carries some (read from a
// file whose header allows them) is saved without them, and the records
// after it stay whole.
TEST(BandStyleFileTest, NotationAttributesOfPatternNotesDoNotSpoilTheFile)
{
    auto style = DrumOnlyStyle();
    TNoteCounterColl &notes = *style->Instruments[0]->Patterns[0]->Notes;
    // Setting a voice gives this message its attributes. Only the first note carries them, so the
    // notes behind it show whether the reader stayed in step.
    notes.InsertEvent(0, 0x99, 36, 100)->Messages[0]->SetVoice(0, 2, false);
    notes.InsertEvent(48, 0x89, 36, 0);
    notes.InsertEvent(96, 0x99, 38, 90);
    notes.InsertEvent(144, 0x89, 38, 0);

    // Written under a header whose message layout has attribute lists
    // (and whose note attributes have their later fields).
    TWriter writer(BandStyleWriteVersion);
    TFileHeader header(BandStyleFileKind, BandStyleWriteVersion);
    // Both slots must be raised in the header and in the writer alike; otherwise the reader would
    // expect another record length than the one written.
    for (const auto &[slot, version] : {std::pair{csMidiMsg2, 3}, std::pair{csNoteAttr, 1}}) {
        header.ClassVersions[slot] = uint8_t(version);
        writer.Format().ClassVersions[slot] = uint8_t(version);
    }
    header.WriteTo(writer);
    style->WriteToStream(writer);
    auto withAttributes = ReadBandStyleBytes(writer.TakeData());
    ASSERT_TRUE(withAttributes);
    ASSERT_EQ(withAttributes->Instruments[0]->Patterns[0]->Notes->Count(), 4);
    EXPECT_EQ(withAttributes->Instruments[0]->Patterns[0]->Notes->Items(0)->Messages[0]->GetVoice(0), 2);

    // Runs once with the style built in memory and once with the one read from a file, since
    // attributes can reach the writer either way.
    for (TStyleObject *source : {style.get(), withAttributes.get()}) {
        const TBytes file = WriteBandStyleBytes(*source);
        auto read = ReadBandStyleBytes(file);
        ASSERT_TRUE(read);
        const TPattern &pattern = *read->Instruments[0]->Patterns[0];
        ASSERT_EQ(pattern.Notes->Count(), 4);
        const TMidiMsg &first = *pattern.Notes->Items(0)->Messages[0];
        EXPECT_EQ(first.Data1, 36);
        EXPECT_FALSE(first.Attributes);
        // Index 2 is the second note-on, after the note that had attributes. The name, channel and
        // tempo checked next lie behind the notes in the stream, so leftover attribute bytes would
        // garble them.
        EXPECT_EQ(pattern.Notes->Items(2)->Messages[0]->Data1, 38);
        EXPECT_EQ(pattern.Name, "Intro-1,2,3--10");
        EXPECT_EQ(read->Instruments[0]->Channel, DrumChannel);
        EXPECT_EQ(read->Tempo, DefaultStyleTempo);
        EXPECT_EQ(WriteBandStyleBytes(*read), file);
    }
}

// A text read in the stream form may hold a zero byte; the counted and
// fixed forms of format 2 end there, so nothing after it is written.
TEST(BandStyleFileTest, TextsWithAZeroByteAreSavedAsTheyReadBack)
{
    auto style = DrumOnlyStyle();
    // The explicit length is needed, because a string made from the bare literal would end at the
    // zero byte. The style name goes through the fixed form and the instrument name through the
    // counted one.
    style->Name = std::string("Sw\0ing", 6);
    style->Instruments[0]->Name = std::string("Dr\0um", 5);
    const TBytes file = WriteBandStyleBytes(*style);
    auto read = ReadBandStyleBytes(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Name, "Sw");
    EXPECT_EQ(read->Instruments[0]->Name, "Dr");
    EXPECT_EQ(WriteBandStyleBytes(*read), file);
}

TEST(BandStyleFileTest, LoadingKeepsAStyleWhateverTheFileHolds)
{
    const std::string folder = ::testing::TempDir() + "bandstyles/";
    std::filesystem::create_directories(folder);
    auto style = DrumOnlyStyle();
    // Set by hand so that the check after saving proves that a successful save clears it.
    style->Modified = 1;
    SaveBandStyle(folder + "good.sty", *style);
    EXPECT_EQ(style->Modified, 0);
    std::unique_ptr<TStyleObject> held;
    EXPECT_TRUE(LoadBandStyle(folder + "good.sty", held));
    EXPECT_EQ(held->FileName, folder + "good.sty");
    EXPECT_EQ(held->Instruments.Count(), 1);

    // Missing, another kind, damaged: the default style named by the path.
    TBytes damaged = WriteBandStyleBytes(*style);
    // The last 10 bytes are the settings after the instrument's three names, so cutting 20 also
    // takes 10 bytes off the last name and the stream ends inside that field.
    damaged.resize(damaged.size() - 20);
    WriteFileAtomically(folder + "damaged.sty", damaged);
    TBytes huge = WriteBandStyleBytes(*style);
    // The two bytes make a count of 0x7FFF, or 32767 instruments, where the file holds one. The
    // reader has to report this as damage.
    huge[HeaderSize + 2 + 31 + 2] = 0xFF; // instrument count
    huge[HeaderSize + 2 + 31 + 3] = 0x7F;
    WriteFileAtomically(folder + "huge.sty", huge);
    TBytes other = WriteBandStyleBytes(*style);
    other[2] = 1;
    WriteFileAtomically(folder + "other.sty", other);
    // The holder starts each pass with a style from the load before, so these checks also prove
    // that a failed load replaces it with a usable default and never leaves it null.
    for (const char *name : {"missing.sty", "other.sty", "damaged.sty", "huge.sty"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(LoadBandStyle(folder + name, held, &error));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->Name, folder + name);
        EXPECT_EQ(held->MeterCode, 4);
        EXPECT_EQ(held->BeatStyle, 1);
        EXPECT_EQ(held->Instruments.Count(), 5);
        // A missing file or one of another kind gives no error text; only the damaged files do.
        EXPECT_EQ(error.empty(), std::string(name) == "missing.sty" || std::string(name) == "other.sty");
    }
}

TEST(TStyleObjectTest, DefaultInstrumentsAndPatternNames)
{
    // Rhythm texts become part of tonal pattern names, so they are emptied to make the default
    // name exactly "In-1,2-10". The device name is a global that the default instruments take
    // over.
    ChordRhythmTexts().fill("");
    OutputDeviceName = "General Midi";
    TStyleObject style("s", 4, 1);
    const char *const names[] = {"Drum  ", "Bass  ", "Piano ", "Instr1", "Instr2"};
    const uint8_t channels[] = {9, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        const TStyleInstr &instr = *style.Instruments[i];
        EXPECT_EQ(instr.Name, names[i]);
        EXPECT_EQ(instr.Channel, channels[i]);
        EXPECT_EQ(instr.InstrDef.DeviceName, "General Midi");
        EXPECT_EQ(instr.InstrDef.InstrName, "acoustic Grand Piano");
        ASSERT_EQ(instr.Patterns.Count(), 1);
        EXPECT_EQ(instr.Patterns[0]->Name, i == 0 ? "Intro-1,2,3--10" : "In-1,2-10");
    }
    EXPECT_EQ(style.Instruments[0]->InstrDef.FamilyName, "GM Drumset");
    EXPECT_EQ(style.FirstActiveInstrument(), 0);
    for (auto &instr : style.Instruments)
        instr->Active = 0;
    // With no active instrument the answer is 0 as well, so a result of 0 does not prove that
    // instrument 0 is active.
    EXPECT_EQ(style.FirstActiveInstrument(), 0);
    style.Instruments[2]->Active = 1;
    EXPECT_EQ(style.FirstActiveInstrument(), 2);
    EXPECT_EQ(style.GetInstrumentTranspose(1), -4);
    // An index past the five instruments gives 0 instead of failing.
    EXPECT_EQ(style.GetInstrumentTranspose(9), 0);

    style.Tempo = 90;
    style.Instruments[0]->KeyTable[36] = 5;
    auto copy = TStyleObject::CreateCopy(style);
    // The copy is not a full clone: the tempo of 90 and the changed key entry do not come along,
    // while the patterns do.
    EXPECT_EQ(copy->Tempo, 0);
    EXPECT_EQ(copy->Instruments[0]->KeyTable[36], 0);
    EXPECT_EQ(copy->Instruments[0]->Patterns[0]->Name, "Intro-1,2,3--10");
}

TEST(TStyleObjectTest, PatternNamesFollowTheirCodes)
{
    ChordRhythmTexts() = {"r0-", "r1-", "r2-", "r3-", "r4-"};
    struct TCase {
        uint8_t family, range, use, priority;
        const char *name;
    };
    // A name is a range text, a use text and the priority padded to two places, so 5 gives " 5"
    // and 100 stays whole. In family 2 the use picks a rhythm text, and use 9, past the five
    // texts, adds nothing. Codes without a text are left out, as in "In-r0-10" for range 7, and
    // the unknown family 7 is named like family 2.
    const TCase cases[] = {
        {1, 0, 0, 10, "Intro-1,2,3--10"}, {1, 1, 6, 5, "first-tPart--- 5"}, {1, 2, 11, 12, "rep.-tFine---12"},
        {1, 3, 9, 1, "liC- 1"},           {1, 1, 12, 100, "first-100"},     {2, 0, 0, 10, "In-1,2-r0-10"},
        {2, 24, 4, 3, "FL-5,9-r4- 3"},    {2, 45, 5, 7, "Re-A/B1,3L- 7"},   {2, 26, 1, 10, "FL-tP-r1-10"},
        {2, 47, 2, 10, "Re-liC-r2-10"},   {2, 28, 9, 10, "FL-pF-10"},       {2, 29, 0, 10, "FL-tF-r0-10"},
        {2, 7, 0, 10, "In-r0-10"},        {2, 60, 0, 10, "Re-r0-10"},       {7, 5, 0, 10, "In-A/Br0-10"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(PatternName(c.family, c.range, c.use, c.priority), c.name);
    // The table is shared by the whole program, so the marker texts must not reach names built by
    // later tests.
    ChordRhythmTexts().fill("");
}

} // namespace

} // namespace band_style_file_test
