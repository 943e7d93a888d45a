/*
 * Draws the stems and beams of one note group, on note and drum staves or as flat tablature beams.
 * For staves, a reference step, a slope and a small correction are chosen first. They give the
 * stem tips, which are stored in the group record and then carry the main beam and its second and
 * third beams. The tablature path skips the stem tips and stacks its beams at fixed distances from
 * y0. Both paths turn beam codes into segments with the same walk.
 */
#include "engraving/StemsAndBeams.h"

#include "drawing/StaffPosition.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int T(double v) { return TruncToInt(v); }
int StemsAndBeamsR(double v) { return RoundHalfEven(v); }

bool In(int code, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), code) != set.end(); }

bool IsTabStemBelow(int placement) { return In(placement, {1, 9, 10, 11}); }

// The beam's geometry once the stems are known.
struct TBeamLine {
    bool Up;
    int StemX;    // stem offset from the item's x (0 for stems down)
    int Hook;     // hook length
    double K;     // x per unit of rise; 0: flat
    int Sign;     // y change of the beam from left to right: -1, 0, 1
};

int StemXOf(const NoteGroupRecord& r, const TBeamLine& b, int i) { return r.X[i] + b.StemX; }

// y on the beam line at a free hook end hookDir (-1 left, +1 right) of item i.
int HookY(const NoteGroupRecord& r, const TBeamLine& b, int i, int hookDir)
{
    // K is x per unit of rise and carries no direction, so Sign supplies it. With Hook 27, K 15
    // and Sign 1, a left end lies 2 above the stem tip and a right end 2 below it.
    if (b.K == 0 || b.Sign == 0)
        return r.StemTipY[i];
    return r.StemTipY[i] + hookDir * b.Sign * StemsAndBeamsR(b.Hook / b.K);
}

void BeamPolygon(TQOR_Canvas& c, int x1, int y1, int x2, int y2, int thickness)
{
    // Thickness is signed: positive grows down from the stem tip, negative grows up, so the beam
    // thickens towards the heads in both stem directions.
    const TPoint pts[4] = {{x1, y1}, {x2, y2}, {x2, y2 + thickness}, {x1, y1 + thickness}};
    c.Polygon(pts, 3);
}

void DrawSegments(TQOR_Canvas& c, const NoteGroupRecord& r, const TBeamLine& b,
                  const std::vector<TBeamSegment>& segments, int spacing, int thickness)
{
    for (const TBeamSegment& s : segments) {
        const int x1 = StemXOf(r, b, s.Start) - (s.StartHook ? b.Hook : 0);
        const int y1 = s.StartHook ? HookY(r, b, s.Start, -1) : r.StemTipY[s.Start];
        const int x2 = StemXOf(r, b, s.End) + (s.EndHook ? b.Hook : 0);
        const int y2 = s.EndHook ? HookY(r, b, s.End, +1) : r.StemTipY[s.End];
        BeamPolygon(c, x1, y1 + spacing, x2, y2 + spacing, thickness);
    }
}

// The reference step, slope and offset of the beam (steps 2 and 3).
struct TBeamSetup {
    int R = 0;
    // Rise over the whole group before zoom; E below is already zoomed.
    double H = 0;
    double E = 0;
    int Extra = 0;
    int Bottom = 80;
    bool Sloped = false;
};

