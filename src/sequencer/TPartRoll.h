#pragma once
// The arrangement's part area: one row of 19 pixels per track, the song's
// parts as rectangles over the bar grid.  The user selects parts (click,
// Ctrl-click, Shift-drag rubber band), moves them by whole bars and tracks
// (Shift or Ctrl copies), draws a new part over empty bars and right-clicks
// for the part palette.  Every edit goes to the host; the part area only
// measures the gesture.
//
// Drag frames, the rubber band, the new-part frame and the marked-bars
// frame are overlay state drawn over the picture, so moving them repaints
// the window and never edits the picture itself.

#include "sequencer/TFirstPlayWindow.h"

#include <QHash>
#include <QImage>
#include <QPair>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class TPart;
class TPartRollHost;
class TTrackHeader;

class TPartRoll : public TFirstPlayWindow {
    Q_OBJECT
public:
    static constexpr int32_t RowPixels = 19;
    static constexpr int32_t PartHeight = 20;
    static constexpr int LastTrack = 64;
    static constexpr int HoldToMoveMs = 300;
    static constexpr int HoldToDrawMs = 100;
    static constexpr int AutoScrollMs = 100;
    static constexpr int GripPixels = 10;

    explicit TPartRoll(QWidget* owner);

    void SetHost(TPartRollHost* host) { Host = host; }
    void SetSong(TTapeSong* song) override;
    // The track shown in the top row, 1..64.
    void SetFirstRow(int row);
    int GetFirstRow() const { return FirstRow; }
    // The song changed (an edit, an undo, a selection made elsewhere): the
    // parts are drawn again at the next paint instead of being copied.
    void SongChanged();
    void SetTransparent(bool on);
    bool GetTransparent() const { return Transparent; }
    // The controller the transparent view draws; outside 0..127 none.
    void SetOverlayController(int number) { OverlayController = number; }
    // What the parts show, from the program settings: names, program
    // changes, system-exclusive marks and the overlay controller's lane.
    void ReadAreaSettings();

    void DeselectAllParts(bool alsoTracks);
    // Mode 13 arms the paste of the part clipboard: all parts and tracks
    // are unselected and a ghost of the clipboard part follows the mouse.
    void SetDragMode(uint8_t mode) override;
    // The paste ghost's length in ticks; -1 while none is armed.
    int32_t GetPasteLength() const { return PasteLength; }
    void SetMarkedBars(int32_t firstBar, int row, int kind, int32_t barCount);

    // ---- geometry
    int TrackAtY(int32_t y) const;
    int32_t RowTop(int trackNr) const { return (trackNr - FirstRow) * RowPixels; }
    int32_t TickAtX(int32_t x) const;
    // The bar line nearest the point's tick: its 1-based bar number and tick.
    int32_t RoundedBarAtX(int32_t x, int32_t* barTick = nullptr) const;
    // The part under the point, none on empty space or an unused track.
    TPart* PartAt(int32_t x, int32_t y, int* trackNr = nullptr) const;
    bool OnEndGrip(int32_t x, int32_t y) const;
    // The name as drawn in a part of that pixel width.
    QString FittedName(const QString& name, int width) const;

