#pragma once
// The score view's page display until the score editor window takes its
// place: the song's layout laid out into pages and the current page shown
// whole, fitted into the window and zoomed in steps.  It pages with Page Up
// and Page Down and the wheel, opens the score-layout popup on a right
// click and prints and exports pages through page outputs of their own.
// It selects nothing and edits nothing.

#include "base/PrintPageMetrics.h"
#include "drawing/QorCanvas.h"
#include "shell/ScoreEditorWindow.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <set>
#include <string>

class QLabel;
class QScrollBar;
class TScoreEditor;

class TScorePageView : public QWidget, public IScoreEditorWindow {
    Q_OBJECT
public:
    TScorePageView(QWidget *parent, IScoreEditorHost &host);
    ~TScorePageView() override;

    // The page display's own state, for tests and benchmarks.
    int PageIndex() const { return FPage; }
    int ZoomStep() const { return FZoomStep; }
    // Screen pixels per print unit at the current zoom.
    double Zoom() const;
    // The current page as drawn, rendered on demand.
    const QImage &PageImage();
    // Says above the page how many staves the layout has and that a line
    // holds fewer; hidden when every staff is shown.
    const QLabel *StavesNotShownNotice() const { return FNotice; }
    void ShowPageIndex(int pageIndex);
    static constexpr int ZoomSteps = 6;
    // A page larger than the window scrolls: the bars show then.
    QScrollBar *VerticalBar() const { return FVBar; }
    QScrollBar *HorizontalBar() const { return FHBar; }
    // The page's place in the window at the current zoom.
    QRect PageRect() const;
    // The part of the window the page is shown in (without the bars).
    QRect Viewport() const;

    // IScoreEditorWindow.
    QWidget *Widget() override { return this; }
    void SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool restore) override;
    void ShowLayout(int layoutIndex) override;
    std::string ArrangeName() const override;
    void StoreToolState() override {}
    // The page display keeps no state in the song: it opens on the first
    // page, fitted.
    void StorePageViewState() override {}
    void StoreEditorState() override {}
    void ApplyCaptions() override {}
    void ReadNoteGlyphSettings() override { RefreshAll(); }
    TScoreSelection Selection() const override { return {}; }
    int StaffTrack(int staff) const override;
    int BarNumber() const override;
    void SetPlayCursor(int32_t, bool) override {}
    void ZoomIn() override;
    void ZoomOut() override;
    void ShowCurrentPage() override;
    void Repaint() override { update(); }
    void RefreshView() override { Invalidate(); }
    void Relayout() override { RefreshAll(); }
    void RelayoutBars(int32_t, int32_t) override { RefreshAll(); }
    void RefreshByMask(uint32_t) override { RefreshAll(); }
    void RefreshAll() override;
    void RefreshPanel() override { Invalidate(); }
    void RefreshAfterResolutionChange() override { RefreshAll(); }
    void RefreshChords() override { RefreshAll(); }
    void RefreshDisplay() override { Invalidate(); }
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
    bool HasPanels() const override { return false; }
    void ShowToolPanel(bool) override {}
    void ShowLeftPanel(bool) override {}
    bool OpenScoreOptions(int) override { return false; }
    int PrintPageCount() const override;
    int PrintFlag() const override { return 1; }
    int CurrentPage() const override { return FPage; }
    void BeginPrinting(const TPrintPageSetup &printerSetup) override;
    void PrintPage(TQOR_Canvas &canvas, int pageIndex) override;
    void EndPrinting() override;
    bool IsPrinting() const override { return FPrintView != nullptr; }
    int ExportPdf(const QString &fileName) override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void Bind(int layoutIndex);
    // Once per layout of the song: its staves were made smaller to fit.
    void TellShrunkSystem();
    void ShowStavesNotShown();
    void PlaceNotice();
    // Every rendered page goes (size, zoom or layout changed).
    void Invalidate();
    QImage RenderPage(int pageIndex);
    // The next page is rendered while the user reads this one.
    void PrefetchNextPage();
    // The bars' ranges and places follow the page size and the window.
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    // The notice above the page takes this much of the window's height.
    int NoticeHeight() const;

    IScoreEditorHost &FHost;
    TTapeSong *FSong = nullptr;
    int FLayoutIndex = 0;
    // Layout and measuring in print units: a context of 600 dots per inch.
    TQorDC FMeasureDC{nullptr, 600};
    TScreen_Canvas FReference{&FMeasureDC};
    std::unique_ptr<TScoreEditor> FView;
    std::unique_ptr<TScoreEditor> FPrintView;
    int FPage = 0;
    int FZoomStep = 0;
    int FScrollX = 0, FScrollY = 0;
    QScrollBar *FVBar = nullptr;
    QScrollBar *FHBar = nullptr;
    QImage FImage;
    bool FImageValid = false;
    // Pages rendered at the current size and zoom, by index.
    std::map<int, QImage> FRendered;
    bool FPrefetchPending = false;
    std::set<int> FToldShrunk; // layouts of the song the user was told of
    QLabel *FNotice = nullptr;
};

// Installs the score view's window factory and the print and layout-order
// dialogs; the program calls it once at start.
void InstallScoreEditor();
