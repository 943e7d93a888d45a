// The line view's binding, line building, scrolling, zoom and the edits it
// makes itself.  Painting and the mouse are in the files beside this one.

#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/ScoreStepTexts.h"

#include "actions/PartTextActions.h"
#include "base/CheckedMath.h"
#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scoreeditor/ui/ScoreTextFonts.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TScoreTrackRoll.h"
#include "shell/ScoreEditorWindow.h"
#include "song/TGraficCharCounter.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <algorithm>

namespace {

constexpr int32_t SymbolsText = SymbolPlacedStepText;
constexpr uint8_t ClefChangeCode = 157, ClefChangeCode2 = 158;
constexpr int DefaultZoomIndex = 1;

// The display lays out in print units: no printer offsets.
TPrintPageSetup LineSetup()
{
    // A copy, so the program-wide setup keeps its own offsets and scale. The 600 dpi match the
    // resolution of FMeasureDC.
    TPrintPageSetup setup = PrintPageSetup;
    setup.OffsetX = setup.OffsetY = 0;
    setup.Scale = 1.0;
    setup.Dpi = 600;
    return setup;
}

} // namespace

int TLineEditor::ValidZoomIndex(int32_t index)
{
    // A bad stored index is replaced, not clamped: both -1 and ZoomSteps give step 1. SetZoomIndex
    // clamps instead.
    return index >= 0 && index < TScoreTrackRoll::ZoomSteps ? int(index) : DefaultZoomIndex;
}

TLineEditor::TLineEditor(QWidget *parent, IScoreEditorHost &host) : TScoreEditorBase(parent, host), FHost(host)
{
    setObjectName(QStringLiteral("K_LineEditor"));
    setGeometry(0, 0, 120, 100);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    FZoomIndex = ValidZoomIndex(ProgramSettings ? GetSetting(*ProgramSettings, Setting::StaffListZoom)
                                                : Setting::StaffListZoom.Default);
    FScale = TScoreTrackRoll::ZoomTable[size_t(FZoomIndex)];
    // A stand-by range of one whole note, until LayoutBars sets the real ticks.
    FShownLastTick = TickerResolution().Whole;
    SetViewHost(this);
}

TLineEditor::~TLineEditor()
{
    // The window around goes too, and the tape view that hosts it may be
    // half gone: nothing is reported to them any more.
    FLeaving = true;
    // Clears the bar selection, and BarSelectionChanged tests FLeaving before it calls the host,
    // so the flag has to be set first.
    RestoreLayoutFields();
}

// ---- binding ------------------------------------------------------------------------

void TLineEditor::SetSongAndLayout(TTapeSong *song, int layoutIndex, int topRow)
{
    // Must come first, while BaseLayout() is still the old layout: the ranges in FSavedFields
    // belong to that one, and the binding below overwrites them.
    RestoreLayoutFields();
    FBound = false;
    FLine = nullptr;
    FLayoutIndex = layoutIndex;
    // No area is shown until the line is laid out.
    constexpr int ShownAreaKind = 2, NoAreaBars = 10;
    FHost.MarkArrangementArea(0, -1, ShownAreaKind, NoAreaBars);
    if (!song) {
        BindBase(nullptr, nullptr);
        FCore.reset();
        update();
        return;
    }
    const TRegisterCollection *registers = ArrangeListOf(*song);
    // Indexes 0 to Count() - 1 pick a layout of the song. With -1, an index past the end or no
    // register list, the layout is built from the song's tracks instead.
    const bool own = layoutIndex < 0 || !registers || layoutIndex >= registers->Count();
    TScoreData *layout = own ? BuildScoreLayout(*song, true) : GetScoreData(*song, layoutIndex);
    FOwnLayout = own;
    if (!layout)
        return;
    layout->SyncWithSong(song->TrackList, true);
    // A song without parts has no end: it shows a fixed number of bars.
    const int32_t end = song->GetSongEnd();
    // Stays at EmptySongBars when the song has no end or no meter list; otherwise RoundTickToGrid
    // writes the end's bar here, raised to at least 1.
    int32_t endBar = EmptySongBars;
    if (end != NoSongEnd && song->TaktArtList) {
        song->TaktArtList->RoundTickToGrid(end, false, endBar);
        endBar = std::max<int32_t>(endBar, 1);
    }
    FSongEndBar = endBar;
    // Moved out, not copied: a filled FSavedFields is also the sign for RestoreLayoutFields that
    // there is something to give back. Until then the layout carries a single range up to the
    // song's end bar.
    FSavedFields = std::move(layout->FieldList);
    layout->FieldList = std::make_unique<TFieldCollection>();
    layout->FieldList->SetSingleRange(0, FSongEndBar);
    FCore = std::make_unique<TScoreEditor>(FReference, LineSetup(), this);
    FCore->BindForLine(song, layout, own ? 0 : layoutIndex);
    BindBase(song, layout);
    // Hits measure at the size the notation is drawn at.
    SetNoteSize(FCore->NoteSize());
    // Set before the calls below, as TotalBars gives 0 and LayoutBars returns at once while the
    // view is unbound.
    FBound = true;
    FTopStaffRow = std::max(topRow, 0);
    FFirstShownBar = 1;
    FShownFirstTick = 0;
    CreateLine();
    UpdateScrollRange();
    // A narrower view gets its line and staves but no bars yet, and FLastWidth keeps its earlier
    // value.
    if (width() > MinBuildWidth) {
        LayoutBars();
        ApplyTopStaff();
        FLastWidth = width();
        TellShownArea();
    }
    update();
}

