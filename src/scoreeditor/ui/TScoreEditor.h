#pragma once
// The page view of a score layout without its window: it distributes the
// layout's bars over lines and pages and draws a page, with its titles,
// running header and footer, onto any drawing surface.  The page view window
// will own one; PDF export, tests and benchmarks use it headless.  All
// lengths are print units (1/600 inch) unless named pixels.
//
// The page setup is the view's own copy and fonts go to the surface and the
// engine's own records, but the layout reads program-wide tables: the note
// widths of the spacing mode, the durations of the song's resolution, the
// smallest notated length and the tick scales.  The notation engine reads
// them on every note, so they stay program-wide instead of being carried by
// each engine; a view writes them only when they differ from what is in
// force.  Views of layouts that agree on spacing mode, smallest length and
// resolution may therefore draw pages on several threads, each with its own
// view and layout copy, once one of them was bound; views that differ in
// them draw on one thread.

#include "base/PrintPageMetrics.h"
#include "engraving/TScoreBase.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TLineInfoObject;
class TPageObject;
class TPageLineObject;
class TPrintSectionData;
class TQOR_Canvas;
class TScoreData;
class TStringCtrlList;
class TTapeSong;
struct TLineRoom;
struct TStaffCorrection;

class TScoreEditor {
public:
    // referenceCanvas measures texts and lays lines out (the view's screen
    // surface; a measuring surface when headless).  It must outlive the view.
    // view gets the engine's hit polygons (an editing view); none headless.
    TScoreEditor(TQOR_Canvas &referenceCanvas, const TPrintPageSetup &pageSetup, TScoreBaseView *view = nullptr);
    ~TScoreEditor();
    TScoreEditor(const TScoreEditor &) = delete;
    TScoreEditor &operator=(const TScoreEditor &) = delete;

    // Binds an arrangement of the song (an index outside the list takes the
    // first) and lays it out; null unbinds.
    void SetSongAndArrangement(TTapeSong *song, int32_t index);
    // Binds a layout the caller owns (tests, benchmarks) and lays it out.
    void SetLayout(TTapeSong *song, TScoreData *layout, int32_t index);
    // The engine's view kind for the next binding: vkPage, or vkBandSheet
    // for the chord sheet's pages.
    void SetViewKind(uint8_t kind) { FViewKind = kind; }
    // For a view made to draw every page once right after binding (the PDF
    // export): pagination keeps what it laid out on each page's lines, and
    // drawing a page takes that instead of laying the page out again.  Until
    // drawn, every page holds its notes.  Set before binding.
    void KeepPagesLaidOut(bool keep) { FKeepPages = keep; }
    // For a window's first paint: the next pagination stops after `count`
    // pages, so the first page shows without the rest being laid out;
    // CompletePages lays out the rest.  Not with KeepPagesLaidOut.
    void StopPaginationAfter(int count) { FPageLimit = count; }
    // The page the next binding shows and lays out first (clamped to the
    // pages laid out); the first page unless told.
    void OpenOnPage(int pageIndex) { FOpenPage = pageIndex; }
    // Pages past those laid out are still to come.
    bool PagesPending() const { return FPagesPending; }
    // The pages the last pagination reached; while pages are pending, the
    // page list may hold older pages past them.
    int PaginatedPages() const { return int(FPagesLaidOut.size()); }
    // Paginates the pages the last pagination left out and lays the shown
    // page out again: what points into its lines must let go first.  False
    // when nothing was left out.
    bool CompletePages();

    // Page size, note size, notation scale and spacing mode from the bound
    // layout.
    void ApplyPageSettings();
    void RelayoutScore();
    void MeasureSystem();
    // A system taller than the room between header and footer is drawn
    // at the largest note size that fits, so that no staff leaves the paper.
    void FitSystemToPage();
    // The note size is smaller than the layout's, to fit the system.
    bool SystemShrunk() const { return FNoteSize < LayoutNoteSize(); }
    // The note size drawn, as a share of the layout's (1.0 when it fits).
    double SystemShrinkFactor() const { return FNoteSize / LayoutNoteSize(); }
    void SetPageMargins(int pageIndex);
    int LayoutPages();
    // Makes page n (0-based, clamped) current; with relayout its lines are
    // laid out again from their first bars.
    void ShowPage(int pageIndex, bool relayout);

