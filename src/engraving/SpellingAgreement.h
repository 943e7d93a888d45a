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

class TSpellingAgreement {
public:
    // A new bar (song ticks): what its staves strike is added next.
    void BeginBar(int32_t start, int32_t end);
    // The notes of a part that sound in the bar, the part starting at the
    // song tick given.
    void AddPartNotes(const TMidiCounterColl &notes, int32_t partStart);
    // The pitch classes sounding at the song tick, bit n for pitch class n.
    uint16_t SoundingAt(int32_t tick) const;
    // How a staff wrote the key at the moment (the drawn tick), ByKey when
    // none did yet; a spelling once agreed stays for the bar.
    TBlackKeySpelling Agreed(int32_t tick, int key) const;
    void Agree(int32_t tick, int key, TBlackKeySpelling spelling);
    // How a note was written where it was struck (its note-on and key): the
    // pieces it is tied on to keep that name in the bars and lines after.
    // Kept for the engine's life; a struck note laid out again writes anew.
    void Struck(const TMidiMsg *note, int key, TBlackKeySpelling spelling);
    TBlackKeySpelling StruckAs(const TMidiMsg *note, int key) const;

private:
    struct TSounding {
        int32_t Start, End;
        int Key;
    };
    std::vector<TSounding> FNotes;
    std::map<std::pair<int32_t, int>, TBlackKeySpelling> FAgreed;
    struct TStruck {
        int Key;
        TBlackKeySpelling Spelling;
    };
    std::unordered_map<const TMidiMsg *, TStruck> FStruck;
    int32_t FStart = 0, FEnd = 0;
};

// The spelling of a black key by the keys sounding with it: the black keys
// all sharp or all flat, whichever stands more pairs a third, fourth,
// fifth, sixth or minor seventh apart; ByKey when they do not decide.
TBlackKeySpelling HarmonySpelling(int key, uint16_t sounding);
