/*
 * Checks how channel tables of a style are grouped by section, written as nested big-endian chunks
 * and read back. Entry supplies tables that differ in channel, section and kind; a TCASM_CtabList
 * owns them, and TCASM_CSEGList sorts them into segments whose sizes are worked out before
 * writing. Sections with equal tables share one segment, and reading spreads it out again to one
 * entry per section and table. Broken sizes must end in EReadError, while unknown chunks are
 * passed over.
 */
#include "song/CasmData.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace casm_data_test {

namespace {

// Fills both the classic part and the Ctb2 part whatever the kind, so a test can tell which one
// was written or compared. The name fills its 8 bytes with spaces and has no terminator.
std::unique_ptr<TCtab_Data> Entry(uint8_t channel, int section, bool ctb2 = false)
{
    auto e = std::make_unique<TCtab_Data>();
    e->SourceChannel = channel;
    std::memcpy(e->Name.data(), "Bass    ", 8);
    e->DestChannel = uint8_t(channel + 1);
    e->Editable = 1;
    e->NoteMute = {0x1F, 0xFF};
    e->ChordMute = {0x01, 0x02, 0x03, 0x04, 0x05};
    e->SourceRoot = 0;
    e->SourceChordType = 10;
    e->IsCtb2 = ctb2 ? 1 : 0;
    e->Classic = {0, 3, 0x7F, 0, 0x7F, 1};
    e->LowMidNote = 0;
    e->HighMidNote = 0x7F;
    e->Ranges = {TCtabRange{0, 1, 2, 3, 4, 5}, TCtabRange{1, 2, 3, 4, 5, 0}, TCtabRange{2, 0, 1, 2, 3, 4}};
    e->Further = {40, 41, 42, 43, 44, 45, 46};
    e->SectionIndex = uint8_t(section);
    return e;
}

// Needs four bytes from at onwards; there is no range check. The casts come before the shifts so
// that a high first byte does not run into the sign bit of an int.
uint32_t BE32(const TBytes &b, std::size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

std::string Id(const TBytes &b, std::size_t at)
{
    return std::string(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 4));
}

} // namespace

TEST(Casm, CtabChunkLayouts)
{
    TBytes out;
    WriteCtabChunk(*Entry(9, 0), out);
    // The 27 bytes are 20 common ones, 6 classic ones and a closing 0.
    const TBytes expected = {'C', 't', 'a', 'b', 0, 0, 0, 27,
                             9, 'B', 'a', 's', 's', ' ', ' ', ' ', ' ', 10, 1, 0x1F, 0xFF,
                             1, 2, 3, 4, 5, 0, 10, 0, 3, 0x7F, 0, 0x7F, 1, 0};
    EXPECT_EQ(out, expected);

    out.clear();
    WriteCtabChunk(*Entry(9, 0, true), out);
    // The 47 bytes are the 20 common ones, two for the middle range limits, 3 * 6 for the ranges
    // from offset 22, and 7 further ones from offset 40.
    ASSERT_EQ(out.size(), 8u + 47u);
    EXPECT_EQ(Id(out, 0), "Ctb2");
    EXPECT_EQ(BE32(out, 4), 47u);
    const uint8_t *d = out.data() + 8;
    EXPECT_EQ(d[20], 0);
    EXPECT_EQ(d[21], 0x7F);
    EXPECT_EQ(d[22 + 1], 1); // first range NTT
    EXPECT_EQ(d[28], 1);     // second range NTR
    EXPECT_EQ(d[39], 4);     // third range RTR
    EXPECT_EQ(d[40], 40);
    EXPECT_EQ(d[45], 45);
    EXPECT_EQ(d[46], 0) << "the seventh further byte is written as 0";
}

TEST(Casm, WorkedSizes)
{
    TCASM_CtabList list;
    list.AddRead(Entry(9, 0));
    TCASM_CSEGList groups;
    groups.AddCtab(*list[0]);
    groups.ComputeSizes();
    EXPECT_EQ(groups[0]->Sdec, "Main A");
    // Sdec takes 8 + 6 bytes for "Main A" and the table 8 + 27, which makes 49; the head of the
    // CSEG adds 8 for the total of 57. The Ctb2 case below has 14 + 55 = 69 and 77.
    EXPECT_EQ(groups[0]->Size, 49);
    EXPECT_EQ(groups.TotalSize, 57);

    TCASM_CtabList list2;
    list2.AddRead(Entry(9, 0, true));
    TCASM_CSEGList groups2;
    groups2.AddCtab(*list2[0]);
    groups2.ComputeSizes();
    EXPECT_EQ(groups2[0]->Size, 69);
    EXPECT_EQ(groups2.TotalSize, 77);
}