    TPart* GetCurrentPart() const { return CurrentPart; }
    int GetCurrentTrack() const { return CurrentTrack; }
    // The offsets the drag in progress would apply.
    int DragTrackOffset() const;
    int32_t DragBarOffset() const;

protected:
    void Paint(QPainter& painter) override;
    void PaintOverlays(QPainter& painter) override;

    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void HoldTimer() override;
    void ScrollTimer(int32_t x, int32_t y) override;
    void HoverMove(int32_t x, int32_t y) override;
    void MouseMoveMode1(int32_t x, int32_t y) override;
    void MouseMoveMode3(int32_t x, int32_t y) override;
    void MouseMoveMode6(int32_t x, int32_t y) override;
    void MouseMoveMode7(int32_t x, int32_t y) override;
    void MouseMoveMode8(int32_t x, int32_t y) override;
    void MouseMoveMode9(int32_t x, int32_t y) override;
    void MouseMoveMode10(int32_t x, int32_t y) override;
    void MouseMoveMode13(int32_t x, int32_t y) override;
    void MouseUpPlain(int32_t x, int32_t y) override;
    void MouseUpMode1(int32_t x, int32_t y) override;
    void MouseUpMode2(int32_t x, int32_t y) override;
    void MouseUpMode3(int32_t x, int32_t y) override;
    void MouseUpMode7(int32_t x, int32_t y) override;
    void MouseUpMode9(int32_t x, int32_t y) override;
    void MouseUpMode10(int32_t x, int32_t y) override;
    void MouseUpMode13(int32_t x, int32_t y) override;
    void DoubleClickUp(int32_t x, int32_t y) override;
    void CallMouseRUp(int32_t x, int32_t y) override;

    // The miniature's marks go through the painter even at one pixel a
    // point, as they do at any other pixel ratio; both ways must give the
    // same picture.
    void SetMarksThroughPainter(bool on)
    {
        MarksThroughPainter = on;
        PictureValid = false;
    }

private:
    // What the picture was drawn for; a paint for another view draws it again.
    struct TPictureKey {
        const TTapeSong* Song = nullptr;
        QSize Size;
        qreal Dpr = 0;
        int32_t FirstTick = 0;
        int32_t FirstBar = 0;
        int FirstRow = 0;
        double TicksPerPixel = 0;
        bool Transparent = false;
        int OverlayController = 0;
        uint8_t Shown = 0;
        QString Font;
        uint64_t Shape = 0;
        bool operator==(const TPictureKey&) const = default;
    };
    QString MeasuredName(const QString& name, int width) const;
    TPictureKey CurrentPictureKey(qreal dpr) const;
    uint64_t ShapeStamp() const;
    void DrawPicture(qreal dpr);
    void PaintGrid(QPainter& painter);
    // On either canvas of sequencer/MiniatureMarks.h.
    template <class TMarks>
    void PaintParts(QPainter& painter, TMarks& marks);
    template <class TMarks>
    void PaintPart(QPainter& painter, TMarks& marks, const TTrackHeader& track, int trackNr, const TPart& part,
                   bool stems);
    template <class TMarks>
    void PaintControllers(TMarks& marks, const TTrackHeader& track, const TPart& part, int32_t x1, int32_t xe,
                          int32_t y);
    template <class TMarks>
    void PaintMiniature(TMarks& marks, const TPart& part, int32_t x1, int32_t y, bool stems);
    void PaintDragFrames(QPainter& painter);
    void PaintResizeFrames(QPainter& painter);
    void RepaintPart(int trackNr, const TPart& part);
    void SelectPart(int trackNr, TPart* part);
    void UnselectPart(int trackNr, TPart* part);
    void ScrollScoreToPoint(int32_t x, int32_t y);

    TPartRollHost* Host = nullptr;
    int FirstRow = 1;
    bool Transparent = true;
    int OverlayController = 7;
    bool ShowNames = true, ShowProgramChanges = true, ShowSysex = true, ShowController = true;
    int CurrentTrack = -1;
    TPart* CurrentPart = nullptr;
    int32_t MarkedFirstBar = -1;
    int MarkedRow = 1;
    int MarkedKind = 38;
    int32_t MarkedBarCount = 10;
    bool FFramesShown = false;
    int32_t PasteLength = -1;
    int32_t GhostX = 0;
    int32_t GhostY = -RowPixels;
    QImage Picture;
    TPictureKey PictureShown;
    bool PictureValid = false;
    bool MarksThroughPainter = false;
    // Names as drawn at a width, in the font they were measured in.
    static constexpr qsizetype MaxFittedNames = 4096;
    mutable QHash<QPair<QString, int>, QString> FittedNames;
    mutable QString FittedNamesFont;
};
