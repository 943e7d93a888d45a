// Staves of an imported file keep apart: the distance between two staves
// grows with what the upper one draws below its lines and the lower one
// above them, so that no head of one staff lies in another's lines.
#include "ImportedScoreRig.h"
#include "../../common/StaffInk.h"

#include "base/NotationCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace staves_keep_apart_test {

namespace {

constexpr uint16_t Ppq = 480;
constexpr uint32_t Quarter = Ppq, Eighth = Ppq / 2, Bar = 4 * Ppq;
constexpr uint8_t DrumChannel = 9;
constexpr uint8_t Crash = 49, CrashTwo = 57;
constexpr int Bars = 4;

using TChunk = TSmfTrackChunk;
using staff_ink::InkYs;
using staff_ink::StaffInk;
using staff_ink::StaffLineYs;
using staff_ink::TextLine;
using staff_ink::TInkSpan;

// A bass part under four ledger lines (E1 to E2, quarters) above a drum
// part of crash cymbals, which stand above the drum staff.
TBytes BassAboveCymbals()
{
    TChunk bass, drums;
    bass.Name("Bass").Program(0, 33);
    drums.Name("Drums");
    constexpr uint8_t Low[] = {28, 31, 33, 40};
    for (uint32_t i = 0; i < Bars * 4; ++i) {
        bass.Note(0, i * Quarter, Low[i % 4], Quarter);
        drums.Note(DrumChannel, i * Quarter, i % 2 ? Crash : CrashTwo, Quarter);
    }
    return SmfFormat1({Conductor(), bass, drums}, Ppq);
}

// The same bass part above a drum part whose cymbals play eighths on beams:
// their stems and beams rise above the drum staff.
TBytes BassAboveBeamedCymbals()
{
    constexpr uint8_t Kick = 36, Snare = 38, ClosedHat = 42;
    TChunk bass, drums;
    bass.Name("Bass").Program(0, 33);
    drums.Name("Drums");
    constexpr uint8_t Low[] = {28, 31, 33, 40};
    for (uint32_t i = 0; i < Bars * 4; ++i) {
        bass.Note(0, i * Quarter, Low[i % 4], Quarter);
        drums.Note(DrumChannel, i * Quarter, i % 2 ? Snare : Kick, Quarter / 2);
        drums.Note(DrumChannel, i * Quarter, i % 4 ? ClosedHat : Crash, Quarter / 2);
        drums.Note(DrumChannel, i * Quarter + Quarter / 2, ClosedHat, Quarter / 2);
    }
    return SmfFormat1({Conductor(), bass, drums}, Ppq);
}

// A melody from G3 (under two ledger lines) up to E5, so that it stands in
// the treble clef, a syllable on each note, above a bass part; two bars,
// one system.
constexpr const char *Syllables[] = {"Twin", "kle", "twin", "kle", "lit", "tle", "star", "how"};

TBytes SongOverBass()
{
    TChunk melody, bass;
    melody.Name("Voice").Program(0, 52);
    bass.Name("Bass").Program(1, 33);
    constexpr uint8_t Tune[] = {60, 55, 57, 55, 72, 74, 76, 62};
    for (uint32_t i = 0; i < 8; ++i) {
        melody.Meta(i * Quarter, 0x05, smf::Text(Syllables[i]));
        melody.Note(0, i * Quarter, Tune[i], Quarter);
        bass.Note(1, i * Quarter, uint8_t(i % 2 ? 48 : 43), Quarter);
    }
    return SmfFormat1({Conductor(), melody, bass}, Ppq);
}

// Twelve guitars from C3 to E4, each written in the treble clef with the
// octave below, on one system.
constexpr int Guitars = 12;
constexpr uint8_t GuitarProgram = 25;

TBytes TwelveGuitars()
{
    std::vector<TChunk> chunks{Conductor()};
    constexpr uint8_t Arpeggio[] = {48, 52, 55, 60, 64, 60, 55, 52};
    for (int g = 0; g < Guitars; ++g) {
        const uint8_t channel = uint8_t(g < DrumChannel ? g : g + 1);
        TChunk c;
        c.Name("Guitar " + std::to_string(g + 1)).Program(channel, GuitarProgram);
        for (uint32_t i = 0; i < Bars * 8; ++i)
            c.Note(channel, i * Quarter / 2, Arpeggio[i % 8], Quarter / 2);
        chunks.push_back(c);
    }
    return SmfFormat1(chunks, Ppq);
}

// Low parts a file plays beside its drums, each on a staff of its own.
struct TLowPart {
    const char *Name;
    uint8_t Program;
    std::vector<uint8_t> Keys;     // eighths, round and round
    std::vector<uint32_t> Lengths; // of each note, round and round
};

// A drum part of a rock file: hi-hat eighths (a crash on each bar's one,
// an open hat on the last eighth) over bass drum and snare, or sixteenths
// of the hat.
TChunk RockDrums(uint32_t hatStep)
{
    constexpr uint8_t Kick = 36, Snare = 38, ClosedHat = 42, OpenHat = 46, Crash = 49;
    TChunk drums;
    drums.Name("Drums");
    for (uint32_t t = 0; t < Bars * Bar; t += hatStep) {
        const uint8_t hat = t % Bar == 0 ? Crash : (t + hatStep) % Bar == 0 ? OpenHat : ClosedHat;
        drums.Note(DrumChannel, t, hat, hatStep);
        if (t % Quarter == 0)
            drums.Note(DrumChannel, t, (t / Quarter) % 2 ? Snare : Kick, hatStep);
    }
    return drums;
}

TBytes LowPartAndDrums(const TLowPart &part, uint32_t hatStep, bool drumsAbove)
{
    TChunk low;
    low.Name(part.Name).Program(0, part.Program);
    for (uint32_t i = 0; i < Bars * 8; ++i)
        low.Note(0, i * Eighth, part.Keys[i % part.Keys.size()], part.Lengths[i % part.Lengths.size()]);
    const TChunk drums = RockDrums(hatStep);
    return SmfFormat1(
        drumsAbove ? std::vector<TChunk>{Conductor(), drums, low} : std::vector<TChunk>{Conductor(), low, drums}, Ppq);
}

// Chord names over a melody of high eighths on beams: the heads stand over
// ledger lines above the staff, the stems and beams rise over them.
constexpr const char *ChordNames[] = {"Am7", "Dm7", "G7", "Cmaj7"};
using TTune = std::array<uint8_t, 8>;

TBytes ChordsOverHighEighths(const TTune &tune)
{
    TChunk melody;
    melody.Name("Voice").Program(0, 73);
    for (uint32_t i = 0; i < Bars * 8; ++i)
        melody.Note(0, i * Quarter / 2, tune[i % 8], Quarter / 2);
    for (uint32_t c = 0; c < 2 * Bars; ++c)
        melody.Meta(c * 2 * Quarter, 0x01, smf::Text(ChordNames[c % 4]));
    return SmfFormat1({Conductor(), melody}, Ppq);
}

// A melody in the middle of the treble staff over a bass part in the middle
// of the bass staff, bar after bar, but for one bar whose melody goes down
// to D3 under four ledger lines.
constexpr int LongBars = 24, LowBar = 13;

TBytes OneLowBarInALongSong()
{
    TChunk melody, bass;
    melody.Name("Voice").Program(0, 73);
    bass.Name("Bass").Program(1, 33);
    for (uint32_t i = 0; i < LongBars * 4; ++i) {
        const bool low = int(i / 4) + 1 == LowBar;
        melody.Note(0, i * Quarter, uint8_t(low ? (i % 2 ? 53 : 50) : (i % 2 ? 72 : 67)), Quarter);
        bass.Note(1, i * Quarter, uint8_t(i % 2 ? 48 : 50), Quarter);
    }
    return SmfFormat1({Conductor(), melody, bass}, Ppq);
}

bool IsSyllable(const std::string &text)
{
    return std::find(std::begin(Syllables), std::end(Syllables), text) != std::end(Syllables);
}

} // namespace

