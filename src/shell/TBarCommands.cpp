/*
 * Runs the bar and beat commands on the range that the context's code names: copy, cut, delete,
 * paste, insert empty, change of meter. The clipboard commands and InsertEmpty first offer
 * themselves to the band editor, then turn command and context into an operation number and let
 * the host run its dialog, whose start, length and count drive the rest. Edits gather as records
 * in an undo step, and Add passes only a filled step to the host, so its false return means that
 * nothing changed. View refreshes follow the edit and depend on which views the host has. Copied
 * data waits in program-wide clipboards that keep the resolution they were filled at, which is
 * compared with the song's before a paste.
 */
#include "shell/TBarCommands.h"

#include "actions/ActionCodes.h"
#include "actions/BarActions.h"
#include "actions/GlobalActions.h"
#include "actions/PartPasteActions.h"
#include "actions/PartRangeActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "shell/TapeWindows.h"
#include "scorelayout/TScoreData.h"
#include "song/ProgramGlobals.h"
#include "song/TStrCounter.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"
#include "songfiles/RangeClips.h"

#include <algorithm>
#include <set>

namespace {

constexpr int TrackCount = 64;
constexpr int FirstBeatTrack = 2; // the record track takes no beats
constexpr int ArrangementCode = 1;
constexpr int KeyEditorCode = 6;
// A range length from this value up means the whole song to ChangeBars, which then takes the value
// itself as the end tick instead of adding the start to it.
constexpr int32_t WholeSongEnd = 1658880000;
// Operation kinds of the dialog that are not in the command table.
constexpr int KindTimeSignature = 3;
constexpr int KindInsertPartTime = 9;
constexpr int KindRemovePartTime = 10;
constexpr int KindInsertTime = 16;
constexpr int KindRemoveTime = 17;
// This and the staves number below repeat the copy row of the table in BarOperationKind. The staff
// and staves copies pass them even when the command is Cut, whose own numbers are 19 and 24.
constexpr int KindCopyStaff = 18;
constexpr int KindCopyStaves = 23;
constexpr int KindPastePart = 13;
constexpr int KindPasteStaff = 20;
// Message captions and texts.
constexpr int CaptionEdit = 12166;
constexpr int CaptionStaves = 12169;
constexpr int CaptionMeter = 12152;
constexpr int TextOtherResolution = 12247;
constexpr int TextPartPasteMisfit = 12190;
constexpr int TextStaffCountDiffers = 12196;
constexpr int TextNotOnBarStart = 12197;
constexpr int TextNothingInserted = 12189;
constexpr int TextNothingIntoStaves = 12195;
constexpr int TextNotEveryPart = 12219;
constexpr int TextOffMeterGrid = 12172;

// Also true for an empty selection. The callers rule that case out by requiring records in the
// step as well.
bool OneStaff(const TBarCommandContext &c) { return c.StaffTracks.size() <= 1; }

// The clipboard accessors dereference without a test, so the objects must exist before a command
// runs.
TPartClip &PartClipboard() { return *ProgramGlobals().PartClipboard; }
// Shared by song bars and staves bars: a copy in one context replaces what the other had put
// there.
TTapeClip &SongBarsClipboard() { return *ProgramGlobals().SongBarsClipboard; }
TTapeClip &InsertBarsClipboard() { return *ProgramGlobals().InsertBarsClipboard; }

// Gives null for a layout lacking any link of the chain down to the track list, and for a staff
// below 0 or past the list's end, so a caller can pass an index it has not checked.
const TPrintTrackObject *PrintTrackOf(const TScoreData *layout, int staff)
{
    if (!layout || !layout->PrintSection || !layout->PrintSection->PrintTrackList || staff < 0)
        return nullptr;
    const auto &list = *layout->PrintSection->PrintTrackList;
    return staff < list.Count() ? list.Items(staff) : nullptr;
}

// The part records a step holds: every item but the global-list records.
int PartRecords(const TUndoBasisObject &step)
{
    int n = 0;
    for (int i = 0; i < step.Count(); ++i)
        if (const TUndoBasisObject *r = step.RecordAt(i); r && !dynamic_cast<const TUndoGlobalObject *>(r))
            ++n;
    return n;
}

} // namespace

