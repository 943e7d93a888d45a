#pragma once
// The bar commands of the edit menu: copy, cut, paste, delete and insert
// empty bars, change the time signature of bars, insert and delete beats.
// What a command works on depends on the editor that has the focus: the
// whole song (arrangement), one part (key editor), the staves selected in
// a score, or the band form's chord sheet.  The commands ask for their
// range in the bars dialog, make one undo step and refresh the views; all
// of that goes through TBarCommandHost, which the song window implements,
// so that the rules here run and are tested without windows.

#include <cstdint>
#include <memory>
#include <vector>

class TPart;
class TPartClip;
class TScoreData;
class TTapeClip;
class TTapeSong;
class TUndoBasisObject;

// Command contexts: what the bar commands work on.
enum TBarContextCode : int {
    bcNone = 0,
    bcSongBars = 1,    // the arrangement: the whole song
    bcPartBars = 7,    // the key editor with a current part
    bcStaffBars = 14,  // a score, one staff selected
    bcStavesBars = 21, // a score, several staves selected
    bcBandBars = 26,   // the band form's chord sheet
};

enum class TBarCommand { Copy, Cut, Paste, Delete, InsertEmpty };

// The bars dialog's operation kind of a command in a context (for the band
// context the band dialog's code); 0 without a context.
int BarOperationKind(TBarCommand command, int context);

struct TBarCommandContext {
    int Code = bcNone;
    int Editor = 0; // the active-editor code it came from
    int TrackNr = -1;
    TPart *Part = nullptr;
    // The range the dialog starts from: the loop or the selected bars
    // (end exclusive); -1 when none.
    int32_t RangeStart = -1;
    int32_t RangeEnd = -1;
    // Staff contexts: the selected bars (counted from 0), the track of
    // each selected staff, the staff index and the layout (none in the
    // tape view's score panel, which works on the song's first layout).
    int FirstBar = -1;
    int LastBar = -1;
    std::vector<int> StaffTracks;
    int StaffIndex = -1;
    TScoreData *Layout = nullptr;
    int LayoutIndex = -1;
    // The song window's score view, not the tape view's score panel.
    bool ScoreView = false;
    // The play position: where the arrangement pastes a copied part.
    int32_t Position = 0;
};

// What the bars dialog gave after OK.
struct TBarDialogResult {
    int32_t Start = 0;
    int32_t Length = 0;
    uint16_t Meter = 0;
    int32_t Count = 0;
    int32_t StartBar = 1;
    int PasteMode = 0;          // the paste choice the dialog stored (7120)
    bool LyricsAsVerse = false; // the lyrics check box was enabled and on
    int LyricsVerse = 0;        // its verse choice (7122)
};

class TBarCommandHost {
public:
    virtual ~TBarCommandHost() = default;
    // The bars dialog set up for the kind and the context, shown modally;
    // false on Cancel.  Time kinds give the start and length of the note
    // values chosen.
    virtual bool RunBarsDialog(int kind, const TBarCommandContext &context, TBarDialogResult &result) = 0;
    // The band form carries out its own bar command with its dialog (codes
    // 27 insert, 28 delete, 29 copy, 30 paste); true after OK.
    virtual bool RunBandBarCommand(int code) = 0;
    virtual void Message(int captionId, int textId) = 0;
    virtual void AddUndo(std::unique_ptr<TUndoBasisObject> step) = 0;
    virtual bool HasTapeView() const = 0;
    virtual bool HasScoreView() const = 0;
    // The tape view's refreshes.
    virtual void RefreshArrangementAndEventList() = 0;
    virtual void RebuildEventList() = 0;
    virtual void RefreshTrackListAndKeyEditor() = 0;
    virtual void RefreshScore() = 0;
    virtual void RefreshGlobalPane() = 0;
    virtual void RefreshBandEditor() = 0;
    // The score view's.
    virtual void ScoreRefreshAll() = 0;
    virtual void ScoreShiftDisplayByBars(int bars) = 0;
    // The arrangement pastes the part its palette copied into the track at
    // the bar (1-based), with its own checks, step and refreshes.
    virtual void PasteCopiedPart(int /*trackNr*/, int32_t /*bar*/) {}
};

