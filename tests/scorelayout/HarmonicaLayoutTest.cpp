#include "scorelayout/THarmonicaLayout.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace harmonica_layout_test {

namespace {

// A small two-row club-style layout: row 1 and row 2, push and pull.
std::unique_ptr<THarmonicaLayout> TwoRowLayout()
{
    auto l = std::make_unique<THarmonicaLayout>("Test");
    l->nDiskantRow = 2;
    const int push1[] = {60, 64, 67, 72, 76, 79, 84, 88, 91, 96};
    const int pull1[] = {62, 65, 69, 71, 74, 77, 81, 83, 86, 89};
    const int push2[] = {59, 62, 67, 71, 74, 79, 83, 86, 91};
    const int pull2[] = {60, 64, 66, 69, 72, 76, 78, 81, 84};
    for (int b = 0; b < 10; ++b) {
        l->Druck[1][b + 1] = push1[b];
        l->Zug[1][b + 1] = pull1[b];
    }
    for (int b = 0; b < 9; ++b) {
        l->Druck[2][b + 1] = push2[b];
        l->Zug[2][b + 1] = pull2[b];
    }
    // Bass row 1: two single basses and a chord; row 2: a chord.
    l->nBass[1] = 3;
    l->nBass[2] = 1;
    l->BassLabel[1][1] = "C";
    l->BassPush[1][1][1] = 48;
    l->BassPull[1][1][1] = 43;
    l->BassLabel[1][2] = "G";
    l->BassPush[1][1][2] = 43;
    l->BassPull[1][1][2] = 50;
    l->BassIsChord[1][3] = true;
    l->BassLabel[1][3] = "c";
    l->BassPush[1][1][3] = 60;
    l->BassPush[1][2][3] = 64;
    l->BassPush[1][3][3] = 67;
    l->BassIsChord[2][1] = true;
    l->BassLabel[2][1] = "g";
    l->BassPush[2][1][1] = 55;
    l->BassPush[2][2][1] = 59;
    l->BassPush[2][3][1] = 62;
    l->BassPull[2][1][1] = 60;
    l->BassPull[2][2][1] = 64;
    l->BassPull[2][3][1] = 67;
    return l;
}

// The format of a file being read: its version and accordion layout slot.
TFileFormat ReadFormat(int16_t version, uint8_t accordionClass)
{
    TFileFormat format;
    format.Version = version;
    format.ClassVersions[csAccordionLayout] = accordionClass;
    return format;
}

TEST(HarmonicaLayout, CreateDefaults)
{
    THarmonicaLayout l("Club");
    EXPECT_EQ(l.Name, "Club");
    EXPECT_EQ(l.nDiskantRow, 3);
    EXPECT_EQ(l.RowButtonCount[1], 11);
    EXPECT_EQ(l.nBass[1], 8);
    EXPECT_EQ(l.BassLabel[1][1], "g");
    EXPECT_EQ(l.BassLabel[1][10], "E");
    EXPECT_EQ(l.BassLabel[2][10], "?");
    EXPECT_EQ(l.BassLabel[2][11], " ");
    EXPECT_EQ(l.BassLabel[6][20], " ");
    const uint8_t codes[15] = {0, 100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 96, 95, 94, 93};
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(l.VelocityCodes[i], codes[i]) << i;
    EXPECT_EQ(l.Instr[0], "Tango Accordion");
    EXPECT_EQ(l.HeadKinds[5], 13);

    l.Velocitybase = 3; // would wrap below zero
    l.UpdateVelocityCodes();
    EXPECT_EQ(l.Velocitybase, 9);
    EXPECT_EQ(l.VelocityCodes[10], 0);
}

TEST(HarmonicaLayout, KeyToWrittenNote)
{
    const auto l = TwoRowLayout();
    int row = 0;
    bool push = true;
    // 67 sits on push in rows 1 and 2: the first in row order wins ...
    EXPECT_EQ(l->PushKeyToWrittenNote(67, row), 55);
    EXPECT_EQ(row, 1);
    // ... unless the preferred row holds it.
    row = 2;
    EXPECT_EQ(l->KeyToWrittenNotePreferPush(67, row, push), 57);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(push);
    // Found only on pull: push flips.
    row = 1;
    EXPECT_EQ(l->KeyToWrittenNotePreferPush(66, row, push), 57);
    EXPECT_FALSE(push);
    EXPECT_EQ(row, 2);
    row = 1;
    EXPECT_EQ(l->KeyToWrittenNotePreferPull(59, row, push), 50);
    EXPECT_TRUE(push);
    EXPECT_EQ(l->PullKeyToWrittenNoteInRow(0, 62), 48); // row 0 counts as row 1
    EXPECT_EQ(l->PullKeyToWrittenNoteInRow(2, 62), HarmonicaNoButton);
    EXPECT_EQ(l->PullKeyToWrittenNoteInRow(9, 62), HarmonicaNoButton);
}

TEST(HarmonicaLayout, WrittenNoteToKeyByRowGroup)
{
    auto l = TwoRowLayout();
    l->Druck[3][2] = 70; // row 3 button 2 is written 55, like row 1 button 3
    struct {
        int Hint, Written, Key, Row;
    } cases[] = {
        {0, 55, 67, 1}, {1, 55, 67, 1}, {2, 55, 67, 1}, {3, 55, 70, 3},
        {4, 55, 70, 3}, {0, 50, 59, 2}, {5, 55, 0, 5},  {6, 55, 255, 6},
        {-1, 55, 255, -1}, {0, 49, 255, 0},
    };
    for (const auto &c : cases) {
        int hint = c.Hint;
        EXPECT_EQ(l->WrittenNoteToPushKey(hint, c.Written), c.Key) << c.Hint << " " << c.Written;
        EXPECT_EQ(hint, c.Row);
    }
}

TEST(HarmonicaLayout, KeyToButtonHeadKinds)
{
    auto l = TwoRowLayout();
    l->Druck[3][1] = 100;
    l->Druck[5][1] = 101;
    l->nDiskantRow = 5;
    struct {
        int Key;
        bool Push;
        int Written, Row0, Head;
        bool PushAfter;
    } cases[] = {
        {60, true, 48, 0, 13, true},  // first push button of row 1
        {64, true, 52, 0, 6, true},   // second
        {67, true, 55, 0, 0, true},
        {62, false, 48, 0, 13, false}, // first pull button of row 1
        {66, false, 57, 1, 0, false},  // pull, row 2
        {100, true, 52, 2, 2, true},   // row 3
        {101, true, 55, 4, 4, true},   // row 5
        {61, true, 255, 0, 4, true},   // nowhere
        {61, false, 255, 0, 0, false},
        {200, true, 255, 0, 4, true},
        {-5, false, 255, 0, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        int row0 = 0, head = -1;
        bool push = c.Push;
        EXPECT_EQ(l->KeyToButton(c.Key, row0, head, push), c.Written);
        EXPECT_EQ(row0, c.Row0);
        EXPECT_EQ(head, c.Head);
        EXPECT_EQ(push, c.PushAfter);
    }
    // Row numbers far beyond the rows search every row without overflowing.
    {
        int row0 = 2147483647, head = -1;
        bool push = true;
        EXPECT_EQ(l->KeyToButton(67, row0, head, push), 55);
        EXPECT_EQ(row0, 0);
        int velocity = 0;
        row0 = 2147483647;
        EXPECT_EQ(l->WrittenNoteToKey(48, row0, true, true, velocity), 255);
        row0 = 2147483647;
        EXPECT_EQ(l->FindNearestButtonForKey(60, 64, row0, 2147483647, true), 0);
    }
    l->ShowSpezHeader = false;
    int row0 = 0, head = -1;
    bool push = true;
    l->KeyToButton(60, row0, head, push);
    EXPECT_EQ(head, 0);
    EXPECT_EQ(HarmonicaKeyToButton(nullptr, 77, row0, head, push), 77);
}

TEST(HarmonicaLayout, WrittenNoteToKeyAndVelocityCodes)
{
    const auto l = TwoRowLayout();
    int row0 = 0, velocity = -1;
    EXPECT_EQ(l->WrittenNoteToKey(48, row0, false, true, velocity), 60);
    EXPECT_EQ(velocity, 99); // push, row 1
    // Written 50 is a row-2 note: not in row 1 alone, found from row 1 on.
    row0 = 0;
    EXPECT_EQ(l->WrittenNoteToKey(50, row0, false, false, velocity), 255);
    EXPECT_EQ(l->WrittenNoteToKey(50, row0, true, false, velocity), 60);
    EXPECT_EQ(row0, 1);
    EXPECT_EQ(velocity, 98); // pull, row 2
    // A failed pull search starts again from row 1.
    row0 = 1;
    EXPECT_EQ(l->WrittenNoteToKey(48, row0, false, false, velocity), 62);
    EXPECT_EQ(row0, 0);
    EXPECT_EQ(velocity, 100);
    row0 = 0;
    EXPECT_EQ(l->WrittenNoteToKey(200, row0, true, true, velocity), 0);
    EXPECT_EQ(l->WrittenNoteToKey(-1, row0, true, true, velocity), 0);
    row0 = 7; // beyond the rows: no button, no read outside the tables
    EXPECT_EQ(l->WrittenNoteToKey(48, row0, true, true, velocity), 255);
    EXPECT_EQ(HarmonicaButtonToKey(nullptr, 48, row0, true, true, velocity), 48);

    // Every key of the layout goes to a written note and back.
    for (int r = 1; r <= 2; ++r)
        for (int b = 1; b <= 9; ++b)
            for (bool push : {true, false}) {
                const int key = push ? l->Druck[r][b] : l->Zug[r][b];
                int row0b = r - 1, head = 0;
                bool p = push;
                const int w = l->KeyToButton(key, row0b, head, p);
                ASSERT_NE(w, 255);
                int back0 = row0b;
                EXPECT_EQ(l->WrittenNoteToKey(w, back0, false, p, velocity), key);
                bool dpush;
                int drow0;
                l->DecodeVelocity(velocity, dpush, drow0);
                EXPECT_EQ(dpush, p);
                EXPECT_EQ(drow0, back0);
            }
}

TEST(HarmonicaLayout, DecodeVelocity)
{
    THarmonicaLayout l("v");
    struct {
        int Velocity;
        bool Push;
        int Row0;
    } cases[] = {{100, false, 0}, {99, true, 0}, {98, false, 1}, {97, true, 1}, {96, false, 2},
                 {95, true, 2},   {94, false, 3}, {93, true, 3},  {92, true, 0},  {101, true, 0},
                 {0, true, 0}};
    for (const auto &c : cases) {
        bool push = !c.Push;
        int row0 = -1;
        l.DecodeVelocity(c.Velocity, push, row0);
        EXPECT_EQ(push, c.Push) << c.Velocity;
        EXPECT_EQ(row0, c.Row0) << c.Velocity;
    }
}

TEST(HarmonicaLayout, RowsAndNthButtons)
{
    auto l = TwoRowLayout();
    EXPECT_TRUE(l->IsNthPushButton(1, 64, 2));
    EXPECT_FALSE(l->IsNthPushButton(1, 64, 1));
    EXPECT_FALSE(l->IsNthPushButton(1, 64, 30));
    EXPECT_FALSE(l->IsNthPushButton(8, 64, 1));
    int row0 = 4;
    bool side = false;
    l->FindRowOfKey(59, row0, true, side);
    EXPECT_EQ(row0, 1);
    EXPECT_TRUE(side);
    row0 = 4;
    side = false;
    l->FindRowOfKey(61, row0, true, side);
    EXPECT_EQ(row0, 4);
    EXPECT_FALSE(side);
    // The search starts at the row given (row0 + 1 counted from 1).
    row0 = 0;
    l->FindNextRowOfKey(67, row0, true);
    EXPECT_EQ(row0, 0);
    row0 = 1;
    l->FindNextRowOfKey(67, row0, true);
    EXPECT_EQ(row0, 1);
    row0 = 1;
    l->FindNextRowOfKey(60, row0, true); // only row 1 holds it: unchanged
    EXPECT_EQ(row0, 1);

    l->UpdateRowExtents();
    EXPECT_EQ(l->RowButtonCount[1], 10);
    EXPECT_EQ(l->RowOffset[1], 7);
    EXPECT_EQ(l->RowButtonCount[2], 9);
    EXPECT_EQ(l->RowOffset[2], 6);
    EXPECT_EQ(l->RowButtonCount[3], -16); // an empty row
    EXPECT_EQ(l->RowOffset[3], -10);
    l->Druck[4][3] = 70;
    l->Zug[4][16] = 71;
    l->UpdateRowExtents();
    EXPECT_EQ(l->RowButtonCount[4], 13);
    EXPECT_EQ(l->RowOffset[4], 3);
}

TEST(HarmonicaLayout, EditingHelpers)
{
    const auto l = TwoRowLayout();
    // Two staff steps up from row 1 button 1 (written C) is written E:
    // button 2 of row 1.
    int key = 60, row0 = 0;
    bool push = true;
    l->MoveButtonBySteps(2, key, push, row0);
    EXPECT_EQ(key, 64);
    EXPECT_EQ(row0, 0);
    // One step up from written C goes to written D: row 2 button 1.
    key = 60;
    row0 = 0;
    l->MoveButtonBySteps(1, key, push, row0);
    EXPECT_EQ(key, 59);
    EXPECT_EQ(row0, 1);
    // Beyond the buttons: unchanged.
    key = 96;
    row0 = 0;
    l->MoveButtonBySteps(40, key, push, row0);
    EXPECT_EQ(key, 96);
    EXPECT_EQ(row0, 0);
    l->MoveButtonBySteps(2147483647, key, push, row0);
    EXPECT_EQ(key, 96);
    l->MoveButtonBySteps(-2147483647 - 1, key, push, row0);
    EXPECT_EQ(key, 96);

    key = 67;
    l->MoveNoteToRow(key, 0, true, 2); // target group rows 3-4 has no buttons
    EXPECT_EQ(key, 67);
    key = 64;
    push = true;
    l->SetNoteDirection(key, 0, false, push); // row 1 button 2 on pull
    EXPECT_EQ(key, 65);
    EXPECT_FALSE(push);
    key = 61;
    push = true;
    l->SetNoteDirection(key, 0, false, push);
    EXPECT_EQ(key, 61);
    EXPECT_TRUE(push);
}

TEST(HarmonicaLayout, FindNearestButtonForKey)
{
    const auto l = TwoRowLayout();
    struct {
        int Prev, New, Row0, PrevRow0;
        int Result, Row0After;
    } cases[] = {
        {60, 67, 0, 0, 4, 0},  // same row, two buttons on
        {67, 60, 0, 0, -4, 0},
        {64, 62, 0, 0, 1, 1},  // 62 is not in push row 1: found by toggling to row 2
        {72, 62, 0, 0, -3, 1}, // button 4 row 1 -> button 2 row 2
        {61, 62, 0, 0, 0, 0},  // previous key on no button
        {60, 59, 1, 0, 1, 1},  // new key in row 2 button 1, previous row 1 button 1
        {59, 60, 0, 1, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Prev) + "->" + std::to_string(c.New));
        int row0 = c.Row0;
        EXPECT_EQ(l->FindNearestButtonForKey(c.Prev, c.New, row0, c.PrevRow0, true), c.Result);
        EXPECT_EQ(row0, c.Row0After);
    }
    int row0 = 9;
    EXPECT_EQ(l->FindNearestButtonForKey(60, 64, row0, 0, true), 0);

    // Toggling from row 5 visits rows 4 and 3 and never row 5 again.
    auto five = TwoRowLayout();
    five->Druck[5][2] = 90;
    five->Druck[5][1] = 91;
    five->Druck[3][2] = 92;
    row0 = 3;
    EXPECT_EQ(five->FindNearestButtonForKey(90, 91, row0, 4, true), 0);
    EXPECT_EQ(row0, 3);
    row0 = 4;
    EXPECT_EQ(five->FindNearestButtonForKey(90, 92, row0, 4, true), -1);
    EXPECT_EQ(row0, 2);
}

TEST(HarmonicaLayout, BassAndChordLabels)
{
    auto l = TwoRowLayout();
    std::string label;
    // Velocity 96 = row 1 pull, 95 row 1 push, 93 row 2 push, 94 row 2 pull.
    l->BassButtonLabelForKey(48, 95, label, 0);
    EXPECT_EQ(label, "C");
    l->BassButtonLabelForKey(43, 95, label, 0);
    EXPECT_EQ(label, "G");
    l->BassButtonLabelForKey(43, 96, label, 0);
    EXPECT_EQ(label, "C");
    l->BassButtonLabelForKey(47, 96, label, 0);
    EXPECT_EQ(label, "X");
    // The release velocity names the button directly: 18..20 for 3 buttons.
    l->BassButtonLabelForKey(47, 96, label, 19);
    EXPECT_EQ(label, "G");
    // A huge button count must not index beyond the row.
    l->nBass[1] = 500;
    l->BassButtonLabelForKey(47, 96, label, 1);
    EXPECT_EQ(label, "X");
    l->nBass[1] = 3;

    l->ChordButtonLabelForKey(64, 95, label, 0);
    EXPECT_EQ(label, "c");
    l->ChordButtonLabelForKey(62, 93, label, 0);
    EXPECT_EQ(label, "g");
    l->ChordButtonLabelForKey(64, 94, label, 0);
    EXPECT_EQ(label, "g");
    l->ChordButtonLabelForKey(50, 95, label, 0);
    EXPECT_EQ(label, "x");

    l->ChordButtonLabelForKeys(67, 95, label, 60);
    EXPECT_EQ(label, "c");
    l->ChordButtonLabelForKeys(60, 96, label, 67); // pull: row 2 holds 60 and 67
    EXPECT_EQ(label, "g");
    l->ChordButtonLabelForKeys(60, 95, label, 60);
    EXPECT_EQ(label, "x");
    l->nBassRow = 99;
    l->ChordButtonLabelForKeys(67, 95, label, 60);
    EXPECT_EQ(label, "c");
}

TEST(HarmonicaLayout, CopyLeavesOutRowSixAndExtensions)
{
    auto l = TwoRowLayout();
    l->BassLabel[6][1] = "six";
    l->nBass[6] = 4;
    l->BassTextExt[1][1] = "ext";
    l->Michlbauer = true;
    l->SpaceBassChord = 7;
    l->Velocitybase = 90;
    const auto c = THarmonicaLayout::CreateCopy(*l);
    EXPECT_EQ(c->Name, "Test");
    EXPECT_EQ(c->Druck, l->Druck);
    EXPECT_EQ(c->BassPush[2][3][1], 62);
    EXPECT_EQ(c->BassLabel[1][3], "c");
    EXPECT_EQ(c->BassLabel[6][1], "");
    EXPECT_EQ(c->nBass[6], 0);
    EXPECT_EQ(c->BassTextExt[1][1], "");
    EXPECT_TRUE(c->Michlbauer);
    EXPECT_EQ(c->SpaceBassChord, 7);
    EXPECT_EQ(c->RowButtonCount[1], 0);
    EXPECT_EQ(c->VelocityCodes[1], 90);
}

TBytes Written(const THarmonicaLayout &l, int16_t version = 5)
{
    TWriter w(version);
    l.WriteToStream(w);
    return w.TakeData();
}

TEST(HarmonicaLayout, BinaryRoundTrip)
{
    auto l = TwoRowLayout();
    l->UpdateRowExtents();
    l->SubName = "Steirische";
    l->BassTextExt[1][1] = "ext";
    l->Michlbauer = true;
    l->SpaceBassChord = 50;
    l->Taktstriche = true;
    l->Device = {"Dev A", "Dev B", "Dev C"};
    l->BassLabel[6][20] = "last";
    l->BassPull[6][4][20] = 77;
    l->Druck[5][16] = 105;
    for (int16_t version : {int16_t(5), int16_t(2)}) {
        SCOPED_TRACE(version);
        const TBytes data = Written(*l, version);
        TReader r(data, ReadFormat(version, 1));
        const auto back = THarmonicaLayout::CreateFromReader(r);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(back->Name, "Test");
        EXPECT_EQ(back->nDiskantRow, 2);
        EXPECT_EQ(back->RowButtonCount, l->RowButtonCount);
        EXPECT_EQ(back->RowOffset, l->RowOffset);
        EXPECT_EQ(back->Druck, l->Druck);
        EXPECT_EQ(back->Zug, l->Zug);
        EXPECT_EQ(back->nBass, l->nBass);
        EXPECT_EQ(back->BassIsChord, l->BassIsChord);
        EXPECT_EQ(back->BassLabel, l->BassLabel);
        EXPECT_EQ(back->BassPush, l->BassPush);
        EXPECT_EQ(back->BassPull, l->BassPull);
        EXPECT_EQ(back->VelocityCodes, l->VelocityCodes);
        EXPECT_EQ(back->SubName, "Steirische");
        EXPECT_TRUE(back->Taktstriche);
        EXPECT_TRUE(back->Pausen);
        EXPECT_EQ(back->HeadKinds, l->HeadKinds);
        EXPECT_EQ(back->Device, l->Device);
        EXPECT_EQ(back->Instr, l->Instr);
        EXPECT_EQ(back->BassVolume, 80);
        // Not part of the binary form.
        EXPECT_FALSE(back->Michlbauer);
        EXPECT_EQ(back->SpaceBassChord, 0);
        EXPECT_EQ(back->BassTextExt[1][1], "");
    }
    // 2-byte integers make a shorter record.
    EXPECT_LT(Written(*l, 2).size(), Written(*l, 5).size());
}

TEST(HarmonicaLayout, BinaryOneNoteBassButtons)
{
    // A record of the older layout carries one note per bass button.
    auto l = TwoRowLayout();
    TWriter w(5);
    {
        w.WriteString("Old");
        for (int v : {3, 5, 16})
            WriteIntField(w, v);
        for (int i = 0; i < 10 + 160; ++i)
            WriteIntField(w, i < 10 ? 0 : 60);
        for (int v : {2, 6, 20})
            WriteIntField(w, v);
        for (int i = 0; i < 6; ++i)
            WriteIntField(w, 3);
        for (int i = 0; i < 120; ++i)
            w.WriteBoolean(i == 2);
        for (int i = 0; i < 120; ++i)
            w.WriteString("L");
        for (int i = 0; i < 240; ++i)
            WriteIntField(w, 40 + i % 20);
        WriteIntField(w, 1);
        w.WriteBoolean(false);
        for (int i = 0; i < 17; ++i)
            w.WriteByte(uint8_t(100 - i));
        w.WriteString("");
        for (int i = 0; i < 10; ++i)
            w.WriteByte(1);
        for (int i = 0; i < 3; ++i)
            WriteIntField(w, 90);
        for (int i = 0; i < 9; ++i)
            w.WriteString("s");
    }
    TReader r(w.Data(), ReadFormat(5, 0));
    const auto back = THarmonicaLayout::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back->BassPush[1][1][1], 40);
    EXPECT_EQ(back->BassPush[1][1][20], 59);
    EXPECT_EQ(back->BassPush[1][2][1], 0);
    EXPECT_EQ(back->BassPull[1][1][1], 40);
    EXPECT_EQ(back->BassPull[6][1][20], 59);
    EXPECT_TRUE(back->BassIsChord[1][3]);
    EXPECT_EQ(back->Velocitybase, 98);
}

