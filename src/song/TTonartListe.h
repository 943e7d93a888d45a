#pragma once
// The song's key-signature map: which key holds from which bar on.  Entry 0
// is the song key; it always exists at bar 1, at tick 0 unless a MIDI file
// put it later in the first bar.  Beside the map stands the key arithmetic
// the rest of the program shares.

#include "base/QorStream.h"
#include "base/TQorList.h"

#include <cstdint>
#include <string>
#include <vector>

// Object tag of a key entry in song files.
constexpr uint16_t KeyEntryTag = 263;

// Accidentals of a key index: sharps positive, flats negative; 0 outside 1..15.
int8_t KeyAccidentals(uint8_t key);
// Key index of an accidental count -7..7 (arriving as a byte); else 0.
uint8_t KeyFromAccidentals(uint8_t n);
// False for the flat keys 2, 4, 6, 8, 10, 12 and 15.
bool KeyUsesSharps(uint8_t key);
// Transposes a key index by semitones (at least -24).  alternativeNames
// picks C sharp, G flat and B instead of D flat, F sharp and H.
uint8_t TransposeKeyIndex(uint8_t key, int semitones, bool alternativeNames);

class TTonartObj {
public:
    int32_t BarNr = 1;
    int32_t Tick = 0;
    uint8_t Tonart = 0;

    TTonartObj() = default;
    TTonartObj(int32_t barNr, int32_t tick, uint8_t key) : BarNr(barNr), Tick(tick), Tonart(key) {}
    static std::unique_ptr<TTonartObj> CreateCopy(const TTonartObj &entry)
    {
        return std::make_unique<TTonartObj>(entry);
    }

    // The stored key is converted from the older numbering when slot 20 of
    // the class-version vector of the file being read is 0.
    static std::unique_ptr<TTonartObj> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // Reads the lines after lineIndex up to one holding "</TonartObj>"; keys
    // missing from the block keep their present values.
    void ReadText(const std::vector<std::string> &lines, int &lineIndex);
};

class TTonartListe : public TQorList<TTonartObj> {
public:
    // The map with its song-key entry: bar 1, tick 0, key 0.
    TTonartListe();
    // An empty map, for the reader.
    struct TEmpty {};
    explicit TTonartListe(TEmpty) {}

    uint8_t GetSongKey() const;
    void SetSongKey(uint8_t key);
    // The song key with the tick a MIDI file gives it in the first bar,
    // where its export puts it again.
    void SetSongKey(uint8_t key, int32_t tick);
    uint8_t KeyAtBar(int32_t bar) const;
    TTonartObj *KeyChangeAtOrBeforeBar(int32_t bar) const;
    void SetKeyAtBar(int32_t bar, int32_t tick, uint8_t key);
    void ShiftEntriesFrom(int32_t fromTick, int32_t tickDelta, int32_t barDelta);
    void PullEntriesAfter(int32_t fromTick, int32_t tickDelta, int32_t barDelta);
    int IndexOfEntryAtTick(const TTonartObj &entry) const;
    void CopyRangeTo(int32_t fromTick, int32_t toTick, TTonartListe &destination) const;
    void TransposeKeysInRange(int semitones, int32_t fromTick, int32_t toTick);
    void ScaleTicks(double factor);

    // EReadError on a truncated stream.  Entries are appended as stored,
    // without merging; a stored map without entries reads as such, and its
    // song key then reads as 0.
    static std::unique_ptr<TTonartListe> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void ReadText(const std::vector<std::string> &lines, int &lineIndex, const std::string &endMarker);
};
