/*
 * Shows one page of a laid out score in a view that scrolls and zooms, and hands edits and undo
 * steps on to its host. Bind builds a TScoreEditor for one layout of the song; later pages may
 * wait until the view has painted or something counts them. Scrolling, zooming and relayouts mark
 * a kept picture stale, and paintEvent renews it and draws cursor and marks over it. Positions are
 * in print units, and FZoomFactor turns them into pixels. Pointers into laid out lines go through
 * ForgetLinePointers when those lines may be replaced.
 */
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/ScoreStepTexts.h"

#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreSymbolActions.h"
#include "actions/UndoTickRange.h"
#include "base/CheckedMath.h"
#include "base/LanguageTexts.h"
#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TQORMessageDlg.h"
#include "engraving/GlyphContext.h"
#include "scoreeditor/ui/PaperTexture.h"
#include "scoreeditor/ui/ScorePdfExport.h"
#include "scoreeditor/ui/ScoreTextFonts.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/THelpLineLibrary.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/CanvasTextMetrics.h"
#include "scorelayout/ui/PageLineGuides.h"
#include "song/TGraficCollection.h"
#include "song/TGraficCharCounter.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongLayouts.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor PaperColour(255, 251, 247); // 16252159
const QColor DeskGrey(128, 128, 128);
const QColor MarginSilver(192, 192, 192);
const QColor PlayCursorColour(255, 0, 0);
constexpr int DeskUnits = 15;
constexpr int DefaultTile = 144;
constexpr int ZeroWidthTile = 92;
constexpr int WheelStep = 120;
constexpr int WheelRows = 40; // a wheel step scrolls this share of the bar's range
constexpr int CaptionInfo = 12150;
constexpr int ShrunkSystemText = 14540, ShrunkSizeText = 14541;
constexpr int Percent = 100;
// The view opens on the first page: pagination stops after it until painted.
// A layout bound again stops after the page it keeps showing.
constexpr int PagesBeforeFirstPaint = 1;
// Follow rules of the play cursor, in print units.
constexpr int32_t FollowMargin = 20;
// Going left, the view lands this far before the cursor; running off the right edge, it moves on
// by the fixed FollowAhead instead.
constexpr int32_t FollowBack = 100;
constexpr int32_t FollowAhead = 300;
// Bar repeat symbols.
constexpr uint8_t RepeatStart = 110, RepeatBar = 111;
constexpr int32_t RepeatBarY = 60;
constexpr uint32_t RepeatBarData = 43;
constexpr int32_t SymbolsText = SymbolPlacedStepText;
constexpr uint8_t SymbolStepKind = 4;
constexpr uint8_t ClefChangeCode = 157, ClefChangeCode2 = 158;

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }
// "The score shows the first 57 staves of xxx: ..."
constexpr int StavesNotShownText = 14300;
const QString TotalStavesMark = QStringLiteral("xxx");

// The display lays out and draws in print units: no printer offsets.
TPrintPageSetup ScreenSetup()
{
    // A copy is changed, so the shared PrintPageSetup keeps its printer offsets for ExportPdf,
    // which lays out with it as it stands.
    TPrintPageSetup setup = PrintPageSetup;
    setup.OffsetX = setup.OffsetY = 0;
    setup.Scale = 1.0;
    setup.Dpi = 600;
    return setup;
}

// Yields the setting's own default while no program settings exist, so a view can be built before
// they are loaded.
template <class Setting>
auto Read(const Setting &s)
{
    return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default;
}

} // namespace

int TScorePageView::TileSizeFor(int textureWidth) { return textureWidth > 0 ? textureWidth : ZeroWidthTile; }

TScorePageView::TScorePageView(QWidget *parent, IScoreEditorHost &host, bool thumbnail)
    : TScoreEditorBase(parent, host), FHost(host), FThumbnail(thumbnail)
{
    setObjectName(QStringLiteral("ScorePageView"));
    setFocusPolicy(Qt::StrongFocus);
    // The view promises Qt to paint all its pixels itself, so Qt does not clear it first:
    // paintEvent covers the viewport with the kept picture and fills the corner between the scroll
    // bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!thumbnail)
        SetViewHost(this);
    FPressTimer.setObjectName(QStringLiteral("PressTimer"));
    connect(&FPressTimer, &QTimer::timeout, this, &TScorePageView::PressTimerTick);
    // The insert ghost follows the pointer without a button held.
    setMouseTracking(!thumbnail);
    FVBar = new QScrollBar(Qt::Vertical, this);
    FVBar->setObjectName(QStringLiteral("ScorePageVScroll"));
    FHBar = new QScrollBar(Qt::Horizontal, this);
    FHBar->setObjectName(QStringLiteral("ScorePageHScroll"));
    // Both bars share one handler, which reads the two values together and does nothing when
    // neither differs from the scroll in use.
    connect(FVBar, &QScrollBar::valueChanged, this, [this] { TakeScrollFromBars(); });
    connect(FHBar, &QScrollBar::valueChanged, this, [this] { TakeScrollFromBars(); });
    FNotice = new QLabel(this);
    FNotice->setObjectName(QStringLiteral("StavesNotShownNotice"));
    FNotice->setWordWrap(true);
    FNotice->setMargin(4);
    FNotice->setAutoFillBackground(true);
    QPalette notice = FNotice->palette();
    notice.setColor(QPalette::Window, QColor(255, 244, 190));
    notice.setColor(QPalette::WindowText, Qt::black);
    FNotice->setPalette(notice);
    FNotice->hide();
    FVBar->setVisible(!thumbnail);
    FHBar->setVisible(!thumbnail);
    LoadPaper();
    ReloadViewSettings();
}

// Runs before the members are destroyed, so the current line, the edit record and the marks are
// dropped while FView and its lines still exist.
TScorePageView::~TScorePageView() { ForgetLinePointers(); }

void TScorePageView::LoadPaper()
{
    FPaper = QImage();
    FPaperTile = QImage();
    FTileSize = DefaultTile;
    FPaper = LoadPaperTexture();
    if (FPaper.isNull())
        return;
    FTileSize = TileSizeFor(FPaper.width());
    // A texture shorter than its tile leaves the rest of each tile as it
    // was: only whole square tiles are filled as a pattern.
    if (FPaper.height() >= FTileSize)
        FPaperTile = FPaper.copy(0, 0, FTileSize, FTileSize);
}

// The two settings are kept in members and not read again on painting: a change in the program
// settings shows only after this was called.
void TScorePageView::ReloadViewSettings()
{
    FHelpLineLayout = Read(Setting::HelpLineLayout);
    FShowMargins = Read(Setting::ShowPageMargin);
    InvalidateBitmap();
}

// ---- binding --------------------------------------------------------------------

