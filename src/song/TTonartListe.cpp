/*
 * Keeps the song's key signatures as a list of entries ordered by bar, and holds the arithmetic
 * that turns key indexes into accidentals, pitches and transposed keys. Lookups scan backwards for
 * the last entry that has begun, so they depend on that order. SetKeyAtBar maintains it and also
 * drops entries that would repeat their neighbour's key, and the text reader puts its blocks
 * through it. The binary reader and CopyRangeTo append instead, so their input order stands. Entry
 * 0 is the song key, which the shifting methods leave in place.
 */
#include "song/TTonartListe.h"

#include "base/CheckedMath.h"
#include "base/FileFields.h"
#include "song/MapTextKeys.h"
#include "song/NotationTables.h"
#include "song/TCounter.h"

#include <cmath>

namespace {

// Indexed by key. Keys 13 and 14 both have five sharps, so the way back through KeyFromAccidentals
// can give only one of them, 13.
const int8_t Accidentals[16] = {0, 7, -5, 2, -3, 4, -1, 6, -6, 1, -4, 3, -2, 5, 5, -7};
// Semitones above C for each key index. Enharmonic keys share a pitch: 1 and 2 are both 1, and 13,
// 14 and 15 are all 11.
const int PitchClass[16] = {0, 1, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 11, 11};

// The remainder of a negative number is negative in C++, so 12 is added before the second
// remainder: -3 gives 9.
int Mod12(int64_t v)
{
    return int(((v % 12) + 12) % 12);
}

} // namespace

int8_t KeyAccidentals(uint8_t key)
{
    return (key >= 1 && key <= 15) ? Accidentals[key] : 0;
}

// The byte is taken back to a signed count first, so 0xFD is -3 and gives key 4. An unlisted count
// gives the same 0 as no accidentals.
uint8_t KeyFromAccidentals(uint8_t n)
{
    switch (int8_t(n)) {
    case 7: return 1;
    case 6: return 7;
    case 5: return 13;
    case 4: return 5;
    case 3: return 11;
    case 2: return 3;
    case 1: return 9;
    case -1: return 6;
    case -2: return 12;
    case -3: return 4;
    case -4: return 10;
    case -5: return 2;
    case -6: return 8;
    case -7: return 15;
    default: return 0;
    }
}

bool KeyUsesSharps(uint8_t key)
{
    switch (key) {
    case 2: case 4: case 6: case 8: case 10: case 12: case 15:
        return false;
    default:
        return true;
    }
}

uint8_t TransposeKeyIndex(uint8_t key, int semitones, bool alternativeNames)
{
    // A shift of 0 keeps the spelling. A full octave does not: key 15 moved by 12 semitones comes
    // back as 13, or as 14 with alternative names.
    if (semitones == 0)
        return key;
    // Keys beyond the table have no pitch of their own; they count as C.
    const int own = key <= 15 ? PitchClass[key] : 0;
    // For key 9 moved up 7 semitones, 7 + 7 = 14 leaves pitch 2, which is key 3. The 64-bit sum
    // keeps a large shift from overflowing.
    const int p = Mod12(int64_t(Mod12(int64_t(semitones) + 24)) + own);
    switch (p) {
    case 0: return 0;
    case 1: return alternativeNames ? 1 : 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return alternativeNames ? 8 : 7;
    case 7: return 9;
    case 8: return 10;
    case 9: return 11;
    case 10: return 12;
    default: return alternativeNames ? 14 : 13;
    }
}

// --- TTonartObj ------------------------------------------------------------

std::unique_ptr<TTonartObj> TTonartObj::CreateFromReader(TReader &reader)
{
    auto entry = std::make_unique<TTonartObj>();
    reader.ReadWord(); // object tag; the caller chose this reader
    entry->BarNr = ReadIntField(reader);
    const uint8_t stored = reader.ReadByte();
    entry->Tick = reader.ReadInt32();
    // The conversion has to wait until the tick is read only in the sense of stream order: bar,
    // key byte, then tick.
    entry->Tonart = reader.Format().Slot(csKeyEntry) == 0 ? ConvertOldKeyIndex(stored) : stored;
    return entry;
}

void TTonartObj::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(KeyEntryTag);
    WriteIntField(writer, BarNr);
    // Only the written byte is renumbered and the entry keeps its key. Key 1 stays 1 and key 2
    // becomes 1 as well, so these two spellings merge in the older numbering.
    uint8_t key = Tonart;
    if (writer.Format().Version == 2) {
        // The older numbering knows B natural only as H (old 12) and has no
        // C flat; key - 1 would store 13 and 14, which read back as C major.
        if (key == 14 || key == 15)
            key = 12;
        else if (key >= 2)
            key = uint8_t(key - 1);
    }
    writer.WriteByte(key);
    writer.WriteInt32(Tick);
}

void TTonartObj::ReadText(const std::vector<std::string> &lines, int &lineIndex)
{
    while (lineIndex + 1 < int(lines.size())) {
        // The index is advanced before each line is looked at, so it ends on the closing line and
        // the caller's own advance goes past it.
        ++lineIndex;
        const std::string &line = lines[std::size_t(lineIndex)];
        if (maptext::Has(line, "</TonartObj>"))
            break;
        if (maptext::Has(line, " BarNr="))
            BarNr = maptext::KeyInt(line, " BarNr=");
        if (maptext::Has(line, " Tonart="))
            Tonart = uint8_t(maptext::KeyInt(line, " Tonart="));
        if (maptext::Has(line, " Tick="))
            Tick = maptext::KeyInt(line, " Tick=");
    }
}

// --- TTonartListe ----------------------------------------------------------

TTonartListe::TTonartListe()
{
    AddNew<TTonartObj>(1, 0, uint8_t(0));
}

