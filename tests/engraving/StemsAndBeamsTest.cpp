/*
 * Draws small note groups on a recording canvas and checks the result in two places: the values
 * that drawing writes back into the group record, and the calls in the canvas log. Group builds a
 * plain record, a test then sets the slope, rest or beam codes it needs, and Draw runs
 * DrawStemsAndBeams on it. The walk over beam codes and the step limits are also called directly,
 * without a canvas, and tablature beams have their own drawing call. Y grows downwards, so a tip
 * above the staff has a smaller number than Y0.
 */
#include "engraving/StemsAndBeams.h"

#include "GlyphTestLog.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace stems_and_beams_test {

namespace {

constexpr int Y0 = 1000;

// A group of notes, one step per item, stems all one way.
NoteGroupRecord Group(std::initializer_list<int> steps, int direction, int valueCode, int dx = 50)
{
    NoteGroupRecord g;
    g.First = 1;
    g.Direction = uint8_t(direction);
    g.ValueCode = valueCode;
    int i = 0;
    for (int s : steps) {
        ++i;
        g.TopStep[i] = g.BottomStep[i] = s;
        g.X[i] = 100 + dx * (i - 1);
        g.EntryKind[i] = ekNote;
        g.StemCode[i] = uint8_t(direction);
    }
    g.Count = uint8_t(i);
    g.ExtremeStep = uint8_t(direction == 1 ? *std::max_element(steps.begin(), steps.end())
                                           : *std::min_element(steps.begin(), steps.end()));
    return g;
}

// The group is taken by reference because drawing writes the stem tips, head ends and shifted x
// positions into it, so a group already drawn is no fresh input. Mind the two flags: small comes
// before shortStems here, but after it in DrawStemsAndBeams.
GlyphLog Draw(NoteGroupRecord& g, int keyType = 0, double zoom = 1.0, bool small = false, bool shortStems = false,
              int lines = 5, const TGlyphContext& ctx = TGlyphContext())
{
    TRecordingCanvas c;
    DrawStemsAndBeams(c, ctx, Y0, g, keyType, zoom, 0, shortStems, small, lines);
    return c.Log();
}

} // namespace

// The beam's height from the extreme note, whether it sits on a line or in a
// space, and the shortest value (flat groups of two).
TEST(StemsAndBeams, FlatBeamHeightByStepAndValue)
{
    struct Case { const char* what; int step; int direction; int valueCode; int keyType; int lines; int tip; };
    // A tip is Y0 + 370 - 10 x step plus an offset. Eighths with stems up take -50 in a space and
    // -55 on a line: step 33 gives 1000 + 40 - 50 = 990, step 34 gives 1000 + 30 - 55 = 975. Stems
    // down on step 34 take +75, which gives 1105.
    const Case cases[] = {
        {"eighths on A4 (space), stems up: 20 - T", 33, 1, 13, 0, 5, Y0 - 10},
        {"eighths on B4 (line), stems up: +5", 34, 1, 13, 0, 5, Y0 - 25},
        {"eighths on B4, stems down: 65 below the centre", 34, 2, 13, 0, 5, Y0 + 105},
        {"sixteenths in a space: adj 0", 33, 1, 19, 0, 5, Y0 - 20},
        {"sixteenths on a line: +5", 34, 1, 19, 0, 5, Y0 - 25},
        {"thirty-seconds on a line: -10", 34, 1, 22, 0, 5, Y0 - 40},
        {"bass staff, eighths on D3 (middle line)", 22, 1, 13, 2, 5, Y0 - 25},
        // drum staff, stems down: R = M - 2 = 31 with the short-stem rule, adj -20
        {"drum staff of 1 line, stems down: 40 below", 33, 2, 13, 8, 1, Y0 + 370 - 310 + 40 - 20},
        {"drum staff of 5 lines, stems down: 80 below", 33, 2, 13, 8, 5, Y0 + 370 - 310 + 80 - 20},
    };
    for (const Case& k : cases) {
        NoteGroupRecord g = Group({k.step, k.step}, k.direction, k.valueCode);
        Draw(g, k.keyType, 1.0, false, false, k.lines);
        EXPECT_EQ(g.StemTipY[1], k.tip) << k.what;
        EXPECT_EQ(g.StemTipY[2], k.tip) << k.what;
    }
}

