// Moving and copying marked chords, karaoke syllables, lyrics, symbols,
// staff texts and macros by dragging one of them: the marks that travel
// with the grabbed kind go by the tick and height the pointer moved between
// the press and the release, as one undo step (with Ctrl a copy).

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/PartTextActions.h"
#include "actions/ScoreLists.h"
#include "actions/ScoreSymbolActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Description id given to each undo step built here. It also overwrites the id of a step that
// DeleteMarkedObjects made, so that the deletion inside a move goes by the same text.
constexpr int32_t MoveStepText = 13303;
// The two FDragKind values of a marks drag. DragMarkedObjects switches between them while the
// button is held, so code that asks for such a drag has to accept both, as MovesMarks does.
constexpr uint8_t DragMarkedKind = 29, DragMarkedCopyKind = 30;
constexpr int32_t NoGrid = 1;
// The page-object layer locates no staff.
constexpr uint8_t GrabPageObjectLayer = 2;

// A range test: it holds only while the handle values from ssm_GHotSpot_lt to ssm_GHotSpot_bm stay
// contiguous, with no other kind among them.
bool GrabbedFrameHandle(uint8_t kind) { return kind >= ssm_GHotSpot_lt && kind <= ssm_GHotSpot_bm; }

// Marks that travel only with a grab of their own track.
bool OfOneTrack(uint8_t kind)
{
    return kind == mkLyric || kind == mkSymbol || kind == mkTrackSymbol || kind == mkTrackText || kind == mkMacro;
}

// The relation is not symmetric. Grabbing a track symbol takes marked part symbols along, but
// grabbing a part symbol leaves marked track symbols behind. A grab mode not listed takes nothing,
// and DropMarkedObjects would then unmark everything.
bool TravelsWith(TSubSelectMode grabbed, uint8_t kind)
{
    switch (grabbed) {
    case ssm_Chord: return kind == mkChord;
    case ssm_Karaoke: return kind == mkKaraoke;
    case ssm_Lyric: return kind == mkLyric;
    case ssm_Symbol:
    case ssm_FreeText: return kind == mkSymbol || kind == mkTrackText || kind == mkMacro;
    case ssm_TrackSymbol:
    case ssm_MacroSymbol:
    case ssm_TrackText: return kind == mkSymbol || kind == mkTrackSymbol || kind == mkTrackText || kind == mkMacro;
    default: return false;
    }
}

} // namespace

// Notes are left out because their drag changes pitch and goes through StartNotePitchDrag and
// DropNotePitch instead.
bool TScoreEditorBase::MovesMarks() const
{
    return (FDragKind == DragMarkedKind || FDragKind == DragMarkedCopyKind) && FSubSelectMode != ssm_Noten;
}

// Runs for each pointer move and only records state, so Ctrl may be pressed or let go in mid-drag.
// The song is untouched until DropMarkedObjects, which takes its copy flag from the release and
// reads FDropValid from here.
void TScoreEditorBase::DragMarkedObjects(bool located, bool ctrl)
{
    if (!MovesMarks())
        return;
    FDragKind = ctrl ? DragMarkedCopyKind : DragMarkedKind;
    // Off every staff the drop would land nowhere.
    FDropValid = located;
}