// The command's numeric value picks the row, so the rows must stand in the enum's order; the
// context picks the column. Cut with staff bars gives 19, Paste with song bars gives 6. An
// unlisted context gives 0, and the callers that open a dialog stop on it.
int BarOperationKind(TBarCommand command, int context)
{
    struct TRow {
        int Song, Part, Staff, Staves, Band;
    };
    static constexpr TRow Rows[] = {
        {4, 11, 18, 23, 29}, // Copy
        {5, 12, 19, 24, 28}, // Cut
        {6, 13, 20, 25, 30}, // Paste
        {2, 8, 15, 22, 28},  // Delete
        {1, 7, 14, 21, 27},  // Insert empty
    };
    const TRow &row = Rows[int(command)];
    switch (context) {
    case bcSongBars: return row.Song;
    case bcPartBars: return row.Part;
    case bcStaffBars: return row.Staff;
    case bcStavesBars: return row.Staves;
    case bcBandBars: return row.Band;
    default: return 0;
    }
}

// Takes the step over. A null or empty step is dropped, so the user never gets an undo entry that
// does nothing. Whoever needs the record count must read it before the call, as the step is moved
// away.
bool TBarCommands::Add(std::unique_ptr<TUndoBasisObject> step)
{
    if (!step || step->Count() == 0)
        return false;
    FHost.AddUndo(std::move(step));
    return true;
}

// The flag leaves out the score view's full refresh when a tape view is there too; without it both
// views are brought up to date.
void TBarCommands::CommonRefresh(bool scoreOnlyWithoutTape)
{
    if (FHost.HasTapeView()) {
        FHost.RefreshArrangementAndEventList();
        FHost.RebuildEventList();
        FHost.RefreshScore();
    }
    if (FHost.HasScoreView() && (!scoreOnlyWithoutTape || !FHost.HasTapeView()))
        FHost.ScoreRefreshAll();
}

// Unlike CommonRefresh with its flag off, this fully refreshes the score view only if there is no
// tape view. The tape branch also covers the track list, key editor and global pane.
void TBarCommands::PasteRefresh()
{
    if (FHost.HasTapeView()) {
        FHost.RefreshArrangementAndEventList();
        FHost.RebuildEventList();
        FHost.RefreshTrackListAndKeyEditor();
        FHost.RefreshScore();
        FHost.RefreshGlobalPane();
    } else if (FHost.HasScoreView()) {
        FHost.ScoreRefreshAll();
    }
}

// True means the command belonged to the band editor, whether or not the host carried it out. The
// caller must stop then, or the command would go on to a song range.
bool TBarCommands::BandCommand(const TBarCommandContext &context, TBarCommand command)
{
    if (context.Code != bcBandBars)
        return false;
    // Cut takes its code from a constant because the table has 28 for both Cut and Delete in the
    // band column.
    const int code = command == TBarCommand::Cut ? BandBarsCutCode : BarOperationKind(command, bcBandBars);
    if (FHost.RunBandBarCommand(code))
        FHost.RefreshBandEditor();
    return true;
}

// ---- copy

bool TBarCommands::CopyRange(const TBarCommandContext &context, TBarCommand command, TBarDialogResult &r)
{
    // The number follows the command, so a Cut gets its own dialog, and r then serves the removal
    // too. False means an unlisted context or a dialog that was not accepted, and no clipboard has
    // been touched in either case.
    const int kind = BarOperationKind(command, context.Code);
    if (kind == 0 || !FHost.RunBarsDialog(kind, context, r))
        return false;
    switch (context.Code) {
    case bcSongBars:
        if (r.Count >= 1) {
            CopyRangeToClip(FSong, r.StartBar, r.Count, kind, false, SongBarsClipboard());
        } else {
            // A count below one empties the clipboard rather than leaving the earlier bars in it.
            SongBarsClipboard().Clear();
            SongBarsClipboard().Length = 0;
        }
        // Written for an emptied clipboard as well, because the paste asks about the resolution
        // before it opens its dialog.
        SongBarsClipboard().Resolution = FSong.ppQTickerRes;
        break;
    case bcPartBars: {
        TPartClip &clip = PartClipboard();
        // Cleared before the test, so a count of 0 or a missing part leaves an empty clip and not
        // the previous one.
        clip.Clear();
        clip.Length = 0;
        if (r.Count > 0 && context.Part)
            CopyTrackPartsRangeToClip(FSong, context.TrackNr, r.Start, kind, true, clip, CheckedAdd(r.Start, r.Length));
        clip.Resolution = FSong.ppQTickerRes;
        break;
    }
    case bcStaffBars: CopyStaffRange(context, kind, r); break;
    case bcStavesBars: {
        TTapeClip &clip = SongBarsClipboard();
        clip.Clear();
        clip.Length = 0;
        if (r.Count > 0 && context.ScoreView) {
            // Song data and layout data go into the same clip. Without a layout the clip holds the
            // song range alone.
            CopyRangeToClip(FSong, r.StartBar, r.Count, KindCopyStaves, false, clip);
            if (context.Layout)
                CopyLayoutRangeToClip(FSong, r.StartBar, r.Count, KindCopyStaves, *context.Layout, clip);
        }
        clip.Resolution = FSong.ppQTickerRes;
        break;
    }
    default: return false;
    }
    return true;
}