// Besides returning the setup it may clear Falling and Rising and set the caller's shortStems, so
// it has to run before BeamAdjust and before the slopes are computed.
TBeamSetup SetUpBeam(NoteGroupRecord& g, int keyType, double T_, double zs, bool& shortStems, int lineCount)
{
    TBeamSetup s;
    const bool up = StemIsUp(g.Direction);
    const int M = MiddleLineStep(keyType);
    const int dir = g.Direction;
    if (keyType == ck_Drums) {
        g.Falling = g.Rising = 0;
        s.R = up ? ClampBeamStep(g.ExtremeStep, dir, keyType, 0, -4) : ClampBeamStep(g.ExtremeStep, dir, keyType, -2, 0);
        if (!up)
            s.Bottom = lineCount == 1 ? 40 : lineCount == 2 ? 50 : 80;
        // Reads the caller's wish before the flag is overwritten below. With shortStems set and R
        // clamped to M + 4 or higher (stems up) or M - 2 or lower (stems down), drums normally
        // take the short-stem branch of BeamAdjust, and Extra shortens them by 5 more.
        if (shortStems)
            s.Extra = 5;
        shortStems = true;
        return s;
    }
    if (g.RestInBeam) {
        g.Falling = g.Rising = 0;
        s.R = up ? ClampBeamStep(g.ExtremeStep, dir, keyType, 0, -1) : ClampBeamStep(g.ExtremeStep, dir, keyType, 0, 0);
        return s;
    }
    if (!g.Falling && !g.Rising) {
        s.R = up ? ClampBeamStep(g.ExtremeStep, dir, keyType, 0, 5) : ClampBeamStep(g.ExtremeStep, dir, keyType, 7, 0);
        return s;
    }
    s.Sloped = true;
    const TGroupEntries<int32_t>& steps = up ? g.TopStep : g.BottomStep;
    const double m = MinNeighbourStep(g.First, g.Count, steps);
    // The anchor is the item whose slope is zero in DrawStemsAndBeams: the first when Falling, the
    // last when Rising. The other tips move from there towards the heads.
    const int anchor = g.Falling ? steps[g.First] : steps[g.Count];
    s.R = up ? ClampBeamStep(anchor, dir, keyType, 0, 5) : ClampBeamStep(anchor, dir, keyType, 7, 0);
    const bool wide = m >= 2 && g.ValueCode <= 13;
    bool full = wide;
    if (!up)
        full = m >= 2 && (g.ValueCode <= 13 || (g.Falling ? s.R < M + 2 : s.R < M + 1));
    s.H = full ? T_ : T_ / 2;
    // An odd reference step moves the tips 20 - T_ towards the heads, for example 12 for a
    // thickness of 8. An even one moves them by 5, or not at all when the group is wide.
    if (s.R & 1)
        s.E = (20 - T_) * zs;
    else
        s.E = wide ? 0 : 5 * zs;
    return s;
}

// Correction in unzoomed units, added to the y of the reference step. Positive moves the beam
// down, so it shortens upward stems; for downward stems negative values shorten.
double BeamAdjust(const NoteGroupRecord& g, const TBeamSetup& s, int M, double T_, bool shortStems)
{
    const int vc = g.ValueCode;
    const bool odd = s.R & 1;
    if (StemIsUp(g.Direction)) {
        if (s.R > M + (s.Sloped ? 2 : 3) && shortStems)
            return s.Extra + (vc >= 19 ? 5 : 20);
        if (!s.Sloped)
            return odd ? (vc >= 19 ? 0 : 20 - T_) : (vc >= 22 ? -10 : 5);
        if (vc >= 19)
            return odd ? (vc >= 22 ? -14 : -15) : (vc >= 22 ? -18 : 0);
        return 0;
    }
    if (s.R < M && shortStems)
        return -(s.Extra + (vc >= 19 ? 5 : 20));
    if (!s.Sloped)
        return odd ? (vc >= 19 ? 0 : T_ - 20) : (vc >= 22 ? 10 : -5);
    return odd ? (vc >= 19 ? 15 : 0) : (vc >= 22 ? 18 : 0);
}

// Items count from 1. The callers check this before they index the record's arrays.
bool ValidGroup(const NoteGroupRecord& g)
{
    return g.Count >= 1 && g.Count <= MaxGroupItems && g.First >= 1 && g.First <= g.Count;
}

} // namespace

int ClampBeamStep(int step, int direction, int keyType, int below, int above)
{
    const int M = MiddleLineStep(keyType);
    const int r = (direction == 2 || direction == 4) ? std::min(step, M + below) : std::max(step, M - above);
    return (r < 0 || r > 255) ? step : r;
}

// Steps 30, 32, 35 give 2 and so can earn the full slope; 30, 32, 32 give 1. Without a neighbour
// the result stays 255.
double MinNeighbourStep(int first, int count, const TGroupEntries<int32_t>& steps)
{
    int m = 255;
    for (int i = first; i < count; ++i)
        m = std::min(m, std::abs(steps[i + 1] - steps[i]));
    return m == 0 ? 1 : m;
}

