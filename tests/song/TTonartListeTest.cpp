/*
 * Checks the key map of a song: the arithmetic on key numbers, edits by bar and tick, and the
 * binary and text forms. The map is a list of entries with bar, tick and key, whose first entry at
 * bar 1 is the song key. Later entries mark changes, and one that repeats the key before it is
 * dropped by edits and by text reading alike. The stream tests write a map, then read it back with
 * the writer's format, because that decides the width of bar numbers and which key numbering
 * applies.
 */
#include "song/TTonartListe.h"

#include "base/FileFields.h"

#include <gtest/gtest.h>

namespace t_tonart_liste_test {

namespace {

// A file of that format version whose key entries use the older numbering.
TFileFormat OldKeyFormat(int16_t version)
{
    TFileFormat format;
    format.Version = version;
    format.ClassVersions[csKeyEntry] = 0;
    return format;
}

// Ticks are left out, so tests that depend on them check them separately.
std::vector<std::pair<int32_t, uint8_t>> Entries(const TTonartListe &m)
{
    std::vector<std::pair<int32_t, uint8_t>> r;
    for (const auto &e : m)
        r.emplace_back(e->BarNr, e->Tonart);
    return r;
}

} // namespace

TEST(KeyArithmetic, AccidentalsRoundTrip)
{
    for (int key = 0; key <= 15; ++key) {
        if (key == 14)
            continue; // the same key as 13, named B instead of H
        // Flats are negative counts carried in a byte, so -7 travels as 249. Both casts are needed
        // for them to survive the round trip.
        EXPECT_EQ(KeyFromAccidentals(uint8_t(KeyAccidentals(uint8_t(key)))), key) << key;
    }
    EXPECT_EQ(KeyAccidentals(14), 5);
    // Input out of range falls back to key 0 without accidentals, both for key 16 here and for 8
    // accidentals below.
    EXPECT_EQ(KeyAccidentals(16), 0);
    EXPECT_EQ(KeyFromAccidentals(uint8_t(-7)), 15);
    EXPECT_EQ(KeyFromAccidentals(8), 0);
    EXPECT_FALSE(KeyUsesSharps(15));
    EXPECT_TRUE(KeyUsesSharps(0));
    EXPECT_TRUE(KeyUsesSharps(200));
}

TEST(KeyArithmetic, Transpose)
{
    // Where a step has two spellings the flag picks one: 0 up 1 gives 1 with it and 2 without.
    // Whole octaves drop out, so -13 acts like -1 and takes 3 to 2. Key 14 moved by -24 comes back
    // as 13, since the flag sets the spelling and not the old key.
    struct { int key, semis; bool alt; int result; } cases[] = {
        {12, 2, false, 0}, {0, 1, true, 1},  {0, 1, false, 2}, {9, -1, false, 7}, {15, 0, false, 15},
        {0, 6, true, 8},   {0, 6, false, 7}, {0, 11, true, 14}, {0, 11, false, 13}, {13, 1, false, 0},
        {14, -24, false, 13}, {5, 12, false, 5}, {3, -13, false, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransposeKeyIndex(uint8_t(c.key), c.semis, c.alt), c.result)
            << c.key << " " << c.semis;
}

TEST(KeyMap, SetKeyAtBarKeepsItsInvariants)
{
    TTonartListe m;
    EXPECT_EQ(m.KeyAtBar(1), 0);
    EXPECT_EQ(m.KeyAtBar(500), 0);
    // The song key is no change, so a map holding nothing else gives null here although KeyAtBar
    // has an answer.
    EXPECT_EQ(m.KeyChangeAtOrBeforeBar(500), nullptr);

    m.SetKeyAtBar(5, 1536, 9);
    EXPECT_EQ(Entries(m), (std::vector<std::pair<int32_t, uint8_t>>{{1, 0}, {5, 9}}));
    EXPECT_EQ(m.KeyAtBar(4), 0);
    EXPECT_EQ(m.KeyAtBar(5), 9);
    ASSERT_NE(m.KeyChangeAtOrBeforeBar(7), nullptr);
    EXPECT_EQ(m.KeyChangeAtOrBeforeBar(7)->Tick, 1536);
    m.SetKeyAtBar(5, 1536, 0);
    EXPECT_EQ(m.Count(), 1) << "an entry repeating the one before it goes";

    m.SetKeyAtBar(5, 1536, 9);
    m.SetKeyAtBar(3, 768, 4);
    m.SetKeyAtBar(1, 0, 4); // the song key takes the key of entry 1: entry 1 goes
    EXPECT_EQ(Entries(m), (std::vector<std::pair<int32_t, uint8_t>>{{1, 4}, {5, 9}}));
    // The same clean-up with bar 5: its 9 now repeats the song key and the entry goes.
    m.SetKeyAtBar(1, 0, 9);
    EXPECT_EQ(Entries(m), (std::vector<std::pair<int32_t, uint8_t>>{{1, 9}}));
}

TEST(KeyMap, ShiftPullCopyTransposeScale)
{
    TTonartListe m;
    m.SetKeyAtBar(3, 768, 9);
    m.SetKeyAtBar(5, 1536, 3);
    // The changes move by one bar, from ticks 768 and 1536 to 1152 and 1920.
    m.ShiftEntriesFrom(0, 384, 1);
    EXPECT_EQ(m[0]->Tick, 0) << "the song key never moves";
    EXPECT_EQ(m[0]->BarNr, 1);
    EXPECT_EQ(m[1]->BarNr, 4);
    EXPECT_EQ(m[2]->Tick, 1920);
    // The limit itself is excluded: the entry at 1152 stays, and the later one goes from 1920 back
    // to 1536.
    m.PullEntriesAfter(1152, 384, 1);
    EXPECT_EQ(m[1]->Tick, 1152);
    EXPECT_EQ(m[2]->Tick, 1536);
    EXPECT_EQ(m[2]->BarNr, 5);

    // Just the tick is compared. The probe's bar 0 and key 0 differ from those of the entry found.
    TTonartObj probe(0, 1536, 0);
    EXPECT_EQ(m.IndexOfEntryAtTick(probe), 2);
    probe.Tick = 7;
    EXPECT_EQ(m.IndexOfEntryAtTick(probe), -1);

    TTonartListe dest;
    // The end tick is exclusive, so the entry at 1536 is not copied and dest holds its own song
    // key plus one. The copied tick is counted from the start of the range, 1152 - 1152 = 0, while
    // the bar number stays 4.
    m.CopyRangeTo(1152, 1536, dest);
    ASSERT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest[1]->Tick, 0);
    EXPECT_EQ(dest[1]->BarNr, 4);

    // The changes at 1152 and 1536 lie in the range and go from 9 to 11 and from 3 to 5. The song
    // key at tick 0 is outside it.
    m.TransposeKeysInRange(2, 1000, 2000);
    EXPECT_EQ(m[0]->Tonart, 0);
    EXPECT_EQ(m[1]->Tonart, 11);
    EXPECT_EQ(m[2]->Tonart, 5);

    m.ScaleTicks(0.5);
    EXPECT_EQ(m[1]->Tick, 576);
    EXPECT_EQ(m[2]->Tick, 768);

    // A scale that overflows at the last entry changes no tick at all.
    EXPECT_THROW(m.ScaleTicks(3e6), ERangeError);
    EXPECT_EQ(m[1]->Tick, 576);
    EXPECT_EQ(m[2]->Tick, 768);
}

TEST(KeyMap, StreamRecords)
{
    TTonartListe m;
    m.SetKeyAtBar(2, 384, 1);
    m.SetKeyAtBar(3, 768, 2);
    m.SetKeyAtBar(4, 1152, 14);

    {
        TWriter w(5);
        m.WriteToStream(w);
        const TBytes expected = {4, 0, 4, 0, 8, 0,
                                 0x07, 0x01, 1, 0, 0, 0, 0,  0, 0, 0, 0,
                                 0x07, 0x01, 2, 0, 0, 0, 1,  0x80, 1, 0, 0,
                                 0x07, 0x01, 3, 0, 0, 0, 2,  0, 3, 0, 0,
                                 0x07, 0x01, 4, 0, 0, 0, 14, 0x80, 4, 0, 0};
        EXPECT_EQ(w.Data(), expected);
        ASSERT_EQ(w.Format().Slot(csKeyEntry), 1);
        TReader r(w.Data(), w.Format());
        auto back = TTonartListe::CreateFromReader(r);
        EXPECT_EQ(Entries(*back), Entries(m));
        EXPECT_EQ((*back)[3]->Tick, 1152);
        EXPECT_TRUE(r.AtEnd());
    }
    {
        TWriter w(2);
        m.WriteToStream(w);
        // Version 2: 2-byte bar numbers and the older key numbering.
        const TBytes entry2 = {0x07, 0x01, 3, 0, 1, 0, 3, 0, 0};
        // After 6 bytes of header an entry takes 9 bytes here, so this slice is the third entry.
        EXPECT_EQ(TBytes(w.Data().begin() + 6 + 18, w.Data().begin() + 6 + 27), entry2);
        EXPECT_EQ(w.Data()[6 + 9 + 4], 1) << "key 1 stays 1";
        ASSERT_EQ(w.Format().Slot(csKeyEntry), 0);
        TReader r(w.Data(), w.Format());
        auto back = TTonartListe::CreateFromReader(r);
        // The older numbering cannot tell 1 from 2, so writing version 2 loses the spelling and
        // the entries are not compared as a whole.
        EXPECT_EQ((*back)[1]->Tonart, 2) << "stored 1 reads as 2";
        EXPECT_EQ((*back)[2]->Tonart, 2);
        EXPECT_EQ((*back)[3]->Tonart, 13) << "B is stored as H, the same key";
    }
    {
        // Stored values outside the older numbering read as C major.
        TBytes old = {1, 0, 1, 0, 8, 0, 0x07, 0x01, 1, 0, 13, 0, 0, 0, 0};
        TReader r(old, OldKeyFormat(2));
        EXPECT_EQ(TTonartListe::CreateFromReader(r)->GetSongKey(), 0);
        // Byte 10 is the key of the single entry. 12 is still valid in the older numbering,
        // whereas the 13 before it was not.
        old[10] = 12;
        TReader r2(old, OldKeyFormat(2));
        EXPECT_EQ(TTonartListe::CreateFromReader(r2)->GetSongKey(), 13);
        TTonartListe flat;
        flat.SetSongKey(15);
        TWriter w(2);
        flat.WriteToStream(w);
        EXPECT_EQ(w.Data()[6 + 4], 12) << "C flat goes as its enharmonic H";
    }
}

TEST(KeyMap, DamagedStreams)
{
    // The data promises two entries but ends inside the second, which must throw and not return
    // half a map.
    const TBytes truncated = {2, 0, 2, 0, 8, 0, 0x07, 0x01, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0x07, 0x01};
    TReader r(truncated);
    EXPECT_THROW(TTonartListe::CreateFromReader(r), EReadError);

    // A stored map may have no entries, not even a song key. Queries then answer 0, and SetSongKey
    // must still work.
    const TBytes empty = {0, 0, 0, 0, 8, 0};
    TReader r2(empty);
    auto m = TTonartListe::CreateFromReader(r2);
    EXPECT_EQ(m->Count(), 0);
    EXPECT_EQ(m->GetSongKey(), 0);
    EXPECT_EQ(m->KeyAtBar(3), 0);
    m->SetSongKey(5);
    EXPECT_EQ(m->KeyAtBar(3), 5);
}

TEST(KeyMap, TextForm)
{
    const std::vector<std::string> lines = {
        "<TuneList>",
        " <TonartObj>", "  BarNr=1", "  Tonart=3", "  Tick=0", " </TonartObj>",
        " <TonartObj>", "  BarNr=4", "  Tonart=9", "  Tick=1152", " </TonartObj>",
        " <TonartObj>", "  BarNr=6", "  Tick=1920", " </TonartObj>", // key kept from before: dropped
        " <TonartObj>", "  BarNr=8", "  Tonart=3", "  Tick=2688", " </TonartObj>",
        "</TuneList>",
        "after",
    };
    TTonartListe m;
    int index = 0;
    m.ReadText(lines, index, "</TuneList>");
    EXPECT_EQ(index, 20);
    EXPECT_EQ(Entries(m), (std::vector<std::pair<int32_t, uint8_t>>{{1, 3}, {4, 9}, {8, 3}}));
    EXPECT_EQ(m[2]->Tick, 2688);

    // A section cut short ends at the last line.
    const std::vector<std::string> cut = {"<TuneList>", " <TonartObj>", "  BarNr=2", "  Tonart=5"};
    TTonartListe m2;
    index = 0;
    m2.ReadText(cut, index, "</TuneList>");
    // The index stays on a valid line, and the entry without its closing tag is still taken over.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(m2.KeyAtBar(2), 5);
}

} // namespace t_tonart_liste_test