    // ---- relayout after edits (notation scale and line width kept)
    // Moves the laid-out lines onto pages again by their heights and the
    // page breaks, without laying out bars: for spacing changes that keep
    // every line's bars.
    int RepaginateLines();
    // After a change of line heights alone (staff spacings): the lines move
    // onto pages again when every line keeps the width it was laid out with
    // and the pages break where a full pagination would break them, else
    // RelayoutKeepPage.  Either way the result is a full pagination's and
    // the shown page stays.  True when the lines were only moved.
    bool RepaginateKeepPage();
    // Lays out again the lines holding layout bars first..last and the
    // lines their bars flow into, until a line starts at its old bar; the
    // whole score is laid out when bars run out, lines run out or the
    // pages would break elsewhere.  True when the whole score was.
    bool RedrawBars(int32_t first, int32_t last);
    // The lines of the shown page whose notation still shows a note the
    // song no longer holds are measured anew.
    void RemeasureLinesOfGoneNotes();
    // The line's bars again (a reflow as RedrawBars), or with force the
    // whole score; the shown page stays.  True when the whole score was.
    bool RelayoutLine(TPageLineObject *line, bool force);
    // Every line and page again from bar 1; the shown page stays (the last
    // when fewer remain).
    void RelayoutAll();
    // System measure and pagination, keeping the page shown (clamped).
    void RelayoutKeepPage();
    // After the bar numbering restarted: every laid-out bar takes the offset
    // of the last restart at or before it, as laying its line out gives it.
    void RenumberBars();
    // The line measured again for the screen (after a marks change).
    void RemeasureLine(TPageLineObject &line);
    // The line of the shown page laid out anew over the bars it holds, its
    // notation built afresh from the song (new bar records); false when the
    // shown page has no such line.
    bool RelayoutLineInPlace(TPageLineObject &line);

    // ---- the screen
    // The shown page onto a surface in screen form: header and footer, the
    // lines reaching into viewTop..viewBottom, then the free drawings over
    // them as on paper.  The surface takes print units; the caller scales
    // and scrolls it.
    void DrawScreenPage(TQOR_Canvas &canvas, int32_t viewTop, int32_t viewBottom);
    // The line of the shown page holding the tick, with its bar; false
    // when the page has none.
    bool FindLineAtTick(int32_t tick, TPageLineObject *&line, TBarInfoObject *&bar) const;
    double NoteSize() const { return FNoteSize; }
    // The notation's colour ($BBGGRR) on the surfaces this view draws on;
    // black unless an editing layer greys it.
    void SetNotationColour(uint32_t colour);

    // Draws the page in black whatever colour the screen gives the notation.
    void DrawPage(TQOR_Canvas &canvas, int pageIndex);
    // Every page in order onto one surface, as the PDF and SVG exports write
    // them: a view that keeps its pages laid out draws them as they stand,
    // any other lays each out as it is drawn.  beforePage (when given) runs
    // before each page with its index, e.g. to begin the page of a document.
    void DrawPages(TQOR_Canvas &canvas, const std::function<void(int)> &beforePage = {});
    void DrawHeaderFooter(TQOR_Canvas &canvas, int pageNumber);
    void DrawLine(TQOR_Canvas &canvas, int pageNumber, int32_t xShift, TPageLineObject &line, int lineNumber,
                  bool exportFlag, bool printFlag);

    // ---- exports of the bound layout (nothing without one).  A file is
    // written beside the target and renamed over it: EFileError when it
    // cannot be, and the old file stays as it was.
    // Every page through DrawPage into one SVG document whose view box is
    // half the page in print units.
    void ExportSVG(const QString &fileName);
    // The shown page, as laid out for the screen, through the EMF writer.
    void ExportPageEMF(const QString &fileName);
    // The shown page as a metafile: into the named file (its extension
    // made ".emf"), and always onto the clipboard.
    void ExportPageMetafile(const QString &fileName);
    // The SVG document of every page, as ExportSVG writes it.
    QByteArray SvgDocument();
    static void WriteSvgFile(const QString &fileName, const QByteArray &document);

    // ---- the line view: the bound layout as one endless line, without
    // pages.  Binds the layout and takes its note settings, but lays out
    // nothing: the line view builds its own line.
    void BindForLine(TTapeSong *song, TScoreData *layout, int32_t index);
    // Bars from firstBar on into the line until width units are full; the
    // number of bars laid out.
    int LayoutEndlessLine(TPageLineObject &line, int32_t firstBar, int32_t width);
    // The line onto a surface that takes layout units.
    void PaintEndlessLine(TQOR_Canvas &canvas, TPageLineObject &line, int32_t width);