TEST(StemsAndBeams, EighthsOnA4CoverTheTopLine)
{
    NoteGroupRecord g = Group({33, 33}, 1, 13);
    const GlyphLog log = Draw(g);
    // x moves right by round(0.7); the stems stand 27 right of the heads
    EXPECT_EQ(g.X[1], 101);
    EXPECT_EQ(g.X[2], 151);
    EXPECT_EQ(g.HeadEndY[1], Y0 + 370 - 330 + 8);
    // The stem ends at Y0 - 8, 2 units inside the beam, whose outer edge is the tip at Y0 - 10 and
    // whose inner edge is Y0.
    EXPECT_TRUE(HasLine(log, LineW(128, Y0 + 48, 128, Y0 - 8, 0, 2))) << ::testing::PrintToString(log);
    EXPECT_TRUE(HasLine(log, Poly({{128, Y0 - 10}, {178, Y0 - 10}, {178, Y0}, {128, Y0}})));
    // only the primary beam
    EXPECT_EQ(CallsOf(log, "Polygon").size(), 1u);
}

TEST(StemsAndBeams, StemsDownOnB4)
{
    NoteGroupRecord g = Group({34, 34}, 2, 13);
    const GlyphLog log = Draw(g);
    EXPECT_EQ(g.HeadEndY[1], Y0 + 370 - 340 + 12);
    // With stems down there is no shift of 27: the stem stands at the head's own x of 101. It
    // again stops 2 units inside the beam, at 103 of 105.
    EXPECT_TRUE(HasLine(log, LineW(101, Y0 + 42, 101, Y0 + 103, 0, 2)));
    EXPECT_TRUE(HasLine(log, Poly({{101, Y0 + 105}, {151, Y0 + 105}, {151, Y0 + 95}, {101, Y0 + 95}})));
}

// A sloped beam rises or falls by T or T/2 over the group, whatever the
// interval.
TEST(StemsAndBeams, SlopeIsTheBeamThicknessOrHalfOfIt)
{
    struct Case { const char* what; std::initializer_list<int> steps; int direction; bool falling; int valueCode; int fall; };
    const Case cases[] = {
        {"falling thirds, eighths, stems up", {37, 35, 33}, 1, true, 13, 10},
        {"falling fifths, eighths, stems up", {40, 36, 32}, 1, true, 13, 10},
        {"a second among them", {37, 36, 34}, 1, true, 13, 5},
        {"sixteenths, stems up", {37, 35, 33}, 1, true, 19, 5},
        {"rising thirds, stems up", {33, 35, 37}, 1, false, 13, -10},
        {"falling thirds, stems down", {31, 29, 27}, 2, true, 13, -10},
        {"sixteenths low, stems down: still T", {31, 29, 27}, 2, true, 19, -10},
    };
    for (const Case& k : cases) {
        NoteGroupRecord g = Group(k.steps, k.direction, 13);
        g.ValueCode = k.valueCode;
        (k.falling ? g.Falling : g.Rising) = 1;
        Draw(g);
        // A positive difference means the last tip is lower on the page. With stems up, falling
        // eighths give 10, the full thickness, and a second between two neighbours halves that to
        // 5.
        EXPECT_EQ(g.StemTipY[3] - g.StemTipY[1], k.fall) << k.what;
    }
}

TEST(StemsAndBeams, RestInBeamAndDrumStaffMakeTheBeamFlat)
{
    NoteGroupRecord g = Group({37, 35, 33}, 1, 13);
    g.Falling = 1;
    g.RestInBeam = 1;
    Draw(g);
    // The slope flag is cleared in the record itself, so whatever reads the group after drawing
    // finds it flat too.
    EXPECT_EQ(g.Falling, 0);
    EXPECT_EQ(g.StemTipY[1], g.StemTipY[3]);
    NoteGroupRecord d = Group({37, 35, 33}, 1, 13);
    d.Rising = 1;
    Draw(d, 8);
    EXPECT_EQ(d.Rising, 0);
    EXPECT_EQ(d.StemTipY[1], d.StemTipY[3]);
}