// The unnamed parameter receives the operation number and is not used; Copy and Cut fill the clip
// in the same way.
void TBarCommands::CopyStaffRange(const TBarCommandContext &context, int, const TBarDialogResult &r)
{
    TTapeClip &clip = InsertBarsClipboard();
    // Emptied and stamped with the resolution before the checks, so an early return leaves an
    // empty clip that belongs to this song's resolution.
    clip.Clear();
    clip.Length = 0;
    clip.Resolution = FSong.ppQTickerRes;
    if (r.Count < 1 || context.StaffIndex < 0)
        return;
    const int32_t end = CheckedAdd(r.Start, r.Length);
    // In the tape view's score panel the staves are the first layout's and
    // no layout data goes with them.
    const TScoreData *layout = context.ScoreView ? context.Layout : nullptr;
    for (std::size_t i = 0; i < context.StaffTracks.size(); ++i) {
        // The selected staves follow one another from the staff index.
        const int staff = context.StaffIndex + int(i);
        // With a staff index of 2 and three selected tracks, the layout tracks 2, 3 and 4 are
        // read. A null layout gives null here and the track is copied without layout data. Mind
        // the argument order: the end tick comes before the start.
        CopyTrackRangeToClip(FSong, layout, context.StaffTracks[i], KindCopyStaff, PrintTrackOf(layout, staff), clip,
                             end, r.Start);
    }
}

void TBarCommands::Copy(const TBarCommandContext &context)
{
    if (BandCommand(context, TBarCommand::Copy))
        return;
    // Copying leaves the song as it is, so the result is dropped and neither an undo step nor a
    // refresh follows.
    TBarDialogResult r;
    CopyRange(context, TBarCommand::Copy, r);
}

// ---- cut and delete

bool TBarCommands::RemoveStaffRange(const TBarCommandContext &context, const TBarDialogResult &r, bool cut)
{
    // One step collects the records of all the selected tracks, so they are undone together.
    auto step = TUndoBasisObject::CreateStep(acTrackRangeDelete);
    for (int track : context.StaffTracks)
        DoTrackRangeDelete(*step, FSong, track, true, true, r.Length, r.Start, r.Count);
    // The layout gives up the time only on a Delete with a single staff, and only if the track
    // really lost something. After a Cut, or with several staves, this call is left out.
    if (!cut && OneStaff(context) && context.LayoutIndex >= 0 && step->Count() > 0)
        DoScoreTimeRemove(*step, FSong, r.Length, r.Start, context.LayoutIndex);
    if (!Add(std::move(step)))
        return false;
    if (FHost.HasTapeView()) {
        FHost.RefreshArrangementAndEventList();
        FHost.RefreshScore();
    }
    if (FHost.HasScoreView())
        FHost.ScoreRefreshAll();
    return true;
}

// Opens no dialog; the range in r comes from the caller. Staves bars share the song's branch, so
// the bars go from the whole song and not just from the selected staves. The cut flag matters to
// staff bars alone.
bool TBarCommands::RemoveRange(const TBarCommandContext &context, const TBarDialogResult &r, bool cut)
{
    switch (context.Code) {
    case bcSongBars:
    case bcStavesBars: return Add(DoSongBarsDelete(FSong, r.StartBar, r.Count, true, r.Length));
    case bcPartBars: {
        if (!context.Part)
            return false;
        auto step = TUndoBasisObject::CreateStep(acPartRangeClear);
        DoPartRangeClear(*step, FSong, context.TrackNr, true, false, r.Length, r.Start, *context.Part);
        return Add(std::move(step));
    }
    case bcStaffBars: return RemoveStaffRange(context, r, cut);
    default: return false;
    }
}

void TBarCommands::Cut(const TBarCommandContext &context)
{
    if (BandCommand(context, TBarCommand::Cut))
        return;
    TBarDialogResult r;
    // The copy has to run while the bars are still in the song. It also fills r, so the removal
    // takes exactly the copied range without asking again.
    if (!CopyRange(context, TBarCommand::Cut, r))
        return;
    RemoveRange(context, r, true);
    CommonRefresh();
}

void TBarCommands::Delete(const TBarCommandContext &context)
{
    if (BandCommand(context, TBarCommand::Delete))
        return;
    // The dialog is run here and not through CopyRange, so a Delete leaves the clipboards as they
    // are.
    const int kind = BarOperationKind(TBarCommand::Delete, context.Code);
    TBarDialogResult r;
    if (kind == 0 || !FHost.RunBarsDialog(kind, context, r))
        return;
    RemoveRange(context, r, false);
    CommonRefresh();
}