void TScorePageView::SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool)
{
    ForgetLinePointers();
    FSong = song;
    FPrintView.reset();
    // Without a song the view is unbound rather than left on the old layout: the base gets null
    // pointers, and the notice hides because no FView means no missing staves.
    if (!song) {
        FView.reset();
        BindBase(nullptr, nullptr);
        ShowStavesNotShown();
        InvalidateBitmap();
        return;
    }
    Bind(layoutIndex);
    RestoreViewState();
}

// Replaces FView by a new TScoreEditor and scrolls to 0, 0, so callers that want the layout's
// stored zoom and scroll call RestoreViewState afterwards. shownPage counts from 0: with 2,
// pagination stops after the third page, which is enough to show it. A negative value counts as 0,
// and a thumbnail gets no stop.
void TScorePageView::Bind(int layoutIndex, int shownPage)
{
    ForgetLinePointers();
    // Selected bars point into the lines of the layout left behind.
    ClearBarSelection(true);
    FView = std::make_unique<TScoreEditor>(FReference, ScreenSetup(), this);
    FView->SetNotationColour(FNotationColour);
    // A big song's shown page shows before the pages after it are laid out.
    if (!FThumbnail)
        FView->StopPaginationAfter(std::max(shownPage, 0) + PagesBeforeFirstPaint);
    FView->SetSongAndArrangement(FSong, layoutIndex);
    // A filter on the application object sees the events of all its objects, not just this view's.
    // Installing it again on a later bind only moves it to the front, so it does not run twice.
    if (FView->PagesPending())
        QCoreApplication::instance()->installEventFilter(this);
    TScoreData *layout = FView->ScoreData();
    // The requested index is kept only if the song holds the bound layout at that place. Otherwise
    // the view works as layout 0, which also tells the host below that the layout can't be
    // deleted.
    FLayoutIndex = layout && GetScoreData(*FSong, layoutIndex) == layout ? layoutIndex : 0;
    BindBase(FSong, layout);
    // Set without ApplyZoomIndex, since the zoom table may still belong to the former layout.
    // UpdateZoomTable, reached through AfterBinding, clamps the index to the new table and fetches
    // its factor.
    FZoomIndex = FThumbnail || !layout ? 0 : layout->Zoom;
    AfterBinding();
    SetScroll(0, 0);
    // The first layout is the song's own and is never deleted; one of
    // several staves can be split into a layout per staff.
    if (!FThumbnail)
        FHost.UpdateLayoutMenus(StaffCount(), FLayoutIndex > 0);
    // The exchange sets ShrinkTold and tests its old value, so the message comes once per layout;
    // it is reached only for a shrunk system, and so the flag stays clear otherwise. The timer
    // puts the modal box off until the binding has returned to the event loop.
    if (layout && FView->SystemShrunk() && !std::exchange(layout->ShrinkTold, true))
        QTimer::singleShot(0, this, &TScorePageView::TellShrunkSystem);
}

void TScorePageView::AfterBinding()
{
    if (TScoreData *layout = FView ? FView->ScoreData() : nullptr) {
        // A new TScoreEditor brings its own engine, so the note size and the glyph codes are
        // carried over after each binding.
        SetNoteSize(FView->NoteSize());
        if (ProgramSettings)
            LoadNoteGlyphCodes(FView->Engine().FGlyphContext, *ProgramSettings);
        layout->PageList->WrapAllFreeTexts(TCanvasTextMetrics(FReference));
    }
    ShowStavesNotShown();
    UpdateZoomTable();
    InvalidateBitmap();
}

void TScorePageView::SelectArrangement(int index)
{
    if (!FSong)
        return;
    UnmarkAll(false);
    // The state must be stored before Bind, which puts another layout in FView and scrolls to 0,
    // 0. Stored later, the old layout would lose its position and the new one would get a wrong
    // one.
    StoreViewState();
    Bind(index);
    RestoreViewState();
}

void TScorePageView::StoreViewState()
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    // A thumbnail neither stores nor restores, so its own zoom and scroll don't end up in the
    // song's layout.
    if (!layout || FThumbnail)
        return;
    layout->Zoom = FZoomIndex;
    layout->ViewPos1 = FScrollX;
    layout->ViewPos2 = FScrollY;
}

void TScorePageView::RestoreViewState()
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || FThumbnail)
        return;
    // Zoom comes first, because it sets the ranges of the scroll bars. The other way round, the
    // position would be clamped to the ranges of the former zoom.
    ApplyZoomIndex(layout->Zoom);
    SetScroll(layout->ViewPos1, layout->ViewPos2);
}

void TScorePageView::TellShrunkSystem()
{
    // This runs from a timer, and by then the view may be unbound or show another layout, so the
    // condition is tested again.
    if (!FView || !FView->SystemShrunk())
        return;
    // The conversion cuts the fraction off: a factor of 0.876 is told as 87 percent.
    const int percent = int(FView->SystemShrinkFactor() * Percent);
    ShowMessageBox(
        this, Lang(CaptionInfo),
        Lang(ShrunkSystemText) + QLatin1Char('#') + Lang(ShrunkSizeText) + QStringLiteral(" %1 %").arg(percent), 0);
}

void TScorePageView::ShowStavesNotShown()
{
    const int missing = FView ? FView->StavesNotShown() : 0;
    if (missing <= 0) {
        FNotice->hide();
        return;
    }
    QString text = QString::fromStdString(GetLangText(StavesNotShownText, MissingTextMarker));
    // The total is the staves held plus the ones left out: 57 held and 3 missing put 60 into the
    // text.
    text.replace(TotalStavesMark, QString::number(FView->HeldStaves() + missing));
    FNotice->setText(text);
    PlaceNotice();
    FNotice->show();
}

void TScorePageView::PlaceNotice()
{
    // The width is fixed before adjustSize, because the height of a word-wrapped label follows
    // from its width. The notice lies over the top of the page and takes no room from the
    // viewport.
    FNotice->setFixedWidth(Viewport().width());
    FNotice->adjustSize();
    FNotice->move(0, 0);
}

void TScorePageView::ShowLayout(int layoutIndex)
{
    if (FSong)
        SelectArrangement(layoutIndex);
}

std::string TScorePageView::ArrangeName() const { return "Arrange"; }

// Gives -1 for a staff outside the layout's list and also when nothing is bound, so callers must
// test the result before using it as a track.
int TScorePageView::StaffTrack(int staff) const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || staff < 0 || staff >= layout->PrintSection->PrintTrackList->Count())
        return -1;
    return layout->PrintSection->PrintTrackList->Items(staff)->TrackNr;
}

int TScorePageView::BarNumber() const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const TPageObject *page = layout ? layout->GetPage(PageIndex()) : nullptr;
    return page ? page->FirstBar : 1;
}

TScoreSelection TScorePageView::Selection() const
{
    TScoreSelection out;
    const TBarRange range = const_cast<TScorePageView *>(this)->SelectedBars().GetRange();
    // A negative First means that no bars are selected, and the default record is returned. Below,
    // Kind 2 is reported with a StaffCount of 0, and the other kinds as the one staff named by
    // StaffIndex.
    if (range.First < 0)
        return out;
    out.FirstBar = range.First;
    out.LastBar = range.Last;
    out.StaffCount = range.Kind == 2 ? 0 : 1;
    out.StaffIndex = range.Staff;
    return out;
}

