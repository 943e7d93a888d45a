#pragma once
// How the style player fits the style's notes to the chosen chord: eight
// output parts on channels 9 to 16, filled from the Ctab entries of the
// style's CASM section, the channel map from source channels to parts, the
// transposition and alteration rules, the held notes of each part and what
// happens to them when the chord changes.  The style is written over C.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class TStyleOutput;

constexpr int StylePartCount = 8;
constexpr int StyleHeldSlots = 5;
constexpr uint8_t NoPart = 255;
constexpr uint8_t NoNote = 255;
constexpr uint8_t NoChord = 255;
constexpr uint8_t PartNotInUse = 255;   // as the source chord type
constexpr uint8_t FirstPartChannel = 8; // part p plays on channel p + 8 (0-based)
constexpr int CtabChunkSize = 35;       // 8-byte header + 27 data bytes
constexpr uint8_t RestrikeVelocity = 70;

enum TStyleChordType : uint8_t { ctMajor = 0, ctMinor = 1, ctSeventh = 2, ctDim7 = 3 };
enum TStyleNtr : uint8_t { ntrRootTrans = 0, ntrRootFixed = 1, ntrGuitar = 2 };
enum TStyleNtt : uint8_t { nttBypass = 0, nttMelody = 1, nttChord = 2, nttBass = 3 };
enum TStyleRtr : uint8_t { rtrStop = 0, rtrPitchShift = 1, rtrPShiftToRoot = 2, rtrRetrigger = 3, rtrRetrToRoot = 4 };

struct StylePart {
    uint8_t SourceChannel = 0;
    uint8_t SourceChordType = 0;
    uint8_t NTR = 0;
    uint8_t NTT = 0;
    uint8_t HighKey = 0;
    uint8_t LowLimit = 0;
    uint8_t HighLimit = 127;
    uint8_t RTR = 0;
    std::array<uint8_t, StyleHeldSlots> Held{};
    std::array<uint8_t, StyleHeldSlots> Out{};
    std::array<uint8_t, StyleHeldSlots> Memory{};
    bool MemoryComplete = false;
    uint8_t Sounding = 0;

    bool InUse() const { return SourceChordType != PartNotInUse; }
    uint8_t Channel(int part) const { return uint8_t(FirstPartChannel + part); }
    void ClearNotes();
};

class TStyleChordMapper {
public:
    // Every note message sent goes here too (the record lines).
    using TNoteLog = std::function<void(uint8_t status, uint8_t data1, uint8_t data2)>;

    explicit TStyleChordMapper(TStyleOutput &out) : FOut(out) { Reset(); }

    void SetNoteLog(TNoteLog log) { FLog = std::move(log); }

    // The defaults of a style without Ctab data: source channels 8..14 on
    // parts 0..6; part 7 keeps what it had.
    void SetDefaults();
    // Everything back as after creation (all parts the defaults, no chord).
    void Reset();

    // Applies the Ctab set of Play: entries for destinations 9..15; held
    // notes are not touched.  start 0 keeps the defaults.
    void LoadCtabSet(const uint8_t *data, std::size_t size, std::size_t start, int count);
    // Applies the set at a change of section: entries whose source chord
    // type is 0, 2 or the current type, destinations 8..15.  Notes still
    // sounding are ended first.
    void LoadSectionCtabs(const uint8_t *data, std::size_t size, std::size_t start, int count);

    // Ends every sounding note of every part and empties the slots and the
    // chord memory (Play and Stop).
    void ClearHeldNotes(bool sendOffs);

    // A channel message of the style (status with its source channel).
    void NoteOn(uint8_t status, uint8_t note, uint8_t velocity);
    void NoteOff(uint8_t status, uint8_t note, uint8_t velocity);

    // The chord buttons: stores root and type, then re-strikes the
    // sounding notes by their parts' retrigger rules.
    void SetChord(uint8_t root, uint8_t type, bool restrike);

    uint8_t PartOfChannel(uint8_t channel) const { return channel < 16 ? FChannelMap[channel] : NoPart; }
    const StylePart &Part(int p) const { return FParts[size_t(p)]; }
    StylePart &Part(int p) { return FParts[size_t(p)]; }
    uint8_t Root() const { return FRoot; }
    uint8_t ChordType() const { return FType; }
    const std::array<uint8_t, 16> &ChannelMap() const { return FChannelMap; }

    // The rules themselves, open for the tests.
    uint8_t TransposeToChord(int p, int note) const;
    uint8_t AdjustToChordType(int note, uint8_t root) const;
    void NoteOnMapped(int p, uint8_t status, uint8_t note, bool alter, uint8_t velocity);
    void ChordNoteOn(int p, uint8_t status, uint8_t note, uint8_t velocity);
    void PartNoteOff(int p, uint8_t status, uint8_t note, uint8_t velocity);
    void ChordChange(uint8_t oldRoot, uint8_t oldType);

private:
    void Emit(uint8_t status, uint8_t data1, uint8_t data2);
    void ReleasePart(int p);
    void HoldUnchanged(int p, uint8_t note);
    void ReleaseUnchanged(int p, uint8_t note);
    void RestrikePart(int p, int shift);

    TStyleOutput &FOut;
    TNoteLog FLog;
    std::array<StylePart, StylePartCount> FParts{};
    std::array<uint8_t, 16> FChannelMap{};
    uint8_t FRoot = NoChord;
    uint8_t FType = ctMajor;
};

// Folds a note into 0..127 by octaves.
uint8_t FoldIntoMidiRange(int note);