    int PageCount() const;
    // The engine lays out the staves of the first MaxEngineStaves print
    // tracks of a line; those of later print tracks are left out of every
    // line, page, print and export, and the page window says so.
    int HeldStaves() const;
    int StavesNotShown() const;
    TScoreData *ScoreData() const { return FScoreData; }
    TScoreBase &Engine() { return FEngine; }
    int32_t SystemHeight() const { return FSystemHeight; }
    int32_t OtherLinesIndent() const { return FOtherIndent; }
    int32_t LeftMargin() const { return FLeftMargin; }
    int32_t RightMargin() const { return FRightMargin; }
    // False on a mirrored page, whose left edge takes the layout's RM.
    bool LeftMarginOnLeft() const { return FLeftMarginLeft; }
    int CurrentPageNumber() const { return FCurrentPageNumber; }
    // Time spent laying out the lines of pages being drawn, in milliseconds.
    double PageRelayoutMs() const { return FPageRelayoutMs; }
    // Lines that reflows took over from the layout before, since binding.
    int LinesTakenOver() const { return FLinesTakenOver; }

    // A PDF page lies this much further right than a printed one.
    static constexpr int32_t PdfShift = 43;

private:
    // The song and layout bound, in the engine too, at the current view kind.
    void BindEngine(TTapeSong *song, TScoreData *layout, int32_t index);
    struct TLineSlot {
        int32_t Indent = 0;
        int32_t Width = 0;
        int32_t X = 0;
    };
    TPrintSectionData &Section() const;
    double LayoutNoteSize() const;
    // The height between the lowest header and the footer, on every page.
    int32_t SystemRoom() const;
    int32_t IndentOf(int pageIndex, int lineIndex) const;
    TLineSlot LineSlot(int pageIndex, int lineIndex, const TLineInfoObject *info) const;
    void SetTickScalesForLayout() const;
    // The note widths of the layout's spacing mode.
    void ApplySpacing() const;
    // The engine's notation fonts for a surface's pixels per inch.
    void SetNotationFonts(int pixelsPerInch, double scale);
    bool PageBreakAtBar(int32_t layoutBar) const;
    static void DropStavesPastEngine(TPageLineObject &line);
    // A line of the last layout that a reflow takes over as it is where a
    // new line starts at its first bar in a slot as wide, with a line-info
    // entry alike: what follows the edit measures as it did.
    struct TKeptLine {
        std::unique_ptr<TPageLineObject> Line;
        int32_t Width = 0;
        const TLineInfoObject *Info = nullptr;
    };
    // By first bar; the lines a reflow laid out in place may start where
    // older ones did.
    using TKeptLines = std::multimap<int32_t, TKeptLine>;
    // Pagination from page `from` on; the pages before it stay as they are.
    int LayoutPagesFrom(int from, TKeptLines *kept = nullptr);
    // The pages from `from` on laid out again, the shown page kept: bars
    // that flow on to the end leave the pages before the edit as they were.
    // A reflow names the bars an edit reached whose lines it left as they
    // were (none when it laid all of them out again); lines starting
    // outside them measure as they did, and are taken over where they fit
    // again.  Without a range every line is laid out.
    struct TBarRange {
        int32_t First;
        int32_t Last;
    };
    void RelayoutFromPage(int from, std::optional<TBarRange> remeasured = std::nullopt);
    // Takes the lines of the pages from `from` on out of them; those not
    // starting in the range are kept.
    TKeptLines KeepLines(int from, TBarRange remeasured);
    // A line's slurs as a new line has them, before the one before it hands
    // its open slurs on.
    static void ClearHandedSlurs(TPageLineObject &line);
    std::unique_ptr<TPageLineObject> TakeKeptLine(TKeptLines &kept, int32_t firstBar, int32_t width,
                                                  const TLineInfoObject *info);
    void LayoutPageLines(int pageIndex, int32_t &nextBar, int32_t totalBars, TKeptLines *kept);
    // Gives a laid-out line the room its notes need below the line before
    // it on its page (none at the page's top), and restacks its staves.
    void GiveLineItsRoom(TPageLineObject &line, const TLineInfoObject *info, const TPageLineObject *before);
    // The room a line's notes need below the line before it on its page
    // (none at the page's top), given way where the page is too short.
    TLineRoom RoomBelow(const TPageLineObject &line, const TLineInfoObject *info,
                        const TPageLineObject *before) const;
    int32_t ExtraHeightOf(const TLineInfoObject *info) const;
    // The height a line takes on its page: the system's, the line-info
    // entry's corrections and the room of its notes (as it has it, or as it
    // would have it below another line).
    int32_t HeightWithRoom(const std::vector<TStaffCorrection> &room, const TLineInfoObject *info) const;
    int32_t LineHeight(const TPageLineObject &line, const TLineInfoObject *info) const;
    int32_t LineHeightBelow(const TPageLineObject &line, const TLineInfoObject *info,
                            const TPageLineObject *before) const;
    void DropLineLeftOver();
    // Gives the lines of a page the room their notes need and places them
    // one below the other, as a pagination places them.
    enum class TRestack { Kept, Moved, Overflows };
    TRestack RestackPageLines(int pageIndex);
    void LayoutShownPage();
    void LayoutPageLine(int pageIndex, int lineIndex);
    // One line laid out from a first bar with the slot of its place.
    void LayoutLineAt(int pageIndex, int lineIndex, TPageLineObject &line, int32_t firstBar);
    int32_t LastBarFor(int32_t firstBar) const;
    // After a reflow: the pages' bar and tick ranges from their lines.
    void UpdatePageRanges(int fromPage);
    // The pages still break where a full pagination would.
    bool PagesHonourBreaks() const;
    int32_t LinesBottom(int pageIndex) const;
    // The width each line was laid out with, by its place in the layout.
    void NoteLineWidth(int pageIndex, int lineIndex, int32_t width);
    // Note size, system height and indents as RelayoutKeepPage makes them;
    // false when one of them differs from the last layout's.
    bool SystemMeasureKept();
    // Every line's slot at its place now is as wide as it was laid out.
    bool LinesKeepTheirWidths();
    // Makes the page current; a page kept laid out that is current already
    // stays as it is.  True when the page holds what pagination laid out.
    bool MakePageCurrent(int pageIndex);

