/*
 * Works out how the notes of a beam group join up and which way their stems point. SetBeamCode is
 * called entry by entry, from position 1 on, and hands back the mode for the next call; it reads
 * the codes and kinds already stored for earlier entries, so the order matters. SetGroupDirection
 * comes after that: it trims rests from the ends, rewrites the code of the new last note, and then
 * sets direction, slope flags and stem codes.
 */
#include "engraving/BeamGroupCodes.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool OnEighthGrid(int32_t tick, int32_t beatStart, int32_t eighth)
{
    // A missing eighth length counts as on the grid, which also avoids dividing by zero. With
    // eighths of 48 ticks and a beat at 192, tick 240 is on the grid and tick 216 is not.
    return eighth <= 0 || (tick - beatStart) % eighth == 0;
}

// The code an entry opens the group with.
int StartCode(int kind)
{
    switch (kind) {
    case 10:
    case 13: return 1;
    case 16:
    case 19:
    case 21: return 7;
    case 18: return 2;
    case 20:
    case 22: return 15;
    default: return 0;
    }
}

bool OneOf(int v, std::initializer_list<int> set)
{
    for (int s : set)
        if (v == s)
            return true;
    return false;
}

} // namespace

// Mode 0 means no beam is open yet. Any other mode continues the open beam and is returned
// unchanged; a new group must therefore start with 0 again.
int SetBeamCode(NoteGroupRecord &group, const TBeamCodeEntry &entry, int position, int mode, const TBeamTicks &ticks)
{
    const int k = entry.Kind;
    const int nk = entry.NextKind;
    const int last = group.Count;
    const bool isLast = position >= last;
    const bool nextIsLast = position + 1 == last;
    const bool second = position == 2;
    const int32_t tick = entry.Tick;
    auto onGrid = [&](int32_t t) { return OnEighthGrid(t, entry.BeatStart, ticks.Eighth); };

    if (mode == 0) {
        int code = StartCode(k);
        // No beam opens at the last entry, on a kind below 10, or in front of kinds 7, 8 and 11.
        if (isLast || k < 10 || OneOf(nk, {7, 8, 11}))
            code = 0;
        group.BeamCode[position] = uint8_t(code);
        if (isLast)
            return 0;
        // Rests and kinds below 10 leave the mode at 0, so the next entry may still open the beam,
        // unless BeamRest lets the beam begin here.
        if (k < 10 || entry.Rest)
            return entry.BeamRest ? 1 : 0;
        return 1;
    }

    // Position 1 has no predecessor, so kind and code read as 0 there and fall into the branches
    // for low kinds.
    const int pk = position > 1 ? group.ElementKind[position - 1] : 0;
    const int previousCode = position > 1 ? group.BeamCode[position - 1] : 0;
    int code = 0;
    switch (k) {
    case 10:
    case 13: code = isLast ? 5 : 3; break;
    case 11:
    case 18: code = isLast ? 6 : 4; break;
    case 16:
    case 19:
        // After another short entry, a run of 16s alternates: a previous code of 10 gives 9,
        // anything else gives 12. After a longer one, or after kind 21, the place on the eighth
        // grid decides first.
        if ((pk > 13 && pk != 21) || isLast) {
            if (isLast)
                code = 14;
            else if (OneOf(nk, {10, 13, 21}))
                code = 10;
            else if (OneOf(nk, {16, 19}))
                code = previousCode == 10 ? 9 : 12;
            else if (OneOf(nk, {20, 22}))
                code = onGrid(tick + ticks.ThirtySecond) ? 10 : 12;
            else
                code = 12;
        } else if (onGrid(tick)) {
            code = 9;
        } else if (nk >= 19) {
            code = pk <= 13 && second ? 9 : nextIsLast ? 12 : 10;
        } else {
            code = 10;
        }
        break;
    case 20:
    case 22:
        // An entry that follows a longer one looks at the grid and at what comes next. Off the
        // grid with another short kind following, it gets 16 if that one ends the group, else 18.
        if (pk <= 13 && !isLast) {
            if (onGrid(tick))
                code = 17;
            else if (nk > 18)
                code = nextIsLast ? 16 : 18;
            else
                code = 18;
        } else if (isLast) {
            code = 21;
        } else if (OneOf(nk, {10, 13, 18, 21})) {
            code = 18;
        } else if (OneOf(nk, {16, 19})) {
            if (pk == 22)
                code = previousCode == 18 ? 17 : 20;
            else if (pk > 13 && second)
                code = 20;
            else if (pk > 13)
                code = 19;
            else
                code = 17;
        } else if (nk == 22) {
            // Tests whether the next thirty-second falls on the eighth grid. With eighths of 48
            // and thirty-seconds of 12, tick 36 does and gets 18, while tick 12 gets 16, or 17
            // after an 18.
            if (!onGrid(tick + ticks.ThirtySecond))
                code = previousCode == 18 ? 17 : 16;
            else
                code = 18;
        } else {
            code = 16;
        }
        break;
    case 21:
        if (onGrid(tick))
            code = 9;
        else if (isLast)
            code = 14;
        else if (!onGrid(tick + ticks.SixteenthTriplet))
            code = 12;
        else if (second && group.EntryKind[1] == ekRest)
            code = 7;
        else
            code = 10;
        break;
    default: code = 0; break;
    }
    group.BeamCode[position] = uint8_t(code);
    return mode;
}