TEST(Casm, EqualSectionsShareOneSegment)
{
    TCASM_CtabList list;
    list.AddRead(Entry(9, 0));
    list.AddRead(Entry(10, 0));
    list.AddRead(Entry(9, 4));  // Main B, same tables as Main A
    list.AddRead(Entry(10, 4));
    list.AddRead(Entry(11, 1)); // Intro A
    const TBytes casm = BuildCasmChunk(list);

    EXPECT_EQ(Id(casm, 0), "CASM");
    ASSERT_EQ(BE32(casm, 4), casm.size() - 8);
    EXPECT_EQ(Id(casm, 8), "CSEG");
    const uint32_t seg1 = BE32(casm, 12);
    // The name list "Main A,Main B" has 13 bytes plus its head of 8, and the two tables take 35
    // each: 91 in all. Four entries thus need two tables.
    EXPECT_EQ(seg1, 13u + 8u + 2u * 35u);
    EXPECT_EQ(Id(casm, 16), "Sdec");
    EXPECT_EQ(BE32(casm, 20), 13u);
    EXPECT_EQ(std::string(casm.begin() + 24, casm.begin() + 37), "Main A,Main B");
    EXPECT_EQ(Id(casm, 16 + seg1), "CSEG");

    // ReadCasmData expects the content without the 8-byte CASM head. The two shared tables count
    // once for each of their sections, so 2 * 2 + 1 = 5 entries return.
    auto back = TCASM_CtabList::ReadCasmData(casm.data() + 8, casm.size() - 8);
    ASSERT_EQ(back->Count(), 5);
    EXPECT_EQ(back->Kind, 0);
    int perSection[16] = {};
    for (const auto &e : *back)
        ++perSection[e->SectionIndex];
    EXPECT_EQ(perSection[0], 2);
    EXPECT_EQ(perSection[4], 2);
    EXPECT_EQ(perSection[1], 1);
    EXPECT_TRUE(CtabDataEqual(*(*back)[0], *list[0]));
    EXPECT_EQ(BuildCasmChunk(*back), casm) << "reading and writing again gives the same bytes";
}

TEST(Casm, SectionNamesAndKinds)
{
    EXPECT_EQ(StyleSectionIndex("Fill In DD"), 14);
    // Names are matched with their case, and an unknown name gives 15. An entry with that index
    // gets an empty section name below.
    EXPECT_EQ(StyleSectionIndex("main a"), 15);
    EXPECT_EQ(StyleSectionIndex(""), 15);

    TCASM_CtabList list;
    list.AddRead(Entry(9, 15));
    TCASM_CSEGList groups;
    groups.AddCtab(*list[0]);
    EXPECT_EQ(groups[0]->Sdec, "");
    EXPECT_EQ(list.Kind, 0);
    list.AddRead(Entry(9, 15, true));
    // Kind changes from 0 to 255 once a Ctb2 table joins a classic one.
    EXPECT_EQ(list.Kind, 255);

    auto copy = TCASM_CtabList::CreateCopy(&list);
    EXPECT_EQ(copy->Kind, 255);
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_TRUE(CtabDataEqual(*(*copy)[1], *list[1]));
    EXPECT_EQ(TCASM_CtabList::CreateCopy(nullptr)->Count(), 0);

    TCtab_Data a = *Entry(1, 0), b = *Entry(1, 5);
    EXPECT_TRUE(CtabDataEqual(a, b)) << "the section is not compared";
    b.Classic.RTR = 4;
    EXPECT_FALSE(CtabDataEqual(a, b));
    b = a;
    b.Ranges[0].NTT = 9; // the Ctb2 part does not count in a classic entry
    EXPECT_TRUE(CtabDataEqual(a, b));
    b.IsCtb2 = 1;
    EXPECT_FALSE(CtabDataEqual(a, b)) << "a classic and a Ctb2 table never merge";
}

TEST(Casm, MixedKindsStayApartWhenWritten)
{
    TCASM_CtabList list;
    list.AddRead(Entry(9, 0));
    list.AddRead(Entry(9, 4, true)); // equal common and classic bytes, but a Ctb2 table
    const TBytes casm = BuildCasmChunk(list);
    auto back = TCASM_CtabList::ReadCasmData(casm.data() + 8, casm.size() - 8);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ((*back)[0]->IsCtb2, 0);
    EXPECT_EQ((*back)[1]->IsCtb2, 1);
    EXPECT_EQ((*back)[1]->SectionIndex, 4);
    EXPECT_EQ(back->Kind, 255);
}

TEST(Casm, DamagedData)
{
    // A CSEG whose size runs past the CASM data.
    const TBytes past = {'C', 'S', 'E', 'G', 0, 0, 0, 50, 'S', 'd', 'e', 'c', 0, 0, 0, 0};
    // The segment claims 50 bytes but 8 follow its head.
    EXPECT_THROW(TCASM_CtabList::ReadCasmData(past.data(), past.size()), EReadError);
    // A table too short for its kind.
    const TBytes shortTable = {'C', 'S', 'E', 'G', 0, 0, 0, 12, 'C', 't', 'a', 'b', 0, 0, 0, 4, 1, 2, 3, 4};
    // The segment size of 12 is right (8 + 4), so the error has to come from the table, which has
    // 4 bytes where 27 are needed.
    EXPECT_THROW(TCASM_CtabList::ReadCasmData(shortTable.data(), shortTable.size()), EReadError);
    // A head cut short.
    const TBytes cut = {'C', 'S', 'E'};
    EXPECT_THROW(TCASM_CtabList::ReadCasmData(cut.data(), cut.size()), EReadError);
    // Unknown chunks are skipped.
    const TBytes other = {'C', 'n', 't', 't', 0, 0, 0, 2, 1, 2};
    EXPECT_EQ(TCASM_CtabList::ReadCasmData(other.data(), other.size())->Count(), 0);
}

} // namespace casm_data_test