int TScorePageView::PrintPageCount() const
{
    // Whoever counts the pages is about to reach past the first.
    const_cast<TScorePageView *>(this)->CompleteDeferredPages();
    return LaidOutPageCount();
}

// Counts the pages held now without finishing a stopped pagination, as PrintPageCount would.
int TScorePageView::LaidOutPageCount() const { return FView ? FView->PageCount() : 0; }

// Counts from 0, while CurrentPageNumber counts from 1. An unbound view answers 0 as well, so the
// result alone does not prove that there is a page.
int TScorePageView::PageIndex() const { return FView ? FView->CurrentPageNumber() - 1 : 0; }

// ---- pages and relayout -----------------------------------------------------------

void TScorePageView::ShowPageIndex(int pageIndex)
{
    if (!FView)
        return;
    // A page the pagination reached shows before the pages after it are
    // laid out; past it the page list may still hold the pages of an
    // earlier pagination.
    const int reached = FView->PagesPending() ? FView->PaginatedPages() : LaidOutPageCount();
    // With one page paginated and the rest pending, index 0 is shown at once, while index 1 goes
    // through PrintPageCount and has the remaining pages laid out first. A negative index takes
    // that second way too.
    const int count = pageIndex >= 0 && pageIndex < reached ? LaidOutPageCount() : PrintPageCount();
    if (count == 0)
        return;
    // An index past the ends shows the nearest page: 9 in a score of 5 pages becomes 4, and -1
    // becomes 0.
    const int page = std::clamp(pageIndex, 0, count - 1);
    // Asking for the page already shown keeps selection, marks and scroll. The test for
    // CurrentPage lets the first page through when none has been shown yet.
    if (page == PageIndex() && FView->ScoreData()->CurrentPage)
        return;
    ClearBarSelection(true);
    ResetMarks();
    ForgetLinePointers();
    FView->ShowPage(page, true);
    // The cursor rectangle belongs to the page left behind; a negative left edge means that there
    // is none. The new page starts at its top, but the horizontal scroll stays.
    FPlayCursor = QRect(-1, 0, 0, 0);
    FVBar->setValue(0);
    // Needed even after the bar was set: a bar already at 0 sends no signal, and the old page
    // would stay in the picture.
    InvalidateBitmap();
}

void TScorePageView::ShowCurrentPage()
{
    if (FView) {
        ForgetLinePointers();
        FView->ShowPage(PageIndex(), true);
    }
    InvalidateBitmap();
}

void TScorePageView::RelayoutScore()
{
    if (!FView)
        return;
    ResetMarks();
    ForgetLinePointers();
    FView->RelayoutScore();
    FView->ShowPage(PageIndex(), true);
    // The new layout may have fewer pages than the old one; SetPageCount then moves the view to
    // the last page.
    SetPageCount(PrintPageCount());
    InvalidateBitmap();
}

void TScorePageView::RelayoutKeepPage(bool heightsOnly)
{
    if (!FView)
        return;
    // The pagination stopped by Bind is finished first, so that the relayout starts from a
    // complete page list.
    CompleteDeferredPages();
    ForgetLinePointers();
    if (heightsOnly)
        FView->RepaginateKeepPage();
    else
        FView->RelayoutKeepPage();
    // The relayout may have changed the note size, which the base keeps a copy of for its own
    // work, so it is passed on before the selection is refreshed.
    SetNoteSize(FView->NoteSize());
    SetPageCount(PrintPageCount());
    RefreshSelectedBars();
    InvalidateBitmap();
}

void TScorePageView::RelayoutAfterEdit()
{
    if (!FView)
        return;
    ForgetLinePointers();
    FView->RelayoutAll();
    SetPageCount(PrintPageCount());
    RefreshSelectedBars();
    InvalidateBitmap();
}

void TScorePageView::RebuildLayout() { RelayoutScore(); }

void TScorePageView::RelayoutLine(bool force)
{
    if (!FView)
        return;
    // Without a current line there is nothing to lay out singly, so the call turns into a relayout
    // of everything.
    if (force || !CurLine()) {
        RelayoutAfterEdit();
        return;
    }
    // Page count and bar number are read before the line changes, since its bar records are
    // replaced by the relayout. Counting through PrintPageCount also finishes a stopped pagination
    // at this point. 0 stands for no current bar.
    const int pages = PrintPageCount();
    const int32_t curBar = CurBar() ? CurBar()->BarNumber : 0;
    // True means that lines may have been replaced, so every pointer into them goes. Otherwise the
    // line object is still there, and only the current bar has to be found again.
    if (FView->RelayoutLine(CurLine(), false))
        ForgetLinePointers();
    else
        RelinkCurrentBar(curBar);
    if (PrintPageCount() != pages)
        SetPageCount(PrintPageCount());
    RefreshSelectedBars();
    InvalidateBitmap();
}

void TScorePageView::RelinkCurrentBar(int32_t barNumber)
{
    // A line laid out again keeps its staves but gets new bar records: the
    // current bar is found again by its number, or is none once it left the line.
    TBarInfoObject *bar = nullptr;
    if (CurLine() && CurLine()->BarInfos)
        for (const auto &b : *CurLine()->BarInfos)
            if (b->BarNumber == barNumber)
                bar = b.get();
    // Line and staff are given up along with the bar, so the current position never names a line
    // without its bar.
    SetCurrent(bar ? CurLine() : nullptr, bar ? CurStaff() : nullptr, bar);
}

// Takes bar numbers of the layout. Callers with bar numbers of the song go through RelayoutBars,
// which converts them first.
void TScorePageView::RedrawBars(int32_t first, int32_t last)
{
    if (!FView)
        return;
    const int pages = PrintPageCount();
    const int32_t curBar = CurBar() ? CurBar()->BarNumber : 0;
    // A reflow may replace lines the marks and the current line point into.
    if (FView->RedrawBars(first, last))
        ForgetLinePointers();
    else
        RelinkCurrentBar(curBar);
    if (PrintPageCount() != pages)
        SetPageCount(PrintPageCount());
    RefreshSelectedBars();
    InvalidateBitmap();
}

void TScorePageView::RelayoutBars(int32_t firstBar, int32_t lastBar)
{
    SongBarsToLayoutBars(firstBar, lastBar);
    // After the conversion, an end below 1 has no bar in this layout to redraw from, so the whole
    // score is laid out again.
    if (firstBar < 1 || lastBar < 1) {
        RelayoutAfterEdit();
        return;
    }
    // The ends may come in either order: 7 and 4 redraw bars 4 to 7.
    RedrawBars(std::min(firstBar, lastBar), std::max(firstBar, lastBar));
}

