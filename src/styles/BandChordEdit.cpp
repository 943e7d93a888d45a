/*
 * Finds the chord slot under a song tick and reads or changes the chord in it. The meter list
 * turns the tick into a bar and a slot counted from 1, and both reading and storing start from
 * there. Storing goes through DoChangeBandChord, which yields the undo step. Further functions
 * step to the next edit position, tidy or explain typed chord text, and add bars at the sheet's
 * end.
 */
#include "styles/BandChordEdit.h"

#include "base/LanguageTexts.h"
#include "base/TextMarks.h"
#include "scorelayout/ChordNames.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/BandBarActions.h"
#include "styles/ChordSheetMeter.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int QuarterDenominator = 4;
constexpr char GuitarCodeMark = '@';
// "The band cannot read the chord name ...", and the reasons why.
constexpr int UnreadableChordText = 16240;
constexpr int RefusedRootText = 16241;
constexpr int RefusedSlashBassText = 16242;
constexpr int RefusedQualityText = 16243;
constexpr char LineBreakMark = '#';
constexpr std::string_view SharpSign = "\u266F";

// 3 counts as well, so 3/8 steps by a dotted quarter. NextChordEditTick asks only when the
// denominator is not 4, which keeps 3/4 out.
bool CompoundNumerator(int numerator) { return numerator == 3 || numerator == 6 || numerator == 9 || numerator == 12; }

// BarIndex is not held against the bar count here; the slots passed in come from
// FindSheetSlotAtTick, which has done that.
const TChordData *SlotData(TTapeSong &song, const TSheetSlot &at)
{
    TBandSong *sheet = ChordSheetOf(song);
    const TBandBar *bar = sheet && at.Valid() ? sheet->Bars[at.BarIndex] : nullptr;
    return bar ? &bar->Slots[std::size_t(at.Slot - 1)] : nullptr;
}

// The first slot of the bar from 1 to last that holds a chord.
const TChordData *FirstChord(const TBandBar &bar, int last)
{
    for (int s = 0; s < std::min(last, ChordSlotsPerBar); ++s)
        if (!bar.Slots[std::size_t(s)].ChordName.empty())
            return &bar.Slots[std::size_t(s)];
    return nullptr;
}

} // namespace

TSheetSlot FindSheetSlotAtTick(TTapeSong &song, int32_t tick)
{
    TBandSong *sheet = ChordSheetOf(song);
    if (!sheet || tick < 0)
        return {};
    int32_t bar = 0, barStart = 0;
    song.TaktArtList->TickToBarStart(tick, bar, barStart);
    if (bar < 1 || bar > sheet->Bars.Count())
        return {};
    const int32_t quarter = TickerResolution().Quarter;
    // At least 1, because the next line divides by it. With a step of 96, a tick 200 into the bar
    // gives beat 2.
    const int32_t step = std::max<int32_t>(1, ChordSlotStepAt(*song.TaktArtList, barStart, quarter));
    const int32_t beat = (tick - barStart) / step;
    const int beats = ChordBeatsOfBar(*song.TaktArtList, bar, quarter);
    return {bar - 1, ChordSlotOfBeat(*sheet->Bars[bar - 1], beats, int(std::min<int32_t>(beat, ChordSlotsPerBar))) + 1};
}

// The slot's own chord decides, then the first chord in the bar up to this slot, then the first
// chord of the bar before, and lastly all instruments. First does not mean nearest: with chords in
// slots 1 and 2, slot 3 takes the mask of slot 1.
uint16_t ChordEditMaskAt(TTapeSong &song, int32_t tick)
{
    const TSheetSlot at = FindSheetSlotAtTick(song, tick);
    const TChordData *own = SlotData(song, at);
    if (!own)
        return AllInstrumentsMask;
    if (!own->ChordName.empty())
        return own->InstrumentMask;
    TBandSong &sheet = *ChordSheetOf(song);
    if (const TChordData *inBar = FirstChord(*sheet.Bars[at.BarIndex], at.Slot))
        return inBar->InstrumentMask;
    if (at.BarIndex == 0)
        return AllInstrumentsMask;
    const TChordData *before = FirstChord(*sheet.Bars[at.BarIndex - 1], ChordSlotsPerBar);
    return before ? before->InstrumentMask : AllInstrumentsMask;
}