// A run starts at a code that reaches the threshold and grows while the next one does too. It ends
// flush on a stop code, otherwise with a hook to the right. At level 2, codes 7, 10 give one
// segment from stem 1 to stem 2, while 7, 0 give a right hook on stem 1.
std::vector<TBeamSegment> WalkBeamCodes(const NoteGroupRecord& g, int from, int to, int level, bool overhang,
                                        bool code20Hook)
{
    std::vector<TBeamSegment> out;
    const int threshold = level == 2 ? 7 : 15;
    // Reads 0 past the last item, which closes an open run there.
    auto code = [&](int i) { return i <= to ? int(g.BeamCode.Or0(i)) : 0; };
    auto leftHookNow = [&](int c) { return level == 2 ? In(c, {10, 13, 14, 18, 21}) : In(c, {18, 21}); };
    auto stops = [&](int c) { return level == 2 ? In(c, {10, 14, 18, 21}) : In(c, {18, 20, 21}); };
    int i = from;
    while (i <= to) {
        const int c = code(i);
        if (c < threshold) {
            ++i;
            continue;
        }
        if (leftHookNow(c)) {
            out.push_back({i, true, i, false});
            ++i;
            continue;
        }
        const bool startHook = level == 2 && overhang && (c == 11 || c == 12);
        int end = i;
        bool endHook = false;
        for (;;) {
            // A stop code ends a run it did not start, hence the test against i.
            if (end != i && stops(code(end)))
                break;
            if (code(end + 1) >= threshold) {
                ++end;
                continue;
            }
            endHook = true;
            break;
        }
        if (endHook && end == i && level == 3 && code20Hook && c == 20)
            out.push_back({i, true, i, false});
        else
            out.push_back({i, startHook, end, endHook});
        i = end + 1;
    }
    return out;
}

void DrawStemsAndBeams(TQOR_Canvas& c, const TGlyphContext& ctx, int y0, NoteGroupRecord& g, int keyType,
                       double zoom, TColor colour, bool shortStems, bool small, int staffLineCount)
{
    if (zoom <= 0 || !ValidGroup(g))
        return;
    const double zs = small ? 0.7 * zoom : zoom;
    const double T_ = ctx.BeamThickness();
    const int M = MiddleLineStep(keyType);
    const int base = StaffBase(keyType);
    const bool up = StemIsUp(g.Direction);
    auto vpos = [&](int s, double d) { return y0 + T((base - 10 * s + d) * zs); };
    const int stemX = StemsAndBeamsR(27 * zs);
    const int first = g.First, count = g.Count;

    // The shift is written into the record, so drawing the same record again would move it again.
    for (int i = first; i <= count; ++i)
        g.X[i] = CheckedAdd(g.X[i], StemsAndBeamsR(0.7 * zs));

    const TBeamSetup s = SetUpBeam(g, keyType, T_, zs, shortStems, staffLineCount);
    const double adj = BeamAdjust(g, s, M, T_, shortStems);
    const int yRef = up ? vpos(s.R, -60 + adj) : vpos(s.R, s.Bottom + adj);
    const int span = g.X[count] - g.X[first];
    // K stays 0, meaning flat, when there is no slope or no width to divide by. A span of 120 with
    // H 8 at zoom 1 gives 15, so an item 60 from the anchor shifts by 4.
    const double K = (s.Sloped && s.H != 0 && span != 0) ? span / (s.H * zs) : 0;
    const int e = T(s.E);

    const int stemWidth = std::max(1, T(ctx.NeckLW * zoom));
    // Stems stop this far short of the beam's outer edge so that their ends do not stick out of
    // it.
    const int overlap = T(2 * zoom);
    for (int i = first; i <= count; ++i) {
        int slope = 0;
        if (K != 0)
            slope = g.Rising ? StemsAndBeamsR((g.X[count] - g.X[i]) / K) : StemsAndBeamsR((g.X[i] - g.X[first]) / K);
        if (up) {
            // An upward stem starts at the lowest note and a downward one at the highest, so it
            // passes the whole chord.
            g.HeadEndY[i] = vpos(g.BottomStep[i], 8);
            g.StemTipY[i] = yRef + slope + e;
            const int sx = g.X[i] + stemX;
            c.DrawLineWidth(sx, g.HeadEndY[i], sx, g.StemTipY[i] + overlap, colour, stemWidth);
        } else {
            g.HeadEndY[i] = vpos(g.TopStep[i], 12);
            g.StemTipY[i] = yRef - slope - e;
            c.DrawLineWidth(g.X[i], g.HeadEndY[i], g.X[i], g.StemTipY[i] - overlap, colour, stemWidth);
        }
    }

    c.SetBrush(bsSolid, colour);
    c.SetPenColor(colour);
    const int BT = up ? T(T_ * zs) : -T(T_ * zs);
    TBeamLine line{up, up ? stemX : 0, std::max(1, stemX), K, 0};
    BeamPolygon(c, StemXOf(g, line, first), g.StemTipY[first], StemXOf(g, line, count), g.StemTipY[count], BT);

    // Hooks of a flat beam stay level; of a sloped one they follow the line.
    if (line.K != 0) {
        // Taken from the rounded tips, so a slope that rounds away leaves the hooks level too.
        const int dy = g.StemTipY[count] - g.StemTipY[first];
        line.Sign = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    }
    // Signed like BT: at zoom 1 the second beams lie 16 from the tips and the third 32, towards
    // the heads.
    const int S = (up ? 1 : -1) * T((g.ValueCode >= 22 ? 17 : 16) * zs);
    DrawSegments(c, g, line, WalkBeamCodes(g, first, count, 2, true, true), S, BT);
    DrawSegments(c, g, line, WalkBeamCodes(g, first, count, 3, true, true), 2 * S, BT);
}

