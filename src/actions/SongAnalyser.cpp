/*
 * Works out the key and the chords of a song from its notes and writes the chord names into the
 * song's chord list. AnalyseSong empties that list, lets FindKey weigh an opening stretch, then
 * goes through the bars. Each bar is weighed in three windows, the whole bar and the stretches
 * before and after a split, and WriteBar settles which chords are written. A window's notes become
 * weights per pitch class, the strongest classes become bit masks, and these are looked up in the
 * chord table, with the bass deciding between readings. The key comes first because it sets sharp
 * or flat spelling.
 */
#include "actions/SongAnalyser.h"

#include "song/TNoteCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <unordered_map>

namespace {

constexpr uint16_t Classes(std::initializer_list<int> classes)
{
    // Bit c stands for pitch class c, so {0, 4, 7} becomes 1 + 16 + 128 = 145.
    uint16_t mask = 0;
    for (int c : classes)
        mask = uint16_t(mask | (1u << c));
    return mask;
}

constexpr uint16_t AllClasses = 0x0FFF;
constexpr uint8_t NoteOnKind = 0x90;
constexpr uint8_t NoteOffKind = 0x80;
constexpr uint8_t DrumChannel = 9; // channel 10
constexpr int ChordTrackLast = 20;
constexpr int KeyTrackLast = 64;
constexpr int KeyBarLimit = 17; // the key is taken from the bars before this one
constexpr int FallbackBarCount = 30;
constexpr int ProgressFull = 100;

// Candidate strengths: 5, 4 and 3 classes.
constexpr int FiveClasses = 4;
// Each of these values is one less than the count in its name, because StrongestClassesMask runs
// its rounds from 0 to n inclusive: 3 lets up to four classes in.
constexpr int FourClasses = 3;
constexpr int ThreeClasses = 2;
constexpr int SevenClasses = 6;

// Chord types the rules refer to.
enum : int {
    // Each value is a row number in ChordMasks and ChordSuffixes, so moving a row in either table
    // breaks the rules that test these types.
    ctMajor = 0,
    ctMinor = 1,
    ctSus = 2,
    ctDim = 3,
    ctAug = 4,
    ctAdd9 = 9,
    ctMaj7 = 10,
    ctSixth = 11,
    ctSeventh = 12,
    ctSeventhSus = 13,
    ctMinor7 = 14,
    ctHalfDim = 16,
    ctDim7 = 17,
    ctSeventhAug = 18,
    ctMinor7Bare = 7,
    ctMinor79 = 27,
};

int Mod12(int v) { return ((v % PitchClassCount) + PitchClassCount) % PitchClassCount; }

uint16_t RotateOneClass(uint16_t mask) { return uint16_t(((mask << 1) & AllClasses) | (mask >> 11)); }

bool Found(const TChordChoice &c) { return c.Root != NoChordRoot; }

} // namespace

// Rows 0 to 11 are major scales, each a fifth above the one before, starting at Db; rows 12 to 23
// are five-note scales, starting at E. ScaleKeyCodes holds the key for the same row, so both
// tables must keep one order. The zero rows match nothing, because FindScaleIndex turns an empty
// mask away.
const std::array<uint16_t, ScaleMaskCount> ScaleMasks = {Classes({0, 1, 3, 5, 6, 8, 10}),
                                                         Classes({0, 1, 3, 5, 7, 8, 10}),
                                                         Classes({0, 2, 3, 5, 7, 8, 10}),
                                                         Classes({0, 2, 3, 5, 7, 9, 10}),
                                                         Classes({0, 2, 4, 5, 7, 9, 10}),
                                                         Classes({0, 2, 4, 5, 7, 9, 11}),
                                                         Classes({0, 2, 4, 6, 7, 9, 11}),
                                                         Classes({1, 2, 4, 6, 7, 9, 11}),
                                                         Classes({1, 2, 4, 6, 8, 9, 11}),
                                                         Classes({1, 3, 4, 6, 8, 9, 11}),
                                                         Classes({1, 3, 4, 6, 8, 10, 11}),
                                                         Classes({1, 3, 5, 6, 8, 10, 11}),
                                                         Classes({1, 4, 6, 8, 11}),
                                                         Classes({1, 3, 6, 8, 11}),
                                                         Classes({1, 3, 6, 8, 10}),
                                                         Classes({1, 3, 5, 8, 10}),
                                                         Classes({0, 3, 5, 8, 10}),
                                                         Classes({0, 3, 5, 7, 10}),
                                                         Classes({0, 2, 5, 7, 10}),
                                                         Classes({0, 2, 5, 7, 9}),
                                                         Classes({0, 2, 4, 7, 9}),
                                                         Classes({2, 4, 7, 9, 11}),
                                                         Classes({2, 4, 6, 9, 11}),
                                                         Classes({1, 4, 6, 9, 11}),
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0};