TEST(StemsAndBeams, SmallNotesScaleOffsetsAndThicknessButNotTheStem)
{
    NoteGroupRecord g = Group({33, 33}, 1, 13);
    const GlyphLog log = Draw(g, 0, 1.0, true);
    // vpos(33, -50) x 0.7 = trunc(-7) ; beam 7 thick; stems still 2 wide and 2 over
    EXPECT_EQ(g.StemTipY[1], Y0 - 7);
    EXPECT_EQ(g.X[1], 100); // round(0.49) = 0
    const int stemX = 100 + 19; // round(18.9)
    // The head end is 48 x 0.7 = 33.6, cut to 33, and the stem stops at -7 + 2 = -5. The distance
    // between the notes is not scaled, so the second stem is still 50 to the right.
    EXPECT_TRUE(HasLine(log, LineW(stemX, Y0 + 33, stemX, Y0 - 5, 0, 2))) << ::testing::PrintToString(log);
    EXPECT_TRUE(HasLine(log, Poly({{stemX, Y0 - 7}, {stemX + 50, Y0 - 7}, {stemX + 50, Y0}, {stemX, Y0}})));
}

TEST(StemsAndBeams, SecondBeamHooks)
{
    // a lone sixteenth among eighths: a right hook one head width long
    NoteGroupRecord g = Group({33, 33, 33}, 1, 19);
    g.BeamCode[2] = 7;
    GlyphLog log = Draw(g);
    const int tip = g.StemTipY[2];
    // The second beam starts 16 below the tip, which leaves 6 units under a primary beam of 10.
    // The hook runs from the stem at 151 + 27 = 178 to 178 + 27 = 205.
    EXPECT_TRUE(HasLine(log, Poly({{178, tip + 16}, {205, tip + 16}, {205, tip + 26}, {178, tip + 26}})))
        << ::testing::PrintToString(log);
    // code 10: a left hook ending at the stem
    NoteGroupRecord h = Group({33, 33, 33}, 1, 19);
    h.BeamCode[2] = 10;
    log = Draw(h);
    EXPECT_TRUE(HasLine(log, Poly({{151, tip + 16}, {178, tip + 16}, {178, tip + 26}, {151, tip + 26}})));
}

TEST(StemsAndBeams, BeamCodeWalk)
{
    struct Case { const char* what; std::vector<int> codes; int level; std::vector<TBeamSegment> segments; };
    // A segment reads: first entry, whether it starts a hook to the left of it, last entry,
    // whether it ends a hook to the right of it. At level 2 the codes 7, 10, 7, 10 open at 1,
    // close at 2, open at 3 and close at 4. At level 3 a code 7 is too short to count.
    const Case cases[] = {
        {"all below 7: nothing", {0, 3, 6}, 2, {}},
        {"lone code 7: right hook", {0, 7, 0}, 2, {{2, false, 2, true}}},
        {"code 10 closes a left hook at once", {0, 10, 0}, 2, {{2, true, 2, false}}},
        {"run 7, 7, 10 ends at the stem of 10", {7, 7, 10}, 2, {{1, false, 3, false}}},
        {"code 11 starts one hook left", {11, 10}, 2, {{1, true, 2, false}}},
        {"two runs", {7, 10, 7, 10}, 2, {{1, false, 2, false}, {3, false, 4, false}}},
        {"third beams: 15, 18", {15, 18}, 3, {{1, false, 2, false}}},
        {"third beams: code 20 before a shorter one hooks left", {0, 20, 7}, 3, {{2, true, 2, false}}},
        {"third beams: 21 is a left hook", {7, 21}, 3, {{2, true, 2, false}}},
    };
    for (const Case& k : cases) {
        NoteGroupRecord g;
        g.First = 1;
        g.Count = uint8_t(k.codes.size());
        for (size_t i = 0; i < k.codes.size(); ++i)
            g.BeamCode[int(i) + 1] = uint8_t(k.codes[i]);
        EXPECT_EQ(WalkBeamCodes(g, 1, g.Count, k.level, true, true), k.segments) << k.what;
    }
    // a group of 16 is never read past its last entry
    NoteGroupRecord full;
    full.First = 1;
    full.Count = 16;
    for (int i = 1; i <= 16; ++i)
        full.BeamCode[i] = 7;
    // No code closes the run, so it is still open at entry 16 and ends there with a right hook.
    const auto s = WalkBeamCodes(full, 1, 16, 2, true, true);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], (TBeamSegment{1, false, 16, true}));
}

