/*
 * Answers questions about a sheet, a song or a style, and changes none of them. The transposition
 * functions work on list rows, of which there is one more than there are semitone steps. What a
 * palette button shows as pressed and which mark it sets are both read from ButtonMarks, so the
 * two cannot drift apart as long as that table keeps the palette's order.
 */
#include "styles/BandFormRules.h"

#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "styles/BandBarActions.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <algorithm>

namespace {

constexpr int RepeatedSixIndex = 7;

struct TButtonMark {
    bool Start;
    int Index;
    uint8_t Bit;
};
// In the palette's order.
constexpr TButtonMark ButtonMarks[BandToolButtons] = {
    {true, StartMarkIndexIntro, StartMarkIntro},
    {true, StartMarkIndexPartStart, StartMarkPartStart},
    {true, StartMarkIndexRepeatBegin, StartMarkRepeatBegin},
    {false, EndMarkIndexRepeatEnd, EndMarkRepeatEnd},
    {true, StartMarkIndexFirstEnding, StartMarkFirstEnding},
    {false, EndMarkIndexAlCoda, EndMarkAlCoda},
    {true, StartMarkIndexCoda, StartMarkCoda},
    {false, EndMarkIndexFine, EndMarkFine},
};

} // namespace

// Rows from 7 on are one ahead of their semitones: row 6 gives 6, row 7 gives 6 again, row 12
// gives 11.
int TransposeIndexSemitones(int index) { return index <= RepeatedSixIndex - 1 ? index : index - 1; }

std::string TransposeIndexLabel(int index)
{
    return index == RepeatedSixIndex ? "6+" : std::to_string(TransposeIndexSemitones(index));
}

int StepTransposeIndex(int index, bool up)
{
    index += up ? 1 : -1;
    if (index < 0)
        return TransposeIndexCount - 1;
    return index >= TransposeIndexCount ? 0 : index;
}

int ClampListIndex(int index, int count) { return index >= 0 && index < count ? index : 0; }

TBandToolState BandToolStateForBar(const TBandSong *sheet, int32_t barIndex)
{
    TBandToolState state{};
    // GetBar counts bars from 1, barIndex from 0.
    const TBandBar *bar = sheet && barIndex >= 0 ? sheet->GetBar(barIndex + 1) : nullptr;
    if (!bar)
        return state;
    for (int i = 0; i < BandToolButtons; ++i) {
        const TButtonMark &m = ButtonMarks[i];
        state[std::size_t(i)].Enabled = true;
        state[std::size_t(i)].Down = ((m.Start ? bar->StartMarks : bar->EndMarks) & m.Bit) != 0;
    }
    if (barIndex != 0)
        state[0] = {};
    return state;
}

TBandToolMark BandToolButtonMark(int button)
{
    // Buttons count from 1; 0 is taken as 1 and 9 as 8, so the index stays inside the table.
    const TButtonMark &m = ButtonMarks[std::size_t(std::clamp(button, 1, BandToolButtons) - 1)];
    return {m.Start, m.Index};
}

TStyleMeterFit CheckStyleMeter(const TTapeSong &song, const TStyleObject &style)
{
    const TTaktArtListe &meters = *song.TaktArtList;
    const uint16_t first = meters.Empty() ? DefaultMeter : meters.First()->Meter();
    // Tested before the later meters, so a song that starts in another meter and also changes
    // meter gives Differs, not MixedMeter.
    if (MeterNumerator(first) != style.Numerator || MeterDenominator(first) != style.Denominator)
        return TStyleMeterFit::Differs;
    for (const auto &field : meters)
        if (field->Meter() != first)
            return TStyleMeterFit::MixedMeter;
    return TStyleMeterFit::Fits;
}
