/*
 * Checks how a bar's options become a starting state and how a changed state goes back into the
 * bar's symbol. BarAt describes the bar, InitialBarOptions derives the state from it, and a copy
 * of that state is altered as a user would alter it. ApplyBarOptionChoice then compares the copy
 * with the start, writes to the symbol and tells in Changed whether anything differs. The first
 * test looks at the starting state alone. Table rows get a fresh symbol, so no row sees what
 * another one wrote.
 */
#include "scoreeditor/BarOptionsRules.h"

#include "base/PrintPageMetrics.h"
#include "song/TGraficCharCounter.h"

#include <gtest/gtest.h>

#include <functional>

namespace bar_options_rules_test {

namespace {

// The caller owns the symbol; with all other arguments 0 it starts without explicit clef or key
// bits, which the HasShow checks below rely on.
std::unique_ptr<TGraficCharCounter> NewSymbol()
{
    return TGraficCharCounter::Create(0, 0, 0, TGraficCharCounter::BarOptionsCode, 0, 0, 0);
}

// Describes a plain bar by its place in the line. Clef and key are shown at a line's first bar,
// the meter just at the layout's first bar. Number is 1 there and 7 elsewhere, and the restart
// test does its sums with that 7.
TBarOptionsInput BarAt(int place, bool layoutFirst = false)
{
    TBarOptionsInput in;
    in.Place = place;
    in.LayoutFirstBar = layoutFirst;
    in.Number = layoutFirst ? 1 : 7;
    in.ShownClef = place == bpFirst;
    in.ShownKey = place == bpFirst;
    in.ShownMeter = layoutFirst;
    return in;
}

} // namespace

TEST(BarOptionsRules, TheBoxesStartAndEnableByTheBarsPlaceInItsLine)
{
    struct Case {
        const char *what;
        TBarOptionsInput bar;
        bool clef, meter, key, changeEnabled, openEndEnabled, allaBreveEnabled, groupingEnabled;
    };
    // Same place as the plain last bar, so this row differs from it in ChangePending alone and
    // must turn on just the change box.
    TBarOptionsInput pending = BarAt(bpLast);
    pending.ChangePending = true;
    // Three beats rule out alla breve but leave grouping on; the Numerator is all that differs
    // from the 4/4 row.
    TBarOptionsInput firstIn34 = BarAt(bpFirst, true);
    firstIn34.Numerator = 3;
    const Case cases[] = {
        {"first bar of the layout, 4/4", BarAt(bpFirst, true), true, true, true, false, false, true, true},
        {"first bar of the layout, 3/4", firstIn34, true, true, true, false, false, false, true},
        {"first bar of a later line", BarAt(bpFirst), true, false, true, false, false, false, false},
        {"bar between", BarAt(bpBetween), false, false, false, false, false, false, false},
        {"last bar, nothing pending", BarAt(bpLast), false, false, false, false, true, false, false},
        {"last bar before a change", pending, false, false, false, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary symbol lives until the end of this statement, long enough for the call
        // that reads it.
        const TBarOptionsState s = InitialBarOptions(c.bar, *NewSymbol(), true);
        EXPECT_EQ(s.Clef, c.clef);
        EXPECT_EQ(s.Meter, c.meter);
        EXPECT_EQ(s.Key, c.key);
        EXPECT_EQ(s.ChangeEnabled, c.changeEnabled);
        EXPECT_EQ(s.OpenEndEnabled, c.openEndEnabled);
        EXPECT_EQ(s.AllaBreveEnabled, c.allaBreveEnabled);
        EXPECT_EQ(s.GroupingEnabled, c.groupingEnabled);
        // The table has no column for the clef kind: it is expected to be enabled in the same rows
        // as grouping, the two at the layout's first bar.
        EXPECT_EQ(s.ClefKindEnabled, c.groupingEnabled);
    }
}

// The default is what the place would show anyway: clef and key at a line's first bar, neither at
// a bar between. An explicit bit is expected when the choice departs from that, so clef off at a
// first bar sets one, and so does clef on at a bar between.
TEST(BarOptionsRules, ExplicitBitsOnlyWhereAChoiceDiffersFromTheDefault)
{
    struct Case {
        const char *what;
        int place;
        bool clef, key;
        bool clefExplicit, keyExplicit;
    };
    const Case cases[] = {
        {"first bar left as it was", bpFirst, true, true, false, false},
        {"first bar without clef", bpFirst, false, true, true, false},
        {"first bar without key", bpFirst, true, false, false, true},
        {"bar between left as it was", bpBetween, false, false, false, false},
        {"bar between with a clef", bpBetween, true, false, true, false},
        {"bar between with clef and key", bpBetween, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TBarOptionsInput bar = BarAt(c.place);
        auto symbol = NewSymbol();
        const TBarOptionsState initial = InitialBarOptions(bar, *symbol, true);
        // Starting from a copy keeps the fields not under test equal to the start, so they cannot
        // set Changed.
        TBarOptionsState chosen = initial;
        chosen.Clef = c.clef;
        chosen.Key = c.key;
        const TBarOptionsResult r = ApplyBarOptionChoice(bar, initial, chosen, *symbol);
        // GetShow gives the value in force, HasShow whether it was set explicitly; a bar left at
        // its default must still answer the first one correctly.
        EXPECT_EQ(symbol->GetShowClef(), c.clef);
        EXPECT_EQ(symbol->GetShowKey(), c.key);
        EXPECT_EQ(symbol->HasShowClef(), c.clefExplicit);
        EXPECT_EQ(symbol->HasShowKey(), c.keyExplicit);
        EXPECT_EQ(r.Changed, c.clefExplicit || c.keyExplicit);
    }
}

// The symbol keeps an offset, the typed number minus the bar's own number: 10 typed at bar 7 is
// stored as 3. Since the bar already had 3, that row is no change. Typing -9999 would give -10006,
// which is held at -10000. Text without a number keeps the old offset.
TEST(BarOptionsRules, TheRestartValueIsStoredAgainstTheBarsNumber)
{
    struct Case {
        const char *text;
        int32_t stored;
        bool changed;
    };
    // Bar 7 restarting at its own number already (offset 3 from before).
    const Case cases[] = {
        {"10", 10 - 7, false},
        // The symbol holds nothing below -10000.   {"12", 12 - 7, true},    {"20000", 0 - 7, true}, {"-10000", 0 - 7, true},
        {"16000", 16000 - 7, true}, {"-9999", -10000, true}, {"abc", 3, false},     {"", 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TBarOptionsInput bar = BarAt(bpBetween);
        bar.Restart = true;
        bar.RestartOffset = 3;
        auto symbol = NewSymbol();
        const TBarOptionsState initial = InitialBarOptions(bar, *symbol, false);
        // The box shows the number, not the offset: bar 7 plus 3 gives 10.
        EXPECT_EQ(initial.StartValue, "10");
        TBarOptionsState chosen = initial;
        chosen.StartValue = c.text;
        const TBarOptionsResult r = ApplyBarOptionChoice(bar, initial, chosen, *symbol);
        // The restart stays on even when the typed text is no number, since just the value falls
        // back.
        EXPECT_TRUE(symbol->GetRestartBarNumber());
        EXPECT_EQ(symbol->GetStartBarNumber(), c.stored);
        EXPECT_EQ(r.Changed, c.changed);
    }
}

// One symbol serves all three calls here, while bar and initial stay at 12 mm, so each call is
// judged against 12 and not against what the call before it stored.
TEST(BarOptionsRules, TheSpaceIsShownInWholeMillimetresAndStoredInPrintUnits)
{
    TBarOptionsInput bar = BarAt(bpBetween);
    bar.Space = true;
    bar.SpaceUnits = MmToPrintUnits(12);
    auto symbol = NewSymbol();
    const TBarOptionsState initial = InitialBarOptions(bar, *symbol, false);
    EXPECT_EQ(initial.SpaceMm, "12");
    TBarOptionsState chosen = initial;
    // An untouched copy is no change, so the trip from print units to millimetres and back must
    // not count as one.
    EXPECT_FALSE(ApplyBarOptionChoice(bar, initial, chosen, *symbol).Changed);
    chosen.SpaceMm = "20";
    EXPECT_TRUE(ApplyBarOptionChoice(bar, initial, chosen, *symbol).Changed);
    EXPECT_TRUE(symbol->GetSpaceAfterBar());
    EXPECT_EQ(symbol->GetBarSpace(), MmToPrintUnits(20));
    // Text that is no number keeps the bar's space.
    chosen.SpaceMm = "wide";
    EXPECT_FALSE(ApplyBarOptionChoice(bar, initial, chosen, *symbol).Changed);
    // The symbol held 20 mm from the call before; finding 12 shows that the fallback is the bar's
    // own space and that it is written again.
    EXPECT_EQ(symbol->GetBarSpace(), MmToPrintUnits(12));
}

// A value altered in a box that is not enabled at the bar's place must not count: an open end is
// ignored at a bar between but counts at a line's last bar.
TEST(BarOptionsRules, TheOtherChoicesCountAsChangesOnlyWhereTheirBoxesAreOffered)
{
    struct Case {
        const char *what;
        TBarOptionsInput bar;
        // Alters the copied state as the user's click would; an empty function stands for closing
        // without a choice.
        std::function<void(TBarOptionsState &)> choose;
        bool changed;
    };
    // A bar that already has a section label "A": keeping it is no change, while "B" in its place
    // is one.
    TBarOptionsInput labelled = BarAt(bpBetween);
    labelled.PartLabel = true;
    labelled.MarkerText = "A";
    const Case cases[] = {
        {"nothing", BarAt(bpBetween), [](TBarOptionsState &) {}, false},
        {"bar number shown", BarAt(bpBetween), [](TBarOptionsState &s) { s.Number = true; }, true},
        {"open end at a bar between", BarAt(bpBetween), [](TBarOptionsState &s) { s.OpenEnd = true; }, false},
        {"open end at a line's end", BarAt(bpLast), [](TBarOptionsState &s) { s.OpenEnd = true; }, true},
        {"alla breve at a later bar", BarAt(bpFirst), [](TBarOptionsState &s) { s.AllaBreve = true; }, false},
        {"alla breve at the first bar", BarAt(bpFirst, true), [](TBarOptionsState &s) { s.AllaBreve = true; }, true},
        {"grouping at the first bar", BarAt(bpFirst, true), [](TBarOptionsState &s) { s.Grouping = 1; }, true},
        {"clef kind at the first bar", BarAt(bpFirst, true), [](TBarOptionsState &s) { s.ClefKind = 2; }, true},
        {"section label put in", BarAt(bpBetween), [](TBarOptionsState &s) { s.PartLabel = true; }, true},
        {"section label renamed", labelled, [](TBarOptionsState &s) { s.PartText = "B"; }, true},
        {"section label kept", labelled, [](TBarOptionsState &) {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto symbol = NewSymbol();
        const TBarOptionsState initial = InitialBarOptions(c.bar, *symbol, true);
        TBarOptionsState chosen = initial;
        c.choose(chosen);
        EXPECT_EQ(ApplyBarOptionChoice(c.bar, initial, chosen, *symbol).Changed, c.changed);
    }
}

} // namespace bar_options_rules_test
