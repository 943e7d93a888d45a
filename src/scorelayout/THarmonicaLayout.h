#pragma once
// One button accordion or harmonica for accordion tablature: the sounding
// keys of each treble button on push ("Druck") and pull ("Zug"), the bass
// and chord buttons with their labels, the sounds of the three sections and
// the tablature options.  Treble buttons are written at a fixed note per
// button (WrittenNoteTable), so the layout converts between sounding keys and
// written notes in both directions.
//
// Arrays are indexed from 1 as the tablature numbers rows and buttons;
// index 0 is never used.

#include "base/FileIO.h"
#include "base/QorStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int HarmonicaTrebleRows = 5;
constexpr int HarmonicaTrebleButtons = 16;
constexpr int HarmonicaBassRows = 6;
constexpr int HarmonicaBassButtons = 20;
constexpr int HarmonicaBassNotes = 4;
// Returned by the mapping routines when no button holds a key.
constexpr int HarmonicaNoButton = 255;

// Written note (MIDI key) of every treble button, by row and button.
extern const uint8_t WrittenNoteTable[HarmonicaTrebleRows + 1][HarmonicaTrebleButtons + 1];

// The name of the output device new layouts play on; the device library sets
// it at start.  Empty until then.
std::string &HarmonicaDefaultDeviceName();

class THarmonicaLayout {
public:
    using TTrebleTable = std::array<std::array<int32_t, HarmonicaTrebleButtons + 1>, HarmonicaTrebleRows + 1>;
    template <typename T>
    using TBassTable = std::array<std::array<T, HarmonicaBassButtons + 1>, HarmonicaBassRows + 1>;
    using TBassNotes = std::array<std::array<std::array<int32_t, HarmonicaBassButtons + 1>, HarmonicaBassNotes + 1>,
                                  HarmonicaBassRows + 1>;

    std::string Name;
    int32_t nDiskantRow = 3;
    std::array<int32_t, HarmonicaTrebleRows + 1> RowButtonCount{0, 11, 10, 9, 0, 0};
    std::array<int32_t, HarmonicaTrebleRows + 1> RowOffset{0, 5, 4, 4, 0, 0};
    TTrebleTable Druck{};
    TTrebleTable Zug{};
    int32_t nBassRow = 2;
    std::array<int32_t, HarmonicaBassRows + 1> nBass{0, 8, 7, 0, 0, 0, 0};
    TBassTable<bool> BassIsChord{};
    TBassTable<std::string> BassLabel{};
    TBassTable<std::string> BassTextExt{};
    TBassNotes BassPush{}; // [row][note][button]
    TBassNotes BassPull{};
    int32_t BassDelta = 1;
    bool Reserved = false;
    uint8_t Basschannel = 2;
    uint8_t Chordchannel = 1;
    uint8_t Velocitybase = 100;
    std::array<uint8_t, 15> VelocityCodes{};
    std::string SubName;
    bool Taktstriche = false;
    bool Pausen = true;
    bool Michlbauer = false;
    bool ShowSpezHeader = true;
    bool AlternateScore = false;
    bool CapitelLetterDown = false;
    int32_t SpaceBassChord = 100;
    std::array<uint8_t, 6> HeadKinds{0, 2, 1, 4, 6, 13};
    int32_t DiskantVolume = 110;
    int32_t AkkordVolume = 70;
    int32_t BassVolume = 80;
    std::array<std::string, 3> Device; // 0 treble, 1 chord, 2 bass
    std::array<std::string, 3> Family;
    std::array<std::string, 3> Instr;

    explicit THarmonicaLayout(const std::string &name);

    // A copy as the print settings of a track keep it: the bass row 6, the
    // extension texts and the reserved flag are not taken, and the row
    // extents start at zero until UpdateRowExtents runs.
    static std::unique_ptr<THarmonicaLayout> CreateCopy(const THarmonicaLayout &source);

    // Binary form inside song files; follows the format version and class
    // versions of the reader's file.  EReadError on damaged data
    // (also counts beyond the arrays).
    static std::unique_ptr<THarmonicaLayout> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    // The compact code of old print-track records (256 bytes).  EReadError
    // when the code addresses a button beyond the arrays.
    static std::unique_ptr<THarmonicaLayout> CreateFromCode(const uint8_t (&code)[256]);
    static std::unique_ptr<THarmonicaLayout> CreateFromCode(const TBytes &code);