// Key codes of the key list: C 0, Db 2, D 3, Eb 4, E 5, F 6, Gb 8, G 9,
// Ab 10, A 11, Bb 12, B 13.
const std::array<uint8_t, ScaleMaskCount> ScaleKeyCodes = {2, 10, 4, 12, 6, 0, 9, 3, 11, 5, 13, 8, 5, 13, 8,
                                                           2, 10, 4, 12, 6, 0, 9, 3, 11, 0, 0,  0, 0, 0,  0};

// Every row has its root on class 0; FindChordMask turns the searched mask, so one row serves all
// twelve roots.
const std::array<uint16_t, ChordTypeCount> ChordMasks = {
    Classes({0, 4, 7}),        Classes({0, 3, 7}),        Classes({0, 5, 7}),        Classes({0, 3, 6}),
    Classes({0, 4, 8}),        Classes({0, 4, 11}),       Classes({0, 4, 10}),       Classes({0, 3, 10}),
    Classes({0, 2, 4}),        Classes({0, 2, 4, 7}),     Classes({0, 4, 7, 11}),    Classes({0, 4, 7, 9}),
    Classes({0, 4, 7, 10}),    Classes({0, 5, 7, 10}),    Classes({0, 3, 7, 10}),    Classes({0, 2, 3, 7}),
    Classes({0, 3, 6, 10}),    Classes({0, 3, 6, 9}),     Classes({0, 4, 8, 10}),    Classes({0, 4, 6, 11}),
    Classes({0, 2, 4, 10}),    Classes({0, 1, 4, 7, 10}), Classes({0, 3, 4, 7, 10}), Classes({0, 2, 5, 7, 10}),
    Classes({0, 2, 4, 7, 10}), Classes({0, 2, 4, 7, 11}), Classes({0, 4, 6, 7, 11}), Classes({0, 2, 3, 7, 10}),
    Classes({0, 3, 5, 7, 10})};

const std::array<std::array<const char *, AnalyserLevelCount>, ChordTypeCount> ChordSuffixes = {{
    {"", "", ""},             // 0
    {"m", "m", "m"},          // 1
    {"sus", "sus", "sus"},    // 2
    {"0", "0", "0"},          // 3
    {"#5", "#5", "#5"},       // 4
    {"", "j7", "j7"},         // 5
    {"7", "7", "7"},          // 6
    {"m7", "m7", "m7"},       // 7
    {"", "9", "9"},           // 8
    {"", "9", "9"},           // 9
    {"", "j7", "j7"},         // 10
    {"", "6", "6"},           // 11
    {"7", "7", "7"},          // 12
    {"7sus", "7sus", "7sus"}, // 13
    {"m7", "m7", "m7"},       // 14
    {"m", "m", "m9"},         // 15
    {"m7b5", "m7b5", "m7b5"}, // 16
    {"0", "0", "0"},          // 17
    {"7", "7", "7b13"},       // 18
    {"", "j7", "j7#11"},      // 19
    {"7", "7", "79"},         // 20
    {"7", "7", "7b9"},        // 21
    {"7", "7", "7#9"},        // 22
    {"7sus", "7sus", "7sus"}, // 23
    {"7", "7", "79"},         // 24
    {"", "j7", "j79"},        // 25
    {"", "j7", "j7#11"},      // 26
    {"m7", "m7", "m79"},      // 27
    {"m7", "m7", "m711"},     // 28
}};

const std::array<const char *, 13> AnalyserRootNamesSharp = {"C", "C#", "D", "D#", "E", "F", "F#",
                                                             "G", "G#", "A", "A#", "B", " "};
const std::array<const char *, 13> AnalyserRootNamesFlat = {"C", "Db", "D", "Eb", "E", "F", "Gb",
                                                            "G", "Ab", "A", "Bb", "B", " "};

bool ScaleUsesFlats(int j) { return (j >= 0 && j <= 4) || (j >= 11 && j <= 16) || j == 23; }

