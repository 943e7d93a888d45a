#pragma once
// The score view's page view: one page of the song's layout at a time, on
// paper, laid out as it prints, zoomed by the steps of the page zoom table
// and scrolled by print units.  It owns one page core for the screen;
// printing and PDF export lay the same layout out on cores of their own,
// after which the view takes its page anew.  Edits re-lay out only the
// lines they reach.  It stands in for the score editor window too: the
// editing base's host calls go to the score view's host, and Page Up and
// Page Down and the wheel turn its pages.

#include "base/PrintPageMetrics.h"
#include "drawing/QorCanvas.h"
#include "engraving/CanvasMarkMeasurer.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/ui/CanvasTextMetrics.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scoreeditor/ui/PageZoomTable.h"
#include "scoreeditor/ui/TScoreEditorBase.h"
#include "shell/ScoreEditorWindow.h"

#include <QImage>

#include <functional>
#include <memory>
#include <set>
#include <string>

class QLabel;
class QScrollBar;
class TScoreEditor;

class TScorePageView : public TScoreEditorBase, public IScoreEditorWindow, public IScoreViewHost {
    Q_OBJECT
public:
    // A thumbnail view has no host window, binds at zoom index 0 and
    // ignores the mouse.
    TScorePageView(QWidget *parent, IScoreEditorHost &host, bool thumbnail = false);
    ~TScorePageView() override;

    // ---- the page view's own operations
    void SelectArrangement(int index);
    void StoreViewState();
    void RestoreViewState();
    void ZoomIn() override;
    void ZoomOut() override;
    void SetScroll(int32_t unitsX, int32_t unitsY);
    void ShowPageIndex(int pageIndex);
    // The play cursor at the tick; with follow the view scrolls after it
    // and turns to its page.
    void SetPlayPosition(int32_t tick, bool follow);
    // Settings 1307 (help-line layout) and 1309 (margins) anew.
    void ReloadViewSettings();
    void RelayoutScore();
    void RelayoutKeepPage();
    void RelayoutAfterEdit();
    void UpdatePageScrollBars();

    // ---- state, for tests and benchmarks
    int PageIndex() const;
    int ZoomStep() const { return FZoomIndex; }
    int MaxZoomIndex() const { return FZoomTable.LastIndex; }
    const TPageZoomTable &ZoomTable() const { return FZoomTable; }
    // Screen pixels per print unit at the current zoom.
    double Zoom() const { return FZoomFactor; }
    bool ShowsMargins() const { return FShowMargins; }
    int HelpLineLayoutIndex() const { return FHelpLineLayout; }
    int TileSize() const { return FTileSize; }
    bool HasPaperTexture() const { return !FPaper.isNull(); }
    // The play cursor in print units; x -1 when none.
    QRect PlayCursor() const { return FPlayCursor; }
    // The view as drawn, rendered on demand.
    const QImage &PageImage();
    const QLabel *StavesNotShownNotice() const { return FNotice; }
    QScrollBar *VerticalBar() const { return FVBar; }
    QScrollBar *HorizontalBar() const { return FHBar; }
    // The paper's frame in the view's pixels.
    QRect PageRect() const;
    // The page point (print units) under a pixel of the view, as the paint
    // maps the page.
    QPoint PagePoint(QPoint pixel) const;
    // The part of the view the page is shown in (without the bars).
    QRect Viewport() const;
    TScoreEditor *Core() const { return FView.get(); }
    // Lines drawn by the last paint (those reaching into the view).
    int LinesDrawn() const { return FLinesDrawn; }

    // The window around the view opens its own view menu on a right click
    // (without one the host's layout menu opens).
    void SetViewMenuOpener(std::function<void(QPoint globalPos)> opener) { FViewMenuOpener = std::move(opener); }

    // The paper texture's tile edge for a texture width (92 for width 0).
    static int TileSizeFor(int textureWidth);

    // ---- TScoreEditorBase
    int32_t LayoutIndex() const override { return FLayoutIndex; }
    void InsertNote(TPlayMIDIMsgInfos &play, int32_t length, TPart &part, int track) override;
    void FillBarRepeats(int32_t tick) override;
    void CommitSymbolInsert() override;
    void RebuildLayout() override;
    void RelayoutLine(bool force) override;
    void RedrawBars(int32_t first, int32_t last) override;
    void DrawCurrentLine() override;
    void ClearBarSelection(bool clear) override;
    bool HitTestLine(int32_t x, int32_t y, bool insertHit, int hitMode, TPageLineObject *&line, TBarInfoObject *&bar,
                     TPageLineTrackObject *&staff) override;
    double ZoomFactor() const override { return FZoomFactor; }
    QPoint ScrollUnits() const override { return {FScrollX, FScrollY}; }

    // ---- IScoreViewHost (until the score editor window takes the part)
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override;
    void SetPageCount(int count) override;
    void ShowPage(int pageIndex) override { ShowPageIndex(pageIndex); }
    void ScrollBy(int32_t dx, int32_t dy) override;
    void ZoomChanged(int) override {}
    void BarSelectionChanged(bool barsSelected) override;
    void UpdateLayoutMenus(int voiceCount, bool deletable) override;
    void OpenArrangeMenu(QPoint globalPos) override;

