#pragma once
// Naming the notes of a chord on a staff: staff step, accidental and
// whether the accidental is drawn, against the accidentals already in force
// in the bar.  Also the way back from a staff step to a key.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class TNoteItem;
class TPrintTrackObject;
class TSpellingAgreement;

constexpr int StaffStepCount = 70;   // 10 octaves x 7 steps
constexpr uint8_t HighestStaffStep = StaffStepCount - 1;
// Per staff step the accidental in force: 0 none, 1 sharp, 2 flat, 3 natural.
using TStepAccidentals = std::array<uint8_t, StaffStepCount>;
enum : uint8_t { saNone = 0, saSharp = 1, saFlat = 2, saNatural = 3 };
// A chord of the analysis holds at most this many notes.
constexpr int MaxChordNotes = 40;

struct TNoteName {
    int Step = 0;        // staff step, C4 = 28
    uint8_t Sign = 0;    // saNone, saSharp or saFlat
};

// How a black key is written where its neighbours decide: a raised note
// rising by step (C sharp between two Ds, F sharp G sharp A), a lowered one
// falling (E flat between two Ds, B flat A flat G).
enum class TBlackKeySpelling : uint8_t { ByKey, Sharp, Flat };

// No key signature to keep: any key index above 15.
constexpr uint8_t NoBarKey = 255;

// Whether the pitch class (0..11) is a degree of the major scale of the key
// index (F sharp in D major); never for NoBarKey.
bool IsDegreeOfKey(uint8_t barKey, int pitch);
// Whether the pitch class is the raised sixth or seventh of the minor of
// the key index (C sharp in one flat: the leading tone of D minor).
bool IsRaisedMinorDegree(uint8_t barKey, int pitch);
// A black key that stays sharp in a line of a key of flats, whatever its
// neighbours: the raised degree of the key's minor (the leading tone C
// sharp of D minor before a B flat).
bool KeepsItsSharp(uint8_t barKey, int key);

// The written name of a key: sharps or flats by the key index of the bar,
// the raised sixth and seventh of the key's minor (C sharp in one flat,
// F sharp in two), the exceptions of the keys with many accidentals, and
// the enharmonic alternative when the note asks for it.  sharpsOnly for
// staves that do not spell (drums, tablature, accordion).  black, when not
// ByKey, names a black key as the neighbours of its note decide.
TNoteName SpellKey(int key, uint8_t barKey, bool sharpsOnly, bool alternative,
                   TBlackKeySpelling black = TBlackKeySpelling::ByKey);

// The spelling a note's neighbours ask of a black key, so that it stands a
// second from a white neighbour a step away (never a diminished third or a
// unison): the keys of the notes before and after it, -1 where there is
// none.  A neighbour note between two of one pitch is written so whatever
// the key; in a passage a black key that the bar's key signature holds is
// left to the key, and one that KeepsItsSharp stays sharp.
TBlackKeySpelling NeighbourSpelling(int key, int before, int after, uint8_t barKey = NoBarKey);

// The spelling of black keys a line plays one after another (F# G#, Bb Ab,
// D# F#): all written alike, so that each stands a step or a plain leap
// from the next, never a third for a step (F# Ab) or an augmented second.
// run holds their keys in order, before and after the keys of the notes
// around it (-1 where there is none).  A run of one key is its neighbours'
// choice alone; a longer run goes with the most of its notes' neighbours
// and the key signature's own black keys among them, else with the key.
TBlackKeySpelling LineSpelling(std::span<const int> run, int before, int after, uint8_t barKey = NoBarKey);

struct TSpellContext {
    uint8_t KeyType = 0;
    const TPrintTrackObject *Track = nullptr;  // AbsTrans, NoSign
    uint8_t BarKey = 0;                         // key index of the bar, transposed
    TStepAccidentals *Accidentals = nullptr;    // in force in the bar; updated
    // Accordion staves: the sounding key of an item (its button and row).
    std::function<int(const TNoteItem &)> AccordionKey;
    // What the neighbours of a chord of one note ask of its black key.
    TBlackKeySpelling Black = TBlackKeySpelling::ByKey;
    // The staves of the system: what sounds with a note, and how another
    // staff already wrote the same pitch at the same moment.
    TSpellingAgreement *Agreement = nullptr;
};

// Names the notes of one chord (items sharing a start, highest first):
// writes each item's staff step into Key (the button stays in Key2), its
// accidental code and, for grace notes on tablature, the auxiliary step.
void SpellChord(const TSpellContext &ctx, std::span<TNoteItem *const> chord);

// The key a note item is written as on a staff of the key type: the sounding
// key moved by the track's transposition on note staves, the staff
// position's key on drum and tablature staves.
int WrittenKeyOfItem(uint8_t keyType, const TPrintTrackObject *track, const TNoteItem &item);
// The alteration (-2..2 in use) that makes the natural of the staff step
// the key, an octave either way alike (keys below 12 count as octave 0).
int AlterationOfStep(int key, int step);

// The key of a staff step: the step is moved up an octave unless the clef
// code is 9; the alteration comes from the accidental code (10 and 14 flat,
// 11 and 15 sharp, 12 and 16 natural) or else from the key signature.
int KeyOfStep(int base, int step, int accidentalCode, int clefCode, int keySignatureSign);
