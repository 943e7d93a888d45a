#pragma once
// The voice analysis of one bar: the MIDI notes of one voice of one bar of
// one staff become the input of the bar-note model (repeat signs and
// slashes, quantised starts, rhythm flags, note starts and ends, notes that
// sound across the bar lines), and each chord's notes get their names.
// Everything it reads and writes is passed in, so engines on several
// threads can analyse at once.

#include "engraving/ChordSpelling.h"
#include "engraving/NoteEvents.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBarInfoObject;
class TBarNoteObject;
class TBarStructObject;
class TGraficCharCounter;
class TGraficCollection;
class TMidiCounterColl;
class TMidiMsg;
class TPrintSectionData;
class TPrintTrackObject;
class TRepeatSymbolIndex;
class TTickerResolution;

// The smallest resolution the analysis notates; a coarser song is refused
// with a range error.
constexpr int MinNotationResolution = 8;

// The shortest note value a score writes (its NoteMin option): starts and
// ends are put onto the sixteenth or the thirty-second grid.
enum : uint8_t { NoteMinSixteenth = 2, NoteMinThirtySecond = 3 };

// Symbol codes of bars that repeat or only show slashes.
enum : uint8_t {
    rsOneBarRepeat = 110,
    rsRepeatContinued = 111,
    rsTwoBarRepeat = 114,
    rsSlashes = 115,
    rsOtherFill = 240,
};

// A repeat symbol found for a bar; a slash symbol made for a track that
// shows slashes only is owned here.
struct TBarRepeatSymbol {
    const TGraficCharCounter *Symbol = nullptr;
    std::unique_ptr<TGraficCharCounter> Temporary;
    explicit operator bool() const { return Symbol != nullptr; }
    uint8_t Code() const;
};

// Codes 110-114 and 240: a bar that shows one of these repeats or fills.
bool IsRepeatCode(uint8_t code);

// The symbol of codes 110-114 or 240 at the bar's start, or of code 114 on
// the tick before the bar's end, the first in the list; with none and
// showSlashes a temporary slash symbol at the bar's start.  Ticks as the
// list counts them.
TBarRepeatSymbol FindBarRepeatSymbol(const TGraficCollection *list, int32_t barStart, int32_t barEnd, bool showSlashes);
// The same, looked up in the list's index when one is given.
TBarRepeatSymbol FindBarRepeatSymbol(const TGraficCollection *list, const TRepeatSymbolIndex *index, int32_t barStart,
                                     int32_t barEnd, bool showSlashes);

// The repeat state of one bar of a staff (the bar record's repeat link).
struct TBarRepeat {
    int32_t Count = 0;       // 0: no repeat; 1.. the bar's place in a repeat
    int32_t FirstBar = 0;    // layout bar the repeat starts at
    bool EndsRepeat = false; // the last bar of a multi-bar repeat
};

// A button of the accordion layout for a note, with its bellows value.
struct TButton {
    int Button = 0;
    uint8_t Bellows = 0;
};
using TAccordionMapper = std::function<TButton(const TMidiMsg *note, int key)>;

// What one voice of one bar is analysed from.
struct TVoiceInput {
    const TTickerResolution &Res;
    const TPrintSectionData &Section;
    const TPrintTrackObject &Track;
    TBarInfoObject &Bar;
    uint8_t KeyType = 0;                     // staff kind of the staff part
    const TMidiCounterColl *Notes = nullptr; // the part's events; none: no part at the bar
    int32_t PartStart = 0;
    int32_t LayoutIndex = 0;
    int VoiceClass = 0;
    bool VoiceFilter = false;
    int32_t LayoutBar = 0;
    int32_t SongBar = 0;
    bool LastLayoutBar = false; // the layout's last bar
    bool FinalBar = false;      // the section closes the last bar
    uint16_t Meter = 0;
    bool Swing = false;
    uint8_t NoteMin = NoteMinSixteenth; // the shortest value the score writes
    // Repeat symbols: the track's own (ticks from PartStart), the song's
    // global list (song ticks), and the last bar of the previous line.
    const TGraficCollection *TrackSymbols = nullptr;
    const TGraficCollection *GlobalSymbols = nullptr;
    int32_t PreviousLineLastBarStart = -1; // song tick, -1 none
    // Indexes of the two lists within a song walk; without them the lists
    // are searched.
    const TRepeatSymbolIndex *TrackRepeats = nullptr;
    const TRepeatSymbolIndex *GlobalRepeats = nullptr;
    TBarRepeat *PreviousRepeat = nullptr; // the previous bar of the staff
    // Spelling.
    uint8_t BarKey = 0;
    TStepAccidentals *Accidentals = nullptr;
    TSpellingAgreement *Agreement = nullptr; // the system's staves agree; none: the staff alone
    TAccordionMapper Accordion{}; // staff kind 12
    // Notes sounding into the bar; computed from the list when not given.
    const TCarriedNotes *SoundingInto = nullptr;
};

struct TVoiceOutput {
    TCarriedNotes SoundingOut; // notes still sounding at the bar's end
    TBarRepeat Repeat;
    uint8_t RepeatCode = 0; // the symbol that replaced the notes, 0 none
};

// The repeat or slash symbol that replaces the notes of the bar (song
// ticks), as the analysis finds it.
TBarRepeatSymbol RepeatSymbolOfBar(const TVoiceInput &in, int32_t barStart, int32_t barEnd);

// Fills the bar-note object of one voice (created over the bar's ticks) and
// its rhythm flags.  previous: the previous bar's note object of the slot
// (its tie into this bar is taken back for a note that ends at the line).
void AnalyseVoiceNotes(const TVoiceInput &in, TBarNoteObject &notes, TBarStructObject &flags, TBarNoteObject *previous,
                       TVoiceOutput &out);