// The lyric row of the melody stands below its lowest head (no syllable
// prints through a ledger-line note), and the staff below moves down so
// that the row stays clear of its lines.
TEST(StavesKeepApart, LyricRowBelowTheLowestNote)
{
    TImportedScore score(SongOverBass());
    ASSERT_EQ(score.Staves().Count(), 2);
    const std::vector<std::string> page = score.Page();
    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), 10u);
    const int space = lines[1] - lines[0];
    const int melodyBottom = lines[4], bassTop = lines[5], bassBottom = lines[9];
    ASSERT_EQ(bassBottom - bassTop, 4 * space);
    const std::vector<TDrawnText> texts = DrawnTexts(page);
    // The melody's heads below its staff (G3 under two ledger lines); a
    // head is drawn from its lower edge.
    int lowestHead = melodyBottom;
    for (const TDrawnText &t : texts)
        if (!IsSyllable(t.Text) && t.Y > melodyBottom && t.Y < bassTop - space)
            lowestHead = std::max(lowestHead, t.Y);
    ASSERT_GE(lowestHead, melodyBottom + 2 * space) << "no ledger-line note drawn";
    std::vector<int> rowBelowMelody;
    for (const TDrawnText &t : texts) {
        if (!IsSyllable(t.Text))
            continue;
        SCOPED_TRACE(t.Text + " at " + std::to_string(t.X) + "," + std::to_string(t.Y));
        EXPECT_FALSE(t.Y > bassTop - space && t.Y < bassBottom + space) << "a syllable in the bass staff";
        if (t.Y > melodyBottom && t.Y < bassTop)
            rowBelowMelody.push_back(t.Y);
    }
    ASSERT_EQ(rowBelowMelody.size(), std::size(Syllables));
    // The row's top keeps half a space below that edge.
    for (const int y : rowBelowMelody)
        EXPECT_GE(y, lowestHead + space / 2);
}