void TLineEditor::LayoutOptionsApplied(bool layoutChanged)
{
    if (!FBound || !layoutChanged)
        return;
    // Binding anew sets the first bar back to 1, so it is kept here. SetFirstBar takes a column
    // counted from 0: bar 5 goes in as 4. For bar 1 the second build is spared.
    const int32_t first = FFirstShownBar;
    SetSongAndLayout(Song(), FLayoutIndex, FTopStaffRow);
    if (first > 1)
        SetFirstBar(first - 1);
}

void TLineEditor::RestoreLayoutFields()
{
    TScoreData *layout = BaseLayout();
    // A second call ends here, since the move below leaves FSavedFields empty; rebinding and the
    // destructor can therefore both call this.
    if (!layout || !FSavedFields)
        return;
    // Marks, bar selection and current records are dropped while the line they refer to still
    // exists.
    UnmarkAll(false);
    ClearBarSelection(true);
    SetCurrent(nullptr, nullptr, nullptr);
    ResetEditRecord();
    layout->FieldList = std::move(FSavedFields);
    if (FLine && FCore)
        FCore->Engine().ClearLineVoices(*FLine);
    // The page is emptied before the layout forgets it. With CurrentPage null, the next EnsurePage
    // adds a new page.
    if (TPageObject *page = layout->CurrentPage; page && page->Lines)
        page->Lines->ExtractAll();
    layout->CurrentPage = nullptr;
    layout->CurrentPageIndex = -1;
    FLine = nullptr;
    FBound = false;
}

int32_t TLineEditor::TotalBars() const
{
    const TScoreData *layout = BaseLayout();
    return layout && FBound ? layout->FieldList->TotalBarCount() : 0;
}

// ---- the line -------------------------------------------------------------------------

void TLineEditor::CreateLine()
{
    TScoreData *layout = BaseLayout();
    if (!layout)
        return;
    TPrintSectionData &s = *layout->PrintSection;
    // Pixels become layout units by dividing by the scale: at a scale of 0.25 the 20 pixels are 80
    // units. The value depends on the zoom, so a zoom change needs a new line.
    const int32_t top = RoundHalfEven(LineTopPixels / FScale);
    auto owned = std::make_unique<TPageLineObject>(FFirstShownBar, 0, nullptr, s.PrintTrackList.get(), nullptr, 0,
                                                   top, 0, 1.0);
    const int32_t gap = TruncToInt(s.yToNextSys * FScale);
    owned->RestackStaves(nullptr, gap);
    // The line moves down below the ruler and reaches down past its last
    // staff: the staff search holds a point only between the line's top
    // and bottom.
    int32_t height = 0;
    // From the line's top to the gap below the last staff: an offset of 300, a staff of 80 and a
    // gap of 20 give 400. Without staves it stays 0.
    if (!owned->Staves.Empty()) {
        const TPageLineTrackObject &last = *owned->Staves.Last();
        height = CheckedAdd(CheckedAdd(last.Offset, last.Height), gap);
    }
    owned->SetVerticalPosition(top, height, 1.0);
    // FLine only borrows. The page takes ownership if it is empty; if it already has a line, FLine
    // switches to that one and the new line is destroyed when this method returns.
    FLine = owned.get();
    EnsurePage();
    TPageObject *page = layout->CurrentPage;
    if (page->Lines->Empty())
        page->AddLine(std::move(owned));
    else
        FLine = page->Lines->Items(0);
    // Only now is it known which line stays: the one made here may go.
    SetCurrent(FLine, nullptr, nullptr);
    // The bars' range stays as it is: only the staves may have changed.
    if (FCallbacks.ScrollRanges)
        FCallbacks.ScrollRanges(std::max(0, FLine->Staves.Count() - 1), -1, FTopStaffRow);
}

