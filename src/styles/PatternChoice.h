#pragma once
// How the accompaniment generator chooses the pattern of a bar: by the
// bar's place in its part (the position code), its number in the part (the
// bar class) and the first or repeat variation, falling back step by step
// to more general patterns; among several that fit, by their priorities.

#include <cstdint>
#include <functional>
#include <vector>

class TPattern;
class TStyleInstr;

// A uniform integer in 0 .. bound - 1 (bound at least 1).  Generation runs
// take one, so that tests can fix the choices.
using TBandRandom = std::function<uint32_t(uint32_t bound)>;

// Position codes of a bar.
enum TBarPosition : int {
    bpIntro = 1,
    bpLastIntro = 2,
    bpSlashIntro = 3,
    bpLastOfPart = 4,
    bpFirstOfPart = 5,
    bpOther = 6,
    bpBeforeLastOfEnding = 9,
    bpLastOfEnding = 10,
    bpDrumAnyRange = 18,
    bpSlashFirst = 21,
    bpSlashRepeat = 22,
};

// 4 for bars 1, 5, 9 ..., 3 for bars 4, 8 ..., 1 for other odd and 2 for
// other even bars (1-based in the part).
int BarClassOf(int barNumber);
// 4 -> 1, 3 -> 2, 2 -> 1, 1 -> 0, 0 -> 5.
int NextBarClass(int barClass);

// Each candidate wins with the probability of its priority in the sum of
// all; with a sum of 0 the first wins.  nullptr for no candidates.
const TPattern *WeightedPick(const std::vector<const TPattern *> &candidates, const TBandRandom &random);

// The drum pattern of bar index b of a part; the instrument's first
// pattern when nothing fits, nullptr when it has none.
const TPattern *SelectDrumPattern(const TStyleInstr &instrument, int barIndex, int position, int variation,
                                  const TBandRandom &random);
// The pattern of a bass, single-note or chord segment of rhythm class r;
// nullptr when nothing fits (the segment stays silent).
const TPattern *SelectPattern(const TStyleInstr &instrument, int rhythmClass, int position, int variation, int barIndex,
                              const TBandRandom &random);
