#pragma once
// The line view: the song's staves as one endless score line in the tape
// view's lower panel, beside the staff list.  It starts at a chosen bar and
// holds the bars that fit into its width at the zoom step; a bar ruler lies
// on top, the play cursor and the pointer guide over it.  It scrolls by
// whole bars and whole staves.
//
// While bound, the layout shows every bar of the song: the view keeps the
// layout's own bar ranges and gives them back in RestoreLayoutFields, which
// the window calls on every way out (rebind, close, song switch), so that
// a saved song never carries the view's range.
//
// Coordinates: the notation scale (Zoom) is 1, so line coordinates are
// layout units; pixels are units times the zoom table's scale.  The ruler
// takes the top pixels; the line starts LineTopPixels lower.

#include "actions/ScoreLists.h"
#include "drawing/QorCanvas.h"
#include "engraving/CanvasMarkMeasurer.h"
#include "scoreeditor/ui/IScoreViewCommands.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scoreeditor/ui/TScoreEditorBase.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/ui/CanvasTextMetrics.h"

#include <QImage>

#include <functional>
#include <memory>

class IScoreEditorHost;
class TFieldCollection;
class TPageLineObject;
class TPrintTrackObject;
class TScoreEditor;

// What the line view tells its window.
struct TLineViewCallbacks {
    // Vertical rows (staves - 1), horizontal columns (-1: unchanged), top row.
    std::function<void(int rows, int columns, int topRow)> ScrollRanges;
    // The view turned to a column (first bar - 1) by itself (play cursor).
    std::function<void(int column)> ColumnChanged;
    // A press in the view: the pane becomes the active one.
    std::function<void()> Activated;
    std::function<void(QPoint globalPos)> ViewMenu;
    // A syllable of the text tool went in: the lyrics tool steps on.
    std::function<void()> SyllablePlaced;
    // A wheel step over the view (the angle, negative downwards).
    std::function<void(int delta)> Wheel;
};

class TLineEditor : public TScoreEditorBase, public IScoreViewCommands, private IScoreViewHost {
    Q_OBJECT
public:
    static constexpr int RulerPixels = 21;
    static constexpr int RulerLine = 18;
    static constexpr int LineTopPixels = 20;
    // The first build waits until the view is wider than this.
    static constexpr int MinBuildWidth = 100;
    // Bars a song without parts shows.
    static constexpr int32_t EmptySongBars = 120;
    static constexpr uint8_t DefaultVelocity = 100;
    // Snap value meaning: the bar's own spacing points.
    static constexpr int32_t BarSpacingSnap = 999;

    TLineEditor(QWidget *parent, IScoreEditorHost &host);
    ~TLineEditor() override;

    void SetCallbacks(TLineViewCallbacks callbacks) { FCallbacks = std::move(callbacks); }

    // ---- binding
    // layoutIndex -1 (or beyond the registers): the song's sequencer layout.
    void SetSongAndLayout(TTapeSong *song, int layoutIndex, int topRow);
    // The layout takes its bar ranges back; the view is unbound.
    void RestoreLayoutFields();
    bool Bound() const { return FBound; }
    // The view built its layout from the song (index -1): lyrics, free
    // texts and other heads than the plain one have no place there.
    bool OwnLayout() const { return FOwnLayout; }
    TTapeSong *Song() const { return BaseSong(); }
    TScoreData *Layout() const { return BaseLayout(); }
    TScoreEditor *Core() const { return FCore.get(); }
    TPageLineObject *Line() const { return FLine; }

    // ---- the line
    void BuildLine(bool reset);
    void LayoutBars();
    void EnsurePage();
    void SetLayoutBottom();
    void AfterLayoutChange();
    void AfterWidthChange();

    // ---- scrolling and zoom
    void SetFirstBar(int column);
    void SetTopStaff(int row);
    void ApplyTopStaff();
    void UpdateScrollRange();
    int TopStaffTrack() const;
    int TopStaffRow() const { return FTopStaffRow; }
    int32_t FirstShownBar() const { return FFirstShownBar; }
    int32_t ShownEndBar() const { return FShownEndBar; }
    int32_t ShownFirstTick() const { return FShownFirstTick; }
    int32_t ShownLastTick() const { return FShownLastTick; }
    int32_t TotalBars() const;
    void ZoomIn() { SetZoomIndex(FZoomIndex + 1); }
    void ZoomOut() { SetZoomIndex(FZoomIndex - 1); }
    int ZoomIndex() const { return FZoomIndex; }
    double Scale() const { return FScale; }
    // The ruler's grid and the snap of ruler clicks and the pointer guide.
    void SetSnap(int32_t ticks);
    int32_t Snap() const { return SnapTicks(); }
    // A stored zoom index outside the table gives the second step.
    static int ValidZoomIndex(int32_t index);

    // ---- play position
    void FollowPosition(int32_t tick, bool follow);
    int PlayCursorX() const { return FPlayCursorX; }
    int GuideX() const { return FGuideX; }

    // ---- the ruler: every how many marks a long one stands, for the
    // meter's denominator and numerator and the grid in ticks.
    static int RulerLongMarkStep(int numerator, int denominator, int32_t grid);