// Where a part clip from the tape view goes.
struct TPartClipPaste {
    int TrackNr = -1;
    TPart *Part = nullptr;
    int Mode = 0;
    bool Insert = false;
    int32_t Repeats = 1;
    int32_t Bar = 1;
};

class TBarCommands {
public:
    TBarCommands(TTapeSong &song, TBarCommandHost &host) : FSong(song), FHost(host) {}

    void Copy(const TBarCommandContext &context);
    void Cut(const TBarCommandContext &context);
    void Paste(const TBarCommandContext &context);
    void Delete(const TBarCommandContext &context);
    void InsertEmpty(const TBarCommandContext &context);
    // The time signature of a range or of the whole song.
    void ChangeBars(const TBarCommandContext &context);
    // Into the current part with the key editor, else into the tracks.
    void InsertBeats(const TBarCommandContext &context);
    void DeleteBeats(const TBarCommandContext &context);
    // A part clipboard pasted from the tape view as one step.
    void PastePartClip(TPartClip &clip, const TPartClipPaste &where);

private:
    // The dialog and the copy; false when the command ends there.
    bool CopyRange(const TBarCommandContext &context, TBarCommand command, TBarDialogResult &result);
    void CopyStaffRange(const TBarCommandContext &context, int kind, const TBarDialogResult &r);
    // The clipboard a paste in the context takes from; none for the band.
    bool PasteFitsResolution(int context) const;
    bool PasteSongBars(const TBarCommandContext &context, const TBarDialogResult &r);
    bool PastePartBars(const TBarCommandContext &context, const TBarDialogResult &r);
    // The arrangement without song bars to paste takes the copied part.
    bool PastesCopiedPart(const TBarCommandContext &context) const;
    void PasteCopiedPart(const TBarCommandContext &context);
    // The part clip's step; false when it stayed empty.
    bool AddPartClipStep(TPartClip &clip, const TPartClipPaste &where);
    bool PasteStaffBars(const TBarCommandContext &context, const TBarDialogResult &r);
    bool PasteStaffTracks(TUndoBasisObject &step, const TBarCommandContext &context, const TBarDialogResult &r,
                          int32_t start, int32_t length);
    void PasteStaffClipLists(TUndoBasisObject &step, const TBarCommandContext &context, const TBarDialogResult &r,
                             int32_t start, bool lyricsApplied);
    // The range leaves the song, the part or the staves; true when a step
    // with records was added.
    bool RemoveRange(const TBarCommandContext &context, const TBarDialogResult &r, bool cut);
    bool RemoveStaffRange(const TBarCommandContext &context, const TBarDialogResult &r, bool cut);
    void InsertBeatsIntoPart(const TBarCommandContext &context);
    void InsertBeatsIntoTracks(const TBarCommandContext &context);
    void DeleteBeatsInPart(const TBarCommandContext &context);
    void DeleteBeatsInTracks(const TBarCommandContext &context);
    // The tracks the beat commands go through: the staves' tracks, else 2..64.
    std::vector<int> BeatTracks(const TBarCommandContext &context) const;
    // The bars a length of ticks takes at the position's bar (rounded up).
    int32_t BarsOfLength(int32_t tick, int32_t length, int32_t &bar, uint16_t &meter) const;
    bool BandCommand(const TBarCommandContext &context, TBarCommand command);
    bool Add(std::unique_ptr<TUndoBasisObject> step);
    void CommonRefresh(bool scoreOnlyWithoutTape = false);
    void PasteRefresh();

    TTapeSong &FSong;
    TBarCommandHost &FHost;
};