// Turns a page point into a tick, a staff and offsets in line units. It reads them from the
// current line, staff, bar and part, so LocateStaffAt has to succeed first. On false the target is
// not to be used, as it may be empty.
bool TScoreEditorBase::FindDropTarget(int32_t x, int32_t y, TDropTarget &target)
{
    target = TDropTarget{};
    if (LocateStaffAt(x, y, true, false, 0, nullptr) != 1 || !FCurBar || !FCurLine || !FCurStaff || !FLayout ||
        !FLayout->PrintSection || !FLayout->PrintSection->PrintTrackList || FZoom <= 0)
        return false;
    // Undoes the drawing formula FZoom * units + Left. With Left 100 and FZoom 0.5, x = 500 gives
    // (500 - 100) / 0.5 = 800 line units. The check above keeps FZoom over zero for this division.
    const int32_t lx = RoundHalfEven((x - FCurLine->Left) / FZoom);
    int32_t tick = 0;
    // SnapX yields both the x of the snap point and, through its second argument, the tick there.
    // A negative x means the bar offers no snap point, and the drop fails.
    const int32_t snapped = FCurBar->SnapX(lx, tick);
    if (snapped < 0)
        return false;
    target.Tick = tick;
    target.XOffset = CheckedSub(lx, snapped);
    // Height counts from the staff's own yFirst, not from the page, so heights taken on two
    // different staves can be subtracted from each other.
    target.YOffset = CheckedSub(RoundHalfEven((y - FCurStaff->StaffTop) / FZoom), FCurStaff->yFirst);
    target.Track = FCurStaff->Track;
    // Track numbers the song's track, PrintTrack the entry in the layout's print list.
    // DropMarkedObjects compares PrintTrack to tell whether the staff changed.
    target.PrintTrack = FLayout->PrintSection->PrintTrackList->IndexOf(FCurStaff->PrintTrack);
    const TTrackHeader *track = FSong && TTapeSong::ValidTrack(target.Track) ? FSong->Track(target.Track) : nullptr;
    target.PartIndex = track && track->PartList && FCurPart ? track->PartList->IndexOf(FCurPart) : -1;
    return true;
}

// Measures press and release with the same FindDropTarget, so only the difference counts and the
// grabbed object may lie away from the pointer. Marks that do not travel are unmarked before the
// distance is checked, so the selection can shrink even when this returns false.
bool TScoreEditorBase::DropMarkedObjects(int32_t x, int32_t y, bool copy)
{
    const TSubSelectMode grabbed = FSubSelectMode;
    TDropTarget from, to;
    if (!FSong || !FLayout || !MovesMarks() || !FDropValid || !FindDropTarget(FPressPoint.x(), FPressPoint.y(), from) ||
        !FindDropTarget(x, y, to))
        return false;
    const int grabbedTrack = FEditRecord.Track;
    // Runs backwards because UnmarkAt takes entries out of the list being walked. A single-track
    // mark without info cannot be compared and stays marked.
    for (int i = FMarked.Count() - 1; i >= 0; --i)
        if (!TravelsWith(grabbed, FMarked.Items(i)->Kind) ||
            (OfOneTrack(FMarked.Items(i)->Kind) && FMarked.Items(i)->GetInfo() &&
             FMarked.Items(i)->GetInfo()->Track != grabbedTrack))
            FMarked.UnmarkAt(i);
    const int32_t tickDifference = CheckedSub(to.Tick, from.Tick);
    const int32_t heightDifference = CheckedSub(to.YOffset, from.YOffset);
    // Chords and karaoke belong to no staff: they only move in time.
    const bool toOtherStaff = from.PrintTrack != to.PrintTrack && grabbed != ssm_Chord && grabbed != ssm_Karaoke;
    // Must come before the test for zero differences: the same tick and the same height relative
    // to another staff give 0 and 0, yet the object still changes staff.
    if (toOtherStaff)
        return DropOnOtherStaff(to, tickDifference, heightDifference, copy);
    if (tickDifference == 0 && heightDifference == 0)
        return false;
    auto step = TUndoBasisObject::CreateStep(MoveStepText);
    const int32_t layout = EditLayoutIndex();
    // Chords and karaoke syllables: copies at the new tick; unless copying,
    // the marked ones leave first, in the step's first records.
    std::vector<std::pair<uint8_t, std::unique_ptr<TStrCounter>>> copies;
    for (const uint8_t kind : {mkChord, mkKaraoke})
        for (TMarkedObjBase *m : FMarked.CollectObjectsOfKind(kind))
            if (const TStrCounter *text = static_cast<TMarkedStringObj *>(m)->Info.Obj.Text.Get()) {
                auto moved = TStrCounter::CreateCopy(*text);
                // Ticks stop at the song's start: 240 moved by -480 gives 0, not -240. Marks
                // dragged beyond the start therefore lose their spacing, as 100 and 300 would both
                // land on 0.
                moved->Tick = std::max(0, CheckedAdd(moved->Tick, tickDifference));
                copies.emplace_back(kind, std::move(moved));
            }
    if (!copies.empty() && !copy) {
        bool layoutChanged = false;
        // DeleteMarkedObjects works on the marks, so only chords and syllables, which already have
        // their copies, may remain marked here.
        for (int i = FMarked.Count() - 1; i >= 0; --i)
            if (FMarked.Items(i)->Kind != mkChord && FMarked.Items(i)->Kind != mkKaraoke)
                FMarked.UnmarkAt(i);
        // The returned step replaces the empty one, so the insertions below are added behind the
        // removal records. Without a returned step the empty one stays in use.
        if (auto removed = DeleteMarkedObjects(layout, layoutChanged)) {
            removed->DescriptionId = MoveStepText;
            step = std::move(removed);
        }
    }
    for (const auto &[kind, moved] : copies) {
        if (kind == mkChord)
            step->AddRecord(DoChordSymbolInsert(*FSong, *moved));
        else
            step->AddRecord(DoLyricInsert(*FSong, *moved));
    }
    if (auto marks = FMarked.CollectObjectsOfKind(mkSymbol); !marks.empty())
        DoMarkedSymbolsMove(*step, *FSong, *FLayout, heightDifference, tickDifference, copy, false, marks);
    if (auto marks = FMarked.CollectObjectsOfKind(mkTrackSymbol); !marks.empty())
        DoScoreSymbolsMove(*step, *FSong, layout, NoGrid, heightDifference, tickDifference, copy, false, marks);
    // Staff texts and macros both keep their content in a text counter, so one call moves them
    // together.
    auto texts = FMarked.CollectObjectsOfKind(mkTrackText);
    const auto macros = FMarked.CollectObjectsOfKind(mkMacro);
    texts.insert(texts.end(), macros.begin(), macros.end());
    if (!texts.empty())
        DoScoreTextsMove(*step, *FSong, layout, NoGrid, heightDifference, tickDifference, copy, false, texts);
    // Lyrics keep to their syllable order: they move, never copy.
    if (auto lyrics = FMarked.CollectObjectsOfKind(mkLyric); !lyrics.empty() && !copy && tickDifference != 0)
        DoMarkedLyricsMove(*step, *FSong, *FLayout, tickDifference, lyrics);
    CommitUndo(std::move(step), true);
    FMarked.UpdateBounds();
    return true;
}

