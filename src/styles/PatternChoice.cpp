/*
 * Chooses the pattern an instrument plays in a bar from the bar's position code, its place in the
 * four-bar group and the part variation. Drums and tonal instruments have separate searches,
 * because their patterns use RangeCode and UseCode differently. Both collect the patterns that fit
 * exactly, pick one by weight, and otherwise loosen the request step by step. The drum search ends
 * with the first pattern if need be, while the tonal one may return nullptr.
 */
#include "styles/PatternChoice.h"

#include "styles/TStyleInstr.h"

namespace {

// Drum sections by part variant.
constexpr uint8_t DrumSectionIntro = 0;
constexpr uint8_t DrumSectionFirst = 1;
constexpr uint8_t DrumSectionRepeat = 2;
constexpr int AnyRangeClass = 5;
constexpr int LastFixedBarClass = 4;
// Every fallback chain ends well within this many steps.
constexpr int MaxFallbackSteps = 64;

// Whether a drum pattern's range serves position code c in bar class k.
bool DrumRangeFits(int range, int c, int k)
{
    // Apart from bpDrumAnyRange, the special positions ignore the bar class; intro and other bars
    // need a range equal to it, from 0 to 4.
    switch (c) {
    case bpIntro:
    case bpOther: return k <= LastFixedBarClass && range == k;
    case bpLastIntro:
    case bpLastOfPart: return range == 6;
    case bpFirstOfPart: return range == 7;
    case bpBeforeLastOfEnding: return range == 10;
    case bpLastOfEnding: return range == 11;
    case 13: return range == 9;
    case 14: return range == 8;
    case bpDrumAnyRange: return range == k || k == AnyRangeClass;
    default: return false;
    }
}

// The type a position code stands for in the patterns of tonal instruments.
int TonalType(int c, int variation)
{
    // Variation mostly selects between two groups of types: an ordinary bar is type 6 in variation
    // 1 and type 8 otherwise.
    switch (c) {
    case bpLastOfPart: return variation == 2 ? 7 : 4;
    case bpFirstOfPart:
    case bpOther: return variation == 1 ? 6 : 8;
    case 13: return variation == 1 ? 11 : 12;
    case 14: return variation == 1 ? 6 : 8;
    case 16: return 4;
    default: return c;
    }
}

// The pattern section a type seeks; -1 for none.  Sections 0, 20 and 40
// take the bar class on top.
int TonalSection(int type)
{
    switch (type) {
    case 0:
    case 1:
    case 5: return 0;
    case 2: return 6;
    case 3: return 5;
    case 4: return 26;
    case 6: return 20;
    case 7: return 46;
    case 8: return 40;
    case 9: return 28;
    case 10: return 29;
    case 11: return 27;
    case 12: return 47;
    case 21: return 25;
    case 22: return 45;
    default: return type >= 13 && type <= 20 ? 0 : -1;
    }
}

int NextRhythmClass(int r)
{
    // Each class leads to the next one to try, and -1 ends the chain: 3 goes to 0, 1, 2 and stops,
    // 4 goes to 1, 2 and stops.
    static constexpr int Next[] = {1, 2, -1, 0, 1, 2};
    return r >= 0 && r < int(std::size(Next)) ? Next[r] : -1;
}

// The pointers still belong to the instrument and hold only while its patterns stay in place.
std::vector<const TPattern *> Collect(const TStyleInstr &instrument, auto &&fits)
{
    std::vector<const TPattern *> found;
    for (const auto &pattern : instrument.Patterns)
        if (fits(*pattern))
            found.push_back(pattern.get());
    return found;
}

} // namespace

// Takes a bar number counted from 1. Bars 1 to 4 give 4, 2, 1, 3, and bar 5 starts over with 4.
int BarClassOf(int barNumber)
{
    if (barNumber % 4 == 1)
        return 4;
    if (barNumber % 2 == 1)
        return 1;
    return barNumber % 4 == 0 ? 3 : 2;
}

// Steps to a more general class: 3 goes to 2, 1, 0 and then AnyRangeClass, while 4 goes straight
// to 1.
int NextBarClass(int barClass)
{
    switch (barClass) {
    case 4: return 1;
    case 3: return 2;
    case 2: return 1;
    case 1: return 0;
    default: return AnyRangeClass;
    }
}