// The low bass notes and the cymbal heads both stand between the two
// staves; neither lies inside the other staff's lines.
TEST(StavesKeepApart, LedgerLineNotesAndCymbalsStayBetweenTheStaves)
{
    TImportedScore score(BassAboveCymbals());
    ASSERT_EQ(score.Staves().Count(), 2);
    const std::vector<std::string> page = score.Page();
    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), 10u);
    const int space = lines[1] - lines[0];
    const int bassTop = lines[0], bassBottom = lines[4], drumTop = lines[5], drumBottom = lines[9];
    ASSERT_EQ(bassBottom - bassTop, 4 * space);
    ASSERT_EQ(drumBottom - drumTop, 4 * space);
    // What each staff draws right of its meter: the page draws staff by
    // staff, each beginning with its name.
    const std::vector<TDrawnText> texts = DrawnTexts(page);
    const auto named = [&](const char *name) {
        return std::find_if(texts.begin(), texts.end(), [&](const TDrawnText &t) { return t.Text == name; });
    };
    const auto bassName = named("Bass"), drumName = named("Drums");
    ASSERT_TRUE(bassName < drumName && drumName != texts.end());
    const auto middlesOfNotes = [&](auto from, auto to, int staffBottom) {
        std::vector<int> middles;
        const auto meter = std::find_if(from, to, [](const TDrawnText &t) { return t.Text == "4"; });
        for (auto t = from; t != to && meter != to; ++t)
            if (t->X > meter->X && t->Y < staffBottom + 8 * space)
                middles.push_back(t->Y - space / 2); // a head's text stands half a space below its middle
        return middles;
    };
    const std::vector<int> bass = middlesOfNotes(bassName, drumName, bassBottom);
    const std::vector<int> drums = middlesOfNotes(drumName, texts.end(), drumBottom);
    ASSERT_GE(bass.size(), std::size_t(4 * Bars));
    ASSERT_GE(drums.size(), std::size_t(4 * Bars));
    for (const int y : bass)
        EXPECT_LT(y + space / 2, drumTop) << "a bass note at " << y << " in the drum staff";
    for (const int y : drums)
        EXPECT_GT(y - space / 2, bassBottom) << "a drum note at " << y << " in the bass staff";
    // The lowest bass head (under four ledger lines) and the highest cymbal
    // head (above the drum staff) do not touch.
    const int lowestBass = *std::max_element(bass.begin(), bass.end());
    const int highestCymbal = *std::min_element(drums.begin(), drums.end());
    EXPECT_GE(lowestBass, bassBottom + 4 * space) << "no note under four ledger lines";
    EXPECT_LT(highestCymbal, drumTop) << "no cymbal above the drum staff";
    EXPECT_GE((highestCymbal - space / 2) - (lowestBass + space / 2), space / 2);
}