void TScorePageView::RelayoutCurrentLineInPlace()
{
    if (!FView || !CurLine())
        return;
    const int32_t curBar = CurBar() ? CurBar()->BarNumber : 0;
    // The line gets new bar records: the current bar is found again.
    if (FView->RelayoutLineInPlace(*CurLine()))
        RelinkCurrentBar(curBar);
    RefreshSelectedBars();
    InvalidateBitmap();
}

void TScorePageView::DrawCurrentLine()
{
    if (FView && CurLine())
        FView->RemeasureLine(*CurLine());
    // A note taken out of the current line may have been drawn on past it
    // (a note-on whose note-off another edit took sounds on to the key's
    // next one): no other line of the page may keep showing it.
    if (FView)
        FView->RemeasureLinesOfGoneNotes();
    RefreshSelectedBars();
    InvalidateBitmap();
}

void TScorePageView::ReadNoteGlyphSettings()
{
    // The glyph characters of settings 1941 to 1946 are read on binding.
    if (FView && FSong)
        RebindKeepingPage(false);
}

void TScorePageView::RefreshAll()
{
    if (FView && FSong)
        RebindKeepingPage(true);
}

void TScorePageView::RebindKeepingPage(bool keepScroll)
{
    // Read before Bind, which replaces FView and its current page with it. Bind gets the page so
    // that pagination reaches it, and ShowPageIndex can then show it without laying out the pages
    // behind it.
    const int page = PageIndex();
    if (keepScroll)
        StoreViewState();
    Bind(FLayoutIndex, page);
    RestoreViewState();
    ShowPageIndex(page);
}

void TScorePageView::Repaint()
{
    // The song changed under the page (an undo or a redo): a mark may name
    // an object taken away, and the page is drawn into a kept picture that
    // still shows what was there.
    ResetMarks();
    InvalidateBitmap();
}

void TScorePageView::ScoreOptionsApplied(bool layoutChanged)
{
    ResetMarks();
    // A changed layout needs a full binding with new lines; for other options, drawing the same
    // lines again is enough.
    if (layoutChanged)
        RefreshAll();
    else
        InvalidateBitmap();
}

void TScorePageView::ExtendLayoutToBar(int32_t lastBar)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    // SongBarEnd is taken as the first bar not covered yet. With an end of 33, bar 32 needs
    // nothing, while bar 35 adds the range from 33 to 35. The rebind then lays these bars out.
    if (!layout || lastBar < layout->FieldList->SongBarEnd())
        return;
    layout->FieldList->AddBarRange(layout->FieldList->SongBarEnd(), lastBar);
    RefreshAll();
}

// The current position, the edit record and the marks can point into the lines of the shown
// layout, so they are dropped together. Call it wherever lines may be replaced, or a later mouse
// or key event would follow a pointer to a line that is gone.
void TScorePageView::ForgetLinePointers()
{
    SetCurrent(nullptr, nullptr, nullptr);
    ResetEditRecord();
    ResetMarks();
    HideBarCursor(false);
}

// Takes a page position in print units and finds line, bar and staff under it. An insert hit needs
// all three; otherwise FindTrackAt decides, and only there does hitMode count.
bool TScorePageView::HitTestLine(int32_t x, int32_t y, bool insertHit, int hitMode, TPageLineObject *&line,
                                 TBarInfoObject *&bar, TPageLineTrackObject *&staff)
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page)
        return false;
    // Bars are placed from their line's left edge (at the note size
    // already), staves at page heights: the x goes into the line under y.
    if (const TPageLineObject *at = page->FindLineAtY(false, x, y))
        x = CheckedSub(x, at->Left);
    int code = 0;
    if (insertHit) {
        page->FindTrackAtRefined(x, y, line, bar, staff, code, NoteSizeZoom(), false);
        return line && bar && staff;
    }
    return page->FindTrackAt(x, y, line, bar, staff, code, NoteSizeZoom(), 0, hitMode);
}

int32_t TScorePageView::LineToPageX(const TPageLineObject &line, int32_t x) const { return CheckedAdd(line.Left, x); }

const TLineTextFonts *TScorePageView::TextFonts()
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || !layout->PrintSection)
        return nullptr;
    // The fonts are filled in anew on each call, so a changed print section shows at once. The
    // result points to a member that the next call overwrites.
    FillLineTextFonts(FTextFonts, *layout->PrintSection, FTextMetrics);
    return &FTextFonts;
}

TStaffVoiceBars TScorePageView::DrawnVoiceBars(const TPageLineObject &line, const TPageLineTrackObject &staff) const
{
    return FView ? DrawnVoiceBarsOf(FView->Engine(), line, staff) : TStaffVoiceBars{};
}

void TScorePageView::ApplyNotationColour(uint32_t colour)
{
    // Printing and export draw on engines of their own, always in black.
    FNotationColour = colour;
    if (FView)
        FView->SetNotationColour(colour);
    InvalidateBitmap();
}

// ---- edits the view makes -----------------------------------------------------------

void TScorePageView::InsertNote(TPlayMIDIMsgInfos &play, int32_t length, TPart &part, int track)
{
    PlaceMergedNote(play, length, part, track, FLayoutIndex);
}

void TScorePageView::FillBarRepeats(int32_t tick)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!FSong || !layout || !layout->GlobalGraficList || !FSong->TaktArtList)
        return;
    TGraficCollection &list = *layout->GlobalGraficList;
    const TGraficCharCounter *last = nullptr;
    // The last fitting symbol in the list wins, and one exactly at the given tick does not count
    // as coming before it.
    for (const auto &symbol : list)
        if (symbol->Tick < tick && (symbol->GetKind() == RepeatStart || symbol->GetKind() == RepeatBar))
            last = symbol.get();
    if (!last)
        return;
    int32_t fromBar = 0, toBar = 0, barStart = 0;
    FSong->TaktArtList->TickToBarStart(last->Tick, fromBar, barStart);
    FSong->TaktArtList->TickToBarStart(tick, toBar, barStart);
    if (toBar <= fromBar)
        return;
    // Every sign filled in is a record of the one step, so that an undo
    // takes the whole fill back.
    auto step = TUndoBasisObject::CreateStep(SymbolsText);
    step->Kind = SymbolStepKind;
    // With the last sign in bar 3 and the tick in bar 6, bars 4, 5 and 6 get a sign each. The bar
    // of the found sign is left out, and a tick in that same bar has already returned above.
    for (int32_t bar = fromBar + 1; bar <= toBar; ++bar) {
        const auto sign =
            TGraficCharCounter::Create(FSong->TaktArtList->BarToTick(bar), RepeatBarY, RepeatBarData, RepeatBar, 0, 0, 0);
        SongInsertScoreSymbol(*FSong, list, *sign);
        step->AddRecord(MakeScoreSymbolUndo(erSymbolInserted, FLayoutIndex, *sign, -1, -1));
    }
    FSong->Modified = true;
    AddUndo(std::move(step));
    RedrawBars(1, FView->PageCount() > 0 ? layout->PageList->Last()->LastBar : 1);
}

