/*
 * Turns a few dialog settings into lists of insert records for value curves, pitch ornaments and
 * pitch glides. A curve steps through the loop range and reads a table at each step; an ornament
 * walks the note tick by tick with a counter; a glide first places its ticks, then gives each a
 * value from its index and the number placed, and last prepares or releases the bend just outside
 * the note. Pitch amounts stay signed around zero until PitchRecord shifts and splits them. No
 * state is kept between calls, and an unknown shape or pattern gives an empty list.
 */
#include "actions/ControllerShapes.h"

#include "base/CheckedMath.h"
#include "base/SettingIds.h"

#include <algorithm>
#include <cstdlib>

namespace shapes {

// The tables are data: the generated lists depend on their stored digits.
const std::array<double, 101> CurveT1 = {
    1,        0.9429,   0.8909,  0.8435,   0.8,     0.76,    0.7231,  0.6889,  0.6571,  0.6276,  0.6,     0.5742,
    0.55,     0.5273,   0.5059,  0.4857,   0.4667,  0.4486,  0.4316,  0.4154,  0.4,     0.3854,  0.3714,  0.3581,
    0.3455,   0.3333,   0.3217,  0.3106,   0.3,     0.2898,  0.28,    0.2706,  0.2615,  0.2528,  0.2444,  0.2364,
    0.2286,   0.2211,   0.2138,  0.2068,   0.2,     0.1934,  0.1871,  0.181,   0.175,   0.1692,  0.1636,  0.1582,
    0.1529,   0.1478,   0.1429,  0.138,    0.1333,  0.1288,  0.1243,  0.12,    0.1158,  0.1117,  0.1077,  0.1038,
    0.1,      0.0963,   0.09268, 0.08916,  0.08571, 0.08235, 0.07907, 0.07586, 0.07273, 0.06966, 0.06667, 0.06374,
    0.06087,  0.05806,  0.05532, 0.05263,  0.05,    0.04742, 0.0449,  0.04242, 0.04,    0.03762, 0.03529, 0.03301,
    0.03077,  0.02857,  0.02642, 0.0243,   0.02222, 0.02018, 0.01818, 0.01622, 0.01429, 0.01239, 0.01053, 0.008696,
    0.006897, 0.005128, 0.00339, 0.001681, 0,
};
const std::array<double, 101> CurveT2 = {
    1,      1,      1,      1,      0.9995, 0.9995, 0.999,  0.9985, 0.998,  0.997,  0.996,  0.9945, 0.993,
    0.991,  0.989,  0.9865, 0.9835, 0.9805, 0.9765, 0.9725, 0.968,  0.963,  0.9575, 0.9515, 0.9445, 0.9375,
    0.9295, 0.9215, 0.912,  0.9025, 0.892,  0.881,  0.869,  0.8565, 0.843,  0.8285, 0.8135, 0.7975, 0.7805,
    0.7625, 0.744,  0.7245, 0.7035, 0.682,  0.6595, 0.6355, 0.6105, 0.5845, 0.5575, 0.5295, 0.5,    0.4705,
    0.4425, 0.4155, 0.3895, 0.3645, 0.3405, 0.318,  0.2965, 0.2755, 0.256,  0.2375, 0.2195, 0.2025, 0.1865,
    0.1715, 0.157,  0.1435, 0.131,  0.119,  0.108,  0.0975, 0.088,  0.0785, 0.0705, 0.0625, 0.0555, 0.0485,
    0.0425, 0.037,  0.032,  0.0275, 0.0235, 0.0195, 0.0165, 0.0135, 0.011,  0.009,  0.007,  0.0055, 0.004,
    0.003,  0.002,  0.0015, 0.001,  0.0005, 0.0005, 0,      0,      0,      0,
};
const std::array<double, 101> CurveT3 = {
    1,      0.9995, 0.999,  0.9985, 0.998,  0.9975, 0.997,  0.9964, 0.9959, 0.9953, 0.9947, 0.9941, 0.9935,
    0.9929, 0.9923, 0.9917, 0.991,  0.9903, 0.9897, 0.989,  0.9882, 0.9875, 0.9867, 0.986,  0.9852, 0.9844,
    0.9835, 0.9827, 0.9818, 0.9809, 0.98,   0.9791, 0.9781, 0.9771, 0.9761, 0.975,  0.9739, 0.9728, 0.9716,
    0.9705, 0.9692, 0.968,  0.9667, 0.9653, 0.9639, 0.9625, 0.961,  0.9595, 0.9579, 0.9563, 0.9542, 0.9528,
    0.9509, 0.949,  0.9471, 0.945,  0.9429, 0.9406, 0.9383, 0.9359, 0.9333, 0.9307, 0.9279, 0.925,  0.922,
    0.9187, 0.9154, 0.9118, 0.9081, 0.9042, 0.9,    0.8956, 0.8909, 0.8859, 0.8806, 0.875,  0.869,  0.8625,
    0.8556, 0.8481, 0.84,   0.8312, 0.8217, 0.8114, 0.8,    0.7875, 0.7737, 0.7583, 0.7412, 0.7219, 0.6997,
    0.675,  0.6462, 0.6125, 0.5727, 0.5248, 0.4667, 0.3938, 0.3,    0.1749, 0,
};

const std::array<double, 10> GlideB10 = {1, 0.8182, 0.6667, 0.5385, 0.4286, 0.3333, 0.25, 0.1765, 0.1111, 0};
// Holds two halves of ten, one for each group of ticks a long swell places; positions 9 and 10 are
// both 0, so the stretch between the groups stays level.
const std::array<double, 20> GlideA20 = {1, 0.8182, 0.6667, 0.5385, 0.4286, 0.3333, 0.25,   0.1765, 0.1111, 0,
                                         0, 0.1111, 0.1765, 0.25,   0.3333, 0.4286, 0.5385, 0.6667, 0.8183, 1};
const std::array<double, 3> GlideC3 = {1, 0.5, 0};
const std::array<double, 3> GlideD3 = {1, 0, 1};

namespace {

constexpr int ShapeCount = 6;
constexpr int GlideSteps = 10;
constexpr int ShortGlideSteps = 3;
constexpr int32_t ShortGlideLength = 10;
constexpr int32_t ShortSwellLength = 20;
constexpr int32_t Ticks64thPerQuarter = 16;
constexpr int32_t Ticks32ndPerQuarter = 8;
constexpr int32_t Ticks16thPerQuarter = 4;
constexpr int32_t HalfTone = 4096;
constexpr int CountedOnce = 3; // patterns 5 and 6 give three values

// Shapes 4 to 6 share the tables of 1 to 3: shape 5 gives (5 - 1) % 3 = 1, as shape 2 does.
// CurveValue settles the direction.
const std::array<double, 101> &CurveTable(int shape)
{
    switch ((shape - 1) % 3) {
    case 0: return CurveT1;
    case 1: return CurveT2;
    default: return CurveT3;
    }
}

// The last two constructor arguments are data byte 2, then data byte 1. Channel pressure carries
// its value in byte 1, while poly pressure has it in byte 2 beside the fixed key 60.
TCtrlMsg CurveRecord(const TCurveRequest &r, int32_t tick, int value)
{
    const auto v = uint8_t(value);
    switch (r.Status) {
    case StatusPolyPressure: return TCtrlMsg(r.Status, EditInsert, tick, 255, 255, v, 60);
    case StatusChannelPressure: return TCtrlMsg(r.Status, EditInsert, tick, 255, 255, 0, v);
    default: return TCtrlMsg(StatusController, EditInsert, tick, 255, 255, v, r.Controller);
    }
}

bool IsSwell(int shape) { return shape == 3 || shape == 6; }

} // namespace

TCtrlMsg PitchRecord(int32_t tick, int32_t amount)
{
    // Amount 0 is stored as 8192, which splits into high 64 and low 0. An upward 8192 would give
    // 16384, one more than 14 bits hold, so the clamp is needed.
    const int32_t stored = std::clamp(amount + PitchCentre, 0, PitchMaximum);
    return TCtrlMsg(StatusPitchBend, EditInsert, tick, 255, 255, uint8_t(stored >> 7), uint8_t(stored & 0x7F));
}

int OrientedCurveShape(int shape, int startValue, int endValue)
{
    if (startValue == endValue)
        return 0;
    // The dialog's shape picks the table and the values decide the direction: shape 2 from 20 to
    // 100 becomes 5, and shape 5 from 100 to 20 becomes 2.
    if (shape >= 1 && shape <= 3 && startValue < endValue)
        return shape + 3;
    if (shape >= 4 && shape <= ShapeCount && startValue > endValue)
        return shape - 3;
    return shape;
}

std::optional<int> CurveValue(int shape, int endValue, int startValue, int index)
{
    if (shape < 1 || shape > ShapeCount)
        return std::nullopt;
    index = std::clamp(index, 0, CurveTableLast);
    const auto &table = CurveTable(shape);
    // The tables fall from 1 to 0, so a rising shape reads them from the end; index 0 gives the
    // start value and index 100 the end value either way. Shape 1 from 100 to 20 at index 50 reads
    // 0.1429: 20 + 11 = 31.
    int value = shape <= 3
                    ? endValue + RoundHalfEven((startValue - endValue) * table[size_t(index)])
                    : startValue + RoundHalfEven((endValue - startValue) * table[size_t(CurveTableLast - index)]);
    return std::max(value, 0);
}

std::vector<TCtrlMsg> GenerateCurve(const TCurveRequest &r)
{
    std::vector<TCtrlMsg> out;
    const int shape = OrientedCurveShape(r.Shape, r.StartValue, r.EndValue);
    if (shape < 1 || shape > ShapeCount || r.LoopEnd <= r.LoopStart)
        return out;
    const int32_t step = std::max<int32_t>(r.StepSetting, 1);
    // The division rounds down: 18 ticks with step 4 give n = 4 and records at offsets 0, 4, 8, 12
    // and 16. The minimum of 1 prevents a division by zero below when the range is shorter than a
    // step.
    const int32_t n = std::max<int32_t>((r.LoopEnd - r.LoopStart) / step, 1);
    for (int32_t f = 0; f <= n; ++f) {
        // At f = n the factor 101 lands one past the table, and the minimum brings it back to 100,
        // the end value. With n = 4, f = 3 gives 75.75 and reads index 76.
        const int index = std::min(RoundHalfEven(double(f) * 101.0 / double(n)), CurveTableLast);
        const std::optional<int> value = CurveValue(shape, r.EndValue, r.StartValue, index);
        if (!value)
            continue;
        const int32_t tick = f * step + r.LoopStart - r.PartStart;
        const TCtrlMsg record = CurveRecord(r, tick, *value);
        // A run of equal values leaves one record, at the tick where the run begins.
        if (!out.empty() && out.back().Data1 == record.Data1 && out.back().Data2 == record.Data2)
            continue;
        out.push_back(record);
    }
    return out;
}

int32_t OrnamentStepTicks(int stepSetting, int32_t ticksPerQuarter)
{
    int32_t step = 1;
    switch (stepSetting) {
    case 1: step = ticksPerQuarter / Ticks64thPerQuarter; break;
    case 2: step = ticksPerQuarter / Ticks32ndPerQuarter; break;
    case 3: step = ticksPerQuarter / Ticks16thPerQuarter; break;
    default: break;
    }
    // At 480 ticks per quarter the settings give 30, 60 and 120. A resolution below 16 divides to
    // 0 for setting 1, and OrnamentValue yields nothing for a step of 0.
    return std::max<int32_t>(step, 1);
}

int32_t IntervalAmount(int index) { return index == 0 ? HalfTone : FullBend; }

// The caller keeps the counter across calls; it counts grid points, not ticks, and so selects the
// next value of the pattern. Pattern 1 with step 10 gives 0, First and 0 at offsets 0, 10 and 20;
// offsets between them return before the counter moves.
std::optional<int32_t> OrnamentValue(const TOrnament &o, int32_t offset, int &counter)
{
    if (o.Step <= 0 || offset % o.Step != 0)
        return std::nullopt;
    const int c = counter;
    const bool even = c % 2 == 0;
    const int32_t f = o.First, e = o.Second;
    std::optional<int32_t> v;
    switch (o.Pattern) {
    case 1: v = even ? 0 : f; break;
    case 2: v = even ? f : 0; break;
    case 3: v = even ? -Full(f) : 0; break;
    case 4: v = even ? 0 : -Full(f); break;
    case 5:
    case 6:
        // These two patterns make a single turn, 0, the bend, 0, and then give nothing for the
        // rest of the note.
        if (c >= CountedOnce)
            return std::nullopt;
        v = c == 1 ? (o.Pattern == 5 ? -Full(f) : f) : 0;
        break;
    case 7: v = c == 0 ? -f : (even ? e : 0); break;
    case 8: v = c == 2 ? -Full(e) : (even ? f : 0); break;
    case 9: v = c == 1 ? -Full(e) : (even ? 0 : f); break;
    case 10: v = c == 0 ? f : c == 2 ? -Full(e) : 0; break;
    default: v = 0; break;
    }
    ++counter;
    return v;
}

std::vector<TCtrlMsg> GenerateOrnament(const TOrnament &o, int32_t noteTick, int32_t length)
{
    std::vector<TCtrlMsg> out;
    if (length <= 0 || o.Pattern < 1 || o.Pattern > 10)
        return out;
    const bool backwards = o.Pattern == 9;
    const int32_t lastTick = length - 1;
    int counter = 0;
    int32_t last = 0;
    for (int32_t k = 0; k < length; ++k) {
        const int32_t i = backwards ? lastTick - k : k;
        // The note's last tick bypasses the pattern and takes 0, so the bend does not outlast the
        // note. Pattern 2 with step 10 and length 25 gives First, 0, First and 0 at offsets 0, 10,
        // 20 and 24.
        std::optional<int32_t> value = i == lastTick ? std::optional<int32_t>(0) : OrnamentValue(o, i, counter);
        if (!value)
            continue;
        // The bend is taken to rest at 0 before the note, so a leading 0 writes no record. The
        // backward walk begins on the last tick, where 0 equals that resting value, and needs the
        // second condition to write its release.
        if (*value != last || (backwards && i == lastTick)) {
            out.push_back(PitchRecord(noteTick + i, *value));
            last = *value;
        }
    }
    // Pattern 9 counts its steps from the note's end and collects the latest record first;
    // reversing restores rising ticks.
    if (backwards)
        std::reverse(out.begin(), out.end());
    return out;
}

int32_t GlideDepth(int depthSetting)
{
    switch (depthSetting) {
    case 0: return 2048;
    case 1: return 4096;
    case 2: return 6144;
    // The full depth is 8191 instead of 8192, the most an upward bend can hold; Full makes it 8192
    // where the bend goes down.
    default: return FullBend;
    }
}

namespace {

struct TGlideGrid {
    int Steps;
    int32_t Step;
};

TGlideGrid GlideGrid(const TGlide &g, int32_t length)
{
    // For 600 ticks, settings 0, 1 and 2 give steps of 10, 20 and 30, so ten events span 90, 180
    // or 270 ticks. Divisor 0 marks one tick per step and is tested before dividing.
    const int32_t divisor = g.LengthSetting == 0 ? 60 : g.LengthSetting == 1 ? 30 : g.LengthSetting == 2 ? 20 : 0;
    TGlideGrid grid{GlideSteps, std::max<int32_t>(divisor ? length / divisor : 1, 1)};
    // Ten events need at least ten ticks and a swell's two groups twenty. Below that the grid has
    // three events: a falling or rising glide on 9 ticks gets steps of 4.
    if (length < (IsSwell(g.Shape) ? ShortSwellLength : ShortGlideLength))
        grid = {ShortGlideSteps, std::max<int32_t>(length / 2, 1)};
    return grid;
}

} // namespace

std::vector<int32_t> PlaceGlideEvents(const TGlide &g, int32_t noteTick, int32_t length, int32_t partLength)
{
    std::vector<int32_t> ticks;
    if (g.Shape < 1 || g.Shape > ShapeCount || length <= 0)
        return ticks;
    const TGlideGrid grid = GlideGrid(g, length);
    const int32_t start = noteTick, end = noteTick + length;
    const auto place = [&](int32_t tick) {
        // Events past the part's end are dropped, which also lowers the n that ShapeGlideValue
        // receives.
        if (tick <= partLength)
            ticks.push_back(tick);
    };
    if (g.Shape == 1 || g.Shape == 2) {
        for (int k = 0; k < grid.Steps; ++k)
            place(start + grid.Step * k);
    } else if (g.Shape == 4 || g.Shape == 5) {
        // Ticks run backwards from the note's end here, and ShapeGlideValue relies on index 0
        // being the latest event for shapes 4 and 5.
        for (int k = 0; k < grid.Steps; ++k)
            place(end - grid.Step * k);
    } else if (length <= ShortSwellLength) {
        place(start);
        place(start + length / 2);
        place(end);
    } else {
        for (int k = 0; k < grid.Steps; ++k)
            place(start + grid.Step * k);
        // The second group rises and finishes exactly on the note's end. Each group spans nine
        // steps of at most a twentieth of the length, so the two cannot meet.
        for (int k = 0; k < grid.Steps; ++k)
            place(end - grid.Step * (grid.Steps - 1 - k));
    }
    return ticks;
}

// With all events placed, AtNoteStart puts the zero bend at the note's start; otherwise it lies at
// the note-pitch end of the glide, or in the middle of a swell. Upward amounts scale d, downward
// ones full.
int32_t ShapeGlideValue(const TGlide &g, int i, int n)
{
    const bool small = n <= ShortGlideSteps;
    const auto fall = [&](int pos) {
        return small ? GlideC3[CheckedIndex(pos, GlideC3.size())] : GlideB10[CheckedIndex(pos, GlideB10.size())];
    };
    const auto swell = [&](int pos) {
        return small ? GlideD3[CheckedIndex(pos, GlideD3.size())] : GlideA20[CheckedIndex(pos, GlideA20.size())];
    };
    const double d = GlideDepth(g.DepthSetting);
    const double full = Full(GlideDepth(g.DepthSetting));
    // Shapes 1 and 2 are placed forwards but read the falling table from its end. Shape 1 at note
    // start with full depth and ten events gives 0 for i = 0 (position 9) and 8191 for i = 9
    // (position 0).
    const int back = n - 1 - i;
    double v = 0;
    switch (g.Shape) {
    case 1: v = g.AtNoteStart ? d * fall(back) : -(full - full * fall(back)); break;
    case 2: v = g.AtNoteStart ? -(full * fall(back)) : d - d * fall(back); break;
    case 3: v = g.AtNoteStart ? d - d * swell(i) : -(full * swell(i)); break;
    case 4: v = g.AtNoteStart ? -(full * fall(i)) : d - d * fall(i); break;
    case 5: v = g.AtNoteStart ? d * fall(i) : -(full - full * fall(i)); break;
    case 6: v = g.AtNoteStart ? -(full - full * swell(i)) : d * swell(i); break;
    default: break;
    }
    return RoundHalfEven(v);
}

std::vector<TCtrlMsg> GenerateGlide(const TGlide &g, int32_t noteTick, int32_t length, int32_t partLength)
{
    std::vector<TCtrlMsg> out;
    const std::vector<int32_t> ticks = PlaceGlideEvents(g, noteTick, length, partLength);
    const int n = int(ticks.size());
    for (int i = 0; i < n; ++i)
        out.push_back(PitchRecord(ticks[size_t(i)], ShapeGlideValue(g, i, n)));
    if (out.empty())
        return out;
    const int32_t start = noteTick, end = noteTick + length;
    const auto complete = [&](int32_t tick, int32_t amount) {
        if (tick <= partLength && tick >= 0)
            out.push_back(PitchRecord(tick, amount));
    };
    // A glide that begins away from the note's pitch must be bent before the note sounds, so its
    // first event moves one tick ahead. This needs the front record to be the earliest; a note at
    // tick 0 leaves no room and keeps it.
    const auto moveFirstBefore = [&] {
        if (start >= 1)
            out.front().Tick = start - 1;
    };
    const int32_t depth = GlideDepth(g.DepthSetting);
    if (g.AtNoteStart) {
        // These glides leave the bend away from 0, so the tick after the note resets it. A swell
        // has come back by itself.
        if (!IsSwell(g.Shape))
            complete(end + 1, 0);
    } else if (g.Shape == 1 || g.Shape == 2) {
        moveFirstBefore();
    } else if (IsSwell(g.Shape)) {
        complete(end + 1, 0);
        moveFirstBefore();
    } else if (g.Shape == 4) {
        // The front record is the latest one for shapes 4 and 5, so the starting amount is added
        // as a new record at the list's end instead of moving one.
        complete(start - 1, depth);
    } else {
        complete(start - 1, -Full(depth));
    }
    RemoveDuplicateEvents(out);
    return out;
}

void RemoveDuplicateEvents(std::vector<TCtrlMsg> &records)
{
    const auto same = [](const TCtrlMsg &a, const TCtrlMsg &b) {
        return a.Tick == b.Tick && a.Status == b.Status && a.Data1 == b.Data1 && a.Data2 == b.Data2;
    };
    // Only neighbours are compared, so equal records further apart both stay.
    records.erase(std::unique(records.begin(), records.end(), same), records.end());
}

std::vector<TCtrlMsg> ThinDrawnRecords(const std::vector<TDrawnRecord> &drawn, int32_t tickStep, int32_t valueStep)
{
    std::vector<TCtrlMsg> kept;
    const TDrawnRecord *last = nullptr;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const TDrawnRecord &d = drawn[i];
        const bool isLast = i + 1 == drawn.size();
        // Both distances must be reached, and the tick distance is signed, so a record earlier
        // than the last kept one fails. With tickStep 10 and valueStep 4, the tick and value pairs
        // 0/64, 5/70, 12/66, 20/80, 24/81 keep ticks 0, 20 and, as the last, 24.
        const bool farEnough =
            last && std::abs(d.Value - last->Value) >= valueStep && d.Record.Tick - last->Record.Tick >= tickStep;
        if (!last || farEnough || (isLast && d.Record.Tick != last->Record.Tick)) {
            kept.push_back(d.Record);
            last = &d;
        }
    }
    return kept;
}

TOrnament LoadOrnament(TConfigFile &store, int32_t ticksPerQuarter)
{
    TOrnament o;
    o.Pattern = GetSetting(store, Setting::OrnamentPattern);
    // The resolution is used up here, so the generator works in plain ticks.
    o.Step = OrnamentStepTicks(GetSetting(store, Setting::OrnamentStep), ticksPerQuarter);
    o.First = IntervalAmount(GetSetting(store, Setting::OrnamentFirstInterval));
    o.Second = IntervalAmount(GetSetting(store, Setting::OrnamentSecondInterval));
    return o;
}

TGlide LoadGlide(TConfigFile &store)
{
    TGlide g;
    g.Shape = GetSetting(store, Setting::GlideShape);
    g.LengthSetting = GetSetting(store, Setting::GlideLength);
    g.AtNoteStart = GetSetting(store, Setting::GlideAtNoteStart);
    g.DepthSetting = GetSetting(store, Setting::GlideDepth);
    return g;
}

} // namespace shapes
