/*
 * Generates repeatable test material from one seeded generator: the constructor lays parts on the
 * tracks through Builder and has FillPart fill each, while FillClip fills a clip with the same
 * helpers. Every random choice draws from FRng, so the order of the draws decides the content.
 * Adding, removing or moving a draw changes what a given seed yields from there on.
 */
#include "RandomPasteSong.h"

#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"

#include <string>

namespace {

constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t NoteOff = 0x80;
constexpr uint8_t KeyPressure = 0xA0;
constexpr uint8_t Keys[] = {60, 61, 62, 64};
// A sixteenth note at the builder's 96 ticks per quarter.
constexpr int32_t Grid = 24;
const char *const Words[] = {"la", "lo", "", "Hey", "x@1"};
constexpr uint8_t SymbolCodes[] = {50, 110, 111};

} // namespace

TRandomPasteSong::TRandomPasteSong(uint32_t seed) : FRng(seed)
{
    for (int track = FirstTrack; track <= LastTrack; ++track) {
        // A skipped track is never set up, so some songs have gaps between their used tracks.
        if (Chance(15))
            continue;
        Builder.Track(track);
        int32_t bar = 1 + Below(3);
        while (bar <= Bars) {
            // Cuts the part at the song's end: from bar 11 of 12 at most 2 bars are left, even
            // when 3 are drawn.
            const int32_t count = std::min(Bars - bar + 1, int32_t(1 + Below(3)));
            Builder.Part(bar, count);
            // Parts are laid from left to right, so the one just made is the last in the list.
            FillPart(*Song().Track(track)->PartList->Items(Song().Track(track)->PartList->Count() - 1));
            // A gap of 0 to 3 bars; with 0 the next part starts right where this one ends.
            bar += count + Below(4);
            if (Chance(40))
                break;
        }
    }
    Song().KaraokeList->AddText(0, 1, false, "Hel");
    Song().KaraokeList->AddText(BarTicks, 1, false, "lo");
    Song().ChordList->AddText(0, 1, false, "C");
}

// Returns a tick in [0, below), on the grid except in about one draw of ten.
int32_t TRandomPasteSong::GridTick(int32_t below)
{
    // Also keeps zero away from Below, which divides by its argument.
    if (below <= 0)
        return 0;
    if (Chance(10))
        return Below(below);
    // For below = 100 there are 100 / 24 = 4 steps, giving 0, 24, 48 or 72. A range shorter than
    // one grid step still counts as one step and gives 0.
    return std::min(below - 1, int32_t(Below(std::max(below / Grid, int32_t(1)))) * Grid);
}

void TRandomPasteSong::AddNotes(TNoteCounterColl &notes, int32_t length, bool overlapping)
{
    static constexpr int32_t Lengths[] = {1, 24, 48, 96, 130, 200};
    auto noteLength = [&] { return Lengths[Below(int(std::size(Lengths)))]; };
    auto add = [&](int32_t on, int32_t off, uint8_t key) {
        notes.InsertEvent(on, NoteOn, key, uint8_t(1 + Below(127)));
        notes.InsertEvent(off, NoteOff, key, uint8_t(Below(3) * 32));
    };
    if (overlapping) {
        // Notes of one key laid anywhere: over, inside or against each other.
        const int count = Below(9);
        for (int i = 0; i < count; ++i) {
            const int32_t on = GridTick(length);
            const uint8_t key = Keys[Below(int(std::size(Keys)))];
            // A note as long as the whole range ends at or past its end, so overlapping notes are
            // not bounded by length as those below are.
            const int32_t noteEnd = on + (Chance(15) ? length : noteLength());
            add(on, noteEnd, key);
        }
        return;
    }
    // One key after the other: each note starts at or after the end of the
    // one before, often right at it.
    for (uint8_t key : Keys) {
        // Starting in the first half leaves room for several notes of the key.
        int32_t t = GridTick(length / 2);
        while (Chance(70)) {
            const int32_t end = t + noteLength();
            // A note that would reach the end is dropped, not shortened, and ends this key's run;
            // note-offs thus stay below length.
            if (end >= length)
                break;
            add(t, end, key);
            // Four in ten notes start on the very tick where the one before ends; the others leave
            // a gap of 24 to 96 ticks.
            t = Chance(40) ? end : end + Grid * (1 + Below(4));
        }
    }
}

void TRandomPasteSong::AddOtherEvents(TCtrlCounterColl &ctrls, TSysexCounterColl &sysex, TStrCounterColl &lyrics,
                                      TGraficCollection &symbols, int32_t length)
{
    static constexpr uint8_t Controllers[] = {7, 10, 64};
    for (int i = Below(5); i > 0; --i) {
        const int32_t tick = GridTick(length);
        // Program change and pitch bend take one case each; the two remaining values both give a
        // controller, so about half of the events are controllers.
        switch (Below(4)) {
        case 0: ctrls.InsertEvent(tick, 0xC0, uint8_t(Below(8)), 0); break;
        case 1: ctrls.InsertEvent(tick, 0xE0, 0, uint8_t(Below(128))); break;
        default: {
            const auto value = uint8_t(Below(128));
            const uint8_t controller = Controllers[Below(int(std::size(Controllers)))];
            ctrls.InsertEvent(tick, 0xB0, controller, value);
        }
        }
    }
    for (int i = Below(3); i > 0; --i) {
        const uint8_t bytes[] = {0xF0, uint8_t(0x40 + Below(3)), 0x10, 0xF7};
        // Drawn before the call because C++ does not fix the order in which arguments are
        // evaluated; two draws in one argument list could make a seed differ between compilers.
        const bool flag = Chance(50);
        sysex.InsertAt(GridTick(length), TSysexMsg(bytes, sizeof bytes), flag);
    }
    for (int i = Below(4); i > 0; --i) {
        const char *const word = Words[Below(int(std::size(Words)))];
        const int32_t line = 1 + Below(2);
        lyrics.AddText(GridTick(length), line, false, word);
    }
    for (int i = Below(3); i > 0; --i) {
        const uint8_t code = SymbolCodes[Below(int(std::size(SymbolCodes)))];
        symbols.InsertSorted(GridTick(length), 0, 0, code, 0, 0, 0);
    }
}

void TRandomPasteSong::FillPart(TPart &part)
{
    // PartEnd is the part's last tick, so a one-bar part at 384..767 has length 384.
    const int32_t length = part.PartEnd - part.PartStart + 1;
    AddNotes(*part.Notes, length, false);
    AddOtherEvents(*part.Ctrls, *part.Sysex, *part.Lyrics, *part.Grafics, length);
    if (Chance(30))
        part.Strings->AddText(GridTick(length), 1, false, "str");
    // Key pressure of a note key: the note searches meet it too.
    if (Chance(15)) {
        const uint8_t key = Keys[Below(int(std::size(Keys)))];
        part.Notes->InsertEvent(GridTick(length), KeyPressure, key, 20);
    }
}

void TRandomPasteSong::FillClip(TPartClip &clip, int32_t length)
{
    // Clearing comes before the fields and events are set, so one clip object can be filled
    // repeatedly.
    clip.Clear();
    clip.Length = length;
    // The same resolution as the builder's song, so clip ticks and song ticks have equal size.
    clip.Resolution = 96;
    clip.TrackName = "Clip";
    clip.TrackType = 2;
    clip.MidiChannel = 3;
    clip.HdrVolume = 90;
    // One clip in five gets notes that only touch, as the parts do.
    AddNotes(*clip.Notes, length, Chance(80));
    AddOtherEvents(*clip.Ctrls, *clip.Sysex, *clip.Lyrics, *clip.Grafics, length);
}