bool IsStrictlyRising(int first, int count, const TGroupEntries<int32_t> &steps)
{
    // The starting value makes steps of 1 or less fail at once, which includes the 0 that Or0
    // gives for a missing entry. An empty range counts as rising.
    int32_t previous = 1;
    for (int i = first; i < first + count; ++i) {
        if (steps.Or0(i) <= previous)
            return false;
        previous = steps.Or0(i);
    }
    return true;
}

bool IsStrictlyFalling(int first, int count, const TGroupEntries<int32_t> &steps)
{
    // The mirror case: the first step must be below 127.
    int32_t previous = 127;
    for (int i = first; i < first + count; ++i) {
        if (steps.Or0(i) >= previous)
            return false;
        previous = steps.Or0(i);
    }
    return true;
}

// Gives the code a note takes when it becomes the last of its group. The kind of rest removed
// after it matters: code 9 turns into 5 before a beam rest but into 14 otherwise. Codes that are
// not listed stay as they are.
int BeamCodeEndForm(int code, bool afterBeamRest)
{
    if (afterBeamRest) {
        switch (code) {
        case 3:
        case 9:
        case 17: return 5;
        case 4: return 6;
        case 10:
        case 12:
        case 19: return 14;
        case 11: return 13;
        case 16:
        case 18:
        case 20: return 21;
        default: return code;
        }
    }
    switch (code) {
    case 3: return 5;
    case 4: return 6;
    case 9:
    case 10:
    case 12: return 14;
    case 11: return 13;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: return 21;
    default: return code;
    }
}

void SetGroupDirection(NoteGroupRecord &group, const TGroupDirectionInput &in)
{
    if (group.Count == 0)
        return;
    if (group.First == 0)
        group.First = 1;
    // Rests: a beam rest may stay inside the beam and count for the
    // extremes; any other rest at an end of the group leaves the beam.
    auto isRest = [&](int i) { return group.EntryKind[i] == ekRest || group.EntryKind[i] == ekBeamRest; };
    auto keptInBeam = [&](int i) {
        if (group.EntryKind[i] != ekBeamRest)
            return false;
        if (in.RestsInBeam && in.RestsAtEnds)
            return true;
        // With only RestsInMiddle set, a beam rest counts as kept until trimming brings First or
        // Count up to it.
        return in.RestsInBeam && in.RestsInMiddle && i != group.First && i != group.Count;
    };
    // Both trimming loops stop when First meets Count, so at least one entry remains even in a
    // group made up of rests.
    while (group.First < group.Count && isRest(group.First) && !keptInBeam(group.First)) {
        if (group.EntryKind[group.First] == ekBeamRest)
            group.BeamCode[group.First] = 0;
        ++group.First;
    }
    while (group.Count > group.First && isRest(group.Count) && !keptInBeam(group.Count)) {
        // The kind of rest must be read before Count moves down, as the end form of the new last
        // entry depends on it.
        const bool afterBeamRest = group.EntryKind[group.Count] == ekBeamRest;
        --group.Count;
        group.BeamCode[group.Count] = uint8_t(BeamCodeEndForm(group.BeamCode[group.Count], afterBeamRest));
    }
    for (int i = group.First; i <= group.Count; ++i)
        if (keptInBeam(i))
            group.RestInBeam = 1;

    // The extremes start at the opposite ends of the range, so the first entry counted replaces
    // both.
    int highTop = 0, lowBottom = 127;
    for (int i = group.First; i <= group.Count; ++i) {
        if (isRest(i) && !keptInBeam(i))
            continue;
        highTop = std::max<int>(highTop, group.TopStep[i]);
        lowBottom = std::min<int>(lowBottom, group.BottomStep[i]);
    }

    const int direction = in.StemDirection ? in.StemDirection(highTop, lowBottom) : 1;
    group.Direction = uint8_t(direction);

    // The flags are relative to the stems. Steps 60, 62, 64 set Rising with stems up but Falling
    // with stems down. Steps 60, 64, 62 set neither, as every step must go the same way.
    group.Rising = 0;
    group.Falling = 0;
    const int first = group.First, last = group.Count, n = last - first + 1;
    if (StemIsUp(direction)) {
        const int32_t a = group.TopStep[first], b = group.TopStep[last];
        if (a < b && IsStrictlyRising(first, n, group.TopStep))
            group.Rising = 1;
        else if (a > b && IsStrictlyFalling(first, n, group.TopStep))
            group.Falling = 1;
    } else {
        const int32_t a = group.BottomStep[first], b = group.BottomStep[last];
        if (a < b && IsStrictlyRising(first, n, group.BottomStep))
            group.Falling = 1;
        else if (a > b && IsStrictlyFalling(first, n, group.BottomStep))
            group.Rising = 1;
    }

    // The outermost step on the stem side: the highest top for stems up, the lowest bottom for
    // stems down.
    group.ExtremeStep = uint8_t(std::clamp(StemIsUp(direction) ? highTop : lowBottom, 0, 255));
    for (int i = group.First; i <= group.Count; ++i)
        group.StemCode[i] = uint8_t(direction);
}
