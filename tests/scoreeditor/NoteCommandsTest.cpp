// The palettes' commands on marked notes as values: which attribute a
// button gives, the voices a repeated voice button walks, and which marked
// notes of one key a tie joins.
#include "scoreeditor/NoteCommands.h"

#include <gtest/gtest.h>

namespace note_commands_test {

// Buttons 1 to 14 form the grid, and 0 and 15 test the values just outside it. What Command means
// depends on Kind: an nc code for an attribute, an sk code for a slur key, and 0 or 1 for the two
// slur or tie buttons.
TEST(NoteCommands, AttributeGridButtons)
{
    using K = TAttributeAction;
    struct TCase {
        int Button;
        K::TKind Kind;
        int Command, Value;
        // Repeating comes from a function of its own and does not follow from Kind: button 9 has
        // no action yet repeats, while 10 and 11 act but do not.
        bool Repeats;
    } cases[] = {
        {1, K::Attribute, ncAccidental, 1, true},      {2, K::Attribute, ncShowAccidental, 1, true},
        {3, K::Attribute, ncInClamp, 1, true},         {4, K::Attribute, ncSingle, 1, true},
        {5, K::Attribute, ncFlipStem, 1, true},        {6, K::Attribute, ncFlipTriplet, 1, true},
        {7, K::Attribute, ncTabField, -1, true},       {8, K::Attribute, ncXDelta, 1, true},
        {9, K::None, 0, 0, true},                      {10, K::SlurOrTie, 0, 0, false},
        {11, K::SlurOrTie, 1, 0, false},               {12, K::SlurKey, skDashed, 0, true},
        {13, K::SlurKey, skRemove, 0, true},           {14, K::SlurKey, skDotted, 0, true},
        {0, K::None, 0, 0, false},                     {15, K::None, 0, 0, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Button);
        const TAttributeAction a = AttributeGridAction(c.Button);
        EXPECT_EQ(a.Kind, c.Kind);
        EXPECT_EQ(a.Command, c.Command);
        EXPECT_EQ(a.Value, c.Value);
        EXPECT_EQ(AttributeButtonRepeats(c.Button), c.Repeats);
    }
}

TEST(NoteCommands, HeadsVoicesArticulationsAndAccordionValues)
{
    // Indexed by button minus one, so button 2 gives kind 7. The kinds 0 to 11 each occur once.
    const int heads[] = {0, 7, 1, 2, 5, 6, 10, 3, 8, 9, 4, 11};
    for (int b = 1; b <= 12; ++b)
        EXPECT_EQ(NoteHeadKindOfButton(b), heads[b - 1]) << b;
    // Out of range gives -1, because 0 is a real head kind, that of button 1.
    EXPECT_EQ(NoteHeadKindOfButton(0), -1);
    EXPECT_EQ(NoteHeadKindOfButton(13), -1);

    // Button 3 gives voice 9, the first of the ring 9, 10, 11 that NextVoiceInCycle walks below.
    const int voices[] = {0, 1, 9, 2, 3};
    for (int b = 1; b <= 5; ++b) {
        EXPECT_EQ(VoiceButtonAction(b).Kind, TVoiceAction::SetVoice) << b;
        EXPECT_EQ(VoiceButtonAction(b).Voice, voices[b - 1]) << b;
    }
    EXPECT_EQ(VoiceButtonAction(6).Kind, TVoiceAction::SwapStaff);
    EXPECT_EQ(VoiceButtonAction(7).Kind, TVoiceAction::TabUp);
    EXPECT_EQ(VoiceButtonAction(8).Kind, TVoiceAction::None);

    // Each group of three voices is a ring; anything else starts at 9.
    const std::pair<int, int> cycle[] = {{9, 10}, {10, 11}, {11, 9}, {13, 14}, {14, 15}, {15, 13}, {0, 9}, {12, 9}};
    for (const auto &[from, to] : cycle)
        EXPECT_EQ(NextVoiceInCycle(from), to) << from;

    // Button 1 sets articulation 0 and button 2 flips instead; from button 3 on the value is the
    // button minus 2, so 24 gives 22.
    EXPECT_EQ(ArticulationButtonChange(1).Command, ncArticulation);
    EXPECT_EQ(ArticulationButtonChange(1).Value, 0);
    EXPECT_EQ(ArticulationButtonChange(2).Command, ncFlipArticulation);
    EXPECT_EQ(ArticulationButtonChange(3).Value, 1);
    EXPECT_EQ(ArticulationButtonChange(24).Value, 22);

    // The second argument changes what the first one yields: tool 2 gives -1 with 1, but 1 with 2.
    EXPECT_EQ(AccordionToolValue(1, 1), 1);
    EXPECT_EQ(AccordionToolValue(1, 2), 0);
    EXPECT_EQ(AccordionToolValue(3, 2), 0);
    EXPECT_EQ(AccordionToolValue(2, 1), -1);
    EXPECT_EQ(AccordionToolValue(2, 2), 1);
    EXPECT_EQ(AccordionToolValue(4, 1), -1);
}

// A note is start, length and key, and a run lists indices into Notes. The gap from one note's end
// to the next one's start decides: from 0 up to just under a quarter joins. A note ending at 40
// joins one at 135 (gap 95) but not one at 136 (gap 96), and an overlap, a negative gap, never
// joins.
TEST(NoteCommands, TieRuns)
{
    constexpr int32_t Q = 96;
    // These two stand in for the question whether the key is free between two notes. They ignore
    // their arguments, so a row's Clear fixes the answer for every pair in it.
    const auto always = [](uint8_t, int32_t, int32_t) { return true; };
    const auto never = [](uint8_t, int32_t, int32_t) { return false; };
    using TRuns = std::vector<std::vector<int>>;
    struct TCase {
        const char *What;
        std::vector<TTieNote> Notes;
        bool Clear;
        TRuns Runs;
    } cases[] = {
        {"two of one key, the second right after the first", {{0, 90, 60}, {96, 96, 60}}, true, {{0, 1}}},
        {"touching notes join too", {{0, 96, 60}, {96, 96, 60}}, true, {{0, 1}}},
        {"a quarter or more apart: a slur", {{0, 40, 60}, {136, 96, 60}}, true, {}},
        {"just under a quarter apart", {{0, 40, 60}, {135, 96, 60}}, true, {{0, 1}}},
        {"different keys: a slur", {{0, 90, 60}, {96, 96, 62}}, true, {}},
        {"something of the key between: a slur", {{0, 90, 60}, {96, 96, 60}}, false, {}},
        {"three of one key become one run", {{0, 90, 60}, {96, 90, 60}, {192, 96, 60}}, true, {{0, 1, 2}}},
        {"a chord to the same chord", {{0, 90, 60}, {0, 90, 64}, {96, 96, 60}, {96, 96, 64}}, true, {{0, 2}, {1, 3}}},
        {"a run must start in the first half", {{0, 90, 50}, {96, 90, 52}, {192, 90, 54}, {288, 90, 60}, {384, 96, 60}},
         true, {}},
        {"overlapping notes of the key are no partners", {{0, 96, 60}, {48, 96, 60}}, true, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // Both branches are wrapped as std::function, which gives the two different lambdas one
        // common type. The comparison is exact, so the order of the runs and of the indices in
        // them counts too.
        EXPECT_EQ(FindTieRuns(c.Notes, Q, c.Clear ? std::function(always) : std::function(never)), c.Runs);
    }
}

} // namespace note_commands_test