// Writes the undo step for the symbol in the edit record and refreshes the display; it does not
// insert the symbol itself. An empty edit record does nothing.
void TScorePageView::CommitSymbolInsert()
{
    const TSymbolMsgInfos &info = EditRecord();
    const TGraficCharCounter *symbol = info.Obj.Symbol.Get();
    if (!FSong || !symbol)
        return;
    auto record = std::make_unique<TUndoNotenObject>(SymbolsText, erSymbolInserted, ukPartSymbols);
    record->TrackNr = info.Track;
    record->PartIndex = info.PartIndex;
    record->AddGraficCounter(*symbol);
    auto step = TUndoBasisObject::CreateStep(SymbolsText);
    step->AddRecord(std::move(record));
    FSong->Modified = true;
    // A clef change moves the notes after it: their bars are laid out again.
    const bool clefChange = symbol->GetKind() == ClefChangeCode || symbol->GetKind() == ClefChangeCode2;
    int32_t first = 0, last = 0;
    // The range must be taken before AddUndo, because the step is moved away there. Other symbols
    // than clef changes shift no notes, so for them redrawing the picture is enough.
    const int range = clefChange ? GetUndoTickRange(*FSong, *step, first, last) : urNothing;
    AddUndo(std::move(step));
    if (range == urWhole)
        RelayoutLine(false);
    else if (range == urBars)
        RelayoutBars(first, last);
    else
        InvalidateBitmap();
}

// ---- host calls -------------------------------------------------------------------

void TScorePageView::AddUndo(std::unique_ptr<TUndoBasisObject> step)
{
    // JoinMadePart works on the step while the view still owns it; after the move the step belongs
    // to the host.
    if (step)
        JoinMadePart(*step);
    FHost.AddUndo(std::move(step));
}

// Stores no count but only corrects the page shown: at index 5 with 4 pages left, the view goes to
// index 3. A count of 0 is ignored.
void TScorePageView::SetPageCount(int count)
{
    if (FView && count > 0 && PageIndex() >= count)
        ShowPageIndex(count - 1);
}

void TScorePageView::ScrollBy(int32_t dx, int32_t dy)
{
    // Both bars move with their signals blocked, and the scroll is taken over once at the end.
    // Unblocked, each bar would report on its own, with the first report still holding the old
    // value of the other.
    const QSignalBlocker blockV(FVBar), blockH(FHBar);
    FHBar->setValue(std::clamp(FHBar->value() + dx, FHBar->minimum(), FHBar->maximum()));
    FVBar->setValue(std::clamp(FVBar->value() + dy, FVBar->minimum(), FVBar->maximum()));
    TakeScrollFromBars();
}

void TScorePageView::BarSelectionChanged(bool barsSelected) { FHost.EnableBeatMenus(barsSelected); }

int TScorePageView::StaffCount() const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    return layout && layout->PrintSection && layout->PrintSection->PrintTrackList
               ? layout->PrintSection->PrintTrackList->Count()
               : 0;
}

void TScorePageView::UpdateLayoutMenus(int voiceCount, bool deletable)
{
    FHost.UpdateLayoutMenus(voiceCount, deletable);
}

void TScorePageView::OpenArrangeMenu(QPoint globalPos) { FHost.OpenArrangeMenu(globalPos); }

void TScorePageView::ClearBarSelection(bool clear)
{
    if (!FThumbnail)
        TScoreEditorBase::ClearBarSelection(clear);
}

// ---- zoom and scrolling -------------------------------------------------------------

QRect TScorePageView::Viewport() const
{
    // A thumbnail shows its page whole, without scroll bars.
    if (FThumbnail)
        return rect();
    // The bars' size hints are used and not their present sizes, since UpdatePageScrollBars
    // derives those sizes from this rectangle. A view smaller than its bars gives a size of 0,
    // never a negative one.
    return QRect(0, 0, std::max(0, width() - FVBar->sizeHint().width()),
                 std::max(0, height() - FHBar->sizeHint().height()));
}

void TScorePageView::UpdateZoomTable()
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const QRect view = Viewport();
    // A given table goes before one computed from view and page size, also on later resizes. The
    // index is applied again in any case, because the new table may end earlier or hold another
    // factor at the same index.
    FZoomTable = FGivenZoomTable ? *FGivenZoomTable
                 : layout        ? UpdatePageZoomTable(view.width(), view.height(), layout->PWith, layout->PHeight)
                                 : TPageZoomTable{};
    ApplyZoomIndex(FZoomIndex);
}

// Only the table changes here; the factor in use stays until ApplyZoomIndex runs next.
void TScorePageView::SetGivenZoomTable(const TPageZoomTable &table)
{
    FGivenZoomTable = table;
    FZoomTable = table;
}

void TScorePageView::ApplyZoomIndex(int index)
{
    // The clamp keeps a zoom stored in a layout inside the current table, so the lookup below
    // stays within its entries.
    FZoomIndex = std::clamp(index, 0, FZoomTable.LastIndex);
    FZoomFactor = FZoomTable.Factors[std::size_t(FZoomIndex)];
    // The bars get their new ranges first, which may push their values back; then the scroll is
    // read from them. The picture is marked stale separately, since the scroll may not have
    // changed although the factor did.
    UpdatePageScrollBars();
    TakeScrollFromBars();
    InvalidateBitmap();
}

// Sets a factor outside the table and leaves FZoomIndex alone, so the next ApplyZoomIndex, for
// instance on a resize, replaces it. Factors of 0 or less are ignored, as positions are divided by
// the factor.
void TScorePageView::SetZoomFactor(double factor)
{
    if (factor <= 0)
        return;
    FZoomFactor = factor;
    UpdatePageScrollBars();
    TakeScrollFromBars();
    InvalidateBitmap();
}

TScoreData *TScorePageView::BoundLayout() const { return FView ? FView->ScoreData() : nullptr; }

void TScorePageView::UpdatePageScrollBars()
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const QRect view = Viewport();
    FVBar->setGeometry(view.width(), 0, width() - view.width(), view.height());
    FHBar->setGeometry(0, view.height(), view.width(), height() - view.height());
    // A new range can change a bar's value. With the signals blocked that goes unreported, so
    // callers must run TakeScrollFromBars afterwards, as both zoom methods do.
    const QSignalBlocker blockV(FVBar), blockH(FHBar);
    if (!layout || FZoomFactor <= 0) {
        FVBar->setRange(0, 0);
        FHBar->setRange(0, 0);
        return;
    }
    // The bars count in print units, not pixels: a viewport 800 pixels high at factor 0.5 shows
    // 1600 rows. The range is what page and desk have beyond that, or 0 when all of it fits.
    const int rows = std::max(1, RoundHalfEven(view.height() / FZoomFactor));
    const int columns = std::max(1, RoundHalfEven(view.width() / FZoomFactor));
    const int vMax = std::max(0, layout->PHeight + PageDeskUnits - rows);
    const int hMax = std::max(0, layout->PWith + PageDeskUnits - columns);
    FVBar->setRange(0, vMax);
    FVBar->setPageStep(rows);
    FVBar->setSingleStep(std::max(1, vMax / WheelRows));
    FHBar->setRange(0, hMax);
    FHBar->setPageStep(columns);
    FHBar->setSingleStep(std::max(1, hMax / 20));
}