const TPattern *WeightedPick(const std::vector<const TPattern *> &candidates, const TBandRandom &random)
{
    if (candidates.empty())
        return nullptr;
    uint64_t total = 0;
    for (const TPattern *p : candidates)
        total += p->Priority;
    // With no weights or no choice the first one is taken, and no random number is drawn.
    if (total == 0 || candidates.size() == 1)
        return candidates.front();
    const uint64_t r = random(uint32_t(total));
    uint64_t sum = 0;
    // Walks the running sum until it passes r. Priorities 1 and 3 give a total of 4: r = 0 takes
    // the first, 1 to 3 the second. A priority of 0 is passed over here.
    for (const TPattern *p : candidates) {
        sum += p->Priority;
        if (r < sum)
            return p;
    }
    return candidates.back();
}

const TPattern *SelectDrumPattern(const TStyleInstr &instrument, int barIndex, int position, int variation,
                                  const TBandRandom &random)
{
    if (instrument.Patterns.Empty())
        return nullptr;
    int section = (position == bpIntro || position == bpLastIntro) && variation == 1 ? DrumSectionIntro
                  : variation == 1                                                   ? DrumSectionFirst
                                                                                     : DrumSectionRepeat;
    const int barClass = BarClassOf(barIndex + 1);
    int k = barClass;
    int c = position;
    for (int step = 0; step < MaxFallbackSteps; ++step) {
        // For drums RangeCode is the section and UseCode the range.
        auto found = Collect(
            instrument, [&](const TPattern &p) { return p.RangeCode == section && DrumRangeFits(p.UseCode, c, k); });
        if (!found.empty())
            return WeightedPick(found, random);
        switch (c) {
        case bpIntro:
            // Once class 0 has failed, the class becomes AnyRangeClass and the position
            // bpDrumAnyRange, so the next pass accepts any pattern of the section.
            if (k == 0)
                c = bpDrumAnyRange;
            k = NextBarClass(k);
            break;
        case bpOther:
            if (k != 0) {
                k = NextBarClass(k);
            } else {
                // The bar classes are used up, so they start again from the bar's own class: first
                // in the section of the first variant, then by way of bpIntro towards any range.
                k = barClass;
                if (section == DrumSectionRepeat)
                    section = DrumSectionFirst;
                else
                    c = bpIntro;
            }
            break;
        case bpLastIntro:
        case bpLastOfEnding: c = bpIntro; break;
        case bpLastOfPart:
        case bpFirstOfPart:
        case bpBeforeLastOfEnding: c = bpOther; break;
        case 13: c = bpLastOfPart; break;
        case 14: c = bpFirstOfPart; break;
        case bpDrumAnyRange: return instrument.Patterns.First();
        default: c = bpIntro; break;
        }
    }
    return instrument.Patterns.First();
}

const TPattern *SelectPattern(const TStyleInstr &instrument, int rhythmClass, int position, int variation, int barIndex,
                              const TBandRandom &random)
{
    const int barClass = BarClassOf(barIndex + 1);
    int k = barClass;
    int type = TonalType(position, variation);
    for (int step = 0; step < MaxFallbackSteps; ++step) {
        int section = TonalSection(type);
        if (section < 0)
            return nullptr;
        // These three sections have one pattern group per bar class: type 8 in class 3 seeks
        // section 43. The others are single sections.
        if (section == 0 || section == 20 || section == 40)
            section += k;
        // For tonal instruments UseCode is the rhythm class. All related rhythm classes are tried
        // before the section is given up.
        for (int r = rhythmClass; r >= 0; r = NextRhythmClass(r)) {
            auto found =
                Collect(instrument, [&](const TPattern &p) { return p.RangeCode == section && p.UseCode == r; });
            if (!found.empty())
                return WeightedPick(found, random);
        }
        switch (type) {
        case 1:
            // Type 1 is the last resort of the chains, so there is nothing left to try after class
            // 0.
            if (k == 0)
                return nullptr;
            k = NextBarClass(k);
            break;
        case 2:
        case 3:
        case 10: type = 1; break;
        case 4: type = 6; break;
        case 6:
        case 8:
            if (k == 0) {
                // Type 8 falls to 6 and 6 to 1, each starting at the bar's own class. For a fourth
                // bar, class 3, that seeks sections 43 to 40, 23 to 20 and 3 to 0 in turn.
                type = type == 6 ? 1 : 6;
                k = barClass;
            } else {
                k = NextBarClass(k);
            }
            break;
        case 7: type = 8; break;
        case 9: type = 6; break;
        case 11: type = 4; break;
        case 12: type = 7; break;
        case 21: type = 6; break;
        case 22: type = 8; break;
        // Types without a fallback, such as 0 and 5, get one search in their bar class and then
        // give up.
        default: return nullptr;
        }
    }
    return nullptr;
}