// ---- paste

bool TBarCommands::PasteFitsResolution(int context) const
{
    // Clip positions are ticks, and the same number is a different length at another resolution:
    // 480 ticks make one quarter note at 480 per quarter but two at 240. A clip that does not fit
    // is refused, not converted.
    const int32_t ppq = FSong.ppQTickerRes;
    switch (context) {
    case bcSongBars:
    case bcStavesBars: return SongBarsClipboard().FitsResolution(ppq);
    case bcPartBars: return PartClipboard().Resolution == ppq;
    case bcStaffBars: return InsertBarsClipboard().FitsResolution(ppq);
    default: return true;
    }
}

bool TBarCommands::PasteSongBars(const TBarCommandContext &context, const TBarDialogResult &r)
{
    // The layout counts only in the score view. Elsewhere -1 is passed, which this class's own
    // tests treat as no layout.
    const int layoutIndex = context.ScoreView ? context.LayoutIndex : -1;
    return Add(DoSongClipboardPaste(FSong, layoutIndex, SongBarsClipboard(), r.Count, r.StartBar, r.PasteMode));
}

// Dereferences the part, so the callers must have ruled out null. False means the paste left no
// record.
bool TBarCommands::AddPartClipStep(TPartClip &clip, const TPartClipPaste &where)
{
    auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
    DoPasteBarsIntoTrack(*step, FSong, where.TrackNr, where.Mode, where.Insert, clip, where.Repeats, where.Bar,
                         *where.Part);
    return Add(std::move(step));
}

bool TBarCommands::PastePartBars(const TBarCommandContext &context, const TBarDialogResult &r)
{
    if (!context.Part)
        return false;
    TPart &part = *context.Part;
    // Inside the part's bars the user's paste choice holds; a paste after
    // the part lays the clip on the bars it grows into.
    const bool inside = r.StartBar >= part.StartTaktNr + 1 && r.StartBar <= part.StartTaktNr + part.TaktNum + 1;
    // The test above counts StartTaktNr from zero, hence the + 1. A part with StartTaktNr 4 and 3
    // bars covers bars 5 to 7; a paste at bars 5 to 8 keeps the dialog's mode, so the bar directly
    // behind the part still counts. Before bar 5 or from bar 9 on the clip is mixed in, and
    // nothing is inserted.
    TPartClipPaste where;
    where.TrackNr = context.TrackNr;
    where.Part = &part;
    where.Mode = inside ? r.PasteMode : int(bpMix);
    where.Insert = where.Mode == bpInsert;
    where.Repeats = r.Count;
    where.Bar = r.StartBar;
    // An empty step is reported to the user, and the false return spares the views a refresh.
    if (AddPartClipStep(PartClipboard(), where))
        return true;
    FHost.Message(CaptionEdit, TextPartPasteMisfit);
    return false;
}

// Copied song bars win over a copied part: the part is used only while the bars clipboard has no
// length, and only for song bars in the arrangement.
bool TBarCommands::PastesCopiedPart(const TBarCommandContext &context) const
{
    const TInPartClip *copied = ProgramGlobals().InPartClipboard.get();
    return context.Code == bcSongBars && context.Editor == ArrangementCode && SongBarsClipboard().Length <= 0 &&
           copied && copied->Part;
}

void TBarCommands::PasteCopiedPart(const TBarCommandContext &context)
{
    // The pointer is used without a test because PastesCopiedPart has already checked it; call
    // this only after that returned true.
    if (!ProgramGlobals().InPartClipboard->FitsResolution(FSong.ppQTickerRes)) {
        FHost.Message(CaptionEdit, TextOtherResolution);
        return;
    }
    // The place is the track the user picked last (a selected track row,
    // else the current track) at the bar line nearest the play position.
    const TSelectedTracks selected = FSong.CountSelectedTracks();
    const int trackNr = selected.Count > 0 ? selected.First : context.TrackNr;
    int32_t unused = 0;
    // A position before the song's start counts as tick 0. The tick is rounded before it becomes a
    // bar number, so a position late in a bar leads to the next bar. The rounding's own bar output
    // is not needed.
    const int32_t barLine = FSong.TaktArtList->RoundTickToGrid(std::max(int32_t(0), context.Position), false, unused);
    // The host does the paste itself; this class adds no step and refreshes nothing for it.
    FHost.PasteCopiedPart(trackNr, std::max(int32_t(1), FSong.TaktArtList->TickToBar(barLine)));
}