    // Text forms ("HarmonicaMap.ini" and the print-track text form).  The
    // readers take a list of UTF-8 lines and a shared line index.
    // Version 1: one section from index on; index ends after the closing
    // "[]" line (or at the end).  found tells whether a section started.
    static std::unique_ptr<THarmonicaLayout> CreateFromTextV1(const std::vector<std::string> &lines,
                                                             std::size_t &index, bool &found);
    // Version 2: re-initialises this layout and reads keys from the line at
    // index up to the first line containing endTag; index ends on that line.
    void CreateFromTextV2(const std::vector<std::string> &lines, std::size_t &index, std::string_view endTag);
    // The block after a "<HarmonicaLayout>" line of the print-track text form.
    void ReadTextBlock(const std::vector<std::string> &lines, std::size_t &index, std::string_view endTag);

    void ResetToHarmonica();
    void SetDefaultBassLabels();
    void UpdateVelocityCodes();
    void UpdateRowExtents();

    // Sounding key -> written note.  Rows are 1-based; 255 = none.
    int PushKeyToWrittenNote(int key, int &row) const;
    int PullKeyToWrittenNote(int key, int &row) const;
    int PushKeyToWrittenNoteInRow(int row, int key) const;
    int PullKeyToWrittenNoteInRow(int row, int key) const;
    int KeyToWrittenNotePreferPush(int key, int &row, bool &push) const;
    int KeyToWrittenNotePreferPull(int key, int &row, bool &push) const;
    // Written note -> sounding key within the row group chosen by the hint
    // (0-2 rows 1 and 2, 3-4 rows 3 and 4, 5 row 5); the hint becomes the row.
    int WrittenNoteToPushKey(int &rowHint, int writtenNote) const;
    int WrittenNoteToPullKey(int &rowHint, int writtenNote) const;

    // The written note and head kind of a sounding key (row0 is 0-based).
    int KeyToButton(int key, int &row0, int &headKind, bool &push) const;
    // The sounding key and velocity code of a written note; 0 for notes
    // outside 0-127, 255 when no button holds it.
    int WrittenNoteToKey(int writtenNote, int &row0, bool fromRowOn, bool push, int &velocity) const;

    bool IsNthPushButton(int row, int key, int n) const;
    bool IsNthPullButton(int row, int key, int n) const;

    // Bellows direction and row of a recorded treble note's velocity.
    void DecodeVelocity(int velocity, bool &push, int &row0) const;
    void FindRowOfKey(int key, int &row0, bool push, bool &side) const;
    void FindNextRowOfKey(int key, int &row0, bool push) const;

    // Editing helpers of the note edit actions.
    void MoveButtonBySteps(int steps, int &key, bool &push, int &row0) const;
    void MoveNoteToRow(int &key, int row0, bool push, int targetRow0) const;
    void SetNoteDirection(int &key, int row0, bool targetPush, bool &push) const;
    int FindNearestButtonForKey(int previousKey, int newKey, int &row0, int previousRow0, bool push) const;

    // Labels of the bass and chord buttons of a recorded bass or chord note.
    void BassButtonLabelForKey(int key, int velocity, std::string &label, int releaseVelocity) const;
    void ChordButtonLabelForKey(int key, int velocity, std::string &label, int releaseVelocity) const;
    void ChordButtonLabelForKeys(int key1, int velocity, std::string &label, int key2) const;

private:
    THarmonicaLayout() = default; // all zero, for the copy and the binary reader
    const TTrebleTable &Side(bool push) const { return push ? Druck : Zug; }
    int KeyToWrittenNote(const TTrebleTable &t, int key, int &row) const;
    int KeyToWrittenNoteInRow(const TTrebleTable &t, int row, int key) const;
    // A release velocity of 21 - n to 20 numbers the n buttons of a bass
    // row; the label of that button when it is a chord button (or, with
    // chord false, a bass button).
    bool LabelFromReleaseVelocity(int row, int releaseVelocity, bool chord, std::string &label) const;
    // The preferred side in the row first, then anywhere on it, then the
    // other side; push tells the side found.
    int KeyToWrittenNotePreferSide(bool preferPush, int key, int &row, bool &push) const;
    int WrittenNoteToSideKey(const TTrebleTable &t, int &rowHint, int writtenNote) const;
    bool IsNthButton(const TTrebleTable &t, int row, int key, int n) const;
    // Bass row (1-3) and push flag of a bass or chord velocity code.
    void DecodeBassVelocity(int velocity, int &row, bool &push) const;
};

// HarmonicaKeyToButton / HarmonicaButtonToKey: the layout's mapping, or the
// key unchanged when a track has no layout.
int HarmonicaKeyToButton(const THarmonicaLayout *layout, int key, int &row0, int &headKind, bool &push);
int HarmonicaButtonToKey(const THarmonicaLayout *layout, int writtenNote, int &row0, bool fromRowOn,
                         bool push, int &velocity);

// The character of a shifted digit key for the score editor's text input.
int DigitToShiftSymbol(int keyCode);
