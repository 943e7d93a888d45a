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
#include "scoreeditor/ui/IScoreViewCommands.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scoreeditor/BarOptionsRules.h"
#include "scoreeditor/ui/PageZoomTable.h"
#include "scoreeditor/ui/TImageStore.h"
#include "scoreeditor/ui/TScoreEditorBase.h"
#include "shell/ScoreEditorWindow.h"

#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QScrollBar;
class IPageViewMenus;
class TScoreEditor;
class TFreeDrawMainObject;
class TMarkedStringObj;

class TScorePageView : public TScoreEditorBase,
                       public IScoreEditorWindow,
                       public IScoreViewHost,
                       public IScoreViewCommands {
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
    // With heightsOnly (staff spacings changed, nothing else) the lines
    // move onto pages again without being laid out where that gives the
    // same pages.
    void RelayoutKeepPage(bool heightsOnly = false);
    void RelayoutAfterEdit();
    void UpdatePageScrollBars();
    // The bar properties of the one selected bar of one staff (the bar
    // menu's entry and a double click on a bar); nothing otherwise.
    void OpenBarProperties();

    // ---- page objects, hidden bars and breaks (TScorePageViewObjects.cpp),
    // for the window's graphic palette, bar and line menus.  Each change is
    // one undo step handed up; pixel points are the view's, the others
    // print units.
    void SelectPictureTool(const std::string &file);
    void SelectInstrumentPictureTool(const std::string &file);
    void SelectChordDiagramTool(const std::string &chordText);
    void SelectTextBoxTool();
    void SelectBoxTool();
    void SelectFreeObjectSelectTool();
    // The file or chord of the graphic tool chosen last.
    const std::string &GlobalToolText() const { return FGlobalToolText; }
    // False when nothing was placed (no such file, no chord, Cancel).
    bool InsertPicture(QPoint pixel, bool instrument, const std::string &file);
    bool InsertChordDiagram(QPoint pixel, const std::string &chordText);
    bool InsertTextBox(QPoint at, int32_t height, int32_t width);
    bool InsertBox(QPoint at, int32_t height, int32_t width);
    // Places what the insert tool makes over the dragged rectangle or at
    // the release point (pixels), then goes back to marking page objects.
    bool PlaceGraphicTool(QPoint pressPixel, QPoint releasePixel);
    bool DeleteMarkedFreeObjects() { return EditFreeObjects(true, 0, 0, 0); }
    void CopyMarkedFreeObjects(int32_t dx, int32_t dy);
    // A drag of the marks' frame handle (1-8) by the pixel offset.
    void ResizeMarkedFreeObjects(uint8_t handle, QPoint pixelOffset);
    // +1 one place towards the front, -1 towards the back.
    void ShiftMarkedObjectsInOrder(int step);
    void EditMarkedObjectProperties();
    void HideSelectedBars();
    void ShowBarsAtEnd(int32_t count);
    // At the hidden-bar marker hit last: count bars, or -1 for all.
    void ShowHiddenBars(int32_t count);
    // kind 1 before the first bar, 2 between bars, 3 after the end.
    bool HitTestHiddenBarMarker(QPoint pixel, int32_t &count, int &kind);
    int32_t HiddenBarMarkerBar() const { return FHiddenMarkerBar; }
    void InsertLineBreak();
    void InsertPageBreak();
    void DeleteBreakAtBar();
    // With flag set: whether the bar under the pixel holds a break (the
    // flag is cleared then); with it clear: whether the pixel is on the
    // break's marker.
    bool HitTestBreakMarker(QPoint pixel, bool &flag);

    // ---- the window's menus, double clicks on the page's parts and the
    // lyrics tool's syllables (TScorePageViewMenus.cpp,
    // TScorePageViewLyrics.cpp).  Without menus the view opens none.
    void SetMenus(IPageViewMenus *menus) { FMenus = menus; }
    // A right click: the object menu over a marked page object, else the
    // bar menu; false when the window showed neither.
    bool OpenPageMenus(QPoint pixel, QPoint globalPos);
    // A click on a hidden-bar or break marker: the hidden-bars menu.
    bool OpenMarkerMenu(QPoint pixel, QPoint globalPos);
    bool PressOnMarker(QPoint pixel);
    void PressTimerTick();
    // The score options on the page for the part double-clicked (top
    // margin, header, below the lines, a staff's name) or the properties
    // of the page object there; false when it was none of these.
    bool DoubleClickPageArea(QPoint pixel);
    // A right click on a marked text or symbol: the object menu (its
    // properties only for one chord symbol, syllable or staff text); false
    // elsewhere.
    bool OpenSymbolMenu(QPoint pixel, QPoint globalPos);
    // Exactly one mark, a staff text whose event is alive.
    bool SingleMarkedTrackText();
    // The one chord symbol or syllable marked, its event alive; none else.
    const TMarkedStringObj *SingleMarkedTextEvent();
    // Its text and tick in the window's event dialog; false without one.
    bool EditMarkedTextEvent();
    // After a double click that hit a line's first bar header: the score
    // options' clef page for that staff; false for any other hit.
    bool OpenStaffHeaderOptions();

    // ---- margin mode (TScorePageViewMargins.cpp): the page's margins,
    // header and footer limits and staff spacings (smm_GlobalMargin), a
    // line's and a bar's corrections (smm_LineMargin) and the bar-count
    // buttons at a line's right end; each release is one undo step and
    // lays out again what it changed.  Pixels are the view's.
    // The handle under the pixel (0 none), which becomes the snapped pixel.
    int HitTestPageLayout(QPoint &pixel);
    int HitTestLineSpacing(QPoint &pixel);
    void MarginPress(QPoint pixel);
    void MarginDrag(QPoint pixel);
    void MarginRelease(QPoint pixel);
    void ApplyPageLayoutDrag(QPoint pixel);
    void ApplyLineSpacingDrag(QPoint pixel);
    void ApplyBarCountButton();
    void RelayoutAfterLayoutChange(int code);
    // After an undo or redo of a layout change, by its refresh flags.
    void RefreshAfterLayoutUndo(uint32_t flags);
    int MarginHandle() const { return FMargin.Handle; }
    // The bar-count button under the pointer: 1 minus, 2 lock, 3 plus.
    int BarCountButton() const { return FMargin.Button; }
    QString ValueHintText() const;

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
    // The play cursor in print units; x -1 when none.  Taken from its tick
    // on the lines as they are now laid out, so that a relayout that moves
    // the lines (titles grown, spacing changed) moves it with them.
    QRect PlayCursor() const;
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
    void RelayoutCurrentLineInPlace() override;
    void ClearBarSelection(bool clear) override;
    bool HitTestLine(int32_t x, int32_t y, bool insertHit, int hitMode, TPageLineObject *&line, TBarInfoObject *&bar,
                     TPageLineTrackObject *&staff) override;
    double ZoomFactor() const override { return FZoomFactor; }
    void RegisterRangeMarker(int32_t layoutBar, int shape, const TRect &box) override;
    // The staves of the shown layout.
    int StaffCount() const;
    QPoint ScrollUnits() const override { return {FScrollX, FScrollY}; }

    // ---- IScoreViewCommands
    TScoreEditorBase &Editing() override { return *this; }
    bool ViewKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) override { return KeyDown(qtKey, modifiers); }
    TScoreData *ShownLayout() const override { return BoundLayout(); }
    int ShownLayoutIndex() const override { return FLayoutIndex; }
    void LayoutOptionsApplied(bool layoutChanged) override { ScoreOptionsApplied(layoutChanged); }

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
    void Repaint() override;
    void RefreshView() override { InvalidateBitmap(); }
    void Relayout() override { RelayoutAfterEdit(); }
    void RelayoutBars(int32_t firstBar, int32_t lastBar) override;
    void RefreshByMask(uint32_t mask) override { RefreshAfterLayoutUndo(mask); }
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
    void KeyUp(int qtKey, Qt::KeyboardModifiers modifiers) override { KeyUpInView(qtKey, modifiers); }
    int MapKey(int, int command) const override { return command; }
    // While a text is edited in place the song window hands Enter here.
    bool IsEnteringText() const override { return IsInPlaceEditOpen(); }
    void FinishText() override { CommitInPlaceEdit(); }
    void Command(int, bool) override {}
    void SelectNoteValue(int) override {}
    // The song window's note-value keys while step input is on: a step of
    // that length (Shift held: back).
    void SetStepLength(int32_t ticks, int) override;
    // MIDI step entry, only while step input is on (StepInputMidi).
    void StepInputMessage(uint32_t packed, bool stepInput) override { StepInputMidi(packed, stepInput); }
    void ClearStepNotes() override { ForgetStepNotes(); }
    void TakeBackShownNotes() override { TakeShownNotesOut(); }
    void MouseWheel(int delta, QPoint globalPos) override;
    // The mouse in the view's pixels: marking, the rubber band and the end
    // of a drag in select mode.  Moves and releases count only after a
    // press in the view.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pixel);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    void MouseDoubleClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    bool HasPanels() const override { return false; }
    void ShowToolPanel(bool) override {}
    void ShowLeftPanel(bool) override {}
    bool OpenScoreOptions(int) override { return false; }
    void ScoreOptionsApplied(bool layoutChanged) override;
    // Every page: pages a first open left for later are laid out first.
    int PrintPageCount() const override;
    // The pages laid out so far, laying out none.
    int LaidOutPageCount() const;
    // Lays out the pages the first open left for after its first paint.
    void CompleteDeferredPages();
    // Not while the view is put away (the song window keeps it hidden over
    // a song that may change before it shows again).
    void CompleteDeferredPagesWhenShown();
    int PrintFlag() const override { return 1; }
    int CurrentPage() const override { return PageIndex(); }
    void BeginPrinting(const TPrintPageSetup &printerSetup) override;
    void PrintPage(TQOR_Canvas &canvas, int pageIndex) override;
    void EndPrinting() override;
    bool IsPrinting() const override { return FPrintView != nullptr; }
    int ExportPdf(const QString &fileName) override;

    // The exports of the export menu (ScoreExportMenu.h); nothing without a
    // bound layout, EFileError when a file cannot be written.
    void ExportSVG(const QString &fileName);
    void ExportPageEMF(const QString &fileName);
    void ExportPageMetafile(const QString &fileName);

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
    // Bars lie from their line's left edge, scaled by the note size already.
    int32_t LineToPageX(const TPageLineObject &line, int32_t x) const override;

    // What lies under the page: paper, desk, margins and help lines.
    virtual void PaintPaper(QPainter &p, int ox, int oy);
    // A zoom of its own, outside the zoom table (the thumbnail's fit).
    void SetZoomFactor(double factor);
    // Zoom steps of its own in place of those the view computes for its
    // size (the thumbnail's).
    void SetGivenZoomTable(const TPageZoomTable &table);
    TScoreData *BoundLayout() const;
    QImage &Bitmap() { return FBitmap; }
    int32_t ScrollX() const { return FScrollX; }
    int32_t ScrollY() const { return FScrollY; }
    void FollowPlayPosition(int32_t tick, bool follow) override { SetPlayPosition(tick, follow); }

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    static bool OtherButtonInDrag(const QMouseEvent &e);
    bool DoubleClickOpened(Qt::KeyboardModifiers shift, QPoint pixel);
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    // While pages wait for the first paint: any input anywhere lays them
    // out before it is handled.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool LocateSelectedBar();
    TBarOptionsInput BarOptionsInputFor(const TBarProperties &props) const;
    void CommitBarOptions(const TBarProperties &props, const TBarOptionsInput &input, const TBarOptionsState &initial,
                          const TBarOptionsState &chosen, std::unique_ptr<TGraficCharCounter> edited, bool isNew);
    void Bind(int layoutIndex, int shownPage = 0);
    void RebindKeepingPage(bool keepScroll);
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
    void PaintMargins(QPainter &p);
    void PaintPage(QPainter &p);
    void PaintHelpLines(TQOR_Canvas &canvas);
    void PaintPlayCursor(QPainter &p) const;
    QRect PlayCursorAt(int32_t tick) const;
    // Marks, the edit record and the current line point into lines that an
    // output lays out again: they go before it.
    void ForgetLinePointers();
    void RelinkCurrentBar(int32_t barNumber);
    void AfterOutput();
    void SelectModeDown(Qt::KeyboardModifiers shift, QPoint at, bool doubleClick);
    void StepModeDown(QPoint at);
    bool PlacesNotes() const;
    // Page objects, the graphic tools and slur points are dragged on the
    // page: a pointer past the page (past the view, past the window) holds
    // them at the page's edge, where they stay in reach.
    bool DragHeldOnPage() const;
    bool SlurPointDragged() const;
    QPoint OnPage(QPoint pixel) const;
    void InsertModeDown(Qt::KeyboardModifiers shift, QPoint at, int pixelX);
    void DragToolFrame(QPoint pixel);
    void EndToolFrame();
    void PlaceNoteAt(Qt::KeyboardModifiers shift, QPoint at);
    void PlaceSymbolAt(QPoint at, int pixelX);
    void PressOnEmptyPaper();
    void DragGrabbed(QPoint at, Qt::KeyboardModifiers shift);
    void DropGrabbed(Qt::KeyboardModifiers shift, QPoint at);
    // The text tools (TScorePageViewTexts.cpp): the current syllable
    // follows the pointer with the button held and is placed at the
    // release; a double click on one marked chord, lyric or karaoke
    // syllable edits it in place.
    void TextModeDown(Qt::KeyboardModifiers shift, QPoint at);
    void TextModeMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint at, QPoint pixel);
    void TextModeUp();
    // The height at which the text tools look for their staff: the top
    // line of the staff whose text rows hold y.
    int32_t TextStaffHeight(int32_t y) const;

    // Margin mode.
    struct TMarginDrag {
        int Handle = 0;
        QPoint Pixel{-1, -1}; // where the guide is drawn
        QPoint Press;         // page point of the grab
        int32_t OldValue = 0, NewValue = 0;
        TPageLineObject *Line = nullptr;
        TPageLineTrackObject *Staff = nullptr;
        TBarInfoObject *Bar = nullptr;
        int LineIndex = -1; // on the page
        int Button = -1;    // bar-count button part
        int ButtonLine = -1;
    };
    void ClearMarginHit();
    int HitTestSpacingHandles(QPoint at, bool lineMode);
    void ShowValueHint(QPoint pixel, const QString &text);
    void HideValueHint();
    void UpdateMarginValue(QPoint pixel);
    QString MarginValueText(QPoint pixel) const;
    int LineInfoIndex(int lineIndex) const;
    void PaintMarginOverlay(QPainter &p);
    void PaintBarCountButtons(QPainter &p, const TPageLineObject &line, int lineIndex);
    TMarginDrag FMargin;
    QLabel *FValueHint = nullptr;
    // Where the button went down, for the graphic tools' rectangle.
    QPoint FPressPixel;
    // Margin mode and the graphic tools take the mouse first; true when
    // they did.
    bool PageToolDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    bool PageToolMove(Qt::MouseButtons buttons, QPoint pixel);
    bool PageToolUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    // Page objects under the mouse: marked, moved, copied or resized.
    bool FreeObjectDown(Qt::KeyboardModifiers shift, QPoint pixel);
    bool FreeObjectUp(Qt::KeyboardModifiers shift, QPoint pixel);
    TFreeDrawMainObject *FreeObjectAt(QPoint at) const;
    // A page object under the point where no staff is (LocateStaffAt).
    bool FreeObjectOffStaves(QPoint at);
    // 0 none, else the resize handle (1-8) or FreeObjectMove.
    uint8_t FFreeDrag = 0;
    // The rubber band of a box or text box being drawn out (page units).
    bool FToolFrameShown = false;
    QPoint FToolFrameEnd;

    // The window's menus and the lyrics tool.
    bool OpenObjectMenu(QPoint pixel, QPoint globalPos);
    IPageViewMenus *FMenus = nullptr;

    // Page objects and hidden bars.
    void InsertBreak(uint8_t code);
    bool PlaceFreeObject(std::unique_ptr<TFreeDrawMainObject> object);
    void ShowBarRange(int32_t first, int32_t last);
    std::string FGlobalToolText;
    int32_t FHiddenMarkerBar = -1;
    // The hidden-bar markers the last paint of the page drew.
    struct TDrawnRangeMarker {
        int32_t LayoutBar = 0;
        int Shape = 0;
        TRect Box;
    };
    std::vector<TDrawnRangeMarker> FRangeMarkers;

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
    std::optional<TPageZoomTable> FGivenZoomTable;
    int FZoomIndex = 2;
    double FZoomFactor = 1.0;
    int32_t FScrollX = 0, FScrollY = 0;
    QScrollBar *FVBar = nullptr;
    QScrollBar *FHBar = nullptr;
    QImage FPaper;
    QImage FPaperTile;
    int FTileSize = 144;
    bool FShowMargins = true;
    int FHelpLineLayout = -1;
    QImage FBitmap;
    TImageStore FBitmapStore;
    bool FBitmapValid = false;
    int FLinesDrawn = 0;
    QRect FPlayCursor{-1, 0, 0, 0};
    int32_t FPlayTick = 0;
    QLabel *FNotice = nullptr;
    // Set by the first press in the view: moves and releases before it
    // (a button held down elsewhere) are not this view's.
    bool FMousePressed = false;
    // The button of the press under way.
    Qt::MouseButton FPressButton = Qt::NoButton;
    // Where the pointer was last seen by a press or a move, in pixels.
    QPoint FLastPointer;
    // Runs from a press that grabbed something to the release: the drag's
    // cursor shows before the pointer moves (held Ctrl makes it a copy).
    QTimer FPressTimer{this};
    std::function<void(QPoint)> FViewMenuOpener;
};

// Installs the score view's window factory and the print and layout-order
// dialogs; the program calls it once at start.
void InstallScoreEditor();
