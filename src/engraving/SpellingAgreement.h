#pragma once
// The staves of a system write a black key struck at one moment alike (no
// G sharp over an A flat), and name it by the notes that sound with it where
// its own line does not: D flat under F and A flat, G sharp with E and B,
// B flat in a C seventh chord.

#include "engraving/ChordSpelling.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class TMidiCounterColl;
class TMidiMsg;

// The spelling of a black key by the keys sounding with it: of the ways to
// write their black keys, the one that stands most pairs a third, fourth,
// fifth, sixth or minor seventh apart, each black key the bar's key
// signature holds (F sharp in D major) counting as one pair more when it is
// written so; ByKey when both names of the key do equally well.  Strong
// when the key, so written, stands such an interval but the seventh from
// two or more of the others: it is a member of the chord they make (the A sharp of an F
// sharp major chord), not a note passing by.
struct THarmonySpelling {
    TBlackKeySpelling Spelling = TBlackKeySpelling::ByKey;
    bool Strong = false;
};
THarmonySpelling HarmonyOf(int key, uint16_t sounding, uint8_t barKey);
// HarmonyOf without a key signature.
TBlackKeySpelling HarmonySpelling(int key, uint16_t sounding);

class TSpellingAgreement {
public:
    // A new bar (song ticks): what its staves strike is added next.
    void BeginBar(int32_t start, int32_t end);
    // The notes of a part that sound in the bar, the part starting at the
    // song tick given.
    void AddPartNotes(const TMidiCounterColl &notes, int32_t partStart);
    // The pitch classes sounding at the song tick, bit n for pitch class n.
    uint16_t SoundingAt(int32_t tick) const;
    // Whether a chord tone of the key's pitch class, in any octave and part,
    // sounds at the song tick: a note struck together with another of its
    // part's notes, other than the key's own note struck at that tick.
    bool ChordToneSounds(int key, int32_t tick) const;
    // How a staff wrote the key's pitch, in any octave, at the moment (the
    // drawn tick), ByKey when none did yet; a spelling once agreed stays for
    // the bar.
    TBlackKeySpelling Agreed(int32_t tick, int key) const;
    void Agree(int32_t tick, int key, TBlackKeySpelling spelling);
    // How the staff (any token that stands for it) wrote the key's pitch
    // earlier in the bar, ByKey when it did not: a line that passes the same
    // black key twice, or strikes one chord again, names it once.
    TBlackKeySpelling InBar(const void *staff, int key) const;
    void NameInBar(const void *staff, int key, TBlackKeySpelling spelling);
    // What the keys sounding at the song tick make of the key in the bar's
    // key index (see HarmonyOf).
    THarmonySpelling Harmony(int key, int32_t tick, uint8_t barKey);
    // How a note was written where it was struck (its note-on and key): the
    // pieces it is tied on to keep that name in the bars and lines after.
    // Kept for the engine's life; a struck note laid out again writes anew.
    void Struck(const TMidiMsg *note, int key, TBlackKeySpelling spelling);
    TBlackKeySpelling StruckAs(const TMidiMsg *note, int key) const;

private:
    struct TSounding {
        int32_t Start, End;
        int Key;
        bool ChordTone = false; // struck together with another of its part's notes
    };
    std::vector<TSounding> FNotes;
    std::map<std::pair<int32_t, int>, TBlackKeySpelling> FAgreed;
    std::map<std::pair<const void *, int>, TBlackKeySpelling> FInBar;
    struct TStruck {
        int Key;
        TBlackKeySpelling Spelling;
    };
    std::unordered_map<const TMidiMsg *, TStruck> FStruck;
    int32_t FStart = 0, FEnd = 0;
};

