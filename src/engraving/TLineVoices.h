#pragma once
// What the notation engine keeps of one laid-out line besides its bar
// records: the staves it measured (the print track of each), per staff eight
// voice slots with one bar-flag record and one bar-note object per bar of
// the line, and per bar the facts of its song bar (song bar number,
// neighbours, key and meter) that the bar record itself does not hold.

#include "base/TQorList.h"
#include "scorelayout/TBarNoteObject.h"
#include "scorelayout/TBarStructObject.h"

#include <array>
#include <cstdint>
#include <vector>

class TPrintTrackObject;

constexpr int VoiceSlots = 8;
constexpr uint8_t NoKey = 99;

struct TVoiceSlot {
    TQorList<TBarStructObject> Flags; // entry j: the line's j-th bar
    TQorList<TBarNoteObject> Notes;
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

class TLineVoices {
public:
    std::vector<TLineStaff> Staves;
    std::vector<TLineBarFacts> Bars;

    void ClearBars();
    // Takes out the line's bar at the index from every list.
    void RemoveBar(int index);
    int BarIndexOf(int32_t layoutBar) const;
};