// Each selected staff takes the next filled track clip, and in the score
// view the layout data copied with it.  True when the lyrics went into the
// part as the dialog's verse.
bool TBarCommands::PasteStaffTracks(TUndoBasisObject &step, const TBarCommandContext &context,
                                    const TBarDialogResult &r, int32_t start, int32_t length)
{
    TTapeClip &clip = InsertBarsClipboard();
    const int staves = int(context.StaffTracks.size());
    const int32_t end = CheckedAdd(start, length);
    // The number of bars the paste spans: starting at bar 5 and ending where bar 9 begins gives 4.
    // This relies on the end lying on a bar line, which PasteStaffBars checks first.
    const int32_t bars = FSong.TaktArtList->TickToBar(end) - r.StartBar;
    const int32_t copies = std::max(int32_t(1), r.Count);
    const bool layoutData = context.ScoreView && context.LayoutIndex >= 0;
    // The search position lives outside the loop, so a staff goes on behind the clip that the
    // staff before it took.
    int index = -1;
    bool lyricsApplied = false;
    for (int i = 0; i < staves; ++i) {
        const int track = context.StaffTracks[std::size_t(i)];
        TPartClip *trackClip = clip.NextMarkedTrackClip(index);
        if (!trackClip)
            break;
        // Several staves get new room whatever mode the dialog gave. A single staff follows the
        // mode: insert opens room, overwrite clears the range first, and with any other mode the
        // existing content stays under the clip.
        if (staves > 1 || r.PasteMode == bpInsert) {
            DoTrackBarsInsert(step, FSong, track, length, start, bars);
            if (staves == 1 && context.LayoutIndex >= 0)
                DoScoreTimeInsert(step, FSong, length, start, context.LayoutIndex);
        } else if (r.PasteMode == bpOverwrite) {
            // The range ends one tick early, so an entry exactly on the following bar line is
            // outside it: from 0 with length 1920 the last tick is 1919.
            DoRangeGlobalsDelete(step, FSong, start, end - 1);
            DoTrackRangeDelete(step, FSong, track, false, false, length, start, bars);
        }
        // Lyrics can become a verse only with a single staff. The return value then keeps
        // PasteStaffClipLists from pasting them a second time.
        const bool verse = staves == 1 && r.LyricsAsVerse;
        lyricsApplied = lyricsApplied || verse;
        // Comes after the inserting or clearing above, which would otherwise move or delete the
        // notes just pasted.
        DoClipPartFromCopy(step, FSong, track, verse ? PasteClipLyricsFlag : 0, *trackClip, r.Count, clip.Length,
                           r.StartBar);
        // Layout clips are found by the staff's place in the selection, not by the search position
        // of the track clips. The list may be shorter than the selection, and an entry of another
        // type is passed over.
        if (layoutData && std::size_t(i) < clip.ScoreTrackClips.size())
            if (const auto *entry = clip.ScoreTrackClips[std::size_t(i)].Get<TPrintTrackClip>())
                DoPrintTrackClipPaste(step, FSong, context.LayoutIndex, context.StaffIndex + i, *entry, start, copies,
                                      clip.Length);
    }
    return lyricsApplied;
}

// What the clip holds beside the staves: the layout's graphics, the meta
// texts, the song's lyrics (unless they went into the part) and the chords.
void TBarCommands::PasteStaffClipLists(TUndoBasisObject &step, const TBarCommandContext &context,
                                       const TBarDialogResult &r, int32_t start, bool lyricsApplied)
{
    TTapeClip &clip = InsertBarsClipboard();
    const int32_t copies = std::max(int32_t(1), r.Count);
    if (context.LayoutIndex >= 0)
        DoScoreClipSymbolsPaste(step, FSong, context.LayoutIndex, clip, start, copies);
    DoRangeMetaPaste(step, FSong, clip, start, copies);
    // The two calls above are given the number of copies; lyrics and chords are placed copy by
    // copy. With start 3840 and a clip length of 1920, three copies begin at 3840, 5760 and 7680.
    for (int32_t copy = 0; copy < copies; ++copy) {
        const int32_t offset = CheckedAdd(start, CheckedMul(copy, clip.Length));
        if (!lyricsApplied && clip.Lyrics && !clip.Lyrics->Empty())
            PasteClipKaraoke(step, FSong, offset, *clip.Lyrics);
        if (clip.Chords)
            for (const auto &chord : *clip.Chords) {
                // The clip's chord ticks count from the clip's start. Moving a copy keeps them
                // that way for the next repeat and the next paste.
                auto moved = TStrCounter::CreateCopy(*chord);
                moved->Tick = CheckedAdd(moved->Tick, offset);
                if (auto record = DoChordSymbolInsert(FSong, *moved))
                    step.AddRecord(std::move(record));
            }
    }
}