void TScorePageView::TakeScrollFromBars()
{
    const int32_t x = FHBar->value(), y = FVBar->value();
    // Stops here when nothing moved, so repeated calls neither redraw the page nor hide the bar
    // cursor.
    if (x == FScrollX && y == FScrollY)
        return;
    // The bar cursor framed a bar where the page was: it goes with the
    // picture, and the pointer's next move frames the bar now under it.
    HideBarCursor(false);
    FScrollX = x;
    FScrollY = y;
    InvalidateBitmap();
    // A text edited in place stays over its text.
    PlaceInPlaceEdit();
}

void TScorePageView::SetScroll(int32_t unitsX, int32_t unitsY)
{
    {
        const QSignalBlocker blockV(FVBar), blockH(FHBar);
        // The bars clamp the position to their ranges, so one stored at another zoom or window
        // size ends at the nearest limit. The ranges must therefore be set beforehand.
        FHBar->setValue(unitsX);
        FVBar->setValue(unitsY);
    }
    TakeScrollFromBars();
}

void TScorePageView::ZoomIn()
{
    if (FZoomIndex >= FZoomTable.LastIndex)
        return;
    ApplyZoomIndex(FZoomIndex + 1);
    // The new step goes straight into the layout, so a later RestoreViewState comes back to it.
    StoreViewState();
}

void TScorePageView::ZoomOut()
{
    if (FZoomIndex <= 0)
        return;
    ApplyZoomIndex(FZoomIndex - 1);
    StoreViewState();
}

// The page in pixels of the view, left and top reduced by the scroll. At factor 0.5 the desk
// border of 15 units is 7.5 pixels, rounded half to even to 8; a scroll of 100 units then puts the
// left edge at 8 - 50 = -42.
QRect TScorePageView::PageRect() const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout)
        return {};
    const int b = RoundHalfEven(FZoomFactor * DeskUnits);
    const int sx = TruncToInt(FScrollX * FZoomFactor), sy = TruncToInt(FScrollY * FZoomFactor);
    return QRect(b - sx, b - sy, RoundHalfEven(layout->PWith * FZoomFactor),
                 RoundHalfEven(layout->PHeight * FZoomFactor));
}

// ---- play cursor ----------------------------------------------------------------------

void TScorePageView::SetPlayPosition(int32_t tick, bool follow)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page)
        return;
    // Both end ticks count as on the page, so a tick shared with the next page does not turn it.
    // In the search below, the last page that holds the tick wins.
    if (tick < page->StartTick || tick > page->EndTick) {
        // The tick may lie on a page still to be laid out.
        CompleteDeferredPages();
        int index = -1;
        for (int i = 0; i < layout->PageList->Count(); ++i)
            if (const TPageObject *p = layout->GetPage(i); p->HasLines() && tick >= p->StartTick && tick <= p->EndTick)
                index = i;
        if (index >= 0 && !FThumbnail && follow)
            ShowPageIndex(index);
        // When not following, a tick on another page leaves cursor and page as they are.
        if (index < 0 || !follow)
            return;
        page = layout->CurrentPage;
    }
    const QRect cursor = PlayCursorAt(tick);
    if (cursor.left() < 0)
        return;
    const int32_t x = cursor.left(), y = cursor.top(), h = cursor.height();
    const QRect previous = FPlayCursor;
    FPlayCursor = cursor;
    FPlayTick = tick;
    // A view not shown yet has no size of its own: following there would
    // scroll a new song's first line out of the window it opens in.
    if (follow && !FThumbnail && FZoomFactor > 0 && isVisible()) {
        const QRect view = Viewport();
        const double visibleRows = view.height() / FZoomFactor;
        const double bottom = visibleRows + FScrollY;
        int32_t dy = 0, dx = 0;
        // The line starts above the view and is brought 20 units below its top edge: with a scroll
        // of 1000 and the line at 800, dy is -220 and the new scroll 780.
        if (y < FScrollY && y + h < bottom)
            dy = y - FScrollY - FollowMargin;
        else if (previous.left() >= 0 && previous.top() > bottom)
            dy = y - FScrollY + FollowMargin;
        else if (y + h > bottom && FScrollY < y - h)
            dy = (y + h) - (TruncToInt(visibleRows) + FScrollY) + FollowMargin;
        const double columns = view.width() / FZoomFactor;
        if (x < FScrollX)
            dx = FScrollX - x > columns ? -FScrollX : x - FScrollX - FollowBack;
        else if (x > FScrollX + columns)
            dx = FollowAhead;
        if (dx != 0 || dy != 0)
            ScrollBy(dx, dy);
    }
    update();
}

QRect TScorePageView::PlayCursorAt(int32_t tick) const
{
    TPageLineObject *line = nullptr;
    TBarInfoObject *bar = nullptr;
    // A left edge of -1 tells callers that the tick has no place in the laid out lines.
    if (!FView || !FView->FindLineAtTick(tick, line, bar))
        return QRect(-1, 0, 0, 0);
    // TickToX counts inside the line before scaling by the note size, while Left is a page
    // position already: 400 at note size 0.5 in a line starting at 100 gives 300.
    const int32_t x = TruncToInt(bar->TickToX(tick, false) * FView->NoteSize()) + line->Left;
    return QRect(x, line->Top, 1, line->Bottom - line->Top);
}

QRect TScorePageView::PlayCursor() const
{
    if (FPlayCursor.left() < 0)
        return FPlayCursor;
    // Found again from the tick, so that the cursor follows its note after a relayout; the kept
    // rectangle only tells here whether there is a cursor.
    return PlayCursorAt(FPlayTick);
}

void TScorePageView::PaintPlayCursor(QPainter &p) const
{
    const QRect cursor = PlayCursor();
    if (cursor.left() < 0)
        return;
    p.save();
    // The line is mixed with what lies under it, so it shows on paper and notes alike: red over
    // white, cyan over black. The surrounding save and restore keep the mode from later drawing.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(PlayCursorColour, 1));
    // Position and scroll are cut to whole pixels separately, matching PaintPage, which also
    // shifts the page by the truncated scroll.
    const int x = TruncToInt(cursor.left() * FZoomFactor) - TruncToInt(FScrollX * FZoomFactor);
    const int top = TruncToInt(cursor.top() * FZoomFactor) - TruncToInt(FScrollY * FZoomFactor);
    const int bottom =
        TruncToInt((cursor.top() + cursor.height()) * FZoomFactor) - TruncToInt(FScrollY * FZoomFactor);
    p.drawLine(x, top, x, bottom);
    p.restore();
}

