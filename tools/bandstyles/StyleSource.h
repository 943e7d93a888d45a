#pragma once
// The text a shipped band style is written in, one file a style:
//
//   name Swing               the style's name
//   meter 4                  its meter code (before the patterns)
//   beat 2                   its beat style
//   tempo 132                its tempo
//   sound bass Bass/Acoustic Bass     General MIDI "family/instrument" of
//   sound drums -                     an instrument; "-" switches it off
//   volume lead 90           an instrument's volume (100 unless given)
//   transpose lead 12        its transposition (the band's default unless
//                            given: -4 for the bass, else 0)
//   grid 12                  cells per bar of the rows that follow
//   accent drums >_-_+_-_    the accent shape an instrument plays every
//                            pattern with, a cell a grid cell: > strong
//                            (+12), + leaning (+6), . as written, - light
//                            (-6), _ lighter (-12); it comes after a grid
//                            and before the patterns
//   accent chords even +_..  the shape of the even bars: their patterns
//                            ("even", else the main ones played again)
//                            take it, so that a bar answers the one before
//
//   drums main               a pattern: instrument, role, optionally
//     36 X.....x.....        "half" and a priority (10 unless given);
//     42 x.ox.ox.ox.o        then one row per key
//
// Instruments: drums, bass, chords, lead, pad.  Roles: intro (the intro's
// bars), lead-in (its last bar), main (every bar), even (bars 2, 4, 6 ...),
// phrase (bars 4, 8, 12 ...), repeat (the repeat variation), fill (the
// last bar of a part), repeat-fill, before-ending (the bar before the end)
// and ending (the last bar).  Several patterns of one role are candidates the generator picks
// from by priority.  A "half" pattern plays where a chord lasts half a bar:
// its rows are half a bar long and play in each half.
//
// Cells: X accent, x hit, o soft, g ghost, ~ a hit tied to a held note of
// its key that ends there, - held, . rest; "|" between cells marks the
// beats for the eye and counts for nothing.  Keys of tonal instruments are
// written on C and may carry flags: v the note stands for a voicing of the
// chord, n it follows the next chord, u it moves with the root but is not
// mapped (with n a chromatic step to the next chord's bass; without, a
// tone pinned against the chord sounding, as the minor seventh of a blues
// line over a plain triad).

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The instruments of a source, in the order of the style's instruments.
enum TSourceInstrument : int {
    siDrums = 0,
    siBass = 1,
    siChords = 2,
    siLead = 3,
    siPad = 4,
    SourceInstrumentCount = 5,
};

// A source the tool cannot ship: what() is "file:line: why".
class EStyleSourceError : public std::runtime_error {
public:
    EStyleSourceError(const std::string &path, int line, const std::string &why);
};

struct TSourceNote {
    int32_t Tick = 0; // pattern ticks, 96 a quarter
    int32_t End = 0;
    uint8_t Key = 0;
    uint8_t Velocity = 0;
    uint16_t Flags = 0;
};

struct TSourcePattern {
    int Instrument = siDrums;
    std::string Role;
    bool Half = false;
    uint8_t Priority = 10;
    int Line = 0;
    std::vector<TSourceNote> Notes;
};

// A velocity change over a span of pattern ticks.
struct TSourceAccent {
    int32_t From = 0;
    int32_t To = 0;
    int Change = 0;
};

struct TSourceSound {
    std::string Family; // empty: the instrument is off
    std::string Name;
    int Volume = 100;
    std::optional<int> Transpose; // else the instrument's own
    int Line = 0;                 // of its "sound" line; 0 when there is none
    std::vector<TSourceAccent> Accents;
    std::vector<TSourceAccent> EvenAccents; // of the even bars; empty: as the others
};

struct TStyleSource {
    std::string Path;
    std::string Name;
    uint8_t MeterCode = 0;
    uint8_t BeatStyle = 1;
    int32_t Tempo = 0;
    std::array<TSourceSound, SourceInstrumentCount> Sounds;
    std::vector<TSourcePattern> Patterns;

    // The patterns of an instrument in a role.
    std::vector<const TSourcePattern *> Find(int instrument, const std::string &role) const;
};

// Cell velocities.
constexpr uint8_t AccentVelocity = 116;
constexpr uint8_t HitVelocity = 96;
constexpr uint8_t SoftVelocity = 76;
constexpr uint8_t GhostVelocity = 48;
// The change a strong accent makes; a leaning one makes half of it.
constexpr int StrongAccent = 12;

// The roles a pattern may take.
const std::vector<std::string> &SourceRoles();

// Reads and checks a source; EStyleSourceError for anything it cannot
// read or that no band could play.
TStyleSource ReadStyleSource(const std::string &path);
// The same from text, with path naming it in messages.
TStyleSource ParseStyleSource(const std::string &text, const std::string &path);