bool TBarCommands::PasteStaffBars(const TBarCommandContext &context, const TBarDialogResult &r)
{
    TTapeClip &clip = InsertBarsClipboard();
    auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
    // Staves and filled track clips are paired one to one, so their numbers must agree before
    // anything is changed.
    const bool countFits = clip.CountFilledTracks() == int(context.StaffTracks.size());
    const int32_t length = CheckedMul(clip.Length, std::max(int32_t(1), r.Count));
    const int32_t start = FSong.TaktArtList->BarToTick(r.StartBar);
    const int32_t end = CheckedAdd(start, length);
    // Turning a tick into its bar and back returns the same tick only on a bar line. With bars of
    // 1920 ticks, 3840 comes back unchanged but 2880 cannot. An empty clip has length 0 and is
    // refused too.
    const bool onBarStart = length > 0 && FSong.TaktArtList->BarToTick(FSong.TaktArtList->TickToBar(end)) == end;
    if (countFits && onBarStart) {
        const bool lyricsApplied = PasteStaffTracks(*step, context, r, start, length);
        PasteStaffClipLists(*step, context, r, start, lyricsApplied);
    }
    // Read before Add, which moves the step away.
    const bool made = step->Count() > 0;
    // A refusal by the checks above shows up here as an empty step. If both checks failed, the
    // staff count is the one reported.
    if (!Add(std::move(step))) {
        FHost.Message(CaptionStaves, countFits ? TextNotOnBarStart : TextStaffCountDiffers);
        return false;
    }
    if (FHost.HasTapeView()) {
        FHost.RefreshArrangementAndEventList();
        FHost.RefreshScore();
    }
    return made;
}

void TBarCommands::Paste(const TBarCommandContext &context)
{
    if (BandCommand(context, TBarCommand::Paste))
        return;
    // Stands before the resolution test and the dialog, since both concern the bars clipboard,
    // which is empty in this case.
    if (PastesCopiedPart(context)) {
        PasteCopiedPart(context);
        return;
    }
    const int kind = BarOperationKind(TBarCommand::Paste, context.Code);
    if (kind == 0)
        return;
    if (!PasteFitsResolution(context.Code)) {
        FHost.Message(CaptionEdit, TextOtherResolution);
        return;
    }
    TBarDialogResult r;
    if (!FHost.RunBarsDialog(kind, context, r))
        return;
    // Stays false when nothing was recorded, and then the views are left alone.
    bool made = false;
    switch (context.Code) {
    case bcSongBars:
    case bcStavesBars: made = PasteSongBars(context, r); break;
    case bcPartBars: made = PastePartBars(context, r); break;
    case bcStaffBars: made = PasteStaffBars(context, r); break;
    default: break;
    }
    if (made)
        PasteRefresh();
}

// Pastes a clip the caller supplies at a place the caller chose, with no dialog. It checks the
// resolution as Paste does, but neither refreshes the views nor reports an empty step.
void TBarCommands::PastePartClip(TPartClip &clip, const TPartClipPaste &where)
{
    if (!where.Part)
        return;
    if (clip.Resolution != FSong.ppQTickerRes) {
        FHost.Message(CaptionEdit, TextOtherResolution);
        return;
    }
    AddPartClipStep(clip, where);
}

// ---- insert empty bars