// ---- painting -------------------------------------------------------------------------

void TScorePageView::InvalidateBitmap()
{
    // Only marks the picture as stale; it is drawn on the next paint or PageImage call, so several
    // changes in a row cost one drawing. ViewChanged goes out each time all the same.
    FBitmapValid = false;
    update();
    emit ViewChanged();
}

// The reference is to the kept picture, which a later drawing changes; copy it to keep the present
// state.
const QImage &TScorePageView::PageImage()
{
    RenderBitmap();
    return FBitmap;
}

void TScorePageView::RenderBitmap()
{
    // At least one pixel each way, because a painter can't work on an empty image while the view
    // has no size.
    const QSize size = Viewport().size().expandedTo(QSize(1, 1));
    if (FBitmapValid && FBitmap.size() == size)
        return;
    if (FBitmap.size() != size) {
        FBitmap = QImage(); // lets the store reuse the memory it showed
        FBitmap = FBitmapStore.Make(size);
    }
    // Set before the drawing, so that an InvalidateBitmap called during it is not lost.
    FBitmapValid = true;
    QPainter p(&FBitmap);
    const double tile = FTileSize;
    // Finds how far the scroll has gone into a tile, so that the texture moves with the page. With
    // a tile of 100 and 250 pixels scrolled, 2.5 tiles leave 0.5, and the pattern starts at -50.
    const double fx = std::fmod(FScrollX * FZoomFactor / tile, 1.0), fy = std::fmod(FScrollY * FZoomFactor / tile, 1.0);
    PaintPaper(p, TruncToInt(-fx * tile), TruncToInt(-fy * tile));
    PaintPage(p);
}

void TScorePageView::PaintPaper(QPainter &p, int ox, int oy)
{
    const int w = FBitmap.width(), h = FBitmap.height();
    if (!FPaperTile.isNull()) {
        // One textured fill instead of a picture per tile: the same pixels,
        // a fraction of the cost on a large view.
        p.setBrushOrigin(ox, oy);
        p.fillRect(0, 0, w, h, QBrush(FPaperTile));
        p.setBrushOrigin(0, 0);
    } else if (!FPaper.isNull()) {
        TilePaper(p, FPaper, FTileSize, FTileSize, ox, oy, w, h);
    } else {
        p.fillRect(0, 0, w, h, PaperColour);
    }
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout)
        return;
    const double z = FZoomFactor;
    const int sx = TruncToInt(FScrollX * z), sy = TruncToInt(FScrollY * z);
    const int b = RoundHalfEven(z * DeskUnits);
    const int right = RoundHalfEven((layout->PWith + DeskUnits) * z) - sx;
    const int bottom = RoundHalfEven((layout->PHeight + DeskUnits) * z) - sy;
    // The paper was laid over the whole picture, and the desk now covers what is outside the page.
    // At factor 1 and no scroll the left strip is 15 pixels wide; scrolled by 20 it would be -5,
    // which the max turns into none.
    p.fillRect(0, 0, std::max(0, b - sx), h, DeskGrey);
    p.fillRect(0, 0, w, std::max(0, b - sy), DeskGrey);
    p.fillRect(right, 0, std::max(0, w - right), h, DeskGrey);
    p.fillRect(0, bottom, w, std::max(0, h - bottom), DeskGrey);
    p.setPen(DeskGrey);
    p.setBrush(Qt::NoBrush);
    p.drawRect(b - sx, b - sy, RoundHalfEven(layout->PWith * z), RoundHalfEven(layout->PHeight * z));
    if (FShowMargins)
        PaintMargins(p);
    // Drawn as part of the paper, before PaintPage, so the notes lie over these lines.
    const THelpLineLibrary *library = ProgramHelpLineLibrary();
    if (const THelpLineLayout *help = library ? library->GetLayout(FHelpLineLayout) : nullptr) {
        TQorDC dc(&p, logicalDpiY());
        TScreen_Canvas canvas(&dc);
        DrawPageHelpLines(*help, canvas, sx, sy, z, w, h);
    }
}

// Needs a bound layout, which PaintPaper has checked before calling.
void TScorePageView::PaintMargins(QPainter &p)
{
    const TScoreData &layout = *FView->ScoreData();
    const TPrintSectionData &s = *layout.PrintSection;
    const int page = PageIndex();
    const int32_t left = FView->LeftMargin(), right = layout.PWith - FView->RightMargin();
    const int32_t top = layout.TM, bottom = layout.PHeight - layout.BM;
    p.setPen(MarginSilver);
    p.setBrush(Qt::NoBrush);
    p.drawRect(PixelX(left), PixelY(top), PixelX(right) - PixelX(left), PixelY(bottom) - PixelY(top));
    // With FirstEmpty set, the first page gets no header or footer line, the second takes the
    // first header's height and the third the following one's. Without it, the first page uses
    // FirstHH and the second already NextHH.
    const bool header = page > 0 || !s.FirstEmpty;
    if (!header)
        return;
    const bool first = page == 0 || (page == 1 && s.FirstEmpty);
    const int32_t headerLine = top + (first ? s.FirstHH : s.NextHH);
    const int32_t footerLine = bottom - s.FoodHigh;
    p.drawLine(PixelX(left), PixelY(headerLine), PixelX(right), PixelY(headerLine));
    p.drawLine(PixelX(left), PixelY(footerLine), PixelX(right), PixelY(footerLine));
}

void TScorePageView::PaintPage(QPainter &p)
{
    FLinesDrawn = 0;
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || !layout->CurrentPage || FZoomFactor <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The shift is in whole pixels and comes before the scaling, so the page lines up with desk
    // and margins, which use the same truncated scroll.
    p.translate(-TruncToInt(FScrollX * FZoomFactor), -TruncToInt(FScrollY * FZoomFactor));
    p.scale(FZoomFactor, FZoomFactor);
    {
        // The painter scales print units to pixels here, so the canvas takes the resolution of the
        // measuring DC. The help lines further down are drawn after the restore, in pixels, and
        // take the screen's.
        TQorDC dc(&p, FMeasureDC.PixelsPerInch());
        TScreen_Canvas canvas(&dc);
        // The added 1 makes up for the truncation, so a line reaching only into the last partial
        // row is drawn too: 800 pixels at factor 0.6 are 1333.3 units and count as 1334.
        const int32_t viewTop = FScrollY, viewBottom = FScrollY + TruncToInt(FBitmap.height() / FZoomFactor) + 1;
        FRangeMarkers.clear();
        FView->DrawScreenPage(canvas, viewTop, viewBottom);
        if (const TPageObject *page = layout->CurrentPage; page->HasLines())
            for (const auto &line : *page->Lines)
                FLinesDrawn += line->Top < viewBottom && line->Bottom > viewTop ? 1 : 0;
    }
    p.restore();
    const THelpLineLibrary *library = FThumbnail ? nullptr : ProgramHelpLineLibrary();
    if (library && library->GetLayout(FHelpLineLayout) && layout->CurrentPage->HasLines()) {
        TQorDC dc(&p, logicalDpiY());
        TScreen_Canvas canvas(&dc);
        PaintHelpLines(canvas);
    }
}

