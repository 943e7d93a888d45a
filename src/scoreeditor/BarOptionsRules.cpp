/*
 * Works out how the boxes of a bar's properties start and turns the user's choice back into values
 * of the bar's option symbol. InitialBarOptions fills a state from the layout's view of the bar
 * and the symbol's explicit flags. ApplyBarOptionChoice needs that same state again: its defaults
 * decide which flags become explicit, and its enabled marks decide which differences count.
 * Grouping, alla breve, clef kind and part label are not written to the symbol; the result only
 * reports that they changed.
 */
#include "scoreeditor/BarOptionsRules.h"

#include "base/CheckedMath.h"
#include "base/PrintPageMetrics.h"
#include "song/TGraficCharCounter.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr int32_t MinStoredOffset = -10000, MaxStoredOffset = 0xFFFF - 10000;

bool CutTimeMeter(const TBarOptionsInput &bar)
{
    return (bar.Numerator == 4 && bar.Denominator == 4) || (bar.Numerator == 2 && bar.Denominator == 2);
}

// Blanks at both ends and one plus are stripped first because from_chars accepts neither. The
// number must then use up the whole text: " +7 " gives 7, while "7 mm", an empty text or a value
// beyond 32 bits gives nothing.
std::optional<int32_t> PlainInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Clef and key default to shown at the start of a line, and the layout's view counts only when the
// symbol has an explicit flag. The meter follows the same rule only in the layout's first bar.
void InitialFirstBarBoxes(const TBarOptionsInput &bar, const TGraficCharCounter &symbol, bool isNew,
                          TBarOptionsState &s)
{
    s.ClefDefault = s.KeyDefault = true;
    s.Clef = symbol.HasShowClef() ? bar.ShownClef : true;
    s.Key = symbol.HasShowKey() ? bar.ShownKey : true;
    s.AllaBreve = bar.AllaBreve;
    s.AllaBreveKind = bar.AllaBreveKind;
    if (bar.LayoutFirstBar) {
        s.AllaBreveEnabled = CutTimeMeter(bar);
        s.GroupingEnabled = true;
        s.ClefKindEnabled = true;
        s.MeterDefault = true;
        s.Meter = symbol.HasShowMeter() ? bar.ShownMeter : true;
        return;
    }
    s.MeterDefault = bar.ShownMeter && !symbol.HasShowMeter();
    s.Meter = (bar.ShownMeter && isNew) || (symbol.HasShowMeter() && symbol.GetShowMeter());
}

// ClefDefault and KeyDefault stay false here, so a ticked clef or key is written as explicit. The
// change and open-end boxes are offered only for the last bar of the line; in between they stay
// off and disabled.
void InitialLaterBarBoxes(const TBarOptionsInput &bar, const TGraficCharCounter &symbol, TBarOptionsState &s)
{
    s.Clef = symbol.HasShowClef() && bar.ShownClef;
    s.Meter = bar.ShownMeter;
    s.MeterDefault = bar.ShownMeter && !symbol.HasShowMeter();
    s.Key = bar.ShownKey || (symbol.HasShowKey() && symbol.GetShowKey());
    if (bar.Place != bpLast)
        return;
    s.ChangeEnabled = bar.ShowsChange || bar.ChangePending;
    s.Change = s.ChangeEnabled && bar.ShowsChange;
    s.OpenEndEnabled = true;
    s.OpenEnd = symbol.GetOpenLineEnd();
}

} // namespace

std::string PrintUnitsToWholeMmText(int32_t units) { return std::to_string(RoundHalfEven(units / PrintUnitsPerMm)); }