void TLineEditor::EnsurePage()
{
    TScoreData *layout = BaseLayout();
    if (!layout || layout->CurrentPage)
        return;
    // Added at the end, so its index is Count() - 1. BuildLine empties the current page but keeps
    // it, so rebuilding the line adds no further pages.
    layout->CurrentPage = layout->AddPage(1, 1, 0, 0);
    layout->CurrentPageIndex = layout->PageList->Count() - 1;
}

void TLineEditor::SetLayoutBottom()
{
    TScoreData *layout = BaseLayout();
    if (layout && FLine)
        layout->LineHeight = FLine->Bottom - FLine->Top;
}

void TLineEditor::LayoutBars()
{
    if (!FBound || !FLine || !FCore)
        return;
    // Precedes the layout of the bars, so that the layout's line height is that of the present
    // staves.
    SetLayoutBottom();
    // The view's width in layout units: 600 pixels at a scale of 0.5 leave room for 1200 units, so
    // a smaller scale shows more music.
    const int32_t width = RoundHalfEven(this->width() / FScale);
    FCore->LayoutEndlessLine(*FLine, FFirstShownBar, width);
    const int count = FLine->BarCount();
    FShownFirstTick = FLine->StartTick;
    FShownLastTick = FLine->EndTick;
    // The first bar after those shown: starting at bar 5 with 3 bars gives 8. A line without bars
    // counts as one, so the end always lies past the start.
    FShownEndBar = FFirstShownBar + std::max(count, 1);
}

void TLineEditor::BuildLine(bool reset)
{
    if (!FBound)
        return;
    if (reset)
        ResetMarks();
    // Track and bar number are read before the old line goes. The track belongs to the print
    // section's list and not to the line, so the pointer still serves to find the staff in the new
    // line.
    const TPrintTrackObject *curTrack = CurStaff() ? CurStaff()->PrintTrack : nullptr;
    const int32_t curBar = CurBar() ? CurBar()->BarNumber : 0;
    TScoreData *layout = BaseLayout();
    // The notation lets the drawn bars of the line go with it.
    if (FLine && FCore)
        FCore->Engine().ClearLineVoices(*FLine);
    if (TPageObject *page = layout->CurrentPage; page && page->Lines)
        page->Lines->ExtractAll();
    FLine = nullptr;
    CreateLine();
    if (width() > MinBuildWidth)
        LayoutBars();
    // CreateLine made the line current without staff or bar, and the bar is looked up among the
    // line's BarInfos, so this has to follow LayoutBars.
    RelinkCurrent(curTrack, curBar);
    RefreshSelectedBars();
    RefreshMarks();
    ApplyTopStaff();
    update();
    TellShownArea();
}

void TLineEditor::RelinkCurrent(const TPrintTrackObject *track, int32_t barNumber)
{
    // The new line has new staff and bar records: the current ones are
    // found again by the print track and the bar number they showed, or
    // are none once the bar left the shown bars.
    TPageLineTrackObject *staff = nullptr;
    TBarInfoObject *bar = nullptr;
    if (FLine && track)
        for (const auto &s : FLine->Staves)
            if (s->PrintTrack == track)
                staff = s.get();
    if (FLine && FLine->BarInfos && barNumber > 0)
        for (const auto &b : *FLine->BarInfos)
            if (b->BarNumber == barNumber)
                bar = b.get();
    // Both or neither: if one is missing, the line alone stays current, as CreateLine left it.
    if (staff && bar)
        SetCurrent(FLine, staff, bar);
}

void TLineEditor::AfterLayoutChange()
{
    BuildLine(false);
}

void TLineEditor::AfterWidthChange()
{
    BuildLine(false);
}