// Turns note-on and note-off messages into notes with a start and an end, shifted by offset. The
// result keeps the order of the list, which the searches by start tick depend on. Two ons of one
// key at 0 and 240 with offs at 480 and 720 give the notes 0 to 480 and 240 to 720. An off without
// an open note is ignored, and a note that is never closed is dropped.
std::vector<TAnalyserNote> PairedNotes(const TNoteCounterColl &list, int32_t offset)
{
    std::vector<TAnalyserNote> notes;
    // Open note-ons by key, oldest first: each note-off closes the oldest.
    std::array<std::deque<std::size_t>, 128> open;
    for (const TMidiCounter &entry : list) {
        const int32_t tick = entry.Tick + offset;
        for (const TMidiMsg &m : entry.Messages) {
            const uint8_t kind = m.EventKind();
            const uint8_t key = m.Data1 & 0x7F;
            if (kind == NoteOnKind) {
                open[key].push_back(notes.size());
                notes.push_back({tick, -1, key});
            } else if (kind == NoteOffKind && !open[key].empty()) {
                notes[open[key].front()].Off = tick;
                open[key].pop_front();
            }
        }
    }
    std::erase_if(notes, [](const TAnalyserNote &n) { return n.Off < 0; });
    return notes;
}

namespace {

// The notes that started before the tick and have not ended before it.
std::vector<int> NotesReachingTick(const std::vector<TAnalyserNote> &notes, int32_t tick)
{
    std::vector<int> r;
    for (std::size_t i = 0; i < notes.size() && notes[i].On < tick; ++i)
        if (notes[i].Off >= tick)
            r.push_back(int(i));
    return r;
}

std::size_t FirstNoteFrom(const std::vector<TAnalyserNote> &notes, int32_t tick)
{
    return std::size_t(
        std::partition_point(notes.begin(), notes.end(), [tick](const TAnalyserNote &n) { return n.On < tick; }) -
        notes.begin());
}

} // namespace

// Adds one track's notes to the pitch-class weights and updates lowest when this track goes
// deeper. A sounding list passed in must hold the indexes of the notes reaching start; without one
// they are searched here.
void WindowHistogram(const std::vector<TAnalyserNote> &notes, int32_t start, int32_t end, int trackNr,
                     TPitchHistogram &histogram, TLowestNote &lowest, const std::vector<int> *sounding)
{
    if (end <= start)
        return;
    const int32_t quarter = TickerResolution().Resolution;
    const int32_t eighth = quarter / 2;
    std::vector<int> found;
    if (!sounding) {
        found = NotesReachingTick(notes, start);
        sounding = &found;
    }
    // The messages inside the window lower the record in tick order: the
    // lowest key wins, and of its messages the earliest.
    int eventKey = NoLowestKey;
    int32_t eventTick = 0;
    auto event = [&](int key, int32_t tick) {
        if (key < eventKey || (key == eventKey && tick < eventTick)) {
            eventKey = key;
            eventTick = tick;
        }
    };
    int throughKey = NoLowestKey;
    for (int i : *sounding) {
        const TAnalyserNote &n = notes[std::size_t(i)];
        if (n.Off >= end) {
            histogram[n.Key % PitchClassCount] += 2;
            throughKey = std::min<int>(throughKey, n.Key);
            continue;
        }
        event(n.Key, n.Off);
        const int32_t inside = n.Off - start;
        const int32_t before = start - n.On;
        // A note held over from earlier counts only when more of it lies inside the window than
        // before it, or more than an eighth lies inside. With a quarter of 480, a note from 400
        // before the start to 200 after it adds nothing; ending 300 after it, it adds 2.
        if (inside > before || inside > eighth)
            histogram[n.Key % PitchClassCount] += 2;
    }
    for (std::size_t i = FirstNoteFrom(notes, start); i < notes.size() && notes[i].On < end; ++i) {
        const TAnalyserNote &n = notes[i];
        int &weight = histogram[n.Key % PitchClassCount];
        event(n.Key, n.On);
        // A note running past the end counts only when it holds for more than a quarter here. One
        // ending inside the window weighs 2, one ending exactly at the end weighs 1.
        if (n.Off > end) {
            if (end - n.On > quarter)
                weight += 2;
            continue;
        }
        weight += 1;
        if (n.Off < end) {
            event(n.Key, n.Off);
            weight += 1;
        }
    }
    // The comparison is strict, so on equal keys the track weighed first stays the owner of the
    // lowest note, and a message of this window goes ahead of a note sounding through it.
    if (eventKey < lowest.Key)
        lowest = {trackNr, eventKey, eventTick};
    if (throughKey < lowest.Key)
        lowest = {trackNr, throughKey, 0};
}

// Takes up to n + 1 classes, heaviest first; equal weights go to the lower class. h is a copy, so
// clearing the best of each round leaves the caller's histogram whole. Weights of C 6, E 4, G 4
// and A 1 give {0, 4, 7} for n = 2 and {0, 4, 7, 9} for n = 3.
uint16_t StrongestClassesMask(TPitchHistogram h, int n)
{
    uint16_t mask = 0;
    for (int round = 0; round <= n; ++round) {
        const auto best = std::max_element(h.begin(), h.end()); // the first of equal weights
        if (*best <= 0)
            break;
        mask = uint16_t(mask | (1u << (best - h.begin())));
        *best = 0;
    }
    return mask;
}

