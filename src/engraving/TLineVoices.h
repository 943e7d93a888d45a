#pragma once
// What the notation engine keeps of one laid-out line besides its bar
// records: the staves it measured (the print track of each), per staff eight
// voice slots with one bar-flag record and one bar-note object per bar of
// the line, and per bar the facts of its song bar (song bar number,
// neighbours, key and meter) that the bar record itself does not hold.

#include "base/TQorList.h"
#include "engraving/VoiceAnalysis.h"
#include "scorelayout/TBarNoteObject.h"
#include "scorelayout/TBarStructObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TPrintTrackObject;

constexpr int VoiceSlots = 8;
constexpr uint8_t NoKey = 99;

// What the analysis of one bar of a voice hands the next bar of the same
// pass: the notes still sounding and the repeat state.  Only valid for the
// layout bar right after CarriedBar and the same note list, so a line never
// rescans its part from the start for every bar.
struct TVoiceCarry {
    int32_t CarriedBar = 0;           // 0: nothing carried
    const void *List = nullptr;       // the note list the sounding notes point into
    TCarriedNotes Sounding;
    TBarRepeat Repeat;
    // What the carried bar was analysed from besides its bar: the notes
    // sounding into it and the key's accidentals its spelling started
    // from; Returnable when nothing else of its place in the line entered
    // the analysis (see TReturnedBar).
    TCarriedNotes SoundingIn;
    TStepAccidentals Accidentals{};
    bool Returnable = false;

    bool Follows(int32_t layoutBar, const void *list) const
    {
        return CarriedBar != 0 && CarriedBar + 1 == layoutBar && List == list;
    }
    void Clear() { *this = TVoiceCarry{}; }
};

struct TVoiceSlot {
    TQorList<TBarStructObject> Flags; // entry j: the line's j-th bar
    TQorList<TBarNoteObject> Notes;
    TVoiceCarry Carry;
};

struct TLineStaff {
    TPrintTrackObject *PrintTrack = nullptr;
    int SectionIndex = 0; // index of the print track in the main section
    bool SingleVoice = false; // the fixed strip shows one voice whatever the track says
    std::array<TVoiceSlot, VoiceSlots> Voices;

    // Voices 1-4 of the upper staff, 5-8 of the lower staff of a grand
    // staff; voices other than 1 and 5 only with the track's Voices set.
    bool SlotInUse(int slot) const;
};

struct TLineBarFacts {
    int32_t LayoutBar = 0;
    int32_t SongBar = 0;
    int32_t PreviousSongBar = 0;
    int32_t NextSongBar = 0; // 0: the layout has no next bar
    int32_t Grouping = 0;
    uint16_t MeterWord = 0;
    uint8_t Key = 0;         // the song's key at the bar
    uint8_t NextKey = NoKey; // with a courtesy at the end
    int32_t StoredBarNumber = 0;
    bool LineBreak = false;
};

// The beat grid of a bar record, all of it the voice analysis reads.
struct TBarGrid {
    std::array<int32_t, MaxBeats> Beats{};
    std::array<int32_t, MaxBeats> Groups{};
    int32_t StartTick = 0;
    int32_t Length = 0;
    uint8_t LastBeat = 0;
    uint8_t LastGroup = 0;

    static TBarGrid Of(const TBarInfoObject &bar);
    bool operator==(const TBarGrid &) const = default;
};

// One voice of a returned bar: its analysis and what it was analysed from.
struct TReturnedVoice {
    const TPrintTrackObject *Track = nullptr;
    int Slot = 0;
    std::unique_ptr<TBarStructObject> Flags;
    std::unique_ptr<TBarNoteObject> Notes;
    TVoiceCarry Carry;
};

// The bar a full line measured and gave back.  The next line starts with
// it; a voice whose analysis did not depend on the bar's place in the line
// is taken over from here instead of being analysed again.
struct TReturnedBar {
    int32_t LayoutBar = 0; // 0: none
    int32_t LayoutIndex = 0;
    int32_t LastBar = 0;
    TBarGrid Grid;
    std::vector<TReturnedVoice> Voices;

    void Clear() { *this = TReturnedBar{}; }
    // The voice of that staff and slot, or null.
    TReturnedVoice *Find(const TPrintTrackObject *track, int slot);
};

class TLineVoices {
public:
    std::vector<TLineStaff> Staves;
    std::vector<TLineBarFacts> Bars;

    void ClearBars();
    // Frees the bar-flag and bar-note objects of every voice and what they
    // carry; the bars' facts stay.
    void ClearVoiceObjects();
    // An item shows a note deleted since it was made.
    bool ShowsGoneEvents() const;
    // Takes out the line's bar at the index from every list.
    void RemoveBar(int index);
    int BarIndexOf(int32_t layoutBar) const;
};