TEST(HarmonicaLayout, BinaryRejectsDamagedRecords)
{
    const auto l = TwoRowLayout();
    const TBytes good = Written(*l);
    const TFileFormat format = ReadFormat(5, 1);
    // Name "Test" is 6 bytes, nDiskantRow 4: the treble row count is at 10,
    // the button count at 14.
    for (std::size_t at : {std::size_t(10), std::size_t(14)})
        for (int32_t bad : {6, 17, -1, 0x7FFFFFFF}) {
            TBytes data = good;
            const uint32_t v = uint32_t(bad);
            for (int k = 0; k < 4; ++k)
                data[at + k] = uint8_t(v >> (8 * k));
            TReader r(data, format);
            if (at == 10 && bad == 6) {
                EXPECT_THROW(THarmonicaLayout::CreateFromReader(r), EReadError);
            } else if (bad < 0 || bad > (at == 10 ? 5 : 16)) {
                EXPECT_THROW(THarmonicaLayout::CreateFromReader(r), EReadError);
            }
        }
    // Every truncation is a read error, never a read beyond the data.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        TReader r(TBytes(good.begin(), good.begin() + std::ptrdiff_t(n)), format);
        EXPECT_THROW(THarmonicaLayout::CreateFromReader(r), EReadError) << n;
    }
}