    // ---- the mouse in pixels (the control's events call these)
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel, bool doubleClick);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pixel);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    // The layout point under a pixel.
    QPoint LayoutPoint(QPoint pixel) const;

    // The view as drawn (tests look at it).
    QImage Render();

    // ---- IScoreViewCommands
    TScoreEditorBase &Editing() override { return *this; }
    bool ViewKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) override { return MarksKeyDown(qtKey, modifiers); }
    TScoreData *ShownLayout() const override { return FBound ? Layout() : nullptr; }
    int ShownLayoutIndex() const override { return EditLayoutIndex(); }
    // The layout is bound anew: its print section and settings are the
    // dialog's now.  The shown bars and the top staff stay.
    void LayoutOptionsApplied(bool layoutChanged) override;

    // ---- TScoreEditorBase
    int32_t LayoutIndex() const override { return FOwnLayout ? 0 : FLayoutIndex; }
    // The layout the view built is the song's sequencer notation.
    int32_t EditLayoutIndex() const override { return FOwnLayout ? SequencerLayoutIndex : FLayoutIndex; }
    void InsertNote(TPlayMIDIMsgInfos &play, int32_t length, TPart &part, int track) override;
    void FillBarRepeats(int32_t) override {}
    void CommitSymbolInsert() override;
    void RebuildLayout() override {}
    void RelayoutLine(bool) override { BuildLine(false); }
    void RedrawBars(int32_t, int32_t) override { BuildLine(false); }
    void DrawCurrentLine() override;
    void RelayoutCurrentLineInPlace() override { BuildLine(false); }
    // The snap menu alone sets the grid here.
    bool NoteValueSetsSnap() const override { return false; }
    bool HitTestLine(int32_t x, int32_t y, bool insertHit, int hitMode, TPageLineObject *&line, TBarInfoObject *&bar,
                     TPageLineTrackObject *&staff) override;
    double ZoomFactor() const override { return FScale; }
    QPoint ScrollUnits() const override { return {0, FScrollY}; }

protected:
    const TLineTextFonts *TextFonts() override;
    TMarkBoxMeasurer *MarkMeasurer() override { return &FMarkMeasurer; }
    TStaffVoiceBars DrawnVoiceBars(const TPageLineObject &line, const TPageLineTrackObject &staff) const override;
    void FollowPlayPosition(int32_t tick, bool follow) override { FollowPosition(tick, follow); }

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    // IScoreViewHost: the steps go to the window's host; the line view has
    // no pages, and its scroll bars are the window's.
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override;
    void SetPageCount(int) override {}
    void ShowPage(int) override {}
    void ScrollBy(int32_t, int32_t) override {}
    void ZoomChanged(int) override {}
    void BarSelectionChanged(bool barsSelected) override;
    void UpdateLayoutMenus(int, bool) override {}
    void OpenArrangeMenu(QPoint) override {}

    void SetZoomIndex(int index);
    void CreateLine();
    void RelinkCurrent(const TPrintTrackObject *track, int32_t barNumber);
    void TellShownArea() const;
    int32_t StaffLineY(int row) const;
    // Painting (TLineEditorPaint.cpp).
    void PaintView(QPainter &p);
    void PaintMarginGuides(QPainter &p, int shift);
    void DrawRuler(QPainter &p);
    void DrawPlayCursor(QPainter &p);
    void DrawGuideLine(QPainter &p) const;
    int32_t TickPixelX(int32_t tick) const;
    // Bars keep their x unscaled; the notation draws them times the note
    // size from the line's left, in layout units.
    int BarPixelX(int32_t barX) const;
    int32_t BarX(int32_t layoutX) const;
    // Mouse steps (TLineEditorMouse.cpp).
    bool RulerClick(QPoint at);
    void SelectModeDown(Qt::KeyboardModifiers shift, QPoint at, bool found, bool doubleClick);
    void ShowPlacedNote(QPoint at, bool shift);
    void InsertModeDown(Qt::KeyboardModifiers shift, QPoint at, bool found, int pixelX);
    void StepModeDown(QPoint at, bool found);
    void TextModeDown(QPoint at, bool found);
    void LowerSyllableRow();
    void TextModeMove(QPoint at, bool found);
    void TextModeUp();
    void MoveGuide(QPoint pixel, bool found);
    void DragGrabbed(QPoint at, Qt::KeyboardModifiers shift);
    void DropGrabbed(Qt::KeyboardModifiers shift, QPoint at);
    void FinishFrame();
    int32_t SnappedTickAtX(int32_t x) const;

    IScoreEditorHost &FHost;
    TLineViewCallbacks FCallbacks;
    TQorDC FMeasureDC{nullptr, 600};
    TScreen_Canvas FReference{&FMeasureDC};
    TCanvasTextMetrics FTextMetrics{FReference};
    TCanvasMarkMeasurer FMarkMeasurer{FReference};
    TLineTextFonts FTextFonts;
    std::unique_ptr<TScoreEditor> FCore;
    std::unique_ptr<TFieldCollection> FSavedFields;
    TPageLineObject *FLine = nullptr;
    int FLayoutIndex = -1;
    bool FOwnLayout = false;
    bool FBound = false;
    int FZoomIndex = 1;
    double FScale = 0.3;
    int FTopStaffRow = 0;
    int32_t FFirstShownBar = 1;
    int32_t FShownEndBar = 2;
    int32_t FShownFirstTick = 0;
    int32_t FShownLastTick = 0;
    int32_t FSongEndBar = EmptySongBars;
    int32_t FScrollY = 0;
    int FLastWidth = 0;
    int FGuideX = -1;
    int FPlayCursorX = -1;
    int32_t FPlayCursorTick = -1;
    bool FMousePressed = false;
    bool FLeaving = false;
};
