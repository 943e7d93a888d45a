#pragma once
// Builds small songs for the engraving tests and benchmarks: tracks with
// parts, notes with attributes, lyrics, chords, verses, score symbols,
// meters and keys, then the song's default score layout.

#include "scorelayout/TScoreData.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"

#include <cstdint>
#include <memory>
#include <string>

class TConfigFile;

class TSongBuilder {
public:
    // Sets the program-wide resolution; a song of the given number of bars
    // in 4/4 and C.
    explicit TSongBuilder(uint16_t ppq = 96, int32_t bars = 8);
    ~TSongBuilder();

    TTapeSong &Song() { return *FSong; }
    std::unique_ptr<TTapeSong> TakeSong() { return std::move(FSong); }
    int32_t BarTick(int32_t bar) const; // first tick of a 1-based bar
    int32_t Quarter() const { return FPpq; }

    TSongBuilder &Meter(int32_t bar, uint8_t numerator, uint8_t denominator);
    TSongBuilder &Key(int32_t bar, uint8_t key);

    // Makes the track the current one; its first call sets the track up.
    TSongBuilder &Track(int trackNr, const std::string &name = {});
    // The staff kind the current track's score staff takes (2: bass clef).
    // A grand staff (1) splits the track's notes at its split key: those
    // below go to the lower staff, now and for later notes.
    TSongBuilder &StaffType(uint8_t keyType);
    // A part over song bars [firstBar, firstBar + barCount) of the current
    // track; the whole song when no part is made before the first note.
    TSongBuilder &Part(int32_t firstBar, int32_t barCount);
    // A note at a song tick (inside the current part), length in ticks.
    TSongBuilder &Note(int32_t tick, int32_t length, uint8_t key, uint8_t velocity = 100);
    TSongBuilder &Chord3(int32_t tick, int32_t length, uint8_t root);
    // Attributes of the last note, for layout part 0.
    TSongBuilder &Voice(int32_t voice);
    TSongBuilder &Enharmonic();
    // A slur from the last note to the note of endKey tickDistance later.
    TSongBuilder &Slur(int32_t tickDistance, uint8_t endKey);

    TSongBuilder &Lyric(int32_t tick, const std::string &text);
    TSongBuilder &ChordSymbol(int32_t tick, const std::string &text);
    TSongBuilder &Verse(int32_t tick, int32_t verse, const std::string &text);
    // A symbol in the layout's global list (made by Layout) or the track's.
    // yPos in staff units from the staff's top line (80 is its bottom).
    TSongBuilder &GlobalSymbol(int32_t tick, uint8_t code, uint32_t data = 0, uint32_t lengthBits = 0,
                               int32_t yPos = 0);
    // A symbol of the current part, shown on its track's staff alone (a
    // dynamic, a wedge); lengthTicks for the symbols that run over time.
    TSongBuilder &PartSymbol(int32_t tick, uint8_t code, int32_t yPos, int32_t lengthTicks = 0);

    // The default layout of the song (kind 5) in step with the song: one
    // staff per track shown in the score, the bars its parts cover, the
    // song's tempo in the header; then the global symbols are added.
    std::unique_ptr<TScoreData> Layout(TConfigFile &store);

private:
    TPart &CurrentPart();

    uint16_t FSavedPpq = 0;
    int32_t FPpq = 96;
    int32_t FBars = 0;
    std::unique_ptr<TTapeSong> FSong;
    int FTrack = 0;
    TPart *FPart = nullptr;
    TMidiMsg *FLastNote = nullptr;
    struct TSymbol {
        int32_t Tick;
        uint8_t Code;
        uint32_t Data, LengthBits;
        int32_t YPos;
    };
    std::vector<TSymbol> FSymbols;
};