// The stems and beams of the cymbals rising above the drum staff keep
// clear of the bass notes under four ledger lines above them.
TEST(StavesKeepApart, DrumStemsAndBeamsClearOfTheStaffAbove)
{
    TImportedScore score(BassAboveBeamedCymbals());
    ASSERT_EQ(score.Staves().Count(), 2);
    const std::vector<std::string> page = score.Page();
    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), 10u);
    const int space = lines[1] - lines[0];
    const int bassBottom = lines[4], drumTop = lines[5];
    const std::vector<TDrawnText> texts = DrawnTexts(page);
    const auto named = [&](const char *name) {
        return std::find_if(texts.begin(), texts.end(), [&](const TDrawnText &t) { return t.Text == name; });
    };
    const auto bassName = named("Bass"), drumName = named("Drums");
    ASSERT_TRUE(bassName < drumName && drumName != texts.end());
    // The bass heads' lower edges: the lowest stands under four ledger lines.
    int lowestBass = bassBottom;
    for (auto t = bassName; t != drumName; ++t)
        if (t->X > bassName->X && t->Y < drumTop)
            lowestBass = std::max(lowestBass, t->Y);
    ASSERT_GE(lowestBass, bassBottom + 4 * space);
    // The drum staff's ink, from where its name is drawn on.
    const auto drumLine = std::find_if(page.begin(), page.end(), [](const std::string &l) {
        return l.rfind("TextOut ", 0) == 0 && l.find("Drums") != std::string::npos;
    });
    ASSERT_NE(drumLine, page.end());
    const std::vector<int> ink =
        InkYs(page, std::size_t(drumLine - page.begin()), drumName->X + 8 * space, 6 * space);
    ASSERT_FALSE(ink.empty());
    const int highestDrumInk = *std::min_element(ink.begin(), ink.end());
    EXPECT_LT(highestDrumInk, drumTop - 2 * space) << "no stem or beam above the drum staff";
    EXPECT_GE(highestDrumInk - lowestBass, space / 2) << "a drum stem or beam on the bass notes";
}

// On a system of twelve staves each octave clef's "8" stands under its
// own staff, clear of the next staff's lines.
TEST(StavesKeepApart, OctaveMarkOfEachClefClearOfTheNextStaff)
{
    TImportedScore score(TwelveGuitars());
    ASSERT_EQ(score.Staves().Count(), Guitars);
    for (const auto &s : score.Staves())
        ASSERT_EQ(s->KeyType, ck_TrebleOctaveDown);
    const std::vector<std::string> page = score.Page();
    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), std::size_t(5 * Guitars));
    const int space = lines[1] - lines[0];
    const std::vector<TDrawnText> texts = DrawnTexts(page);
    // The music font's octave mark under a clef.
    const std::string octaveMark = ">";
    std::vector<int> marks;
    for (const TDrawnText &t : texts)
        if (t.Text == octaveMark)
            marks.push_back(t.Y);
    std::sort(marks.begin(), marks.end());
    ASSERT_EQ(marks.size(), std::size_t(Guitars));
    for (int g = 0; g + 1 < Guitars; ++g) {
        SCOPED_TRACE("staff " + std::to_string(g + 1));
        const int bottom = lines[std::size_t(5 * g + 4)], nextTop = lines[std::size_t(5 * g + 5)];
        ASSERT_EQ(bottom - lines[std::size_t(5 * g)], 4 * space);
        // The mark stands on its baseline below its own staff; the next
        // staff's treble clef reaches a space and a half above that staff's
        // lines, and the mark keeps clear of it.
        EXPECT_GT(marks[std::size_t(g)], bottom + space);
        EXPECT_GE(nextTop - marks[std::size_t(g)], 2 * space);
    }
}

