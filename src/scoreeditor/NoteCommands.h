#pragma once
// What the score window's palettes and keys do to marked notes, as values:
// which note attribute command a button gives, which voice a voice button
// sets, how a repeated voice button walks a staff's voices, and which
// marked notes of one key a tie joins.  The views apply the results with
// undo; nothing here touches a song.

#include <cstdint>
#include <functional>
#include <vector>

// Note attribute commands (the song model's ApplyAttributeCommand).
enum TNoteCommand : int {
    ncVoice = 0,
    ncFlipStem = 1,
    ncHead = 2,
    ncAccidental = 3,
    ncShowAccidental = 4,
    ncSingle = 5,
    ncVor = 6,
    ncArticulation = 7,
    ncTabField = 8,
    ncXDelta = 15,
    ncFlipTriplet = 16,
    ncSwapStaff = 17,
    ncFlipArticulation = 18,
    ncInClamp = 19,
};

// The codes of the slur key command: line style 2, remove, line style 3
// (or, on a note without a slur, its flag mark).
enum TSlurKeyCode : int { skDashed = 11, skRemove = 12, skDotted = 13 };

// What one button of the attribute grid does.
struct TAttributeAction {
    enum TKind : int { None, Attribute, SlurOrTie, SlurKey } Kind = None;
    int Command = 0; // the attribute command, the slur shape or the slur key code
    int Value = 0;
};
TAttributeAction AttributeGridAction(int button);
// Buttons the repeat command remembers (the slur buttons are not).
bool AttributeButtonRepeats(int button);

// The head kind a note-head button gives; -1 outside the palette.
constexpr int NoteHeadButtons = 12;
int NoteHeadKindOfButton(int button);

// A voice button on marked notes: the voice it sets, or the special
// actions of buttons 6 (the other staff of a grand staff) and 7 (tab field
// up).  Button 3 pressed again walks the voices of its group instead.
struct TVoiceAction {
    enum TKind : int { None, SetVoice, SwapStaff, TabUp } Kind = None;
    int Voice = 0;
};
TVoiceAction VoiceButtonAction(int button);
// The voice after the given one when voice button 3 is pressed again:
// 9 -> 10 -> 11 -> 9 and 13 -> 14 -> 15 -> 13; any other voice gives 9.
int NextVoiceInCycle(int voice);

// The articulation palette's button on marked notes: the attribute
// command and value (button 1 removes, 2 flips the side, the others set
// articulation n - 2).
struct TNoteChange {
    int Command = 0;
    int Value = 0;
};
TNoteChange ArticulationButtonChange(int button);

// The value an accordion tool button passes to the marked notes' move:
// tools 1 and 3 choose by flag (1 for button 1, else 0), tools 2 and 4 step
// (-1 for button 1, else +1).
int AccordionToolValue(int tool, int button);

// A note as the tie search sees it (part-relative ticks).
struct TTieNote {
    int32_t Start = 0;
    int32_t Length = 0;
    uint8_t Key = 0;
};
// The runs of notes a tie joins, as indexes into the notes (sorted by
// start).  A run starts at a note of the first half (count / 2 + 1 notes)
// and takes the next note of its key that starts at or after its end and
// less than a quarter after it, as long as nothing of that key lies
// between (clear(key, from, to) says so); the partner may go on to its own
// partner.  Empty when no note of the first half has a partner: then the
// notes get a slur.
std::vector<std::vector<int>> FindTieRuns(const std::vector<TTieNote> &notes, int32_t quarter,
                                          const std::function<bool(uint8_t, int32_t, int32_t)> &clear);