void TBarCommands::InsertEmpty(const TBarCommandContext &context)
{
    if (BandCommand(context, TBarCommand::InsertEmpty))
        return;
    const int kind = BarOperationKind(TBarCommand::InsertEmpty, context.Code);
    TBarDialogResult r;
    if (kind == 0 || !FHost.RunBarsDialog(kind, context, r))
        return;
    switch (context.Code) {
    case bcSongBars:
    case bcStavesBars:
        if (r.Start < 0)
            return; // no meter chosen
        Add(DoBarsInsertWithMeter(FSong, r.StartBar, r.Count, r.Meter, r.Length));
        if (FHost.HasTapeView()) {
            FHost.RefreshArrangementAndEventList();
            FHost.RefreshGlobalPane();
            FHost.RefreshScore();
        } else if (FHost.HasScoreView()) {
            FHost.ScoreRefreshAll();
        }
        return;
    case bcPartBars: {
        if (!context.Part)
            return;
        auto step = TUndoBasisObject::CreateStep(acPartContentMove);
        DoPartInsertSpace(*step, FSong, context.TrackNr, r.Length, r.Start, r.Count, r.StartBar, *context.Part);
        if (!Add(std::move(step))) {
            FHost.Message(CaptionEdit, TextNothingInserted);
            return;
        }
        if (FHost.HasTapeView())
            FHost.RefreshArrangementAndEventList();
        return;
    }
    case bcStaffBars: {
        auto step = TUndoBasisObject::CreateStep(acTrackBarsInsert);
        for (int track : context.StaffTracks)
            DoTrackBarsInsert(*step, FSong, track, r.Length, r.Start, r.Count);
        // The layout gets the new time only for a single staff, and the record count keeps it from
        // shifting when the track took no bars.
        if (OneStaff(context) && context.LayoutIndex >= 0 && step->Count() > 0)
            DoScoreTimeInsert(*step, FSong, r.Length, r.Start, context.LayoutIndex);
        if (!Add(std::move(step))) {
            FHost.Message(CaptionStaves, TextNothingIntoStaves);
            return;
        }
        if (FHost.HasTapeView()) {
            FHost.RefreshArrangementAndEventList();
            FHost.RefreshScore();
        }
        // The score view shifts its display by the inserted bars here, where the other contexts
        // use a full refresh.
        if (FHost.HasScoreView())
            FHost.ScoreShiftDisplayByBars(r.Count);
        return;
    }
    default: return;
    }
}

// ---- time signature of bars

void TBarCommands::ChangeBars(const TBarCommandContext &context)
{
    TBarDialogResult r;
    const bool ok = FHost.RunBarsDialog(KindTimeSignature, context, r) && r.Start >= 0;
    if (ok) {
        // From 7680 with length 1920 the checked range ends at 9600. A length at the limit selects
        // the whole-song form, which needs no start.
        const bool whole = r.Length >= WholeSongEnd;
        const int32_t end = whole ? WholeSongEnd : CheckedAdd(r.Start, r.Length);
        // Asked before a step is made, so a meter that would leave parts off the bar grid changes
        // nothing.
        if (!FSong.PartsOnBarGrid(r.Start, end, r.Meter))
            FHost.Message(CaptionMeter, TextOffMeterGrid);
        else if (whole)
            Add(DoTimeSignatureSetWholeSong(FSong, r.Meter));
        else
            Add(DoTimeSignatureSetRange(FSong, r.Meter, r.Length, r.Start));
    }
    // The views show the bars again also after Cancel.
    if (FHost.HasTapeView())
        FHost.RefreshArrangementAndEventList();
    if (FHost.HasScoreView())
        FHost.ScoreRefreshAll();
}

// ---- beats

int32_t TBarCommands::BarsOfLength(int32_t tick, int32_t length, int32_t &bar, uint16_t &meter) const
{
    // Finds the bar at the tick and its meter, then returns how many such bars the length fills,
    // rounded up. At 480 ticks per quarter a 6/8 bar is 1920 / 8 * 6 = 1440 ticks, so 1440 ticks
    // give 1 bar and 1500 give 2. The one meter serves for the whole length, even if another
    // begins inside it.
    bar = 1;
    FSong.TaktArtList->RoundTickToGrid(tick, false, bar);
    bar = std::max(int32_t(1), bar);
    int32_t barTick = 0;
    meter = 0;
    FSong.TaktArtList->GetBarMeterAndTick(bar, meter, barTick);
    const int32_t whole = FSong.ppQTickerRes * 4;
    // Both halves of the meter are held at 1 or more: a zero denominator would divide by zero
    // here, and a zero numerator would leave the bar without length.
    const int denominator = std::max(1, int(MeterDenominator(meter)));
    const int32_t barLength = std::max(int32_t(1), int32_t((whole + denominator / 2) / denominator) *
                                                       std::max(1, int(MeterNumerator(meter))));
    return (length + barLength - 1) / barLength;
}

std::vector<int> TBarCommands::BeatTracks(const TBarCommandContext &context) const
{
    std::vector<int> tracks;
    if (!context.StaffTracks.empty()) {
        // A track shown on several staves may be listed more than once. It is kept once, at its
        // first place, or its beats would be inserted or removed repeatedly.
        std::set<int> seen;
        for (int t : context.StaffTracks)
            if (seen.insert(t).second)
                tracks.push_back(t);
        return tracks;
    }
    // Without selected staves, tracks 2 to 64 are taken.
    for (int nr = FirstBeatTrack; nr <= TrackCount; ++nr)
        tracks.push_back(nr);
    return tracks;
}

