#include "scoreeditor/NoteCommands.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

constexpr int AttributeButtons = 14;
constexpr int FirstArticulationButton = 3;

} // namespace

TAttributeAction AttributeGridAction(int button)
{
    using K = TAttributeAction;
    // Button 9 has no attribute behind it: it does nothing.
    static constexpr std::array<TAttributeAction, AttributeButtons> Actions = {{
        {K::Attribute, ncAccidental, 1},
        {K::Attribute, ncShowAccidental, 1},
        {K::Attribute, ncInClamp, 1},
        {K::Attribute, ncSingle, 1},
        {K::Attribute, ncFlipStem, 1},
        {K::Attribute, ncFlipTriplet, 1},
        {K::Attribute, ncTabField, -1},
        {K::Attribute, ncXDelta, 1},
        {K::None, 0, 0},
        {K::SlurOrTie, 0, 0},
        {K::SlurOrTie, 1, 0},
        {K::SlurKey, skDashed, 0},
        {K::SlurKey, skRemove, 0},
        {K::SlurKey, skDotted, 0},
    }};
    if (button < 1 || button > AttributeButtons)
        return {};
    return Actions[size_t(button - 1)];
}

bool AttributeButtonRepeats(int button)
{
    return button >= 1 && button <= AttributeButtons && AttributeGridAction(button).Kind != TAttributeAction::SlurOrTie;
}

int NoteHeadKindOfButton(int button)
{
    // Each button places the head its picture and hint show, in the head
    // types the score draws (1 cross, 2 diamond, 3 triangle, 4 struck
    // through, 10 open slash); the drum maps' stored types draw the same.
    static constexpr std::array<int, NoteHeadButtons> Kinds = {0, 7, 1, 2, 5, 6, 10, 3, 8, 9, 4, 11};
    return button >= 1 && button <= NoteHeadButtons ? Kinds[size_t(button - 1)] : -1;
}

TVoiceAction VoiceButtonAction(int button)
{
    using K = TVoiceAction;
    static constexpr std::array<TVoiceAction, 7> Actions = {{
        {K::SetVoice, 0},
        {K::SetVoice, 1},
        {K::SetVoice, 9},
        {K::SetVoice, 2},
        {K::SetVoice, 3},
        {K::SwapStaff, 0},
        {K::TabUp, 0},
    }};
    if (button < 1 || button > int(Actions.size()))
        return {};
    return Actions[size_t(button - 1)];
}

int NextVoiceInCycle(int voice)
{
    switch (voice) {
    case 9: return 10;
    case 10: return 11;
    case 13: return 14;
    case 14: return 15;
    case 15: return 13;
    default: return 9;
    }
}

TNoteChange ArticulationButtonChange(int button)
{
    if (button == 1)
        return {ncArticulation, 0};
    if (button == 2)
        return {ncFlipArticulation, 1};
    return {ncArticulation, std::max(button, FirstArticulationButton) - 2};
}

int AccordionToolValue(int tool, int button)
{
    const bool stepping = tool == 2 || tool == 4;
    if (stepping)
        return button == 1 ? -1 : 1;
    return button == 1 ? 1 : 0;
}

namespace {

// The next note of the key after note i within a quarter of its end, with
// nothing of its key between; -1 when none.
int TiePartner(const std::vector<TTieNote> &notes, int i, int32_t quarter,
               const std::function<bool(uint8_t, int32_t, int32_t)> &clear)
{
    const TTieNote &first = notes[size_t(i)];
    const int64_t end = int64_t(first.Start) + first.Length;
    for (int j = i + 1; j < int(notes.size()); ++j) {
        const TTieNote &next = notes[size_t(j)];
        if (next.Key != first.Key || next.Start < end)
            continue;
        if (next.Start - end >= quarter || !clear(first.Key, int32_t(end), next.Start))
            return -1;
        return j;
    }
    return -1;
}

} // namespace

std::vector<std::vector<int>> FindTieRuns(const std::vector<TTieNote> &notes, int32_t quarter,
                                          const std::function<bool(uint8_t, int32_t, int32_t)> &clear)
{
    std::vector<std::vector<int>> runs;
    std::vector<bool> taken(notes.size(), false);
    const int firstHalf = std::min(int(notes.size()), int(notes.size()) / 2 + 1);
    for (int i = 0; i < firstHalf; ++i) {
        if (taken[size_t(i)])
            continue;
        std::vector<int> run{i};
        // A run of three or more notes of one key becomes one note, not
        // two overlapping ones.
        for (int j = TiePartner(notes, i, quarter, clear); j >= 0 && !taken[size_t(j)];
             j = TiePartner(notes, j, quarter, clear))
            run.push_back(j);
        if (run.size() < 2)
            continue;
        for (int k : run)
            taken[size_t(k)] = true;
        runs.push_back(std::move(run));
    }
    return runs;
}
