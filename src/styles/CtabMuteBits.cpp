/*
 * Translates between the packed mute bytes of a table and plain arrays with one bool per note or
 * chord type. Readers and writers find a bit through the same two place functions, so they cannot
 * disagree about the layout. Writers change one bit at a time, which spares the neighbouring bits.
 */
#include "styles/CtabMuteBits.h"

namespace {

constexpr int NoteMuteLow = 0;  // byte 11: G#..B in bits 0..3
constexpr int NoteMuteHigh = 1; // byte 12: C..G in bits 0..7
constexpr int NotesInHighByte = 8;
constexpr uint8_t LowNibble = 0x0F;
constexpr uint8_t AllBits = 0xFF;
constexpr int ChordMuteLast = 4; // byte 17
constexpr uint8_t AutostartBit = 0x04;
constexpr uint8_t ExtraTypeBits = 0x03; // types 32 and 33 in byte 13
constexpr int FirstMinorType = 8;
constexpr int LastMinorType = 18;

struct TBitPlace {
    int Byte;
    uint8_t Mask;
};

// The eight lower notes fill the second byte and the rest start again at bit 0 of the first: note
// 7 is mask 0x80 there, note 8 is mask 1 here.
TBitPlace NotePlace(int note)
{
    if (note < NotesInHighByte)
        return {NoteMuteHigh, uint8_t(1u << note)};
    return {NoteMuteLow, uint8_t(1u << (note - NotesInHighByte))};
}

// The bytes run backwards: type 0 is bit 0 of the last byte, type 33 is 4 - 33 / 8 = 0, bit 1.
// Type 34 would hit the autostart bit.
TBitPlace ChordPlace(int type) { return {ChordMuteLast - type / 8, uint8_t(1u << (type % 8))}; }

void SetBit(uint8_t &byte, uint8_t mask, bool on) { byte = on ? uint8_t(byte | mask) : uint8_t(byte & ~mask); }

} // namespace

TCtabNoteBits NoteMuteBits(const TCtab_Data &entry)
{
    TCtabNoteBits bits{};
    for (int n = 0; n < CtabNoteCount; ++n) {
        const TBitPlace p = NotePlace(n);
        bits[std::size_t(n)] = (entry.NoteMute[std::size_t(p.Byte)] & p.Mask) != 0;
    }
    return bits;
}

void SetNoteMuteBits(TCtab_Data &entry, const TCtabNoteBits &bits)
{
    for (int n = 0; n < CtabNoteCount; ++n) {
        const TBitPlace p = NotePlace(n);
        SetBit(entry.NoteMute[std::size_t(p.Byte)], p.Mask, bits[std::size_t(n)]);
    }
}

TCtabChordBits ChordMuteBits(const TCtab_Data &entry)
{
    TCtabChordBits bits{};
    for (int t = 0; t < CtabChordTypeCount; ++t) {
        const TBitPlace p = ChordPlace(t);
        bits[std::size_t(t)] = (entry.ChordMute[std::size_t(p.Byte)] & p.Mask) != 0;
    }
    return bits;
}

void SetChordMuteBits(TCtab_Data &entry, const TCtabChordBits &bits)
{
    for (int t = 0; t < CtabChordTypeCount; ++t) {
        const TBitPlace p = ChordPlace(t);
        SetBit(entry.ChordMute[std::size_t(p.Byte)], p.Mask, bits[std::size_t(t)]);
    }
}

bool CtabAutostart(const TCtab_Data &entry) { return (entry.ChordMute[0] & AutostartBit) != 0; }

void SetCtabAutostart(TCtab_Data &entry, bool on) { SetBit(entry.ChordMute[0], AutostartBit, on); }

bool AllNotesPlay(const TCtab_Data &entry)
{
    // Compares whole bytes, so the upper four bits of the first must be clear as well.
    return entry.NoteMute[NoteMuteLow] == LowNibble && entry.NoteMute[NoteMuteHigh] == AllBits;
}

bool AllChordsPlay(const TCtab_Data &entry)
{
    const uint8_t first = entry.ChordMute[0];
    // Autostart shares this byte but mutes nothing, so it may be on or off.
    if (first != ExtraTypeBits && first != (ExtraTypeBits | AutostartBit))
        return false;
    for (int i = 1; i <= ChordMuteLast; ++i)
        if (entry.ChordMute[std::size_t(i)] != AllBits)
            return false;
    return true;
}

TCtabChordBits ChordFamilyBits(bool major)
{
    TCtabChordBits bits{};
    for (int t = 0; t < CtabChordTypeCount; ++t) {
        const bool minor = t >= FirstMinorType && t <= LastMinorType;
        // With major true this is true outside types 8 to 18, with major false inside them: type 8
        // gives false, then true.
        bits[std::size_t(t)] = major != minor;
    }
    return bits;
}