int FindScaleIndex(uint16_t mask)
{
    if (mask == 0)
        return -1;
    for (int j = 0; j < ScaleMaskCount; ++j)
        if (ScaleMasks[std::size_t(j)] == mask)
            return j;
    return -1;
}

// Turns the mask upward until it equals a table row. {2, 7, 11} needs five turns to become {0, 4,
// 7}, so the root is 12 - 5 = 7, G major. Where the same notes have two readings, the one with
// fewer turns wins: {0, 4, 7, 9} is a C sixth at once and an A minor seventh only after three
// turns, which the bass rules can set right later.
TChordMatch FindChordMask(const TPitchHistogram &histogram, int n)
{
    uint16_t mask = StrongestClassesMask(histogram, n);
    TChordMatch r;
    if (mask == 0)
        return r;
    for (int rotations = 0; rotations < PitchClassCount; ++rotations) {
        for (int type = 0; type < ChordMatchTypes; ++type)
            if (ChordMasks[std::size_t(type)] == mask) {
                r.Rotations = rotations;
                r.Type = type;
                r.Root = rotations == 0 ? 0 : PitchClassCount - rotations;
                return r;
            }
        mask = RotateOneClass(mask);
    }
    return r;
}

TChordChoice ChooseChord(const TPitchHistogram &histogram, int bass)
{
    TChordCandidates c;
    // A histogram with only three weighted classes gives the same mask, and so the same match, at
    // all three strengths.
    const TChordMatch l5 = FindChordMask(histogram, FiveClasses);
    const TChordMatch l4 = FindChordMask(histogram, FourClasses);
    const TChordMatch l3 = FindChordMask(histogram, ThreeClasses);
    c.L5 = {l5.Root, l5.Type};
    c.L4 = {l4.Root, l4.Type};
    c.L3 = {l3.Root, l3.Type};
    return ChooseChordFromCandidates(c, bass);
}

