#pragma once
// The bar ruler above the arrangement's part area and above the grids: bar
// numbers, beat ticks and meter changes at a detail that follows the zoom;
// in the arrangement also markers of key changes, tempo changes, marker
// texts and system-exclusive events.  Clicking sets the song position,
// dragging right marks a loop range, dragging left clears it.
//
// The loop range and the band of a drag in progress are overlay state over
// the ruler's picture.

#include "sequencer/TFirstPlayWindow.h"
#include "sequencer/TRulerHost.h"

#include <array>
#include <cstdint>

class TPart;

class TBarRoll : public TFirstPlayWindow {
    Q_OBJECT
public:
    static constexpr int LevelCount = 10;
    static constexpr uint8_t InitialDetailLevel = 2;

    explicit TBarRoll(QWidget *owner);

    void SetHost(TRulerHost *host, uint8_t hostKind);
    uint8_t GetHostKind() const { return HostKind; }

    // Shows the ruler of a part in the grid window; without song or part
    // the ruler snaps to bars again.
    void SetPartView(TTapeSong *song, TPart *part, double ticksPerPixel);
    // (-1, -1) removes the range.
    void SetRange(int32_t startTick, int32_t endTick);
    int32_t GetRangeStart() const { return RangeStart; }
    int32_t GetRangeEnd() const { return RangeEnd; }
    bool GetHasPart() const { return HasPart; }

    // The new first bar for a play position, 0 when the ruler stays.
    int32_t FollowBar(int32_t tick, bool page) const;
    int32_t FollowStep(int32_t tick, int32_t step) const;

    // The zoom of each detail level, in ticks per pixel of the current
    // resolution.  Hosts take their zooms from here, so the ruler finds the
    // level by equality.
    static std::array<double, LevelCount> LevelZooms();
    static double ZoomOfLevel(int level);
    // The level whose zoom equals the value; the previous one when none does.
    static uint8_t LevelOfZoom(double ticksPerPixel, uint8_t previous);
    uint8_t GetDetailLevel() const { return DetailLevel; }

    // The column of the range band for a tick (nearest column).
    int32_t BandColumn(int32_t tick) const;
    bool DragBandShown() const { return FDragBandOn; }
    int32_t GetDragX() const { return DragX; }

protected:
    void Paint(QPainter &painter) override;
    void PaintOverlays(QPainter &painter) override;

    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void MouseMoveMode2(int32_t x, int32_t y) override;
    void MouseMoveMode3(int32_t x, int32_t y) override;
    void DragOutside(int32_t x, int32_t y) override;
    void MouseUpMode2(int32_t x, int32_t y) override;
    void MouseUpMode3(int32_t x, int32_t y) override;
    void MouseUpPlain(int32_t x, int32_t y) override;
    void CallMouseRUp(int32_t x, int32_t y) override;
    void DoubleClickUp(int32_t x, int32_t y) override;

    uint8_t DetailLevel = InitialDetailLevel;
    int32_t RangeStart = -1;
    int32_t RangeEnd = -1;
    bool HasPart = false;
    bool FirstMove = true;
    int32_t DragX = -1;
    uint8_t HostKind = RulerHostNone;
    TRulerHost *Host = nullptr;

private:
    void PaintBarGroups(QPainter &painter);
    void PaintBarsWithBeats(QPainter &painter);
    void PaintMarkers(QPainter &painter);
    void PaintMeterChange(QPainter &painter, int32_t x, uint16_t meter, bool withText, int32_t &textEnd);
    void MoveDragBand(int32_t x);
    void SetDragBand(int32_t from, int32_t to);
    void ClearDragBand();
    void RepaintColumns(int32_t from, int32_t to);
    void SetDragCursor(int32_t x);
    int32_t RightEdgeTick() const;

    bool FDragBandOn = false;
    int32_t FDragFrom = 0;
    int32_t FDragTo = 0;
};
