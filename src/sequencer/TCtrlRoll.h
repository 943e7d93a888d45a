#pragma once
// The value lane below the grids: one kind of continuous data of the bound
// part (note velocities of all keys or one, polyphonic or channel pressure,
// pitch bend, one controller) as vertical bars over time, or, bound to a
// song without a part, the song's tempo.  The user draws new values freehand
// or erases a stretch; the lane turns the stroke into a list of points (one
// per pixel column, sorted by column) and hands it to its host
// (TCtrlRollHost), which makes the events and applies them as one edit.
//
// The lane's tool is the drag mode at rest: 2 draws, 4 erases.  A press
// turns it into 3 or 5 at once, without the movement threshold; the end of
// the stroke turns it back, whichever way the stroke ends (a plain release,
// the release of a double-click, another button).
//
// The stroke is overlay state: while it lasts, the columns it covers show
// the background and the stroke instead of the values under it.  The
// background (row pattern and scale lines) is kept as an image and rebuilt
// only when the size or the scale kind changes; the values are painted from
// the first one in view on.

#include "sequencer/TCtrlRollHost.h"
#include "sequencer/TFirstGridWindow.h"

#include <QImage>

class TCtrlRoll : public TFirstGridWindow {
    Q_OBJECT
public:
    static constexpr int32_t LaneRowHeight = 14;
    static constexpr double LaneZoom = 3.0;
    static constexpr uint8_t DrawTool = 2;
    static constexpr uint8_t Drawing = 3;
    static constexpr uint8_t EraseTool = 4;
    static constexpr uint8_t Erasing = 5;

    explicit TCtrlRoll(QWidget *owner);
    ~TCtrlRoll() override;

    void SetRollHost(TCtrlRollHost *host) { RollHost = host; }
    TCtrlRollHost *GetRollHost() const { return RollHost; }

    // Stores the three, recomputes the layout and repaints.
    void SetDataKind(uint8_t dataKind, int32_t keyFilter, uint8_t scaleKind);
    // The global pane's tempo lane: data kind 16 on the tempo scale.
    void SetTempoMode();
    void GetDataKind(uint8_t &dataKind, int32_t &keyFilter, uint8_t &scaleKind) const;
    void SetKeyFilter(int32_t key);
    void SetDrawTool();
    void SetEraseTool();
    // TopY, BottomY and ZeroY for the height and scale kind; runs at every
    // resize too.
    void RecalcLayout();

    uint8_t GetDataKind() const { return DataKind; }
    int32_t GetKeyFilter() const { return KeyFilter; }
    uint8_t GetScaleKind() const { return ScaleKind; }
    int32_t GetTopY() const { return TopY; }
    int32_t GetBottomY() const { return BottomY; }
    int32_t GetZeroY() const { return ZeroY; }
    bool IsTempoLane() const { return !Part && DataKind == CtrlDataTempo; }
    // The points of the stroke in progress; empty between strokes.
    const TMyPointList &GetPoints() const { return Points; }

    // The column of a part-relative event tick, and of an absolute tempo
    // tick (nearest column).
    int32_t PartEventColumn(int32_t tick) const;
    int32_t TempoColumn(int32_t tick) const;
    // Pixels per value unit of what a drawn stroke means at this height.
    double DrawnPixelsPerValue() const;
    // The height in pixels of a value as the lane paints it (above the
    // baseline of its kind; negative below the zero row).
    int32_t VelocityHeight(int32_t velocity) const;
    int32_t PitchBendHeight(int32_t signedValue) const;
    int32_t ControllerHeight(int32_t value) const;
    int32_t TempoHeight(int32_t tempo) const;
    // The top of the value scale of tempos: 240, or in the tempo lane higher
    // when the song holds a faster tempo (TCtrlScale::TempoTopFor).
    int32_t TempoTop() const;

protected:
    void Paint(QPainter &painter) override;
    void PaintOverlays(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;

    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void HoverMove(int32_t x, int32_t y) override;
    void MouseMoveMode2(int32_t x, int32_t y) override;
    void MouseMoveMode3(int32_t x, int32_t y) override;
    void MouseMoveMode4(int32_t x, int32_t y) override;
    void MouseMoveMode5(int32_t x, int32_t y) override;
    void DragOutside(int32_t x, int32_t y) override;
    void MouseUpMode3(int32_t x, int32_t y) override;
    void MouseUpMode5(int32_t x, int32_t y) override;
    void DoubleClickUp(int32_t x, int32_t y) override;

    // Repaints the columns from one x to another, both included: the values
    // under a stroke give way to the stroke.
    void RepaintColumns(int32_t fromX, int32_t toX);

    uint8_t DataKind = CtrlDataVelocity;
    int32_t KeyFilter = -1;
    uint8_t ScaleKind = 1;
    int32_t TopY = 5;
    int32_t BottomY = 0;
    int32_t ZeroY = 0;
    TMyPointList Points;
    TCtrlRollHost *RollHost = nullptr;

private:
    struct TValueRun;
    const QImage &Background();
    int32_t ClampColumn(int32_t x) const;
    // The value of a pixel row, the row kept between TopY and BottomY.
    int32_t ValueAt(int32_t y) const;
    void SetPoint(int32_t x, int32_t value);
    void FinishStroke();
    void SendDrawnPoints();
    void SendErasedRange();
    // The columns of the stroke in progress, or an empty range.
    bool StrokeColumns(int32_t &from, int32_t &to) const;
    void PaintBeatLines(QPainter &painter) const;
    void PaintTempoBarLines(QPainter &painter) const;
    void PaintVelocities(QPainter &painter) const;
    void PaintChannelValues(QPainter &painter) const;
    void PaintTempo(QPainter &painter) const;
    void PaintRun(QPainter &painter, TValueRun &run) const;

    int32_t TempoHeightBelow(int32_t tempo, int32_t top) const;

    QImage FBackground;
    uint8_t FBackgroundScale = 0;
    int32_t FBackgroundTempoTop = 0;
    // The tool to return to when a press of another button ends.
    uint8_t FToolBeforePress = DrawTool;
    bool FOtherButton = false;
    // The stroke moved up or down within its one column: on a velocity
    // stick that sets the note's velocity.
    bool FDraggedInColumn = false;
};