void TBarCommands::InsertBeatsIntoPart(const TBarCommandContext &context)
{
    TBarDialogResult r;
    if (!context.Part || !FHost.RunBarsDialog(KindInsertPartTime, context, r))
        return;
    int32_t bar = 1;
    uint16_t meter = 0;
    // The bar and bar count are worked out from the start tick and length, since beats need not
    // fill whole bars.
    const int32_t bars = BarsOfLength(r.Start, r.Length, bar, meter);
    auto step = TUndoBasisObject::CreateStep(acPartContentMove);
    DoPartInsertSpace(*step, FSong, context.TrackNr, r.Length, r.Start, bars, bar, *context.Part);
    if (!Add(std::move(step))) {
        FHost.Message(CaptionEdit, TextNothingInserted);
        return;
    }
    if (FHost.HasTapeView())
        FHost.RefreshArrangementAndEventList();
}

void TBarCommands::InsertBeatsIntoTracks(const TBarCommandContext &context)
{
    const std::vector<int> tracks = BeatTracks(context);
    TBarDialogResult r;
    if (tracks.empty() || !FHost.RunBarsDialog(KindInsertTime, context, r))
        return;
    int32_t bar = 1;
    uint16_t meter = 0;
    const int32_t bars = BarsOfLength(r.Start, r.Length, bar, meter);
    auto step = TUndoBasisObject::CreateStep(acBeatsInsertTracks);
    int found = 0;
    for (int nr : tracks) {
        TTrackHeader *track = FSong.Track(nr);
        TPart *part = nullptr;
        int index = 0;
        // A track with no part at the start tick is passed over and does not count as a failure.
        if (!track || !track->PartAtTick(r.Start, &part, index) || !part)
            continue;
        ++found;
        DoPartInsertSpace(*step, FSong, nr, r.Length, r.Start, bars, bar, *part);
    }
    // Fewer part records than parts found means that some parts took no space. With 3 found and 2
    // recorded the message says not every part; with 0 recorded it says nothing was inserted. If
    // no part lay at the tick, 0 is not below 0 and no message comes.
    const int inserted = PartRecords(*step);
    // The global lists move in the same step as the parts, so one undo restores both and they stay
    // in line.
    if (auto global = DoGlobalListsTimeShift(FSong, r.Start, r.Length))
        step->AddRecord(std::move(global));
    Add(std::move(step));
    if (inserted < found)
        FHost.Message(CaptionEdit, inserted > 0 ? TextNotEveryPart : TextNothingInserted);
    CommonRefresh(true);
}

void TBarCommands::DeleteBeatsInPart(const TBarCommandContext &context)
{
    TBarDialogResult r;
    if (!context.Part || !FHost.RunBarsDialog(KindRemovePartTime, context, r))
        return;
    auto step = TUndoBasisObject::CreateStep(acPartRangeClear);
    // The same clearing as for deleted part bars, with a range given in beats.
    DoPartRangeClear(*step, FSong, context.TrackNr, true, false, r.Length, r.Start, *context.Part);
    Add(std::move(step));
    if (FHost.HasTapeView()) {
        FHost.RefreshArrangementAndEventList();
        FHost.RebuildEventList();
    }
}

void TBarCommands::DeleteBeatsInTracks(const TBarCommandContext &context)
{
    const std::vector<int> tracks = BeatTracks(context);
    TBarDialogResult r;
    if (tracks.empty() || !FHost.RunBarsDialog(KindRemoveTime, context, r))
        return;
    auto step = TUndoBasisObject::CreateStep(acPartRangeClear);
    for (int nr : tracks) {
        TTrackHeader *track = FSong.Track(nr);
        TPart *part = nullptr;
        int index = 0;
        if (track && track->PartAtTick(r.Start, &part, index) && part)
            DoPartRangeClear(*step, FSong, nr, true, false, r.Length, r.Start, *part);
    }
    // The insert's shift with the sign turned, so the global lists close the gap along with the
    // parts.
    if (auto global = DoGlobalListsTimeShift(FSong, r.Start, -r.Length))
        step->AddRecord(std::move(global));
    Add(std::move(step));
    CommonRefresh(true);
}

// In the key editor the current part is the target whatever the context's code says. Without a
// part nothing happens, and the dialog does not open.
void TBarCommands::InsertBeats(const TBarCommandContext &context)
{
    if (context.Code == bcPartBars || context.Editor == KeyEditorCode)
        InsertBeatsIntoPart(context);
    else
        InsertBeatsIntoTracks(context);
}

// Must choose its target by the same test as InsertBeats, or beats put into one part would be
// taken out of many tracks.
void TBarCommands::DeleteBeats(const TBarCommandContext &context)
{
    if (context.Code == bcPartBars || context.Editor == KeyEditorCode)
        DeleteBeatsInPart(context);
    else
        DeleteBeatsInTracks(context);
}