void TLineEditor::TellShownArea() const
{
    constexpr int ShownAreaKind = 2;
    if (FBound && FLine)
        FHost.MarkArrangementArea(TopStaffTrack(), FFirstShownBar, ShownAreaKind, std::max(FLine->BarCount(), 1));
}

// ---- scrolling and zoom -----------------------------------------------------------------

int32_t TLineEditor::StaffLineY(int row) const
{
    if (!FLine || row < 0 || row >= FLine->Staves.Count())
        return 0;
    // In layout units, like FScrollY, which ApplyTopStaff takes from it.
    return FLine->Staves[row]->Offset;
}

void TLineEditor::SetFirstBar(int column)
{
    if (!FBound)
        return;
    // Columns count from 0, bars from 1. With 120 bars, column 200 gives bar 120; with a total of
    // 0 the result is still bar 1.
    FFirstShownBar = std::clamp<int32_t>(column + 1, 1, std::max<int32_t>(TotalBars(), 1));
    BuildLine(false);
}

void TLineEditor::SetTopStaff(int row)
{
    // Only negative rows are corrected here. A row past the last staff is kept, but ApplyTopStaff
    // then leaves the scroll position alone; UpdateScrollRange does the full clamping.
    FTopStaffRow = std::max(row, 0);
    ApplyTopStaff();
    update();
    TellShownArea();
}

void TLineEditor::ApplyTopStaff()
{
    HideBarCursor(false);
    if (FLine && FTopStaffRow < FLine->Staves.Count())
        FScrollY = StaffLineY(FTopStaffRow);
}

void TLineEditor::UpdateScrollRange()
{
    const int staves = FLine ? FLine->Staves.Count() : 0;
    // The last staff can be the top row, so 4 staves give rows 0 to 3. Without staves the row is
    // 0.
    FTopStaffRow = std::clamp(FTopStaffRow, 0, std::max(staves - 1, 0));
    if (FCallbacks.ScrollRanges)
        FCallbacks.ScrollRanges(std::max(staves - 1, 0), TotalBars(), FTopStaffRow);
}

int TLineEditor::TopStaffTrack() const
{
    // Track 1 stands in when there is no line, no such row or no print track.
    if (!FBound || !FLine || FTopStaffRow >= FLine->Staves.Count())
        return 1;
    const TPrintTrackObject *track = FLine->Staves[FTopStaffRow]->PrintTrack;
    return track ? track->TrackNr : 1;
}

void TLineEditor::SetZoomIndex(int index)
{
    const int clamped = std::clamp(index, 0, TScoreTrackRoll::ZoomSteps - 1);
    // Zooming past either end lands here, so it neither writes the setting nor rebuilds the line.
    if (clamped == FZoomIndex)
        return;
    FZoomIndex = clamped;
    FScale = TScoreTrackRoll::ZoomTable[size_t(FZoomIndex)];
    if (ProgramSettings)
        ProgramSettings->SetInteger(Setting::StaffListZoom.Id, FZoomIndex);
    // The line's top and the width available to its bars both derive from FScale, so repainting
    // alone would not do.
    BuildLine(false);
}

void TLineEditor::SetSnap(int32_t ticks)
{
    // The grid notes, symbols and syllables land on, and the ruler's marks.
    if (ticks <= 0)
        return;
    // The laid-out bars do not depend on the grid, so repainting the ruler strip is enough.
    SetSnapTicks(ticks);
    update(0, 0, width(), RulerPixels);
}

// ---- play position -----------------------------------------------------------------------

void TLineEditor::FollowPosition(int32_t tick, bool follow)
{
    if (!FBound || !Song() || !Song()->TaktArtList)
        return;
    const int32_t bar = Song()->TaktArtList->TickToBar(tick);
    const int32_t lastBar = std::max<int32_t>(TotalBars(), 1);
    const int32_t quarter = TickerResolution().Quarter;
    const bool before = tick < FShownFirstTick, after = tick > FShownLastTick;
    // A tick outside the shown range turns the view even without follow; with follow it turns
    // within the last quarter already. With a quarter of 480 and a shown end of 7680, tick 7201
    // turns the view and 7200 does not.
    const bool nearEnd = follow && !before && !after && tick > FShownLastTick - quarter;
    if (before || after || nearEnd) {
        // The old x belonged to the line that SetFirstBar now replaces.
        FPlayCursorX = -1;
        // The bar holding the tick becomes the first shown, held within the song's bars; a tick
        // past the end gives the last bar.
        const int column = std::clamp<int32_t>(bar, 1, lastBar) - 1;
        SetFirstBar(column);
        if (FCallbacks.ColumnChanged)
            FCallbacks.ColumnChanged(column);
    }
    FPlayCursorTick = tick;
    update();
}