// Puts codes into a 256-byte block: code i < 127 at 2i, the rest at odd places.
TBytes CodeBlock(const std::vector<uint8_t> &codes)
{
    TBytes block(256, 0);
    for (std::size_t i = 0; i < codes.size() && i < 255; ++i)
        block[i <= 126 ? 2 * i : 2 * (i - 127) + 1] = codes[i];
    return block;
}

TEST(HarmonicaLayout, CompactCode)
{
    // Kind 1 is not decoded: the harmonica defaults named "SongLayout".
    auto l = THarmonicaLayout::CreateFromCode(CodeBlock({1, 129, 150, 60}));
    EXPECT_EQ(l->Name, "SongLayout");
    EXPECT_EQ(l->Instr[0], "Harmonica");
    EXPECT_EQ(l->Druck[1][1], 0);
    EXPECT_EQ(l->nDiskantRow, 3);
    EXPECT_EQ(l->RowButtonCount[1], -16);

    const std::vector<uint8_t> codes = {
        0,
        129,           // two treble rows
        150, 60, 64,   // push row 1 from slot 8 - 7 = 1
        149, 59, 62,   // push row 2 from slot 7 - 6 = 1
        150, 62, 65,   // pull row 1
        160,           // nBassRow 1
        191, 'C', 48, 43,                 // single bass
        192, 'c', 60, 64, 67, 59, 62, 67, // chord
        235, 90,       // Velocitybase 90
        223,           // bar lines on
        233,           // bass channel 1, chord channel 2
    };
    l = THarmonicaLayout::CreateFromCode(CodeBlock(codes));
    EXPECT_EQ(l->nDiskantRow, 2);
    EXPECT_EQ(l->Druck[1][1], 60);
    EXPECT_EQ(l->Druck[1][2], 64);
    EXPECT_EQ(l->Druck[2][2], 62);
    EXPECT_EQ(l->Zug[1][2], 65);
    EXPECT_EQ(l->nBassRow, 1);
    EXPECT_EQ(l->nBass[1], 2);
    EXPECT_EQ(l->BassLabel[1][1], "C");
    EXPECT_FALSE(l->BassIsChord[1][1]);
    EXPECT_EQ(l->BassPush[1][1][1], 48);
    EXPECT_EQ(l->BassPull[1][1][1], 43);
    EXPECT_TRUE(l->BassIsChord[1][2]);
    EXPECT_EQ(l->BassPush[1][3][2], 67);
    EXPECT_EQ(l->BassPull[1][1][2], 59);
    EXPECT_EQ(l->Velocitybase, 90);
    EXPECT_EQ(l->VelocityCodes[1], 90);
    EXPECT_TRUE(l->Taktstriche);
    EXPECT_EQ(l->Basschannel, 1);
    EXPECT_EQ(l->RowButtonCount[1], 2);
    EXPECT_EQ(l->RowOffset[1], 7);

    // Kind 2 labels run to a zero byte.
    l = THarmonicaLayout::CreateFromCode(CodeBlock({2, 208, 'G', 'm', 0, 55, 50, 58, 55, 50, 58}));
    EXPECT_EQ(l->BassLabel[2][1], "Gm");
    EXPECT_EQ(l->BassPull[2][3][1], 58);

    // Codes that address buttons beyond the arrays are rejected.
    EXPECT_THROW(THarmonicaLayout::CreateFromCode(CodeBlock({0, 158, 60})), EReadError);
    EXPECT_THROW(THarmonicaLayout::CreateFromCode(CodeBlock({0, 143, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
                 EReadError);
    EXPECT_THROW(THarmonicaLayout::CreateFromCode(CodeBlock({0, 128 + 14, 143, 143, 143, 143, 143, 143})),
                 EReadError);
    std::vector<uint8_t> many = {0};
    for (int i = 0; i < 21; ++i)
        many.insert(many.end(), {191, 'a', 1, 2});
    EXPECT_THROW(THarmonicaLayout::CreateFromCode(CodeBlock(many)), EReadError);
    EXPECT_THROW(THarmonicaLayout::CreateFromCode(TBytes(10, 0)), EReadError);
}

TEST(HarmonicaLayout, DigitToShiftSymbol)
{
    EXPECT_EQ(DigitToShiftSymbol('1'), '!');
    EXPECT_EQ(DigitToShiftSymbol('2'), '"');
    EXPECT_EQ(DigitToShiftSymbol('3'), '*');
    EXPECT_EQ(DigitToShiftSymbol('9'), ')');
    EXPECT_EQ(DigitToShiftSymbol('0'), '0');
    EXPECT_EQ(DigitToShiftSymbol(188), ';');
    EXPECT_EQ(DigitToShiftSymbol(189), '_');
    EXPECT_EQ(DigitToShiftSymbol(190), ':');
    EXPECT_EQ(DigitToShiftSymbol('A'), 'A');
}

} // namespace

} // namespace harmonica_layout_test