// Picks one chord from the matches for five, four and three classes. c is a copy because a bass
// rule that holds overwrites L4 with its own reading, which is then returned. Which strengths
// found something is noted in f5, f4 and f3 before a rule can change L4.
TChordChoice ChooseChordFromCandidates(TChordCandidates c, int bass)
{
    TChordChoice &L5 = c.L5, &L4 = c.L4, &L3 = c.L3;
    const bool f5 = Found(L5), f4 = Found(L4), f3 = Found(L3);
    const bool hasBass = bass >= 0 && bass < NoChordRoot;
    // The bass rules: each replaces L4 when it holds.
    auto rule = [&](const TChordChoice &base, bool typeMatches, int interval, int newType) {
        if (!Found(base) || !hasBass || !typeMatches || bass != Mod12(base.Root + interval))
            return false;
        L4 = {bass, newType};
        return true;
    };
    // A minor triad over the note eight semitones above its root is read as a major seventh: A
    // minor with F in the bass, 9 + 8 = 17, class 5, becomes F major seventh.
    auto R1 = [&] { return rule(L3, L3.Type == ctMinor, 8, ctMaj7); };
    auto R2 = [&] { return rule(L3, L3.Type == ctSus, 7, ctSeventhSus); };
    // E diminished with C in the bass, 4 + 8 = 12, class 0, becomes C seventh.
    auto R3 = [&] { return rule(L3, L3.Type == ctDim, 8, ctSeventh); };
    // R4 and R5 are the two readings of the same notes: C sixth with A in the bass becomes A minor
    // seventh, and A minor seventh with C in the bass becomes C sixth.
    auto R4 = [&] { return rule(L4, L4.Type == ctSixth, 9, ctMinor7); };
    auto R5 = [&] {
        return rule(L4, L4.Type == ctMinor7Bare || L4.Type == ctMinor7 || L4.Type == ctMinor79, 3, ctSixth);
    };
    auto sixthOverRelativeMinor = [&] {
        return L4.Type == ctSixth && L3.Type == ctMinor && L3.Root == Mod12(L4.Root + 3);
    };
    auto bassIs = [&](const TChordChoice &x) { return x.Root == bass; };

    // A lone five-class match comes out the same with or without a bass, so it shares this branch
    // and needs no case below.
    if (!hasBass || (f5 && !f4 && !f3)) {
        if (f3 && !f4 && !f5)
            return L3;
        if (f4 && !f3 && !f5)
            return L4;
        if (f5 && !f3 && !f4)
            return L5;
        if (f3 && f4 && !f5) {
            if (L3.Root == L4.Root)
                return L3;
            // C, D, E, G with a weak E leaves {0, 2, 7} as the three strongest, which matches as G
            // sus, so the four-class reading is kept.
            if (L3.Type == ctSus && L4.Type == ctAdd9)
                return L4;
            // A diminished triad can be the upper part of a seventh chord, as E, G, Bb in C
            // seventh; then the full chord is returned.
            if (L3.Type == ctDim)
                return L4.Type == ctSeventh ? L4 : L3;
            return L3;
        }
        if (f3 && f5 && !f4)
            return L3.Root == L5.Root ? L5 : L3;
        if (f4 && f5 && !f3)
            return L4.Root == L5.Root ? L5 : L4;
        if (f3 && f4 && f5) {
            if (L3.Root == L4.Root && L4.Root == L5.Root)
                return L5;
            if (L3.Root == L4.Root)
                return L4;
            if (L3.Root == L5.Root)
                return L5;
            if (sixthOverRelativeMinor())
                return L3;
            return L4;
        }
        return {};
    }
    // With a bass.
    if (f3 && !f4 && !f5) {
        if (R1() || R2() || R3())
            return L4;
        return L3;
    }
    if (f4 && !f3 && !f5) {
        // At most one of the two takes effect: once R4 has made the bass the root, R5 would need
        // the bass three semitones above that root. When neither holds, L4 goes back as matched.
        R4();
        R5();
        return L4;
    }
    if (f3 && f4 && !f5) {
        // A match whose root is the bass is taken before a rule may rewrite L4. The rules then run
        // in order, and the first that holds ends the test.
        if (bassIs(L4))
            return L4;
        if (bassIs(L3))
            return L3;
        if (R1() || R2() || R4() || R5())
            return L4;
        if (L3.Root == L4.Root || (L3.Type == ctSus && L4.Type == ctAdd9))
            return L4;
        return L3;
    }
    if (f3 && f5 && !f4) {
        if (bassIs(L5))
            return L5;
        if (bassIs(L3))
            return L3;
        if (R1())
            return L4;
        if (L3.Root == L5.Root)
            return L5;
        return L3;
    }
    if (f4 && f5 && !f3) {
        if (bassIs(L5) || L4.Root == L5.Root)
            return L5;
        R4();
        R5();
        return L4;
    }
    if (f3 && f4 && f5) {
        if (L3.Root == L4.Root && L4.Root == L5.Root)
            return L5;
        if (bassIs(L5))
            return L5;
        if (bassIs(L4))
            return L4;
        if (bassIs(L3))
            return L3;
        if (R1() || R2())
            return L4;
        if (L3.Root == L4.Root) {
            R4();
            R5();
            return L4;
        }
        if (L3.Root == L5.Root || L4.Root == L5.Root)
            return L5;
        if (R4() || R5())
            return L4;
        if (sixthOverRelativeMinor())
            return L3;
        return L4;
    }
    return {};
}

// Returns the key of the window's bass note, or NoLowestKey. It is the lower of two: the deepest
// key held over from before start for more than a quarter, and the key reached by following the
// notes that begin in the window. Notes that start a dotted eighth or less before the end come too
// late to count.
int FindBassLine(const std::vector<TAnalyserNote> &notes, int32_t start, int32_t end, int32_t quarter)
{
    const int32_t dottedEighth = quarter * 3 / 4;
    int held = NoLowestKey;
    for (std::size_t i = 0; i < notes.size() && notes[i].On < start; ++i) {
        const TAnalyserNote &n = notes[i];
        if (n.Off > start && n.Key < BassKeyLimit && n.Off - start > quarter)
            held = std::min<int>(held, n.Key);
    }
    auto early = [&](std::size_t i) { return i < notes.size() && end - notes[i].On > dottedEighth; };
    std::size_t cur = FirstNoteFrom(notes, start);
    if (!early(cur))
        return held;
    int lineKey = notes[cur].Key;
    int32_t curLength = notes[cur].Off - notes[cur].On;
    for (std::size_t next = cur + 1; early(next); ++next) {
        const TAnalyserNote &c = notes[cur];
        const TAnalyserNote &n = notes[next];
        const int32_t nextLength = n.Off - n.On;
        // After a long note the line goes down only to a note that starts at most a quarter later,
        // lies lower and is at least as long; a start later than that ends the search. In other
        // cases cur still moves on, so the next distance is measured from the newer note.
        if (curLength > dottedEighth) {
            const int32_t distance = n.On - c.On;
            if (distance < quarter + 1 && n.Key < lineKey && nextLength >= curLength) {
                lineKey = n.Key;
            } else if (distance > quarter) {
                break;
            }
            cur = next;
            curLength = nextLength;
        } else {
            if (n.On >= c.Off + quarter)
                break;
            // Repeated short notes of one key add up: with a quarter of 480, two of 240 make 480,
            // which passes the dotted eighth of 360 and is then treated as a long note.
            curLength = n.Key == c.Key ? curLength + nextLength : nextLength;
            lineKey = std::min<int>(lineKey, n.Key);
            cur = next;
        }
    }
    return std::min(held, lineKey);
}

