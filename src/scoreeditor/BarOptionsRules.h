#pragma once
// The rules of the bar properties: which boxes a bar's place in its line
// offers and how they start, and how the chosen boxes go into the bar's
// option symbol (code 138).  The clef, meter and key flags carry an
// explicit bit only where the choice differs from what the layout would
// do by itself, so a later change of the layout's rules still reaches
// every bar the user left alone.

#include <cstdint>
#include <string>

class TGraficCharCounter;

enum TBarPlace : int { bpFirst = 0, bpLast = 1, bpBetween = 2 };

// What the layout and song say of the bar.
struct TBarOptionsInput {
    int Place = bpBetween;
    bool LayoutFirstBar = false;
    int32_t Number = 1; // the bar's number before any restart
    bool ShownClef = false, ShownMeter = false, ShownKey = false;
    bool ShownNumber = false;
    bool Restart = false;
    int32_t RestartOffset = 0;
    bool Space = false;
    int32_t SpaceUnits = 0; // print units
    bool ShowsChange = false;
    bool ChangePending = false;
    bool AllaBreve = false;
    uint8_t AllaBreveKind = 0;
    uint8_t Numerator = 4, Denominator = 4;
    int Grouping = 0;
    int ClefKind = 0;
    bool PartLabel = false;
    std::string MarkerText;
};

// The boxes of the dialog, their enabling and the defaults the explicit
// bits are measured against.
struct TBarOptionsState {
    bool Clef = false, Meter = false, Key = false;
    bool Number = false, Restart = false;
    std::string StartValue = "1";
    bool Space = false;
    std::string SpaceMm = "0";
    bool Change = false, OpenEnd = false;
    bool AllaBreve = false;
    int AllaBreveKind = 0;
    int Grouping = 0;
    int ClefKind = 0;
    bool PartLabel = false;
    std::string PartText;

    bool ChangeEnabled = false, OpenEndEnabled = false, AllaBreveEnabled = false, GroupingEnabled = false;
    bool ClefKindEnabled = false;
    bool ClefDefault = false, KeyDefault = false, MeterDefault = false;
};

// What OK changed beside the symbol's own values.
struct TBarOptionsResult {
    bool Changed = false;
    bool GroupingChanged = false;
    bool AllaBreveChanged = false;
    bool PartLabelChanged = false;
    bool LabelTextChanged = false;
    bool ClefKindChanged = false;
};

// Restart values outside this range count as 0.
constexpr int32_t MinRestartValue = -9999, MaxRestartValue = 16000;

TBarOptionsState InitialBarOptions(const TBarOptionsInput &bar, const TGraficCharCounter &symbol, bool isNew);
// Writes the chosen boxes into the symbol.  A start value or space that is
// no number leaves the symbol's value as it was.
TBarOptionsResult ApplyBarOptionChoice(const TBarOptionsInput &bar, const TBarOptionsState &initial,
                                       const TBarOptionsState &chosen, TGraficCharCounter &symbol);
// Whole millimetres of a width in print units.
std::string PrintUnitsToWholeMmText(int32_t units);