// Builds a detached copy for the drop staff and leaves the song alone. No value means the mark has
// no content, no source part or no place on the drop staff, and the caller then leaves the
// original where it is.
std::optional<TScoreEditorBase::TStaffCopy> TScoreEditorBase::StaffCopyOf(const TMarkedObjBase &mark,
                                                                         const TDropTarget &to, int32_t tickDifference,
                                                                         int32_t heightDifference) const
{
    const TSymbolMsgInfos *info = mark.GetInfo();
    if (!info || !FSong)
        return std::nullopt;
    TStaffCopy c;
    c.Kind = mark.Kind;
    c.Track = to.Track;
    // The drop staff's part at the copy's tick takes lyrics and part
    // symbols; there is none on a track the song does not have.
    auto partAt = [&](int32_t tick) {
        TPart *part = nullptr;
        const TTrackHeader *track = TTapeSong::ValidTrack(to.Track) ? FSong->Track(to.Track) : nullptr;
        if (!track || !track->PartAtTick(tick, &part, c.PartIndex) || !part)
            return false;
        c.PartStart = part->PartStart;
        return true;
    };
    // Lyrics and part symbols store ticks relative to their part, so the part's start is needed to
    // get a song tick. The other kinds use origin 0.
    const TPart *source = mark.Kind == mkLyric || mark.Kind == mkSymbol ? FSong->GetPart(info->Track, info->PartIndex)
                                                                         : nullptr;
    const int32_t origin = source ? source->PartStart : 0;
    switch (mark.Kind) {
    case mkLyric:
    case mkTrackText:
    case mkMacro: {
        const TStrCounter *text = info->Obj.Text.Get();
        if (!text || (mark.Kind == mkLyric && !source))
            return std::nullopt;
        // The shift is done in song ticks. A lyric at 480 in a part starting at 1920, moved by
        // 960, comes to 3360; if the part found there starts at 2880, the copy stores 480.
        const int32_t tick = std::max(0, CheckedAdd(CheckedAdd(origin, text->Tick), tickDifference));
        if (mark.Kind == mkLyric ? !partAt(tick) : !PrintTrackAt(FLayout, to.PrintTrack))
            return std::nullopt;
        c.Text = TStrCounter::CreateCopy(*text);
        c.Text->Tick = tick - c.PartStart;
        // A staff text lands as far from the new staff's line as the
        // pointer took it, whichever of the two staves is drawn small.
        if (mark.Kind != mkLyric) {
            const TPrintTrackObject *from = PrintTrackAt(FLayout, FLayout->PrintTrackIndex(info->Track));
            c.Text->Pos = StaffTextPosDrawnAt(PrintTrackAt(FLayout, to.PrintTrack),
                                              CheckedAdd(StaffTextDrawnOffset(from, text->Pos), heightDifference));
        }
        return c;
    }
    case mkSymbol:
    case mkTrackSymbol: {
        const TGraficCharCounter *symbol = info->Obj.Symbol.Get();
        if (!symbol || (mark.Kind == mkSymbol && !source))
            return std::nullopt;
        const int32_t tick = std::max(0, CheckedAdd(CheckedAdd(origin, symbol->Tick), tickDifference));
        if (mark.Kind == mkSymbol ? !partAt(tick) : !PrintTrackAt(FLayout, to.PrintTrack))
            return std::nullopt;
        c.Symbol = TGraficCharCounter::CreateCopy(*symbol);
        c.Symbol->Tick = tick - c.PartStart;
        // Bar-line symbols keep their place in the bar.
        if (!IsStaffBarLineSymbol(symbol->GetKind()))
            c.Symbol->yPos = CheckedAdd(c.Symbol->yPos, heightDifference);
        return c;
    }
    default: return std::nullopt;
    }
}

