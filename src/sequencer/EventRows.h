#pragma once
// The rows of the event list: one record per shown event of the selected
// parts and of the song itself, in position order.  Building the rows reads
// the song only; the list view draws each row's texts when it paints it.
//
// A row names its event by a reference that turns empty once the event is
// gone, so a row read after a change of the song (undo included) never
// touches freed memory; the list brings its rows up to date after every
// change (TEventRowCache).

#include "base/THugePageAllocator.h"
#include "song/TMidiList.h"
#include "song/TStrCounter.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TMetaStrCounter;
class TPart;
class TSysexCounter;
class TTapeSong;
class TTonartObj;

// What a row shows.
enum TRowKind : uint8_t {
    rkNote = 0,       // a note-on whose next message of its key is not a note-on
    rkChord = 1,      // a chord symbol of the song
    rkLyric = 2,      // a lyric syllable of the song
    rkChannel = 4,    // a channel message of a part or a tempo entry of the song
    rkPartSysex = 5,  // a system-exclusive event of a part
    rkKey = 6,        // a key signature after the song's first
    rkNoteOff = 7,    // a note-off without a note-on before it
    rkMeta = 8,       // a meta event of a part or of the song
    rkOpenNote = 9,   // a note-on without an end
    rkSongSysex = 10, // a system-exclusive event of the song
};

// The status of the song's tempo entries.
constexpr uint8_t TempoEntryStatus = 16;
// The end of the song for the range of song-level rows.
constexpr int32_t EndOfSongTick = 1658880000;

struct TEditObj {
    uint8_t Kind = rkNote;
    int32_t Tick = 0; // absolute
    int32_t Track = -1;
    TPart* Part = nullptr;
    TMidiMsgRef Msg;             // kinds 0, 4, 7, 9
    TEventRef<TStrCounter> Text; // kinds 1, 2
    // Valid until the next update, which keeps a row only while its list
    // still holds that object at that tick; one of them by kind (5 and 10,
    // 8, 6).
    union {
        TSysexCounter* Sysex = nullptr;
        TMetaStrCounter* Meta;
        TTonartObj* KeyEntry;
    };

    // The tick inside the event's own list (relative to the part for part events).
    int32_t ListTick() const;
    // The status type of a kind-4 row, 0 for others.
    uint8_t StatusKind() const;
    // The same event at the same place in the same kind of row.
    bool operator==(const TEditObj& o) const;
};

// Rows in tick order.  A big song's rows are built whole at once: their
// buffers go on huge pages.
using TEventRows = std::vector<TEditObj, THugePageAllocator<TEditObj>>;

// Which event families are shown (the eight check boxes).
struct TEventFilters {
    bool Notes = true;
    bool PrgChg = true;
    bool Lyrics = true;
    bool Chords = true;
    bool Ctrl = true;
    bool Pitch = true;
    bool Sysex = true;
    bool Global = true;
    bool operator==(const TEventFilters&) const = default;
};

struct TBuiltRows {
    TEventRows Rows;
    int PartCount = 0;   // selected parts shown
    int FirstTrack = -1; // track of the first of them
};

TBuiltRows BuildEventRows(TTapeSong* song, const TEventFilters& filters);

// Ties at one tick: the rows of a later pass go in front of the rows
// already there (InFront) or behind them (Behind); a run keeps its own
// order.  The runs, each already in tick order, are merged once at the
// end, so building costs the rows times the logarithm of the passes.
enum class TTie { InFront, Behind };
class TRowMerger {
public:
    // The run must be in tick order and outlive Finish.
    void Add(std::span<const TEditObj> run, TTie tie);
    void Finish(TEventRows& rows);

private:
    struct TRun {
        std::span<const TEditObj> Rows;
        int Rank;
    };
    std::vector<TRun> FRuns;
    int FPasses = 0;
};

// One list of the song that gives rows: which list, of which part, merged
// how.  The passes of a build run in a fixed order.
enum class TRowSource : uint8_t {
    PartNotes,
    PartCtrls,
    PartSysex,
    PartMeta,
    Chords,
    Lyrics,
    Tempo,
    SongMeta,
    Keys,
    SongSysex
};
struct TRowPass {
    TRowSource Source = TRowSource::PartNotes;
    TTie Tie = TTie::InFront;
    const void* List = nullptr;
    TPart* Part = nullptr;
    int Track = -1;
    int32_t PartStart = 0;
    bool operator==(const TRowPass&) const = default;
};

// The rows kept from one update to the next.  An update after a change of
// the song builds again only the runs whose list changed and merges them
// into the rows over the ticks they changed; a song, filter, selection or
// part-position change builds everything.  A list counts as unchanged only
// when every event in it is the same node (same generation) with the same
// tick and the fields that decide its row, so no row outlives its event.
class TEventRowCache {
public:
    TEventRowCache() = default;
    TEventRowCache(TEventRowCache&&) = default;
    TEventRowCache& operator=(TEventRowCache&&) = default;
    ~TEventRowCache();
    void Update(TTapeSong* song, const TEventFilters& filters);
    const TEventRows& Rows() const { return FRows; }
    int PartCount() const { return FPartCount; }
    int FirstTrack() const { return FFirstTrack; }
    TEventRows TakeRows();
    // Forgets the rows: the next update builds everything.
    void Reset();

private:
    struct TRange {
        int32_t From = EndOfSongTick;
        int32_t To = -1;
        bool Holds(int32_t t) const { return t >= From && t <= To; }
        bool operator==(const TRange&) const = default;
    };
    struct TPassState {
        TRowPass Pass;
        uint64_t Print = 0;
        TEventRows Run;
    };
    std::vector<TRowPass> CollectPasses(TRange& range);
    void BuildRun(const TRowPass& pass, TEventRows& run) const;
    uint64_t Fingerprint(const TRowPass& pass) const;
    void BuildAll(const std::vector<TRowPass>& passes);
    // The run buffers go back to the spare ones of the thread.
    void GiveBack();
    void MergeTicks(int32_t from, int32_t to);

    TTapeSong* FSong = nullptr;
    TEventFilters FFilters;
    TRange FRange;
    std::vector<TPassState> FPasses;
    TEventRows FRows;
    // Storage used again by each update.
    TEventRows FSpare;
    int FPartCount = 0;
    int FFirstTrack = -1;
    bool FBuilt = false;
};

// The first row from start on at or after the tick of that kind (and for
// kind 4 of that status type, 255 any); the row count when none.
int FindRowIndex(const TEventRows& rows, int32_t tick, int start, uint8_t status, uint8_t kind);
// As FindRowIndex from the first row, but among the rows of that kind at the
// tick found the one whose message's first data byte is data1 (a note's key,
// a controller's number) when there is one.
int FindRowIndexWithData(const TEventRows& rows, int32_t tick, uint8_t status, uint8_t kind, uint8_t data1);
// The row that shows the same event as the given row of an earlier build,
// -1 when that event has no row any more.
int FindSameRow(const TEventRows& rows, const TEditObj& row);