// Root 0, bass 7 and type 12 at level 1 give C7/G with a closing blank. Level 0 leaves the bass
// out, levels other than 0 and 1 count as 2, and a type outside the table adds no suffix.
std::string AnalyserChordText(int root, int level, bool flat, int bass, int type)
{
    const auto &names = flat ? AnalyserRootNamesFlat : AnalyserRootNamesSharp;
    const int lv = level == 0 || level == 1 ? level : 2;
    std::string text = names[std::size_t(std::clamp(root, 0, NoChordRoot))];
    if (type >= 0 && type < ChordTypeCount)
        text += ChordSuffixes[std::size_t(type)][std::size_t(lv)];
    if (bass != root && bass >= 0 && bass < NoChordRoot && lv != 0)
        text += std::string("/") + names[std::size_t(bass)];
    return text + " ";
}

int32_t AnalyserSplitTicks(uint8_t numerator, uint8_t denominator, int32_t barTicks, int32_t quarter)
{
    // Quarter notes before the split.
    static constexpr int Quarters4[] = {0, 0, 1, 2, 2, 3, 3, 4};                // 2/4 .. 7/4
    static constexpr int Quarters8[] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 6, 6, 6, 6}; // 2/8 .. 12/8
    // The tables are indexed by the numerator itself, so entries 0 and 1 are fillers that the
    // tests never reach. In 3/4 the entry is 2, and with a quarter of 480 the split lies 960 ticks
    // into the bar.
    if (denominator == 4 && numerator >= 2 && numerator <= 7)
        return Quarters4[numerator] * quarter;
    if (denominator == 8 && numerator >= 2 && numerator <= 12)
        return Quarters8[numerator] * quarter;
    return barTicks / 2; // meters the table has no entry for split at half the bar
}

namespace {

// The paired notes of one part and the notes reaching the window start,
// carried from window to window while the starts go forward.
struct TPartScan {
    std::vector<TAnalyserNote> Notes;
    std::size_t Next = 0;
    std::vector<int> Active;
    int32_t LastStart = INT32_MIN;

    // Does the work of NotesReachingTick without starting over for each window. Ended notes are
    // dropped for good, so a start earlier than the last one has to begin again from the first
    // note. The reference is to Active, whose contents change with the next call.
    const std::vector<int> &ReachingTick(int32_t tick)
    {
        if (tick < LastStart) {
            Next = 0;
            Active.clear();
        }
        LastStart = tick;
        while (Next < Notes.size() && Notes[Next].On < tick)
            Active.push_back(int(Next++));
        std::erase_if(Active, [&](int i) { return Notes[std::size_t(i)].Off < tick; });
        return Active;
    }
};

struct TWindowChord {
    int Root = NoChordRoot;
    int Bass = NoChordRoot;
    int Type = NoChordType;
    bool Found() const { return Root != NoChordRoot; }
};

class TAnalyser {
public:
    TAnalyser(TTapeSong &song, int level) : FSong(song), FLevel(level), FQuarter(TickerResolution().Resolution)
    {
        for (int t = 1; t <= ChordTrackLast; ++t) {
            const TTrackHeader *track = song.Track(t);
            if (track && !track->PartList->Empty() && track->MidiChannel != DrumChannel && track->Condition != NTC_Hide)
                FChordTracks.push_back(t);
        }
    }

    int FindKey()
    {
        TPitchHistogram h{};
        TLowestNote lowest;
        const int32_t keyEnd = FSong.TaktArtList->BarToTick(KeyBarLimit);
        for (int t = 1; t <= KeyTrackLast; ++t) {
            const TTrackHeader *track = FSong.Track(t);
            if (!track || track->PartList->Empty() || track->MidiChannel == DrumChannel)
                continue;
            const TPart *part = track->PartList->Items(0);
            // Offset 0 leaves the ticks counted from the part's own start, so each track is
            // weighed over the opening stretch of its first part.
            const auto notes = PairedNotes(*part->Notes, 0);
            WindowHistogram(notes, 0, keyEnd, t, h, lowest);
        }
        // The seven strongest classes must equal a scale row exactly. One stray class among them
        // breaks that; then the five strongest are tried, which can match the five-note rows. When
        // both fail the result is -1.
        int j = FindScaleIndex(StrongestClassesMask(h, SevenClasses));
        if (j < 0)
            j = FindScaleIndex(StrongestClassesMask(h, FiveClasses));
        return j;
    }