TEST(StemsAndBeams, ClampAndNeighbourSteps)
{
    // M is 33 here. Stems up use the last argument for the lower limit, 33 - 5 = 28; stems down
    // use the one before it for the upper limit, 33 + 7 = 40.
    EXPECT_EQ(ClampBeamStep(20, 1, 0, 0, 5), 28);   // at least M - 5
    EXPECT_EQ(ClampBeamStep(40, 2, 0, 7, 0), 40);   // at most M + 7
    EXPECT_EQ(ClampBeamStep(45, 2, 0, 7, 0), 40);
    EXPECT_EQ(ClampBeamStep(30, 1, 8, 0, -4), 37);  // drum staff: at least M + 4
    // The limit would be 33 - 40 = -7, which no step can hold.
    EXPECT_EQ(ClampBeamStep(0, 2, 0, -40, 0), 0);   // outside 0..255 keeps the step
    TGroupEntries<int32_t> steps;
    steps[1] = 30; steps[2] = 34; steps[3] = 33;
    // The distances are 4 and 1, taken without their sign, and the smaller one wins.
    EXPECT_EQ(MinNeighbourStep(1, 3, steps), 1.0);
    steps[3] = 36;
    EXPECT_EQ(MinNeighbourStep(1, 3, steps), 2.0);
    steps[2] = 30; steps[3] = 30;
    EXPECT_EQ(MinNeighbourStep(1, 3, steps), 1.0); // 0 counts as 1
}

TEST(StemsAndBeams, BadInputDrawsNothingOrIsARangeError)
{
    NoteGroupRecord g = Group({33, 33}, 1, 13);
    EXPECT_TRUE(Draw(g, 0, 0.0).empty());
    EXPECT_TRUE(Draw(g, 0, -1.0).empty());
    NoteGroupRecord bad = Group({33, 33}, 1, 13);
    bad.Count = 17;
    EXPECT_TRUE(Draw(bad).empty());
    NoteGroupRecord far = Group({33, 33}, 1, 13);
    TRecordingCanvas c;
    // At a zoom of 1e8 even the head width of 27 becomes 2.7e9, beyond a 32-bit integer, and the
    // drawing throws instead of wrapping round.
    EXPECT_THROW(DrawStemsAndBeams(c, TGlyphContext(), 0, far, 0, 1e8, 0, false, false, 5), ERangeError);
    EXPECT_THROW((void)far.X[17], ERangeError);
}

TEST(StemsAndBeams, TabBeamsAboveAndBelow)
{
    NoteGroupRecord g = Group({0, 0}, 1, 13);
    g.EntryKind[2] = ekBeamRest;
    TRecordingCanvas c;
    DrawTabBeams(c, TGlyphContext(), Y0, g, 5, 0, 1.0, 0);
    // above: the beam 40 over the staff, stems 8 + 12 right of the numbers
    EXPECT_TRUE(HasLine(c.Log(), Poly({{120, Y0 - 40}, {170, Y0 - 40}, {170, Y0 - 32}, {120, Y0 - 32}})))
        << ::testing::PrintToString(c.Log());
    // a rest inside the beam gets its stem
    EXPECT_TRUE(HasLine(c.Log(), LineW(170, Y0 - 25, 170, Y0 - 32, 0, 2)));
    TRecordingCanvas d;
    // The same group is used again, which works because its x is still 100 after the first call:
    // below the staff the stem stands at 100 + 8 = 108, without the extra 12.
    DrawTabBeams(d, TGlyphContext(), Y0, g, 5, 1, 1.0, 0);
    EXPECT_TRUE(HasLine(d.Log(), Poly({{108, Y0 + 137}, {158, Y0 + 137}, {158, Y0 + 145}, {108, Y0 + 145}})));
}

} // namespace stems_and_beams_test
