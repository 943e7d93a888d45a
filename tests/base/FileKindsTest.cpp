/*
 * Checks how a file's kind is read from its name, how extensions are exchanged or cut, how a
 * 32-bit value is byte-swapped and how a MIDI header is probed, in memory and on disk. The name
 * tests are tables of input and expected result and touch no disk. The probe test builds its
 * headers with MThd and writes the good ones to a scratch folder.
 */
#include "base/FileKinds.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

namespace file_kinds_test {

namespace {

TEST(FileKinds, KindOfName)
{
    // Letter case does not count, and ".tsn" is the start of ".tsnv", so the longer one has to
    // win: "Song.TSNV" is 20, not 4.
    const std::pair<const char *, int> cases[] = {
        {"Song.TSNV", 20},
        {"song.tsn", 4},
        {"a.midi", 10},          // the extension is found anywhere in the name
        {"band.BSN", 1},
        {"x.kar", 13},
        {"lib.lbr", 8},
        {"s.sty", 11},
        {"t.lot", 21},
        {"m.xml", 22},
        {"readme", 0},
        {"song.trk", 0},         // not one of the searched kinds
        {"/home/u/my.tsn/song.mid", 10},
        {"/home/u/backup.tsn/notes", 0}, // a dotted folder does not decide
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(FileKindOfName(name), kind) << name;
}

TEST(FileKinds, NameHasKindExt)
{
    // A kind may own more than one extension. Kind 200 must give false, not an error.
    EXPECT_TRUE(NameHasKindExt("a.MID", fkMidi));
    EXPECT_TRUE(NameHasKindExt("a.midi", fkMidi));
    EXPECT_FALSE(NameHasKindExt("a.mi", fkMidi));
    EXPECT_FALSE(NameHasKindExt("/x.mid/a", fkMidi));
    EXPECT_FALSE(NameHasKindExt("a.mid", 200));
}

TEST(FileKinds, ExtensionEdits)
{
    // Only a three-letter extension is exchanged, and only for another of that length: "song.midi"
    // keeps its own and gets ".tsn" behind it, and ".tsnv" is put behind "song.tsn".
    const std::tuple<const char *, int, const char *> change[] = {
        {"song.mid", 4, "song.tsn"},
        {"song.midi", 4, "song.midi.tsn"},
        {"song", 4, "song.tsn"},
        {"song.tsn", 20, "song.tsn.tsnv"},
        {"/a.b.c/song", 4, "/a.b.c/song.tsn"},
        {"/a.bcd/song", 4, "/a.bcd/song.tsn"},
    };
    for (const auto &[in, kind, out] : change)
        EXPECT_EQ(ChangeExtToKind(in, uint8_t(kind)), out) << in;

    // Three or four letters after the last dot of the name are cut; two or five stay.
    const std::pair<const char *, const char *> remove[] = {
        {"song.tsn", "song"},   {"song.tsnv", "song"}, {"song.ab", "song.ab"},
        {"song.abcde", "song.abcde"}, {"song", "song"}, {"/x.abc/song", "/x.abc/song"},
        {"/x/a.b.mid", "/x/a.b"},
    };
    for (const auto &[in, out] : remove)
        EXPECT_EQ(RemoveShortExtension(in), out) << in;
}

TEST(FileKinds, SwapBytes32)
{
    EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
    // Also holds the function to being usable at compile time.
    static_assert(SwapBytes32(0x000001E0u) == 0xE0010000u);
}

TBytes MThd(uint16_t format, uint16_t tracks, uint16_t division)
{
    // MIDI numbers are stored high byte first: a division of 480 becomes 1, 224. The header is 14
    // bytes long.
    return Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, format >> 8, format & 255, tracks >> 8, tracks & 255,
                  division >> 8, division & 255});
}

TEST(FileKinds, ProbeMidi)
{
    TScratchDir dir;
    const TBytes plain = MThd(1, 3, 480);
    WriteFileAtomically(dir / "a.mid", plain);
    TMidiProbe p = ProbeMidiFile(dir / "a.mid");
    EXPECT_TRUE(p.Found);
    EXPECT_EQ(p.Format, 1);
    EXPECT_EQ(p.TrackCount, 3);
    EXPECT_EQ(p.Division, 480);
    EXPECT_EQ(p.FileSize, plain.size());

    // RIFF sizes are low byte first, unlike those of the MIDI header inside. The track count must
    // come from the inner header, while FileSize counts the wrapper too: 20 + 14 = 34.
    TBytes riff = Bytes({'R', 'I', 'F', 'F', 30, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 14, 0, 0, 0});
    riff.insert(riff.end(), plain.begin(), plain.end());
    WriteFileAtomically(dir / "b.rmi", riff);
    p = ProbeMidiFile(dir / "b.rmi");
    EXPECT_TRUE(p.Found);
    EXPECT_EQ(p.TrackCount, 3);
    EXPECT_EQ(p.FileSize, riff.size());

    TBytes wave = riff;
    // The inner MIDI header stays whole, so only the form type can make the probe refuse it.
    std::copy_n("WAVEdata", 8, wave.begin() + 8);
    EXPECT_FALSE(ProbeMidiBytes(wave.data(), wave.size()).Found);

    // Format 256 has a low byte of 0: a probe reading only that byte would take it for format 0.
    const TBytes bad[] = {
        Bytes("MThd"), Bytes("RIFF"), Bytes({}), MThd(256, 1, 96), Bytes("MTrk\0\0\0\6\0\1\0\1\0\x60"),
    };
    for (const auto &b : bad) {
        const TMidiProbe r = ProbeMidiBytes(b.data(), b.size());
        EXPECT_FALSE(r.Found);
        EXPECT_EQ(r.Format, 0);
        EXPECT_EQ(r.FileSize, 0u);
        EXPECT_EQ(r.TrackCount, 0);
    }
    EXPECT_FALSE(ProbeMidiFile(dir / "missing.mid").Found);
    EXPECT_EQ(FileExistsFlag(dir / "a.mid"), 1);
    EXPECT_EQ(FileExistsFlag(dir / "missing.mid"), 0);
}

} // namespace

} // namespace file_kinds_test