// A bass line down to E1 under four ledger lines on beamed eighths, its
// stems up or, where a group reaches far above the middle line, down with
// the beam under the low notes; a left hand of a piano on one staff and on
// the lower of a grand staff; each above a drum staff and below it: the
// lowest ink of the upper staff (heads, ledger lines, stems, beams, flags)
// stays clear of the highest ink of the lower one (heads, ledger lines,
// the cymbals' stems and beams rising from them).
TEST(StavesKeepApart, LowestInkOfAStaffClearOfTheNextStaffsHighestInk)
{
    const std::vector<TLowPart> parts = {
        {"Bass", 33, {36, 35, 33, 31, 29, 28, 31, 33}, {Eighth}},
        {"Bass", 33, {52, 28, 50, 28, 48, 31, 47, 33}, {Eighth}},
        {"Bass", 33, {36, 28, 40, 28}, {Eighth, Eighth, Eighth / 2, Eighth / 2}},
        {"Bass", 33, {60, 41, 62, 41, 60, 43, 62, 41}, {Eighth}},
        {"Bass", 33, {64, 40, 67, 40, 69, 43, 67, 45}, {Eighth}},
        {"Piano", 0, {57, 43, 55, 41, 53, 40, 52, 38}, {Eighth}},
        {"Piano", 0, {72, 40, 76, 33, 79, 28, 76, 31}, {Eighth}},
    };
    for (const bool drumsAbove : {false, true})
        for (const uint32_t hatStep : {Eighth, Eighth / 2})
            for (const TLowPart &part : parts) {
                SCOPED_TRACE(std::string(part.Name) + " " + std::to_string(part.Keys[1]) + ", hat every " +
                             std::to_string(hatStep) + (drumsAbove ? ", drums above" : ", drums below"));
                TImportedScore score(LowPartAndDrums(part, hatStep, drumsAbove));
                const std::vector<std::string> page = score.Page();
                const std::vector<int> lines = StaffLineYs(page);
                const int space = lines.size() > 1 ? lines[1] - lines[0] : 0;
                // The first system's staves: a grand staff has ten lines.
                const TPrintTrackObject &first = **score.Staves().begin();
                const std::size_t lowerLine = first.KeyType == ck_Grand ? 10 : 5;
                const std::size_t lowerLines = (*std::next(score.Staves().begin()))->KeyType == ck_Grand ? 10 : 5;
                ASSERT_GE(lines.size(), lowerLine + lowerLines);
                const int upperTop = lines[0], upperBottom = lines[lowerLine - 1],
                          lowerBottom = lines[lowerLine + lowerLines - 1];
                const std::vector<std::string> names = drumsAbove ? std::vector<std::string>{"Drums", part.Name}
                                                                  : std::vector<std::string>{part.Name, "Drums"};
                const std::size_t upperStart = TextLine(page, names[0]), lowerStart = TextLine(page, names[1]);
                ASSERT_LT(upperStart, lowerStart);
                ASSERT_LT(lowerStart, page.size());
                // Right of the first staff's meter: its name and the
                // system's brace stand left of it.
                const std::size_t meter = TextLine(page, "4", upperStart);
                ASSERT_LT(meter, page.size());
                const int header = staff_ink::TextX(page[meter]) + space;
                const TInkSpan upper =
                    StaffInk(page, upperStart, lowerStart, header, space, upperTop - 8 * space, lowerBottom);
                const TInkSpan lower = StaffInk(page, lowerStart, page.size(), header, space, upperTop, lowerBottom);
                ASSERT_GT(upper.Bottom, upperBottom) << "nothing under the upper staff";
                ASSERT_LT(lower.Top, lowerBottom) << "nothing drawn on the lower staff";
                EXPECT_GE(lower.Top - upper.Bottom, space / 2)
                    << "the upper staff's ink reaches " << upper.Bottom << ", the lower's " << lower.Top;
            }
}

void CheckChordRow(const TBytes &file);

// Every chord name of the row stands above the heads, stems and beams of
// the high notes under it, not drawn across them, and below the song's
// title and tempo over the first staff.
TEST(StavesKeepApart, ChordRowAboveHighBeamedNotes)
{
    // Up to G6 (four ledger lines), and up to C7 (six).
    for (const TTune &tune : {TTune{84, 86, 88, 86, 84, 88, 91, 88}, TTune{88, 91, 93, 96, 93, 91, 88, 91}}) {
        SCOPED_TRACE("highest key " + std::to_string(*std::max_element(tune.begin(), tune.end())));
        CheckChordRow(ChordsOverHighEighths(tune));
    }
}

// A beam that joins eighths of two beats, low notes of one beat and high
// notes of the next, points its stems up from the low notes and stands
// over the high ones: the chord names stay above it too.
TEST(StavesKeepApart, ChordRowAboveBeamsAcrossBeats)
{
    for (const TTune &tune : {TTune{60, 60, 81, 81, 60, 62, 79, 81}, TTune{62, 64, 84, 83, 64, 62, 83, 84}}) {
        SCOPED_TRACE("eighths from key " + std::to_string(tune[0]));
        CheckChordRow(ChordsOverHighEighths(tune));
    }
}