void DrawTabBeams(TQOR_Canvas& c, const TGlyphContext& ctx, int y0, const NoteGroupRecord& g, int lineIndex,
                  int placement, double zoom, TColor colour)
{
    if (zoom <= 0 || !ValidGroup(g))
        return;
    const int w8 = StemsAndBeamsR(8 * zoom);
    const bool below = IsTabStemBelow(placement);
    const int e = (StemIsUp(g.Direction) && !below) ? StemsAndBeamsR(12 * zoom) : 0;
    // Pushes the main beam outwards to make room for the inner ones. With code 22 at zoom 1 and
    // beams above, the main beam lies at y0 - 70, the second at y0 - 55 and the third at y0 - 40.
    int v = g.ValueCode == 19 ? T(15 * zoom) : g.ValueCode == 22 ? T(30 * zoom) : 0;
    auto beamY = [&]() { return below ? y0 + T((25 * lineIndex + 12) * zoom) + v : y0 - T(40 * zoom) - v; };
    const int count = g.Count;
    TBeamLine line{true, w8 + e, T(24.8 * zoom), 0, 0};

    c.SetBrush(bsSolid, colour);
    c.SetPenColor(colour);
    int yB = beamY();
    BeamPolygon(c, StemXOf(g, line, 1), yB, StemXOf(g, line, count), yB, w8);
    const int stemWidth = std::max(1, T(ctx.NeckLW * zoom));
    // Only rests get a stroke here. This must come before the inner beams, which change the v and
    // yB it uses.
    for (int i = 1; i <= count; ++i) {
        if (g.EntryKind[i] != ekBeamRest)
            continue;
        const int from = placement == 0 ? yB + v + T(15 * zoom) : yB - v - T(15 * zoom);
        c.DrawLineWidth(StemXOf(g, line, i), from, StemXOf(g, line, i), yB + w8, colour, stemWidth);
    }

    // Flat beams: every end lies at the beam's own y.
    auto drawLevel = [&](int level) {
        yB = beamY();
        for (const TBeamSegment& s : WalkBeamCodes(g, 1, count, level, false, false)) {
            const int x1 = StemXOf(g, line, s.Start) - (s.StartHook ? line.Hook : 0);
            const int x2 = StemXOf(g, line, s.End) + (s.EndHook ? line.Hook : 0);
            BeamPolygon(c, x1, yB, x2, yB, w8);
        }
    };
    v -= T(15 * zoom);
    drawLevel(2);
    v -= T(15 * zoom);
    drawLevel(3);
}