    // ---- IScoreEditorWindow
    QWidget *Widget() override { return this; }
    void SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool restore) override;
    void ShowLayout(int layoutIndex) override;
    std::string ArrangeName() const override;
    void StoreToolState() override {}
    void StorePageViewState() override { StoreViewState(); }
    void StoreEditorState() override {}
    void ApplyCaptions() override {}
    void ReadNoteGlyphSettings() override;
    TScoreSelection Selection() const override;
    int StaffTrack(int staff) const override;
    int BarNumber() const override;
    void SetPlayCursor(int32_t tick, bool) override { SetPlayPosition(tick, true); }
    void ShowCurrentPage() override;
    void Repaint() override { update(); }
    void RefreshView() override { InvalidateBitmap(); }
    void Relayout() override { RelayoutAfterEdit(); }
    void RelayoutBars(int32_t firstBar, int32_t lastBar) override;
    void RefreshByMask(uint32_t) override { RelayoutKeepPage(); }
    void RefreshAll() override;
    void RefreshPanel() override { InvalidateBitmap(); }
    void RefreshAfterResolutionChange() override { RefreshAll(); }
    void RefreshChords() override { RelayoutAfterEdit(); }
    // The view settings (margins, help lines) changed.
    void RefreshDisplay() override { ReloadViewSettings(); }
    void ShiftDisplayByBars(int) override {}
    void ExtendLayoutToBar(int32_t lastBar) override;
    void UpdateSnapValues() override {}
    bool KeyDown(int qtKey, Qt::KeyboardModifiers modifiers) override;
    void KeyUp(int, Qt::KeyboardModifiers) override {}
    int MapKey(int, int command) const override { return command; }
    bool IsEnteringText() const override { return false; }
    void FinishText() override {}
    void Command(int, bool) override {}
    void SelectNoteValue(int) override {}
    void SetStepLength(int32_t, int) override {}
    void StepInputMessage(uint32_t, bool) override {}
    void ClearStepNotes() override {}
    void MouseWheel(int delta, QPoint globalPos) override;
    // The mouse in the view's pixels: marking, the rubber band and the end
    // of a drag in select mode.  Moves and releases count only after a
    // press in the view.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pixel);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    bool HasPanels() const override { return false; }
    void ShowToolPanel(bool) override {}
    void ShowLeftPanel(bool) override {}
    bool OpenScoreOptions(int) override { return false; }
    int PrintPageCount() const override;
    int PrintFlag() const override { return 1; }
    int CurrentPage() const override { return PageIndex(); }
    void BeginPrinting(const TPrintPageSetup &printerSetup) override;
    void PrintPage(TQOR_Canvas &canvas, int pageIndex) override;
    void EndPrinting() override;
    bool IsPrinting() const override { return FPrintView != nullptr; }
    int ExportPdf(const QString &fileName) override;

signals:
    // The shown page, the page count or the picture changed.
    void ViewChanged();

protected:
    // TScoreEditorBase: texts are hit and marked as the layout measures them.
    const TLineTextFonts *TextFonts() override;
    TMarkBoxMeasurer *MarkMeasurer() override { return &FMarkMeasurer; }
    void ApplyNotationColour(uint32_t colour) override;
    void RepaintPage() override { InvalidateBitmap(); }
    TStaffVoiceBars DrawnVoiceBars(const TPageLineObject &line, const TPageLineTrackObject &staff) const override;

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void Bind(int layoutIndex);
    void AfterBinding();
    void LoadPaper();
    void TellShrunkSystem();
    void ShowStavesNotShown();
    void PlaceNotice();
    void UpdateZoomTable();
    void ApplyZoomIndex(int index);
    void TakeScrollFromBars();
    void InvalidateBitmap();
    void RenderBitmap();
    void PaintPaper(QPainter &p, int ox, int oy);
    void PaintMargins(QPainter &p);
    void PaintPage(QPainter &p);
    void PaintHelpLines(TQOR_Canvas &canvas);
    void PaintPlayCursor(QPainter &p) const;
    // Marks, the edit record and the current line point into lines that an
    // output lays out again: they go before it.
    void ForgetLinePointers();
    void AfterOutput();
    void SelectModeDown(Qt::KeyboardModifiers shift, QPoint at);
    void PressOnEmptyPaper();
    void DragGrabbed(QPoint at);
    void DropGrabbed();

    IScoreEditorHost &FHost;
    bool FThumbnail = false;
    TTapeSong *FSong = nullptr;
    int FLayoutIndex = 0;
    // Layout and measuring in print units: a context of 600 dots per inch.
    TQorDC FMeasureDC{nullptr, 600};
    TScreen_Canvas FReference{&FMeasureDC};
    TCanvasTextMetrics FTextMetrics{FReference};
    TCanvasMarkMeasurer FMarkMeasurer{FReference};
    TLineTextFonts FTextFonts;
    uint32_t FNotationColour = 0;
    std::unique_ptr<TScoreEditor> FView;
    std::unique_ptr<TScoreEditor> FPrintView;
    TPageZoomTable FZoomTable;
    int FZoomIndex = 2;
    double FZoomFactor = 1.0;
    int32_t FScrollX = 0, FScrollY = 0;
    QScrollBar *FVBar = nullptr;
    QScrollBar *FHBar = nullptr;
    QImage FPaper;
    int FTileSize = 144;
    bool FShowMargins = true;
    int FHelpLineLayout = -1;
    QImage FBitmap;
    bool FBitmapValid = false;
    int FLinesDrawn = 0;
    QRect FPlayCursor{-1, 0, 0, 0};
    std::set<int> FToldShrunk; // layouts of the song the user was told of
    QLabel *FNotice = nullptr;
    // Set by the first press in the view: moves and releases before it
    // (a button held down elsewhere) are not this view's.
    bool FMousePressed = false;
    std::function<void(QPoint)> FViewMenuOpener;
};

// Installs the score view's window factory and the print and layout-order
// dialogs; the program calls it once at start.
void InstallScoreEditor();