void CheckChordRow(const TBytes &file)
{
    TImportedScore score(file);
    ASSERT_EQ(score.Staves().Count(), 1);
    ASSERT_TRUE(score.Staves()[0]->Chords);
    const std::vector<std::string> page = score.Page();
    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), 5u);
    const int space = lines[1] - lines[0];
    const int top = lines[0];
    const int above = top - 10 * space;
    // Each chord name drawn over the first staff, from its top down by the
    // height of its font (a size in points, 96 pixels per inch): the box its
    // letters fill.
    const auto height = [](int points) { return points * 4 / 3; };
    struct TChordBox {
        int Top, Bottom;
    };
    std::vector<TChordBox> boxes;
    std::size_t firstChord = page.size();
    int fontSize = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::string &line = page[i];
        int x = 0, y = 0;
        if (line.rfind("SetFont \"", 0) == 0)
            std::sscanf(line.c_str() + line.find(',') + 1, "%d", &fontSize);
        if (line.rfind("TextOut ", 0) != 0 || std::sscanf(line.c_str() + 8, "%d,%d", &x, &y) != 2 || y >= top ||
            y < above)
            continue;
        const bool chord = std::any_of(std::begin(ChordNames), std::end(ChordNames), [&](const char *name) {
            return line.find('"' + std::string(name) + '"') != std::string::npos;
        });
        if (chord) {
            boxes.push_back({y, y + height(fontSize)});
            firstChord = std::min(firstChord, i);
        }
    }
    ASSERT_GE(boxes.size(), 2u) << "no chord row over the staff";
    // The notes' ink above the staff: ledger lines, stems, beams and the
    // heads, which are drawn from their lower edge (titles and names are
    // texts of more letters).
    std::vector<int> ink = InkYs(page, firstChord, 0, 6 * space);
    for (const TDrawnText &t : DrawnTexts(page))
        if (t.Text.size() == 1) // a music-font glyph: a head
            ink.push_back(t.Y - space);
    std::erase_if(ink, [&](int y) { return y >= top || y < above; });
    ASSERT_FALSE(ink.empty());
    const int highestInk = *std::min_element(ink.begin(), ink.end());
    ASSERT_LT(highestInk, top - 2 * space) << "no note over ledger lines";
    // The texts in words written from the left over the first staff,
    // before the chord names: the tempo (the title stands centred, the bar
    // number is no word), with a quarter of its size below its baseline.
    constexpr int CentreOrRight = 6, Baseline = 24;
    int headerBottom = 0, align = 0;
    fontSize = 0;
    for (std::size_t i = 0; i < firstChord; ++i) {
        const std::string &line = page[i];
        int x = 0, y = 0;
        if (line.rfind("SetFont ", 0) == 0)
            std::sscanf(line.c_str() + line.find(',') + 1, "%d", &fontSize);
        else if (line.rfind("SetTextAlign ", 0) == 0)
            std::sscanf(line.c_str() + 13, "%d", &align);
        else if (line.rfind("TextOut ", 0) == 0 && std::sscanf(line.c_str() + 8, "%d,%d", &x, &y) == 2 && y < top &&
                 (align & CentreOrRight) == 0 &&
                 std::any_of(line.begin() + long(line.find('"')), line.end(), [](char c) { return std::isalpha(c); }))
            headerBottom =
                std::max(headerBottom, (align & Baseline) == Baseline ? y + height(fontSize) / 4 : y + height(fontSize));
    }
    ASSERT_GT(headerBottom, 0) << "no tempo over the staff";
    for (const TChordBox &box : boxes) {
        SCOPED_TRACE("chord name at " + std::to_string(box.Top));
        EXPECT_LE(box.Bottom, highestInk) << "a chord name across the notes";
        EXPECT_GE(box.Top, headerBottom) << "a chord name across the title or tempo";
    }
}

// Only the system whose melody goes under four ledger lines moves its bass
// staff down for them: the others keep their staves as close as their own
// notes let them, and the low notes stay clear of the staff below.
TEST(StavesKeepApart, OnlyTheSystemOfALowNoteGrows)
{
    TImportedScore score(OneLowBarInALongSong());
    ASSERT_EQ(score.Staves().Count(), 2);
    std::vector<int> apart; // the bass staff's top below the voice's, system by system
    for (int page = 0; page < score.View.PageCount(); ++page) {
        const std::vector<std::string> log = score.Page(page);
        const std::vector<int> lines = imported_score_test::StaffLineYs(log);
        const auto staves = imported_score_test::FirstSystemStaves(lines, int(lines.size()));
        ASSERT_EQ(staves.size() % 2, 0u);
        for (std::size_t i = 0; i + 1 < staves.size(); i += 2)
            apart.push_back(staves[i + 1].first - staves[i].first);
    }
    ASSERT_GE(apart.size(), 4u) << "the song fills too few systems";
    const int closest = *std::min_element(apart.begin(), apart.end());
    const auto grown = std::count_if(apart.begin(), apart.end(), [&](int d) { return d > closest; });
    EXPECT_EQ(grown, 1) << "staves moved apart on more systems than the low bar's";
}

} // namespace staves_keep_apart_test