// Needs a current page with lines; PaintPage has made sure of that and of the help line layout.
void TScorePageView::PaintHelpLines(TQOR_Canvas &canvas)
{
    const TPageObject *page = FView->ScoreData()->CurrentPage;
    const int sx = TruncToInt(FScrollX * FZoomFactor), sy = TruncToInt(FScrollY * FZoomFactor);
    for (const auto &line : *page->Lines)
        DrawHelpLines(*line, canvas, sx, ProgramHelpLineLibrary(), FHelpLineLayout, NotationScale(), FZoomFactor,
                      FBitmap.width(), sy);
}

void TScorePageView::paintEvent(QPaintEvent *)
{
    if (FPrintView && !FView)
        return;
    RenderBitmap();
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
    const QRect view = Viewport();
    p.fillRect(view.width(), view.height(), width() - view.width(), height() - view.height(), palette().window());
    // The overlays go onto the widget and not into the kept picture, so a moving cursor or mark
    // costs no new page drawing. The clip keeps them out of the corner between the bars.
    p.setClipRect(view);
    PaintOverlays(p);
    DrawAnchorLine(p);
    PaintMarginOverlay(p);
    PaintPlayCursor(p);
    // The page is on the screen by the time the timer fires, so laying out the remaining pages
    // does not delay its first showing.
    if (FView && FView->PagesPending())
        QTimer::singleShot(0, this, &TScorePageView::CompleteDeferredPagesWhenShown);
}

void TScorePageView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    PlaceNotice();
    // The zoom table depends on the view's size, and applying it also moves the scroll bars to
    // their new places.
    UpdateZoomTable();
}

// ---- keys, wheel, popup -------------------------------------------------------------

bool TScorePageView::KeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The marks get each key first, so a key they use does not turn the page. Page keys at either
    // end still count as handled, since ShowPageIndex clamps the index.
    if (MarksKeyDown(qtKey, modifiers))
        return true;
    switch (qtKey) {
    case Qt::Key_PageDown: ShowPageIndex(PageIndex() + 1); return true;
    case Qt::Key_PageUp: ShowPageIndex(PageIndex() - 1); return true;
    case Qt::Key_Home: ShowPageIndex(0); return true;
    case Qt::Key_End: ShowPageIndex(PrintPageCount() - 1); return true;
    default: return false;
    }
}

void TScorePageView::keyPressEvent(QKeyEvent *e)
{
    // Ctrl turns a drag into a copy while it is held.
    KeyDownInView(e->key(), e->modifiers());
    if (!KeyDown(e->key(), e->modifiers()))
        QWidget::keyPressEvent(e);
}

void TScorePageView::keyReleaseEvent(QKeyEvent *e)
{
    // A held key sends releases of its own while repeating; only the real one may end what the key
    // had switched on.
    if (!e->isAutoRepeat())
        KeyUp(e->key(), e->modifiers());
    QWidget::keyReleaseEvent(e);
}

void TScorePageView::MouseWheel(int delta, QPoint)
{
    if (FThumbnail)
        return;
    // The page scrolls; at its ends the wheel turns pages.
    const int steps = delta / WheelStep;
    // With a single step of 50, a delta of -240 is two steps down and adds 100 to the scroll. When
    // the clamp leaves the value where it was, the page is at its end, and the code below turns
    // it.
    const int next = std::clamp(FVBar->value() - steps * FVBar->singleStep(), 0, FVBar->maximum());
    if (steps != 0 && next != FVBar->value()) {
        FVBar->setValue(next);
        return;
    }
    if (delta < 0)
        ShowPageIndex(PageIndex() + 1);
    else if (delta > 0)
        ShowPageIndex(PageIndex() - 1);
}

void TScorePageView::wheelEvent(QWheelEvent *e)
{
    MouseWheel(e->angleDelta().y(), e->globalPosition().toPoint());
    e->accept();
}

void TScorePageView::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    // A right click while the left button drags opens nothing: the drag
    // goes on to its release.
    if (FThumbnail || (FMousePressed && FPressButton == Qt::LeftButton))
        return;
    // The menu takes the press's release: the press ends here, and once
    // the menu is closed the pointer hovers again.
    FMousePressed = false;
    // The menus of what lies under the pointer come first, then the opener set for this view, and
    // only without one the host's arrange menu.
    if (OpenPageMenus(e->pos(), e->globalPos()))
        return;
    if (FViewMenuOpener)
        FViewMenuOpener(e->globalPos());
    else
        FHost.OpenArrangeMenu(e->globalPos());
}

// ---- output ---------------------------------------------------------------------------

void TScorePageView::BeginPrinting(const TPrintPageSetup &printerSetup)
{
    if (!FSong || !FView)
        return;
    // The print editor lays out the same layout with the printer's setup, so pointers into the
    // displayed lines are dropped first. PrintPage draws only between this call and EndPrinting.
    ForgetLinePointers();
    FPrintView = std::make_unique<TScoreEditor>(FReference, printerSetup);
    FPrintView->SetSongAndArrangement(FSong, FLayoutIndex);
}

void TScorePageView::PrintPage(TQOR_Canvas &canvas, int pageIndex)
{
    if (FPrintView)
        FPrintView->DrawPage(canvas, pageIndex);
}

void TScorePageView::EndPrinting()
{
    if (!FPrintView)
        return;
    // The print editor goes before the display is laid out anew, so the layout is left with the
    // display's lines.
    FPrintView.reset();
    AfterOutput();
}

void TScorePageView::AfterOutput()
{
    // Both outputs lay out the same layout: the display takes its page anew.
    const int page = PageIndex();
    StoreViewState();
    FView->RelayoutScore();
    FView->ShowPage(std::clamp(page, 0, std::max(0, PrintPageCount() - 1)), true);
    InvalidateBitmap();
}

// Returns the number of pages written, or 0 without a song or a bound view. The export uses a
// local editor with the printer setup and leaves the display to AfterOutput.
int TScorePageView::ExportPdf(const QString &fileName)
{
    if (!FSong || !FView)
        return 0;
    ForgetLinePointers();
    TScoreEditor output(FReference, PrintPageSetup);
    output.KeepPagesLaidOut(true);
    output.SetSongAndArrangement(FSong, FLayoutIndex);
    // The document's title is the song's name as the first page's header
    // draws it, never the file's path.
    const TScoreData *layout = output.ScoreData();
    const std::string header = layout && layout->PrintSection ? layout->PrintSection->Ti1 : std::string();
    // A layout with an empty header title falls back to the song's title.
    const std::string title = header.empty() ? SongTitle(*FSong) : header;
    const int pages = WriteScorePdf(output, fileName, QString::fromStdString(title));
    AfterOutput();
    return pages;
}
