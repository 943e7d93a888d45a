#include "GeneratedSong.h"

#include <array>
#include <string>
#include <utility>

namespace {

constexpr uint8_t KeyG = 9, KeyF = 6, KeyC = 0;
constexpr int32_t KeyChangeG = 257, KeyChangeF = 513, KeyChangeC = 769;
// Dynamics p, mp, mf, f in turn, and crescendo wedges over a half note,
// on the bass staff (the melody has its words below): staff units from the
// top line, 80 the bottom line, 20 a space.  A dynamic's baseline stands 14
// units above its place and its letters rise about a space from there, so
// 160 keeps them clear of the E2 below the staff and of the stems.
const std::array<uint8_t, 4> DynamicCodes{141, 142, 143, 144};
constexpr uint8_t WedgeCode = 161;
constexpr int32_t BelowTheNotes = 160;
constexpr int TieEvery = 8, DynamicEvery = 8, WedgeEvery = 16, TripletEvery = 4;
constexpr uint8_t MelodyLow = 60, MelodyHigh = 81; // C4..A5
constexpr uint8_t BassLow = 40, BassHigh = 60;     // E2..C4
constexpr uint8_t BassClefStaff = 2;
constexpr uint8_t ChordLow = 60, ChordHigh = 72;

// A small linear congruential generator: the song must not depend on the
// standard library's engines.
struct TWalk {
    uint32_t State;
    uint32_t Next()
    {
        State = State * 1664525u + 1013904223u;
        return State >> 8;
    }
    uint8_t Step(uint8_t current, uint8_t low, uint8_t high)
    {
        const int delta = int(Next() % 5) - 2;
        int k = current + delta;
        if (k < low)
            k = low + 1;
        if (k > high)
            k = high - 1;
        return uint8_t(k);
    }
};

const std::array<const char *, 6> Syllables{"la", "di", "da", "lu", "mi", "so"};
const std::array<const char *, 4> ChordNames{"C", "Am", "F", "G7"};

} // namespace

namespace {

// The walk of each track starts again at every bar, or runs on through
// the song.
struct TSongShape {
    bool SameBars = false;
};

void BuildTracks(TSongBuilder &build, uint32_t seed, int32_t bars, TSongShape shape);

} // namespace

void BuildGeneratedSong(TSongBuilder &build, uint32_t seed, int32_t bars)
{
    build.Key(1, KeyC);
    for (const auto &[bar, key] : {std::pair{KeyChangeG, KeyG}, {KeyChangeF, KeyF}, {KeyChangeC, KeyC}})
        if (bar <= bars)
            build.Key(bar, key);
    BuildTracks(build, seed, bars, {});
}

void BuildSelfSimilarSong(TSongBuilder &build, int32_t bars)
{
    constexpr int32_t KeyChangeEvery = 256;
    const std::array<uint8_t, 3> keys{KeyG, KeyF, KeyC};
    build.Key(1, KeyC);
    for (int32_t bar = 1 + KeyChangeEvery, i = 0; bar <= bars; bar += KeyChangeEvery, ++i)
        build.Key(bar, keys[std::size_t(i) % keys.size()]);
    BuildTracks(build, 1, bars, {true});
}

namespace {

void BuildTracks(TSongBuilder &build, uint32_t seed, int32_t bars, TSongShape shape)
{
    const int32_t q = build.Quarter();
    const int32_t eighth = q / 2;
    TWalk walk{seed};
    // Each track's bars start from the same walk and pitch when they are
    // all to be the same.
    auto barStart = [&](uint8_t &pitch, uint8_t first) {
        if (shape.SameBars) {
            walk = TWalk{seed};
            pitch = first;
        }
    };

    build.Track(2, "Melody");
    uint8_t key = 67;
    for (int32_t bar = 1; bar <= bars; ++bar) {
        barStart(key, 67);
        const int32_t t0 = build.BarTick(bar);
        for (int e = 0; e < 8; ++e) {
            key = walk.Step(key, MelodyLow, MelodyHigh);
            const bool tieOver = e == 7 && bar % TieEvery == 0 && bar < bars;
            build.Note(t0 + e * eighth, tieOver ? 2 * eighth : eighth, key);
            std::string syllable = Syllables[walk.Next() % Syllables.size()];
            if (e % 2 == 0)
                syllable += "_";
            build.Lyric(t0 + e * eighth, syllable);
        }
    }

    build.Track(3, "Chords");
    uint8_t root = 64;
    for (int32_t bar = 1; bar <= bars; ++bar) {
        barStart(root, 64);
        const int32_t t0 = build.BarTick(bar);
        build.ChordSymbol(t0, ChordNames[std::size_t(bar) % ChordNames.size()]);
        for (int e = 0; e < 8; ++e) {
            root = walk.Step(root, ChordLow, ChordHigh);
            build.Chord3(t0 + e * eighth, eighth, root);
        }
    }

    build.Track(4, "Bass").StaffType(BassClefStaff);
    uint8_t bass = 48;
    for (int32_t bar = 1; bar <= bars; ++bar) {
        barStart(bass, 48);
        const int32_t t0 = build.BarTick(bar);
        for (int e = 0; e < 8; ++e) {
            bass = walk.Step(bass, BassLow, BassHigh);
            build.Note(t0 + e * eighth, eighth, bass);
        }
        if (bar % DynamicEvery == 1)
            build.PartSymbol(t0, DynamicCodes[std::size_t(bar / DynamicEvery) % DynamicCodes.size()], BelowTheNotes);
        if (bar % WedgeEvery == 1)
            build.PartSymbol(t0 + 2 * q, WedgeCode, BelowTheNotes, 2 * q);
    }

    build.Track(5, "Counter");
    uint8_t counter = 72;
    for (int32_t bar = 1; bar <= bars; ++bar) {
        barStart(counter, 72);
        const int32_t t0 = build.BarTick(bar);
        const bool triplets = bar % TripletEvery == 0;
        for (int e = 0; e < 8; ++e) {
            if (triplets && e < 2)
                continue;
            if (e % 4 == 3)
                continue; // a rest every fourth eighth
            counter = walk.Step(counter, MelodyLow, MelodyHigh);
            build.Note(t0 + e * eighth, eighth, counter);
        }
        if (triplets)
            for (int t = 0; t < 3; ++t) {
                counter = walk.Step(counter, MelodyLow, MelodyHigh);
                build.Note(t0 + t * q / 3, q / 3, counter);
            }
    }
}

} // namespace
