// The style sources the shipped band styles are built from: what a source
// says reaches the style's patterns, and a source no band could play is
// refused with its file and line.

#include "BandStyleBuilder.h"
#include "ListenFile.h"
#include "StyleSource.h"
#include "devices/TInstrLib.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace style_source_test {

namespace {

// A small style every instrument of which has what it needs.
const char *const GoodSource = R"(# a comment
name Test Style
meter 4
tempo 100
sound bass Bass/Acoustic Bass
sound chords Piano/acoustic Grand Piano
grid 4
drums intro
  42 x.x.
drums main
  36 X.|x.
drums fill
  38 xxgo
drums ending
  49 x...
bass main
  36 x-x.
bass ending
  36 x---
chords main
  60v x.~-
chords main half 4
  60v x.
chords ending
  60v x---
)";

// The good source with count lines from line n (1-based) replaced.
std::string WithLines(int n, int count, const std::string &replacement)
{
    std::stringstream in(GoodSource);
    std::string out;
    int line = 1;
    for (std::string text; std::getline(in, text); ++line)
        if (line == n && !replacement.empty())
            out += replacement + "\n";
        else if (line < n || line >= n + count)
            out += text + "\n";
    return out;
}

std::unique_ptr<TStyleObject> Build(const std::string &text)
{
    static const std::unique_ptr<TInstrLib> library = GeneralMidiLibrary();
    return BuildBandStyle(ParseStyleSource(text, "t.txt"), *library->GetDefaultOutDevice());
}