void TLineEditor::AddUndo(std::unique_ptr<TUndoBasisObject> step)
{
    // Has to come before the move below, which leaves step empty.
    if (step)
        JoinMadePart(*step);
    FHost.AddUndo(std::move(step));
    // The arrangement beside the line view draws a part the press made.
    if (TakePartMadeNotice())
        FHost.RefreshPartViews();
}

void TLineEditor::BarSelectionChanged(bool barsSelected)
{
    if (!FLeaving)
        FHost.EnableBeatMenus(barsSelected);
}

// ---- what the base asks ---------------------------------------------------------------------

bool TLineEditor::HitTestLine(int32_t x, int32_t y, bool insertHit, int hitMode, TPageLineObject *&line,
                              TBarInfoObject *&bar, TPageLineTrackObject *&staff)
{
    const TScoreData *layout = BaseLayout();
    const TPageObject *page = layout && FBound ? layout->CurrentPage : nullptr;
    if (!page || !FLine)
        return false;
    int code = 0;
    if (insertHit) {
        page->FindTrackAtRefined(x, y, line, bar, staff, code, NoteSizeZoom(), false);
        // A place to insert needs line, bar and staff together; the other branch passes on the
        // page's own answer.
        return line && bar && staff;
    }
    return page->FindTrackAt(x, y, line, bar, staff, code, NoteSizeZoom(), 0, hitMode);
}

const TLineTextFonts *TLineEditor::TextFonts()
{
    const TScoreData *layout = BaseLayout();
    if (!layout || !layout->PrintSection)
        return nullptr;
    // Filled anew on each call, so the fonts follow the print section as it is now. The returned
    // pointer is to a member that the next call overwrites.
    FillLineTextFonts(FTextFonts, *layout->PrintSection, FTextMetrics);
    return &FTextFonts;
}

TStaffVoiceBars TLineEditor::DrawnVoiceBars(const TPageLineObject &line, const TPageLineTrackObject &staff) const
{
    return FCore ? DrawnVoiceBarsOf(FCore->Engine(), line, staff) : TStaffVoiceBars{};
}

void TLineEditor::DrawCurrentLine()
{
    // Unlike BuildLine this keeps the line and its records, so the current staff and bar need no
    // relinking.
    if (FCore && FLine)
        FCore->RemeasureLine(*FLine);
    RefreshSelectedBars();
    update();
}

void TLineEditor::InsertNote(TPlayMIDIMsgInfos &play, int32_t length, TPart &part, int track)
{
    // Set before placing, since PlaceMergedNote gets this same record.
    play.Velocity = DefaultVelocity;
    // A note merged with its neighbours sounds once more as it now is.
    if (PlaceMergedNote(play, length, part, track, LayoutIndex()) == npMerged)
        PreviewNote(play.Key, DefaultVelocity, track);
    BuildLine(false);
}

void TLineEditor::CommitSymbolInsert()
{
    const TSymbolMsgInfos &info = EditRecord();
    const TGraficCharCounter *symbol = info.Obj.Symbol.Get();
    if (!Song() || !symbol)
        return;
    // Nothing is placed here: the symbol named by the edit record is entered into an undo step
    // with its track and part. Without a song or symbol there is no step, and the song is not
    // marked as modified.
    auto record = std::make_unique<TUndoNotenObject>(SymbolsText, erSymbolInserted, ukPartSymbols);
    record->TrackNr = info.Track;
    record->PartIndex = info.PartIndex;
    record->AddGraficCounter(*symbol);
    auto step = TUndoBasisObject::CreateStep(SymbolsText);
    step->AddRecord(std::move(record));
    Song()->Modified = true;
    // Read before the step goes to the host, so the symbol is not needed afterwards.
    const bool clefChange = symbol->GetKind() == ClefChangeCode || symbol->GetKind() == ClefChangeCode2;
    AddUndo(std::move(step));
    // A clef change moves the notes after it; the line is laid out anew.
    if (clefChange)
        BuildLine(false);
    else
        update();
}