    TWindowChord Window(int32_t start, int32_t end)
    {
        TWindowChord r;
        if (end <= start)
            return r;
        TPitchHistogram h{};
        TLowestNote lowest;
        for (int t : FChordTracks)
            if (TPartScan *scan = ScanCovering(t, start, end))
                WindowHistogram(scan->Notes, start, end, t, h, lowest, &scan->ReachingTick(start));
        // The bass is sought on one track only, the owner of the lowest note, and only when that
        // note lies below BassKeyLimit. The key found is reduced to a pitch class.
        if (lowest.Key < BassKeyLimit) {
            TPartScan *scan = ScanCovering(lowest.Track, start, end);
            const int key = scan ? FindBassLine(scan->Notes, start, end, FQuarter) : NoLowestKey;
            r.Bass = key == NoLowestKey ? NoChordRoot : key % PitchClassCount;
        }
        const TChordChoice c = ChooseChord(h, r.Bass);
        r.Root = c.Root;
        r.Type = c.Type;
        return r;
    }

    // Writes at most two chords for a bar, at its start and at the split. A whole-bar chord with
    // none found after the split stands alone, whatever the first stretch gave.
    void WriteBar(int32_t barStart, int32_t split, const TWindowChord &W, const TWindowChord &H1,
                  const TWindowChord &H2)
    {
        const int32_t splitTick = barStart + split;
        const bool w = W.Found(), h1 = H1.Found(), h2 = H2.Found();
        if (w && !h2) {
            Write(barStart, W);
        } else if (h1 && !w && !h2) {
            Write(barStart, H1);
        } else if (h2 && !w && !h1) {
            Write(splitTick, H2);
        } else if (w && h2 && !h1) {
            Write(barStart, W);
            if (W.Root != H2.Root)
                WriteSecond(splitTick, W, H2);
        } else if (h1 && h2 && !w) {
            Write(barStart, H1);
            if (H1.Root != H2.Root)
                WriteSecond(splitTick, H1, H2);
            else if (H1.Type != H2.Type)
                Write(splitTick, H2);
        } else if (w && h1 && h2) {
            WriteAllThree(barStart, splitTick, W, H1, H2);
        }
    }

    int ChordCount = 0;
    bool Flat = false;

private:
    enum class TSecond { Written, Absorbed, Folded };
    // Judges whether S, coming after P, is a chord of its own. Only the three-note minor seventh
    // can be taken as part of P. After a C chord, A, C, G gives d = 0 - 9, so 3, and is absorbed,
    // writing nothing; D, F, C gives d = 10 and is folded, which puts C sus in its place.
    static TSecond SecondChord(const TWindowChord &P, const TWindowChord &S)
    {
        if (S.Type != ctMinor7Bare || P.Type == ctDim || P.Type == ctAug || P.Type == ctHalfDim || P.Type == ctDim7 ||
            P.Type == ctSeventhAug)
            return TSecond::Written;
        const int d = Mod12(P.Root - S.Root);
        return d == 3 ? TSecond::Absorbed : d == 10 ? TSecond::Folded : TSecond::Written;
    }
    static TWindowChord Folded(const TWindowChord &P) { return {P.Root, P.Bass, ctSus}; }

    void WriteSecond(int32_t tick, const TWindowChord &P, const TWindowChord &S)
    {
        switch (SecondChord(P, S)) {
        case TSecond::Absorbed: break;
        case TSecond::Folded: Write(tick, Folded(P)); break;
        case TSecond::Written: Write(tick, S); break;
        }
    }

    void WriteAllThree(int32_t barStart, int32_t splitTick, const TWindowChord &W, const TWindowChord &H1,
                       const TWindowChord &H2)
    {
        if (W.Root == H1.Root) {
            Write(barStart, H1);
            if (H2.Root != W.Root)
                WriteSecond(splitTick, H1, H2);
            return;
        }
        const TSecond h1 = SecondChord(W, H1);
        if (W.Root == H2.Root) {
            if (h1 == TSecond::Absorbed) {
                Write(barStart, W);
                return;
            }
            Write(barStart, h1 == TSecond::Folded ? Folded(W) : H1.Bass == W.Root ? W : H1);
            if (H1.Bass != W.Root && W.Type != H2.Type)
                Write(splitTick, H2);
            return;
        }
        // Both stretches share a root that the whole bar did not show; the second is written only
        // when its type or bass differs.
        if (H1.Root == H2.Root && H1.Bass == H1.Root) {
            Write(barStart, H1);
            if (H1.Type != H2.Type || H1.Bass != H2.Bass)
                Write(splitTick, H2);
            return;
        }
        if (h1 != TSecond::Absorbed)
            Write(barStart, h1 == TSecond::Folded ? Folded(W) : H1);
        Write(splitTick, H2);
    }