// Copies, then deletes, then inserts, all within one undo step. The marks left after the first
// loop are exactly those with a copy, so the deletion removes nothing that is not inserted again.
bool TScoreEditorBase::DropOnOtherStaff(const TDropTarget &to, int32_t tickDifference, int32_t heightDifference,
                                        bool copy)
{
    // Copies first, while the marked objects are there to copy; a mark
    // whose copy has nowhere to go stays where it is, unmarked.
    std::vector<TStaffCopy> copies;
    for (int i = FMarked.Count() - 1; i >= 0; --i) {
        std::optional<TStaffCopy> c = StaffCopyOf(*FMarked.Items(i), to, tickDifference, heightDifference);
        if (c)
            copies.push_back(std::move(*c));
        else
            FMarked.UnmarkAt(i);
    }
    if (copies.empty())
        return false;
    const int32_t layout = EditLayoutIndex();
    std::unique_ptr<TUndoBasisObject> step;
    if (!copy) {
        bool layoutChanged = false;
        step = DeleteMarkedObjects(layout, layoutChanged);
    }
    // Reached when copying, and also when the deletion returned no step.
    if (!step)
        step = TUndoBasisObject::CreateStep(MoveStepText);
    step->DescriptionId = MoveStepText;
    for (TStaffCopy &c : copies)
        InsertStaffCopy(*step, c, to, layout);
    UnmarkAll(false);
    FSong->Modified = true;
    CommitUndo(std::move(step), true);
    RepaintPage();
    return true;
}