    // Header and footer.
    int32_t PixelX(int32_t x) const;
    int32_t PixelY(int32_t y) const;
    int32_t FontPixels(int32_t size) const;
    void DrawFirstPageTitles(TQOR_Canvas &canvas);
    void DrawRunningHeader(TQOR_Canvas &canvas, int pageNumber);
    void DrawFooter(TQOR_Canvas &canvas, int pageNumber, bool odd);
    void DrawCodedTexts(TQOR_Canvas &canvas, TStringCtrlList &list, int pageNumber, bool drawing);
    void SetHeaderFont(TQOR_Canvas &canvas) const;
    // Draws text at (x, y) print units with the alignment flags; with
    // shiftedRight the text ends at x on surfaces without right alignment.
    void DrawTextAt(TQOR_Canvas &canvas, int32_t x, int32_t y, uint16_t align, const std::string &text);
    void DrawTextEndingAt(TQOR_Canvas &canvas, int32_t x, int32_t y, const std::string &text);
    // The shown page at half scale onto an export surface: header, footer,
    // lines with the export flag, then the free drawings over them.
    void DrawExportPage(TQOR_Canvas &canvas);
    void PaintEngineLine(TQOR_Canvas &canvas, int32_t x, TPageLineObject &line, int lineNumber, bool exportFlag,
                         bool printFlag);

    TScoreBase FEngine;
    uint8_t FViewKind = vkPage;
    TQOR_Canvas &FReference;
    TPrintPageSetup FPageSetup;
    TTapeSong *FSong = nullptr;
    TScoreData *FScoreData = nullptr;
    int32_t FLayoutIndex = 0;

    double FNoteSize = 1.0;
    double FZoom = 1.0;
    int32_t FPageWidth = 0, FPageHeight = 0;
    int32_t FLeftMargin = 0, FRightMargin = 0;
    bool FLeftMarginLeft = true;
    int32_t FSystemHeight = 0;
    int32_t FOtherIndent = 0;
    int FCurrentPageNumber = 1;
    int32_t FScrollPixelsX = 0, FScrollPixelsY = 0;
    int32_t FScrollUnitsX = 0, FScrollUnitsY = 0;
    bool FPaintLock = false;
    bool FSvgSurface = false;
    // The count start of the page numbers ("&pn") of the page being drawn.
    int32_t FCountStart = 1;
    double FPageRelayoutMs = 0;
    int FLinesTakenOver = 0;
    // A line laid out that its room left off the page: the next page takes
    // it over when its slot is as wide.
    TKeptLines FLineLeftOver;
    bool FKeepPages = false;
    // The page count the next pagination stops at (0: every page), and
    // whether the last one stopped there before the end of the song.
    int FPageLimit = 0;
    bool FPagesPending = false;
    int FOpenPage = 0;
    // Per page: its lines still hold what pagination laid out.
    std::vector<bool> FPagesLaidOut;
    // Per line of the layout, in order: the width it was laid out with.
    std::vector<int32_t> FLineWidths;
};