    void Write(int32_t tick, const TWindowChord &c)
    {
        FSong.ChordList->AddText(tick, 0, false, AnalyserChordText(c.Root, FLevel, Flat, c.Bass, c.Type));
        ++ChordCount;
    }

    // The scan of the track's first part that covers the window.
    TPartScan *ScanCovering(int trackNr, int32_t start, int32_t end)
    {
        const TTrackHeader *track = FSong.Track(trackNr);
        if (!track)
            return nullptr;
        // The search relies on parts in order of their start: the first one beginning after the
        // window's start ends it. A part may end one tick short of the window's end and still
        // cover it.
        for (const auto &part : *track->PartList) {
            if (part->PartStart > start)
                break;
            if (part->PartEnd >= end - 1) {
                // Each part's notes are paired once, on first use, and shifted to song ticks. An
                // unordered_map keeps its elements in place as it grows, so scans handed out
                // earlier stay valid. The key is the part's address, so parts must not be replaced
                // while the analyser lives.
                auto [it, made] = FScans.try_emplace(part.get());
                if (made)
                    it->second.Notes = PairedNotes(*part->Notes, part->PartStart);
                return &it->second;
            }
        }
        return nullptr;
    }

    TTapeSong &FSong;
    int FLevel;
    int32_t FQuarter;
    std::vector<int> FChordTracks;
    std::unordered_map<const TPart *, TPartScan> FScans;
};

bool SongHasParts(const TTapeSong &song)
{
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (const TTrackHeader *track = song.Track(t); track && !track->PartList->Empty())
            return true;
    return false;
}

} // namespace

TAnalyseResult AnalyseSong(TTapeSong &song, int level, bool setKey, const TAnalyseProgress &progress)
{
    TAnalyseResult result;
    // Cleared before the test for parts, so a song without them also ends up with an empty chord
    // list and marked as modified.
    song.ChordList->FreeItems();
    song.Modified = true;
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    if (!SongHasParts(song)) {
        report(ProgressFull);
        return result;
    }
    TAnalyser analyser(song, level);
    result.ScaleIndex = analyser.FindKey();
    if (result.ScaleIndex >= 0) {
        analyser.Flat = ScaleUsesFlats(result.ScaleIndex);
        const uint8_t key = ScaleKeyCodes[std::size_t(result.ScaleIndex)];
        result.FormerKey = song.TuneList->GetSongKey();
        if (setKey && key != result.FormerKey) {
            song.TuneList->SetSongKey(key);
            result.KeyChanged = true;
        }
    }

    TTaktArtListe &meters = *song.TaktArtList;
    int32_t barCount = 0;
    meters.RoundTickToGrid(song.GetSongEnd(), true, barCount);
    if (barCount < 1)
        barCount = FallbackBarCount;
    barCount = std::min(barCount, MaxSongBars);
    const int32_t quarter = TickerResolution().Resolution;
    int shown = -1;
    // The loop stops before barCount itself: with the fallback of 30, bars 1 to 29 are analysed.
    for (int32_t m = 1; m < barCount; ++m) {
        uint16_t meter = 0;
        int32_t barStart = 0;
        meters.GetBarMeterAndTick(m, meter, barStart);
        const int32_t barTicks = meters.GetBarLengthTicks(m);
        const int32_t next = barStart + barTicks;
        const int32_t split = AnalyserSplitTicks(MeterNumerator(meter), MeterDenominator(meter), barTicks, quarter);
        const TWindowChord W = analyser.Window(barStart, next);
        const TWindowChord H1 = analyser.Window(barStart, barStart + split);
        const TWindowChord H2 = analyser.Window(barStart + split, next);
        analyser.WriteBar(barStart, split, W, H1, H2);
        // Dividing in floating point matters for songs under 100 bars, where barCount / 100 in
        // integers would be 0. Bar 15 of 30 gives 15 / 0.3, so 50.
        const int percent = int(std::nearbyint(double(m) / (double(barCount) / ProgressFull)));
        if (percent != shown && percent <= ProgressFull) {
            shown = percent;
            report(percent);
        }
    }
    report(ProgressFull);
    result.ChordCount = analyser.ChordCount;
    return result;
}
