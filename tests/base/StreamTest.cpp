/*
 * Runs the binary file layer from the bottom up: tagged values, packed reals, fields whose width
 * depends on the format version, the file header and the list header. Most tests compare the
 * written bytes with a literal as well as reading them back, so a mistake made the same way in
 * writer and reader still shows. Writer and reader carry a format with them. Reading a header sets
 * the integer width on the reader, and MakeCurrent then puts the version and the class versions in
 * place. The last test checks that a writer emptying itself into a sink yields the same document
 * as one holding everything.
 */
#include "base/FileFields.h"
#include "base/QorStream.h"
#include "base/RealFormats.h"
#include "base/TFileHeader.h"
#include "base/TQorList.h"

#include <gtest/gtest.h>

namespace stream_test {

namespace {

// Takes int so that characters and values such as 0x80 can share one list; each is cut to its low
// eight bits.
TBytes Hex(std::initializer_list<int> bytes)
{
    TBytes b;
    for (int v : bytes)
        b.push_back(uint8_t(v));
    return b;
}

TEST(Stream, IntegersUseTheShortestForm)
{
    struct Case {
        int64_t value;
        TBytes bytes;
    };
    // The tag picks the width: 2 for one byte, 3 for two, 4 for four, 19 for eight, low byte
    // first. 128 no longer fits a signed byte and moves up to two; 998 is 0x03E6, so E6 03 follows
    // the tag.
    const Case cases[] = {
        {0, Hex({2, 0})},
        {-128, Hex({2, 0x80})},
        {127, Hex({2, 0x7F})},
        {128, Hex({3, 0x80, 0})},
        {998, Hex({3, 0xE6, 0x03})},
        {-32769, Hex({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {int64_t(1) << 40, Hex({19, 0, 0, 0, 0, 0, 1, 0, 0})},
    };
    for (const auto &c : cases) {
        TWriter w;
        w.WriteInteger(c.value);
        EXPECT_EQ(w.Data(), c.bytes) << c.value;
        TReader r(c.bytes);
        // The 64-bit read has to accept the narrower forms too, since the writer picks the width
        // by value and not by the caller's type.
        EXPECT_EQ(r.ReadInt64(), c.value);
    }
}

TEST(Stream, TextTagsFollowContentAndLength)
{
    TWriter w;
    w.WriteString("abc");
    // 255 is the most a one-byte length can tell, so 256 is the first length that needs the long
    // form.
    w.WriteString(std::string(256, 'x'));
    w.WriteString("Gr\xC3\xBC\xC3\x9F");
    TReader r(w.Data());
    // NextValue only looks at the tag; the ReadString after it must still find that tag in place.
    EXPECT_EQ(r.NextValue(), vaString);
    EXPECT_EQ(r.ReadString(), "abc");
    EXPECT_EQ(r.NextValue(), vaLString);
    EXPECT_EQ(r.ReadString(), std::string(256, 'x'));
    EXPECT_EQ(r.NextValue(), vaUTF8String);
    EXPECT_EQ(r.ReadString(), "Gr\xC3\xBC\xC3\x9F");
}

TEST(Stream, ReadsAnsiAndWideTexts)
{
    // "ä" as ANSI (tag 6) and "€" as UTF-16 (tag 18) both arrive as UTF-8.
    TReader r(Hex({6, 1, 0xE4, 18, 1, 0, 0, 0, 0xAC, 0x20}));
    EXPECT_EQ(r.ReadString(), "\xC3\xA4");
    EXPECT_EQ(r.ReadString(), "\xE2\x82\xAC");
}

TEST(Stream, DamagedInputRaisesReadError)
{
    // The length says five characters but one follows.
    EXPECT_THROW(TReader(Hex({6, 5, 'a'})).ReadString(), EReadError);
    EXPECT_THROW(TReader(Hex({12, 0xFF, 0xFF, 0xFF, 0x7F})).ReadString(), EReadError);
    // At two bytes a unit this count no longer fits 32 bits, so a size worked out in 32 bits would
    // wrap to a small number and let the read through.
    EXPECT_THROW(TReader(Hex({18, 0xFF, 0xFF, 0xFF, 0xFF, 1})).ReadString(), EReadError);
    // Tag 3 promises two bytes and one is there.
    EXPECT_THROW(TReader(Hex({3, 1})).ReadInteger(), EReadError);
    // A well-formed value of the wrong type is an error too, not a zero.
    EXPECT_THROW(TReader(Hex({6, 0})).ReadInteger(), EReadError);
    EXPECT_THROW(TReader(Hex({})).ReadByte(), EReadError);
}

TEST(Stream, FloatsRoundTripThroughExtended)
{
    // 1e-310 is below the normal range of a double but a normal number in the extended format, so
    // it needs its own conversion path. The comparison is exact because the 64-bit mantissa holds
    // every bit of a double.
    for (double v : {0.0, 1.0, -2.5, 120.0, 1e-310, 1e300, 3.141592653589793}) {
        TWriter w;
        w.WriteFloat(v);
        ASSERT_EQ(w.Data().size(), 11u);
        TReader r(w.Data());
        EXPECT_EQ(r.ReadFloat(), v);
    }
    // 1.0 as an 80-bit extended real.
    TWriter w;
    w.WriteFloat(1.0);
    // Tag 5, the mantissa low byte first with its leading one stored as 0x80, then the exponent
    // 0x3FFF, which is the bias and stands for a power of zero.
    EXPECT_EQ(w.Data(), Hex({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
    // A float reader also takes an integer.
    EXPECT_EQ(TReader(Hex({2, 7})).ReadFloat(), 7.0);
}

TEST(RealFormats, Real48)
{
    // 1.0: exponent 129, fraction 0.
    EXPECT_EQ(Real48ToDouble({129, 0, 0, 0, 0, 0}), 1.0);
    // -1.5: fraction 0.5 (top fraction bit), sign bit set.
    EXPECT_EQ(Real48ToDouble({129, 0, 0, 0, 0, 0xC0}), -1.5);
    // An exponent byte of 0 means zero, whatever the other five bytes hold.
    EXPECT_EQ(Real48ToDouble({0, 1, 2, 3, 4, 5}), 0.0);
    // The exponent gives 2^(136-129) = 128; 0x70 leaves the sign bit clear and sets the next
    // three, a fraction of 0.875, so 1.875 * 128 = 240.
    EXPECT_EQ(Real48ToDouble({136, 0, 0, 0, 0, 0x70}), 240.0);
    // The format keeps 39 fraction bits, fewer than a double, so the way back is close but not
    // exact.
    for (double v : {1.0, -1.5, 240.0, 0.001, 12345.6789})
        EXPECT_NEAR(Real48ToDouble(DoubleToReal48(v)), v, std::abs(v) * 1e-11);
}

TEST(FileFields, IntegerWidthFollowsVersion)
{
    // One reader serves both calls: version 2 takes the first two bytes, version 3 the other four,
    // and both extend the sign.
    TReader r(Hex({0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadIntField(r, 2), -2);
    EXPECT_EQ(ReadIntField(r, 3), -2);

    TWriter w(2);
    WriteIntField(w, -2);
    EXPECT_EQ(w.Data(), Hex({0xFE, 0xFF}));
    // 40000 is above 32767 and would come back negative from a 16-bit field, so the writer refuses
    // it.
    EXPECT_THROW(WriteIntField(w, 40000), ERangeError);
}

TEST(FileFields, FixedAndCountedStrings)
{
    TWriter w;
    // The size includes the closing zero: of 60 characters 50 stay, and byte 50 is the zero.
    WriteFixedString(w, std::string(60, 'a'), 51);
    ASSERT_EQ(w.Data().size(), 51u);
    EXPECT_EQ(w.Data()[49], 'a');
    EXPECT_EQ(w.Data()[50], 0);

    TWriter c;
    WriteCountedString(c, std::string(300, 'b'));
    // A two-byte count, at most 254 characters and a zero that the count leaves out. The rest of
    // the 300 is dropped without an error.
    ASSERT_EQ(c.Data().size(), 2u + 254 + 1);
    EXPECT_EQ(c.Data()[0], 254);
    EXPECT_EQ(c.Data()[1], 0);
    EXPECT_EQ(c.Data().back(), 0);

    TReader r(c.Data());
    EXPECT_EQ(ReadCountedString(r), std::string(254, 'b'));
    // The reader must step over the closing zero as well, or the next field would start one byte
    // early.
    EXPECT_TRUE(r.AtEnd());
    // A counted string claiming more than the file holds.
    EXPECT_THROW(ReadCountedString(*std::make_unique<TReader>(Hex({9, 0, 'a'}))), EReadError);
}

TEST(FileHeader, Version5HeaderIs80Bytes)
{
    TFileHeader h(4, 5);
    TWriter w(5);
    h.WriteTo(w);
    const TBytes &d = w.Data();
    ASSERT_EQ(d.size(), 80u);
    // The two leading bytes, the kind, the version as a word, then two texts of one blank, each
    // with its tag and length: 5 + 3 + 3 = 11 bytes.
    EXPECT_EQ(TBytes(d.begin(), d.begin() + 11), Hex({0x90, 0x01, 4, 5, 0, 6, 1, 0x20, 6, 1, 0x20}));
    for (int i = 11; i < 46; ++i)
        EXPECT_EQ(d[std::size_t(i)], 0) << i;
    // The 35 zero bytes end at 11 + 35 = 46; the remaining 34 bytes hold one class version each.
    const std::size_t vec = 46;
    EXPECT_EQ(d[vec + 10], 4);
    EXPECT_EQ(d[vec + 18], 2);
    EXPECT_EQ(d[vec + 19], 0);
    EXPECT_EQ(d[vec + 2], 9);

    TReader r(d);
    ASSERT_TRUE(IsFileHeaderAt(r));
    TFileHeader back = TFileHeader::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back.Kind, 4);
    EXPECT_EQ(back.Title, " ");
    // The width is already set by reading the header, before MakeCurrent is called.
    EXPECT_EQ(r.Format().Widths.IntWidth, 4);
    back.MakeCurrent(r);
    EXPECT_EQ(r.Format().Version, 5);
    EXPECT_EQ(r.Format().Slot(csSysexDef), 4);
}

TEST(FileHeader, Version2HeaderUsesFixedTexts)
{
    TFileHeader h(4, 2);
    TWriter w(2);
    h.WriteTo(w);
    // Version 2 stores its texts in fixed fields of 51 and 201 bytes, so the size does not depend
    // on what they contain.
    ASSERT_EQ(w.Data().size(), 5u + 51 + 201 + 35 + 34);
    EXPECT_EQ(w.Data()[5], ' ');
    EXPECT_EQ(w.Data()[6], 0);
    EXPECT_EQ(w.Data()[5 + 51 + 201 + 35 + 10], 2);
    EXPECT_EQ(w.Data()[5 + 51 + 201 + 35 + 18], 0);

    TReader r(w.Data());
    TFileHeader back = TFileHeader::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back.Comment, " ");
    EXPECT_EQ(r.Format().Widths.IntWidth, 2);
}

TEST(FileHeader, Version1HeaderHasNoVector)
{
    TBytes b = Hex({0x90, 0x01, 4, 1, 0});
    b.resize(5 + 31, 0);
    b[5] = 'T';
    TReader r(b);
    TFileHeader h = TFileHeader::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(h.Title, "T");
    // Marks the slots as left over from another document; MakeCurrent has to clear them, since a
    // version 1 header brings none of its own.
    r.Format().ClassVersions.fill(7);
    h.MakeCurrent(r);
    EXPECT_EQ(r.Format().Version, 1);
    for (uint8_t v : r.Format().ClassVersions)
        EXPECT_EQ(v, 0);
}

TEST(FileHeader, TruncatedHeaderIsAReadError)
{
    TWriter w;
    TFileHeader(4, 5).WriteTo(w);
    // The cuts fall before the first byte, inside the leading five, between a text's length and
    // its character, and one byte before the end.
    for (std::size_t n : {0u, 3u, 10u, 79u}) {
        TReader r(TBytes(w.Data().begin(), w.Data().begin() + std::ptrdiff_t(n)));
        EXPECT_THROW(TFileHeader::CreateFromReader(r), EReadError) << n;
    }
}

// Counts its own destruction, so the list tests can tell who freed an item and when. The counter
// must outlive the item.
struct TItem {
    explicit TItem(int v, int *freed = nullptr) : Value(v), Freed(freed) {}
    ~TItem()
    {
        if (Freed)
            ++*Freed;
    }
    int Value;
    int *Freed;
};

TEST(QorList, HeaderBytesAndScratchCount)
{
    TQorList<TItem> list;
    for (int i = 0; i < 3; ++i)
        list.AddNew<TItem>(i);
    TWriter w;
    list.WriteHeader(w);
    // Three words: the count twice, then 8. After writing, StreamCount holds that 8 and not the
    // number of items.
    EXPECT_EQ(w.Data(), Hex({3, 0, 3, 0, 8, 0}));
    EXPECT_EQ(list.StreamCount, 8);

    TQorList<TItem> read;
    TReader r(Hex({5, 0, 5, 0, 8, 0}));
    // Reads the header only: StreamCount tells how many items follow and room is reserved, but the
    // list stays empty until the caller reads them.
    read.CreateFromReader(r);
    EXPECT_EQ(read.StreamCount, 5);
    EXPECT_EQ(read.Count(), 0);
    EXPECT_GE(read.Capacity(), 5u);
}

TEST(QorList, OwnershipFollowsTheOperations)
{
    // Stands outside the block because both the list and the extracted item add to it while the
    // block is being left.
    int freed = 0;
    {
        TQorList<TItem> list;
        list.AddNew<TItem>(1, &freed);
        list.AddNew<TItem>(2, &freed);
        list.Add(nullptr);
        // Extract hands the item to the caller and closes the gap, so the null entry moves from
        // index 2 to 1.
        auto taken = list.Extract(0);
        EXPECT_EQ(freed, 0);
        EXPECT_EQ(taken->Value, 1);
        list.DeleteAndFree(1); // the null entry
        EXPECT_EQ(freed, 0);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_THROW(list.Items(5), ERangeError);
    }
    // One item was freed by its new owner, the other by the list.
    EXPECT_EQ(freed, 2);
}

TEST(QorList, RefusesToWriteMoreThan65535Items)
{
    TQorList<TItem> list;
    // 65536 is the first count a 16-bit field cannot hold; null entries are enough, as only the
    // count matters.
    for (int i = 0; i < 65536; ++i)
        list.Add(nullptr);
    TWriter w;
    EXPECT_THROW(list.WriteHeader(w), ERangeError);
    // The check has to come before the first byte, so that a refused list leaves no half header
    // behind.
    EXPECT_TRUE(w.Data().empty());
}

// A writer handing its bytes to a sink in pieces gives the sink the bytes
// a writer without one holds, whatever the piece size; positions count
// every byte; only bytes still held can be patched.
TEST(Stream, PiecesHandedToASinkAreTheWholeDocument)
{
    // Mixes widths and text lengths so that the ends of the pieces fall at changing places inside
    // the values.
    auto write = [](TWriter &w) {
        for (int i = 0; i < 300; ++i) {
            w.WriteWord(uint16_t(202 + i));
            w.WriteByte(uint8_t(i));
            w.WriteUInt32(uint32_t(i) * 77777u);
            w.WriteString(i % 7 == 0 ? std::string(300, 'x') : "la");
            w.WriteInteger(i * 1000);
            w.WriteDouble(i / 3.0);
        }
    };
    TWriter whole;
    write(whole);
    // With one byte nearly everything leaves at once; with a megabyte the whole document fits one
    // piece and is left for Finish.
    for (std::size_t piece :
         {std::size_t(1), std::size_t(5), std::size_t(64), std::size_t(4096), std::size_t(1) << 20}) {
        TBytes out;
        std::size_t calls = 0;
        TWriter w;
        w.SetSink(
            [&](const uint8_t *data, std::size_t size) {
                EXPECT_GT(size, 0u);
                out.insert(out.end(), data, data + size);
                ++calls;
            },
            piece);
        write(w);
        EXPECT_EQ(w.Position(), whole.Position()) << piece;
        EXPECT_LT(w.Data().size(), piece + 320) << piece; // a piece and the last write at most
        w.Finish();
        EXPECT_TRUE(w.Data().empty()) << piece;
        EXPECT_EQ(out, whole.Data()) << piece;
        // No piece reaches piece + 320 bytes, which gives the fewest calls that can carry the
        // whole document.
        EXPECT_GE(calls, whole.Data().size() / (piece + 320)) << piece;
    }
    TBytes out;
    TWriter w;
    w.SetSink([&](const uint8_t *data, std::size_t size) { out.insert(out.end(), data, data + size); }, 8);
    w.WriteUInt32(1);
    w.WriteUInt32(2);
    w.WriteUInt32(3); // the first eight bytes are handed over
    // Positions count from the start of the document, not of the buffer: 8 is the first byte still
    // held.
    w.PatchUInt32(8, 33);
    EXPECT_THROW(w.PatchUInt32(4, 22), ERangeError);
    // Four bytes from position 10 would run past the end at 12.
    EXPECT_THROW(w.PatchUInt32(10, 44), ERangeError);
    w.Finish();
    EXPECT_EQ(out, Hex({1, 0, 0, 0, 2, 0, 0, 0, 33, 0, 0, 0}));
}

} // namespace

} // namespace stream_test