// Adds at most one record to the step. A copy that yields no record, such as a part symbol whose
// part has no symbol list, adds nothing.
void TScoreEditorBase::InsertStaffCopy(TUndoBasisObject &step, TStaffCopy &c, const TDropTarget &to, int32_t layout)
{
    TPrintTrackObject *print = PrintTrackAt(FLayout, to.PrintTrack);
    std::unique_ptr<TUndoBasisObject> record;
    switch (c.Kind) {
    case mkLyric:
        // The staff shows the verses it was given.
        if (print)
            print->Strophen = true;
        record = DoPartTextEdit(*FSong, erInserted, c.Track, c.Text.get(), *c.Text, c.PartIndex);
        break;
    case mkSymbol:
        // Part symbols go into the part's own list, with the undo record built by hand; the kinds
        // below are placed by layout and print track instead.
        if (TPart *part = FSong->GetPart(c.Track, c.PartIndex); part && part->Grafics) {
            auto inserted = std::make_unique<TUndoNotenObject>(MoveStepText, erSymbolInserted, ukPartSymbols);
            inserted->TrackNr = c.Track;
            inserted->PartIndex = c.PartIndex;
            inserted->AddGraficCounter(*c.Symbol);
            SongInsertScoreSymbol(*FSong, *part->Grafics, *c.Symbol);
            record = std::move(inserted);
        }
        break;
    case mkTrackSymbol: record = DoScoreTrackSymbolEdit(*FSong, erSymbolInserted, layout, *c.Symbol, to.PrintTrack); break;
    case mkTrackText:
    case mkMacro: record = DoScoreLineTextEdit(*FSong, erLineTextInserted, layout, *c.Text, to.PrintTrack); break;
    default: break;
    }
    if (record)
        step.AddRecord(std::move(record));
}

// ---- what both views do with a grab and with the insert tools -------------------------

bool TScoreEditorBase::PlacesSymbols() const
{
    // Outside insert mode the tool is read as sum_None, so a tool left selected from earlier does
    // not count.
    switch (FWorkMode == swm_InsertMode ? FSubInsertMode : sum_None) {
    case sum_GraficSymbole:
    case sum_FreeTextMode:
    case sum_FreeTrackText:
    case sum_GraficInsertSymbole:
    case sum_ArrangeSymbole:
    case sum_MacroGrafic: return FEditLayer != GrabPageObjectLayer;
    default: return false;
    }
}

// The order decides who gets the drag: frame handles, then note pitch, then marks. False means
// none of them took it and the caller may go on.
bool TScoreEditorBase::DragGrabbedTo(QPoint at, Qt::KeyboardModifiers shift)
{
    if (GrabbedFrameHandle(FDragKind)) {
        ShowResizePreview(at.x(), at.y());
        return true;
    }
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    if (StartNotePitchDrag()) {
        const bool located = LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) == 1;
        const TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
        // FCurLine is used only after LocateStaffAt has found a staff; otherwise the pitch drag is
        // given line -1.
        const int line = located && page && page->HasLines() ? page->Lines->IndexOf(FCurLine) : -1;
        DragNotePitch(at.x(), at.y(), shift.testFlag(Qt::ShiftModifier), ctrl, line);
        return true;
    }
    if (MovesMarks()) {
        DragMarkedObjects(LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) == 1, ctrl);
        return true;
    }
    return false;
}

// True means the release was dealt with here, not that the song changed, since the results of the
// drop calls are not passed on. Marks pressed but never dragged give false.
bool TScoreEditorBase::DropGrabbedAt(QPoint at, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    if (PitchDragging())
        DropNotePitch(FDragStarted && FDropValid && ctrl);
    else if (FDragStarted && GrabbedFrameHandle(FDragKind))
        FinishMarkedSymbolDrag(at.x(), at.y());
    else if (FDragStarted && MovesMarks() && FSubSelectMode == ssm_GlobalSymbol)
        DropMarkedGlobalSymbols(at.x(), at.y(), ctrl);
    else if (FDragStarted && MovesMarks())
        DropMarkedObjects(at.x(), at.y(), ctrl);
    else
        return false;
    return true;
}

// InsertMouseUp gets the first chance, and a true result ends the matter. Of the tools left over,
// only sum_GraficSymbole makes a symbol step; the rest go to the free text path.
bool TScoreEditorBase::FinishStaffInsert()
{
    if (FWorkMode != swm_InsertMode)
        return false;
    if (FSubInsertMode == sum_Noten && FEditLayer != GrabPageObjectLayer)
        return InsertNoteAtPointer();
    if (!PlacesSymbols())
        return false;
    // The stretched, arrangement and macro tools finish themselves; the
    // free texts ask for their text; the other symbols become their step.
    if (InsertMouseUp())
        return true;
    if (FSubInsertMode != sum_GraficSymbole)
        return FinishFreeTextInsert();
    return FinishSymbolInsert();
}