TEST(StyleSourceTest, ASourceNoBandCouldPlayIsRefusedWithItsLine)
{
    struct TCase {
        int line;
        int count;
        const char *replacement;
        const char *message;
    };
    const TCase cases[] = {
        {12, 1, "drum fill", "t.txt:12: unknown instrument \"drum\""},
        {12, 1, "drums fil", "t.txt:12: unknown role \"fil\""},
        {13, 1, "  38 xxgox", "t.txt:13: a row of 5 cells is longer than its bar of 4"},
        {13, 1, "  38 xxg", "t.txt:13: a row of 3 cells is shorter than its bar of 4"},
        {13, 1, "  38 ....", "t.txt:12: an empty pattern"},
        {12, 2, "drums fill", "t.txt:12: an empty pattern"},
        {13, 1, "  38 xxgq", "t.txt:13: unknown cell 'q'"},
        {13, 1, "  38 -xgo", "t.txt:13: a held cell without a hit before it"},
        {13, 1, "  20 xxgo", "t.txt:13: drum keys are the General MIDI drums 35..81"},
        {13, 1, "  38 x-go", "t.txt:13: drum hits are not held"},
        {17, 1, "  36v x-x.", "t.txt:17: bass cannot voice a chord"},
        {17, 1, "  36 xxxx\n  43 ..x.", "t.txt:18: a bass plays one note at a time"},
        {21, 1, "  64v x.x.", "t.txt:21: a voicing is written on C"},
        {21, 1, "  60v x.x.\n  72v x...", "t.txt:22: one voicing note stands for the whole chord"},
        {18, 2, "", "t.txt:5: no ending pattern for the bass"},
        {9, 1, "  36 X.x.", "t.txt:8: an intro that plays the main pattern again"},
        {7, 1, "grid 5", "t.txt:7: a grid of 5 cells does not divide the bar"},
        {3, 1, "meter 7", "t.txt:3: unknown meter code 7"},
        {4, 1, "tempo 500", "t.txt:4: tempo 500 lies outside 30..240"},
        {5, 1, "sound bass Bass/Acoustic Bas", "t.txt:5: \"Bass/Acoustic Bas\" is no General MIDI sound"},
        {6, 1, "sound chords -", "t.txt:6: a band style needs a sound for the chords"},
        {24, 1, "lead ending", "t.txt:24: a pattern of the lead, which has no sound"},
        {20, 1, "chords main half 300", "t.txt:20: priority 300 lies outside 1..255"},
        {2, 1, "", "t.txt:1: the style has no name"},
        {23, 1, "  60v xx..", "t.txt:23: a row of 4 cells is longer than its half bar of 2"},
        {8, 1, "accent drums >_\ndrums intro", "t.txt:8: an accent of 2 cells for a grid of 4"},
        {8, 1, "accent drums >q..\ndrums intro", "t.txt:8: unknown accent 'q'"},
        {7, 1, "accent drums >...\ngrid 4", "t.txt:7: the grid comes before an accent"},
        {10, 1, "accent bass >...\ndrums main", "t.txt:10: accent comes before the patterns"},
        {7, 1, "grid 4\naccent bass >...\naccent bass +...", "t.txt:9: accent bass is given twice"},
        {7, 1, "grid 4\naccent chords even >...\naccent chords even +...",
         "t.txt:9: accent chords even is given twice"},
        {7, 1, "grid 4\naccent chords even >..", "t.txt:8: an accent of 3 cells for a grid of 4"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Build(WithLines(c.line, c.count, c.replacement));
            ADD_FAILURE() << "accepted";
        } catch (const EStyleSourceError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

std::vector<const TPattern *> PatternsAt(const TStyleInstr &instrument, uint8_t range)
{
    std::vector<const TPattern *> found;
    for (const auto &p : instrument.Patterns)
        if (p->RangeCode == range)
            found.push_back(p.get());
    return found;
}

struct TNoteSeen {
    int32_t Tick;
    int32_t End;
    int Key;
    int Velocity;
    uint16_t Flags;
    bool operator==(const TNoteSeen &) const = default;
};

std::vector<TNoteSeen> NotesOf(const TPattern &pattern)
{
    std::vector<TNoteSeen> notes;
    const auto offs = pattern.Notes->NoteOffsOfNoteOns();
    std::size_t n = 0;
    for (const TMidiCounter &entry : *pattern.Notes)
        for (const TMidiMsg &m : entry.Messages)
            if (m.EventKind() == 0x90 && m.Data2 > 0) {
                notes.push_back({entry.Tick, offs[n].Tick, m.Data1, m.Data2, m.Flags});
                ++n;
            }
    return notes;
}

TEST(StyleSourceTest, EachRoleGoesWhereTheGeneratorLooksForIt)
{
    const auto style = Build(GoodSource);
    EXPECT_EQ(style->Name, "Test Style");
    EXPECT_EQ(style->Tempo, 100);
    const TStyleInstr &drums = *style->Instruments[0];
    // (section, range) of each drum pattern: intro, main, the fill closing
    // first and repeat parts, the ending.
    std::set<std::pair<int, int>> places;
    for (const auto &p : drums.Patterns)
        places.insert({p->RangeCode, p->UseCode});
    EXPECT_EQ(places, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 6}, {2, 6}, {1, 11}}));
    const std::vector<TNoteSeen> fill = NotesOf(*drums.Patterns[2]);
    ASSERT_EQ(fill.size(), 4u);
    EXPECT_EQ(fill[0].Velocity, int(HitVelocity));
    EXPECT_EQ(fill[2].Velocity, int(GhostVelocity));
    EXPECT_EQ(fill[3].Velocity, int(SoftVelocity));
    EXPECT_EQ(NotesOf(*drums.Patterns[1])[0].Velocity, int(AccentVelocity));

    // Tonal patterns: whole bars at rhythm classes 0 and 2, the half-bar
    // one at class 1 with its priority.
    const TStyleInstr &chords = *style->Instruments[2];
    std::multiset<std::pair<int, int>> tonal;
    for (const auto &p : chords.Patterns)
        tonal.insert({p->RangeCode, p->UseCode});
    EXPECT_EQ(tonal, (std::multiset<std::pair<int, int>>{{20, 0}, {20, 2}, {20, 1}, {29, 0}, {29, 2}}));
    const std::vector<const TPattern *> main = PatternsAt(chords, 20);
    EXPECT_EQ(main[2]->Priority, 4);
    // "x.~-": a hit with a breath before the rest, then a tied half.
    const uint16_t voicing = 1u << NoteFlagVoicing;
    EXPECT_EQ(NotesOf(*main[0]),
              (std::vector<TNoteSeen>{{0, 84, 60, HitVelocity, voicing},
                                      {192, 383, 60, HitVelocity, uint16_t(voicing | (1u << NoteFlagTie))}}));
    // The half-bar row plays in both halves of the bar.
    const std::vector<TNoteSeen> half = NotesOf(*main[2]);
    ASSERT_EQ(half.size(), 2u);
    EXPECT_EQ(half[0].Tick, 0);
    EXPECT_EQ(half[1].Tick, 192);
    // "x-x.": the held note runs to just before the next hit of its row.
    const std::vector<TNoteSeen> bass = NotesOf(*PatternsAt(*style->Instruments[1], 20)[0]);
    EXPECT_EQ(bass[0].End, 180);
    EXPECT_EQ(style->Instruments[1]->Transpose, -4) << "the band's bass transposition";
    EXPECT_FALSE(style->Instruments[3]->Active);
    EXPECT_EQ(style->Instruments[3]->Patterns.Count(), 1);
}