uint8_t TTonartListe::GetSongKey() const
{
    return Empty() ? 0 : First()->Tonart;
}

void TTonartListe::SetSongKey(uint8_t key)
{
    if (Empty())
        AddNew<TTonartObj>(1, 0, key);
    else
        First()->Tonart = key;
}

void TTonartListe::SetSongKey(uint8_t key, int32_t tick)
{
    SetSongKey(key);
    // SetSongKey has just made sure of an entry, so First() exists here even if the map was empty.
    First()->Tick = tick;
}

uint8_t TTonartListe::KeyAtBar(int32_t bar) const
{
    if (Empty())
        return 0;
    // The last entry starting at or before the bar decides. With entries at bars 1 and 9, bar 8
    // gets the first key and bar 9 the second. A bar before entry 0 falls back to entry 0.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->BarNr <= bar)
            return Items(i)->Tonart;
    return First()->Tonart;
}

TTonartObj *TTonartListe::KeyChangeAtOrBeforeBar(int32_t bar) const
{
    // Stops at index 1, so null means that no change has happened yet and the song key holds.
    for (int i = Count() - 1; i >= 1; --i)
        if (Items(i)->BarNr <= bar)
            return Items(i);
    return nullptr;
}

void TTonartListe::SetKeyAtBar(int32_t bar, int32_t tick, uint8_t key)
{
    int i = -1;
    for (int j = 0; j < Count(); ++j)
        if (Items(j)->BarNr == bar) {
            i = j;
            break;
        }
    if (i >= 0) {
        // An entry already at this bar takes the new key but keeps its tick; the tick argument
        // counts only for a new entry.
        Items(i)->Tonart = key;
    } else {
        i = Count();
        for (int j = 0; j < Count(); ++j)
            if (Items(j)->BarNr > bar) {
                i = j;
                break;
            }
        Insert(i, std::make_unique<TTonartObj>(bar, tick, key));
    }
    // The following entry goes first so that index i stays valid for the second test. With keys 0,
    // 9, 0 at bars 1, 5, 9, setting bar 5 to 0 removes bar 9 and then bar 5, leaving one entry.
    if (i + 1 < Count() && Items(i + 1)->Tonart == key)
        DeleteAndFree(i + 1);
    if (i >= 1 && Items(i - 1)->Tonart == key)
        DeleteAndFree(i);
}

void TTonartListe::ShiftEntriesFrom(int32_t fromTick, int32_t tickDelta, int32_t barDelta)
{
    for (int i = 1; i < Count(); ++i) {
        TTonartObj *e = Items(i);
        // An entry exactly at fromTick moves here, whereas PullEntriesAfter leaves such an entry
        // where it is.
        if (e->Tick >= fromTick) {
            e->Tick = CheckedAdd(e->Tick, tickDelta);
            e->BarNr = CheckedAdd(e->BarNr, barDelta);
        }
    }
}

void TTonartListe::PullEntriesAfter(int32_t fromTick, int32_t tickDelta, int32_t barDelta)
{
    for (int i = 1; i < Count(); ++i) {
        TTonartObj *e = Items(i);
        if (e->Tick > fromTick) {
            e->Tick = CheckedSub(e->Tick, tickDelta);
            e->BarNr = CheckedSub(e->BarNr, barDelta);
        }
    }
}

int TTonartListe::IndexOfEntryAtTick(const TTonartObj &entry) const
{
    // Matches by tick, not by object, so an entry of another list can be looked up; the first
    // match wins.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick == entry.Tick)
            return i;
    return -1;
}

void TTonartListe::CopyRangeTo(int32_t fromTick, int32_t toTick, TTonartListe &destination) const
{
    // The range excludes toTick. Ticks are made relative to fromTick, but bar numbers are copied
    // unchanged, and the entries land after whatever the destination already holds.
    for (const auto &e : *this)
        if (e->Tick >= fromTick && e->Tick < toTick)
            destination.AddNew<TTonartObj>(e->BarNr, CheckedSub(e->Tick, fromTick), e->Tonart);
}

void TTonartListe::TransposeKeysInRange(int semitones, int32_t fromTick, int32_t toTick)
{
    for (const auto &e : *this)
        if (e->Tick >= fromTick && e->Tick < toTick)
            e->Tonart = TransposeKeyIndex(e->Tonart, semitones, false);
}

void TTonartListe::ScaleTicks(double factor)
{
    ScaleCounterTicks(*this, factor);
}

std::unique_ptr<TTonartListe> TTonartListe::CreateFromReader(TReader &reader)
{
    // The default constructor would put its own song key in front of the stored entries.
    auto list = std::make_unique<TTonartListe>(TEmpty{});
    list->TQorList<TTonartObj>::CreateFromReader(reader);
    const int count = list->StreamCount;
    for (int i = 0; i < count; ++i)
        list->Add(TTonartObj::CreateFromReader(reader));
    return list;
}

void TTonartListe::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &e : *this)
        e->WriteToStream(writer);
}

void TTonartListe::ReadText(const std::vector<std::string> &lines, int &lineIndex,
                            const std::string &endMarker)
{
    // Declared outside the loop, so a key missing from one block keeps the value of the block
    // before.
    TTonartObj scratch(1, 0, 0);
    while (lineIndex + 1 < int(lines.size())) {
        ++lineIndex;
        const std::string &line = lines[std::size_t(lineIndex)];
        if (maptext::Has(line, endMarker))
            break;
        if (maptext::Has(line, "<TonartObj>")) {
            scratch.ReadText(lines, lineIndex);
            // Blocks may come in any order, since each is sorted in by bar. One for bar 1 replaces
            // the song key instead of adding a second entry.
            SetKeyAtBar(scratch.BarNr, scratch.Tick, scratch.Tonart);
        }
    }
}