TBarOptionsState InitialBarOptions(const TBarOptionsInput &bar, const TGraficCharCounter &symbol, bool isNew)
{
    TBarOptionsState s;
    if (bar.Place == bpFirst)
        InitialFirstBarBoxes(bar, symbol, isNew, s);
    else
        InitialLaterBarBoxes(bar, symbol, s);
    s.Number = bar.ShownNumber;
    s.Restart = bar.Restart;
    s.StartValue = std::to_string(bar.Restart ? CheckedAdd(bar.Number, bar.RestartOffset) : bar.Number);
    s.Space = bar.Space;
    s.SpaceMm = bar.Space ? PrintUnitsToWholeMmText(bar.SpaceUnits) : "0";
    s.Grouping = bar.Grouping;
    s.ClefKind = bar.ClefKind;
    s.PartLabel = bar.PartLabel;
    s.PartText = bar.PartLabel ? bar.MarkerText : std::string();
    return s;
}

TBarOptionsResult ApplyBarOptionChoice(const TBarOptionsInput &bar, const TBarOptionsState &initial,
                                       const TBarOptionsState &chosen, TGraficCharCounter &symbol)
{
    TBarOptionsResult r;
    // The second argument marks the flag explicit. At a line start the clef default is true:
    // leaving it ticked stores no explicit bit, clearing it stores an explicit off.
    symbol.SetShowClef(chosen.Clef, chosen.Clef != initial.ClefDefault);
    symbol.SetShowKey(chosen.Key, chosen.Key != initial.KeyDefault);
    symbol.SetShowMeter(chosen.Meter, chosen.Meter != initial.MeterDefault);
    r.GroupingChanged = initial.GroupingEnabled && chosen.Grouping != initial.Grouping;
    symbol.SetShowSignatureChange(chosen.Change);
    symbol.SetOpenLineEnd(chosen.OpenEnd);
    symbol.SetShowBarNumber(chosen.Number, false);
    symbol.SetRestartBarNumber(chosen.Restart, false);
    int32_t offset = bar.RestartOffset;
    if (chosen.Restart) {
        if (const std::optional<int32_t> start = PlainInteger(chosen.StartValue)) {
            // For bar 12 a start of 1 gives offset -11, and a start of 20000 counts as 0 and gives
            // -12. Bar 12000 with start -9999 would need -21999 and is held at -10000.
            const int32_t value = *start < MinRestartValue || *start > MaxRestartValue ? 0 : *start;
            // The symbol keeps 16 bits from -10000: a start far below a
            // late bar's number stops at the lowest it can hold.
            offset = std::clamp(CheckedSub(value, bar.Number), MinStoredOffset, MaxStoredOffset);
        }
        symbol.SetStartBarNumber(offset);
    }
    symbol.SetSpaceAfterBar(chosen.Space);
    int32_t space = bar.SpaceUnits;
    if (chosen.Space) {
        if (const std::optional<int32_t> mm = PlainInteger(chosen.SpaceMm))
            space = MmToPrintUnits(*mm);
        symbol.SetBarSpace(space);
    }
    r.AllaBreveChanged = initial.AllaBreveEnabled &&
                         (chosen.AllaBreve != bar.AllaBreve || (chosen.AllaBreve && chosen.AllaBreveKind != bar.AllaBreveKind));
    r.PartLabelChanged = chosen.PartLabel != bar.PartLabel;
    r.LabelTextChanged = chosen.PartLabel && chosen.PartText != bar.MarkerText;
    r.ClefKindChanged = initial.ClefKindEnabled && chosen.ClefKind != bar.ClefKind;
    // Dependent values count only while their switch is on, so editing the start text with restart
    // off is no change. Offset and space are compared in stored form, after clamping and
    // conversion.
    r.Changed = chosen.Clef != initial.Clef || chosen.Key != initial.Key || chosen.Meter != initial.Meter ||
                r.GroupingChanged || chosen.Number != bar.ShownNumber || chosen.Restart != bar.Restart ||
                (chosen.Restart && offset != bar.RestartOffset) || chosen.Space != bar.Space ||
                (chosen.Space && space != bar.SpaceUnits) ||
                (initial.ChangeEnabled && chosen.Change != initial.Change) ||
                (initial.OpenEndEnabled && chosen.OpenEnd != initial.OpenEnd) || r.AllaBreveChanged ||
                r.PartLabelChanged || r.LabelTextChanged || r.ClefKindChanged;
    return r;
}