// An accent shape changes the velocity of every note of the instrument by
// the cell it starts in, in every pattern, within 1..127.
TEST(StyleSourceTest, AnAccentShapeGivesEachCellItsWeight)
{
    const auto style = Build(WithLines(7, 1, "grid 4\naccent drums >_-+\naccent bass .+>_"));
    const TStyleInstr &drums = *style->Instruments[0];
    // Main "X.|x.": an accent made strong, a hit made light.
    const std::vector<TNoteSeen> main = NotesOf(*drums.Patterns[1]);
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].Velocity, 127);
    EXPECT_EQ(main[1].Velocity, HitVelocity - StrongAccent / 2);
    // Fill "xxgo": each cell its own change.
    const std::vector<TNoteSeen> fill = NotesOf(*drums.Patterns[2]);
    ASSERT_EQ(fill.size(), 4u);
    EXPECT_EQ(fill[0].Velocity, HitVelocity + StrongAccent);
    EXPECT_EQ(fill[1].Velocity, HitVelocity - StrongAccent);
    EXPECT_EQ(fill[2].Velocity, GhostVelocity - StrongAccent / 2);
    EXPECT_EQ(fill[3].Velocity, SoftVelocity + StrongAccent / 2);
    // Bass main "x-x.": the first hit as written, the second strong.
    const std::vector<TNoteSeen> bass = NotesOf(*PatternsAt(*style->Instruments[1], 20)[0]);
    ASSERT_EQ(bass.size(), 2u);
    EXPECT_EQ(bass[0].Velocity, HitVelocity);
    EXPECT_EQ(bass[1].Velocity, HitVelocity + StrongAccent);
    EXPECT_EQ(NotesOf(*PatternsAt(*style->Instruments[2], 20)[0])[0].Velocity, HitVelocity) << "chords as written";
}

// The even bars' accent: the main patterns, the half-bar one too, play
// again in the even bars with it, the other bars keep theirs; an instrument
// that has patterns for the even bars gives them that accent.
TEST(StyleSourceTest, TheEvenBarsAnswerWithAnAccentOfTheirOwn)
{
    constexpr uint8_t TonalMain = 20;
    constexpr uint8_t TonalEvenBars = 22;
    const auto style =
        Build(WithLines(7, 1, "grid 4\naccent chords >.+.\naccent chords even +.-.\naccent bass even _..."));
    const TStyleInstr &chords = *style->Instruments[2];
    // Main "x.~-" and half "x.": the even bars a step lighter.
    const std::vector<const TPattern *> main = PatternsAt(chords, TonalMain);
    const std::vector<const TPattern *> even = PatternsAt(chords, TonalEvenBars);
    ASSERT_EQ(main.size(), 3u);
    ASSERT_EQ(even.size(), main.size());
    for (std::size_t k = 0; k < main.size(); ++k) {
        EXPECT_EQ(even[k]->UseCode, main[k]->UseCode);
        EXPECT_EQ(even[k]->Priority, main[k]->Priority);
    }
    EXPECT_EQ(NotesOf(*main[0])[0].Velocity, HitVelocity + StrongAccent);
    EXPECT_EQ(NotesOf(*main[0])[1].Velocity, HitVelocity + StrongAccent / 2);
    EXPECT_EQ(NotesOf(*even[0])[0].Velocity, HitVelocity + StrongAccent / 2);
    EXPECT_EQ(NotesOf(*even[0])[1].Velocity, HitVelocity - StrongAccent / 2);
    EXPECT_EQ(NotesOf(*even[2])[1].Velocity, HitVelocity - StrongAccent / 2);
    EXPECT_EQ(NotesOf(*PatternsAt(chords, 29)[0])[0].Velocity, HitVelocity + StrongAccent) << "the ending";
    // The bass without an accent of every bar: its even bars alone change.
    const TStyleInstr &bass = *style->Instruments[1];
    EXPECT_EQ(NotesOf(*PatternsAt(bass, TonalMain)[0])[0].Velocity, HitVelocity);
    EXPECT_EQ(NotesOf(*PatternsAt(bass, TonalEvenBars)[0])[0].Velocity, HitVelocity - StrongAccent);

    // Written patterns for the even bars take the accent; none is added.
    const auto written = Build(WithLines(7, 1, "grid 4\naccent chords even -...") + "chords even\n  60v x...\n");
    const std::vector<const TPattern *> evenWritten = PatternsAt(*written->Instruments[2], TonalEvenBars);
    ASSERT_EQ(evenWritten.size(), 2u) << "the written one at rhythm classes 0 and 2";
    EXPECT_EQ(NotesOf(*evenWritten[0])[0].Velocity, HitVelocity - StrongAccent / 2);
}

} // namespace

} // namespace style_source_test