std::string SheetChordTextAt(TTapeSong &song, int32_t tick)
{
    const TChordData *slot = SlotData(song, FindSheetSlotAtTick(song, tick));
    if (!slot)
        return {};
    const std::string &name = slot->ChordName;
    // Without the mark, find gives npos and the whole name is returned.
    return name.substr(0, name.find(GuitarCodeMark));
}

int32_t NextChordEditTick(const TTaktArtListe &meters, int32_t tick)
{
    tick = std::max(tick, 0);
    int32_t bar = 1, barStart = 0;
    meters.TickToBarStart(tick, bar, barStart);
    const int32_t barEnd = barStart + meters.GetBarLengthTicks(bar);
    const TTickerResolution &res = TickerResolution();
    const int32_t quarter = res.Quarter;
    // The meter of the bar: its length says how many of which note value.
    int32_t step = quarter;
    // There is no break, so the last entry starting at or before the bar wins, which relies on
    // ascending order.
    for (const auto &field : meters)
        if (field->FirstNum <= bar) {
            const uint16_t meter = field->Meter();
            if (MeterDenominator(meter) == QuarterDenominator)
                step = 2 * quarter;
            else
                step = CompoundNumerator(MeterNumerator(meter)) ? res.QuarterDotted : quarter;
        }
    // Stops at the bar's end: with a quarter of 96 in 4/4, tick 300 in the first bar would go on
    // to 492 but gives 384.
    return std::min(tick + step, barEnd);
}

std::string NormaliseChordText(const std::string &text, bool german, bool chordFont)
{
    if (text.empty())
        return text;
    ChordRecord record;
    std::string work = text;
    // The parser may change its text, so it works on a copy and the typed text can be returned
    // when parsing fails or leaves nothing.
    if (!ParseChordName(record, work, german))
        return text;
    if (work.empty())
        return text;
    FormatChordName(record, work, chordFont);
    return work;
}

std::string UnreadableChordMessage(const std::string &text, bool german)
{
    int reason = 0;
    switch (ChordNameRefusal(text, german)) {
    case TChordRefusal::None: return {};
    case TChordRefusal::Root: reason = RefusedRootText; break;
    case TChordRefusal::SlashBass: reason = RefusedSlashBassText; break;
    case TChordRefusal::Quality: reason = RefusedQualityText; break;
    }
    // "#" parts the message's lines: a sharp of the name is shown as the
    // sharp sign.
    std::string shown;
    for (char c : text)
        shown += c == LineBreakMark ? std::string(SharpSign) : std::string(1, c);
    return FillXxxMarkers(GetLangTextOrMarker(UnreadableChordText), {shown}) + LineBreakMark +
           GetLangTextOrMarker(reason);
}

std::unique_ptr<TUndoBasisObject> StoreSheetChord(TTapeSong &song, int32_t tick, const std::string &text,
                                                  uint16_t mask)
{
    const TSheetSlot at = FindSheetSlotAtTick(song, tick);
    const TChordData *slot = SlotData(song, at);
    // Fitted before the comparison, so a text that shortens to what the slot already holds counts
    // as no change.
    const std::string name = FittedChordName(text);
    if (!slot || (slot->ChordName == name && slot->InstrumentMask == mask))
        return nullptr;
    const uint16_t formerMask = slot->InstrumentMask;
    // A copy, not a reference: DoChangeBandChord reads the former text after the slot has been
    // overwritten.
    const std::string formerText = slot->ChordName;
    return DoChangeBandChord(song, BandChordCommand, at.BarIndex, mask, formerMask, name, formerText, at.Slot);
}

bool TickInLastSheetBar(TTapeSong &song, int32_t tick)
{
    const TSheetSlot at = FindSheetSlotAtTick(song, tick);
    TBandSong *sheet = ChordSheetOf(song);
    return at.Valid() && sheet && at.BarIndex == sheet->Bars.Count() - 1;
}

void AppendSheetBars(TTapeSong &song, int count)
{
    TBandSong *sheet = ChordSheetOf(song);
    if (!sheet)
        return;
    // The count is read before each Add, so a sheet of 8 bars gets numbers 9, 10 and so on. No
    // undo step is made.
    for (int i = 0; i < count; ++i)
        sheet->Bars.Add(std::make_unique<TBandBar>(uint16_t(sheet->Bars.Count() + 1), SheetKind44));
    song.ChordSheetModified = true;
}
