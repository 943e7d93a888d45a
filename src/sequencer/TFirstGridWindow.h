#pragma once
// The common base of the key grid, the drum grid and the controller lane:
// one part of one track, the notes marked in it, moving and copying them by
// dragging (merged into notes of their key, with a preview of the first),
// quantising, scrolling while a drag is outside, and the horizontal scroll
// range.  Every finished edit goes to the host (TGridHost) as lists of note
// copies; the grid never changes the song itself.
//
// Marks hold the note-on and note-off as event references: after any edit
// or undo the grid marks the notes again by tick and key (RemarkNotes), and
// a mark whose events have gone is passed over, never read.
//
// The rubber band and the outline of dragged notes are overlay state, drawn
// over the subclass's picture and cleared by a repaint.

#include "scorelayout/TMarkedList.h"
#include "sequencer/NoteMerging.h"
#include "sequencer/TFirstPlayWindow.h"
#include "sequencer/TGridHost.h"

#include <QRect>

#include <cstdint>
#include <vector>

class TInstrFamily;
class TOutDevice;
class TPart;

// A note to be marked again after an edit has replaced the note objects:
// part-relative tick and key.
struct TSaveObj {
    int32_t Tick = 0;
    int32_t Key = 0;
};

// A marked note as its events stand now.
struct TMarkedNote {
    int32_t On = 0; // part-relative ticks
    int32_t Off = 0;
    TMidiMsg *OnMsg = nullptr;
    TMidiMsg *OffMsg = nullptr;
    uint8_t Key() const { return OnMsg->Data1; }
};

class TFirstGridWindow : public TFirstPlayWindow {
    Q_OBJECT
public:
    static constexpr int GridScrollInterval = 400;
    static constexpr int HoldToDragMs = 300;
    static constexpr int PreviewVelocity = 100;
    static constexpr int PreviewMs = 200;
    static constexpr int DeleteKeyCode = 46;
    // Scrolling while a drag is outside: rows per step, and the distance
    // beyond which the step grows.
    static constexpr int32_t RowStep = 2;
    static constexpr int32_t FastRowStep = 4;
    static constexpr int32_t FastScrollDistance = 50;

    TFirstGridWindow(QWidget *owner, int32_t rowHeight);
    ~TFirstGridWindow() override;

    void SetHost(TGridHost *host) { Host = host; }
    TGridHost *GetHost() const { return Host; }

    // Binds a part (none: the grid is empty).  Marks are freed; a vertical
    // offset outside 0..row count is clamped, an invalid zoom takes the
    // default.
    void LoadPart(TTapeSong *song, int32_t trackNo, int32_t rowCount, int32_t vertOffset, double ticksPerPixel,
                  TPart *part);
    // Scrolls by the pixel shift between the old and the new first bar.
    void SetFirstBar(int32_t bar) override;
    void StoreFirstBar(int32_t bar);
    void StoreScrollRow(int32_t trackNo, int32_t row);
    // Kinds: 2 quarter, 3 eighth, 4 eighth triplet, 5 16th, 6 16th
    // triplet, 7 32nd, 8 32nd triplet, any other off.
    void SetQuantise(int startKind, int lengthKind);
    static int32_t QuantumOfKind(int kind);
    void ClearMarksAndRepaint(bool keep);
    void KeyCommand(int keyCode);
    TMarkedList &Marks() { return FMarks; }
    const TMarkedList &Marks() const { return FMarks; }
    int32_t GetScrollMax() const { return ScrollMax; }
    void SetInsertVelocity(int32_t velocity) { InsertVelocity = velocity; }
    int32_t GetInsertVelocity() const { return InsertVelocity; }

    // The key of the one marked note with its tick and length; -1 unless
    // exactly one note is marked.
    int GetSingleMarkedNote(int32_t &tick, int32_t &length) const;
    void MarkAllNotes();
    void MarkNotesInRange(int32_t fromTick, int32_t toTick, int highKey, int lowKey);
    void ExtendMarksTo(int32_t tick);
    // Shows the marks in marked or normal look; normal look forgets them.
    void DrawMarks(bool marked);
    // Marks the notes (in tick order), each once; with toggle a note that
    // is marked already loses its mark.
    void MarkNotes(const std::vector<TMarkedNote> &notes, bool toggle);
    // The outline of the marked notes displaced by press point minus
    // current point; erased by EraseMovedOutline.
    void DrawMovedOutline(int32_t dx, int32_t dy);
    void EraseMovedOutline();
    // The drop of a move or copy at (x, y).
    void MoveOrCopyMarked(int32_t x, int32_t y, bool eraseOutline, bool move);
    void RemarkNotes(const std::vector<TSaveObj> &saves);
    virtual void CalcWindowsLength(int32_t &width, int32_t &firstBar, int32_t &currentBar, int32_t &scrollRange);

    // The merging and quantising rules of the bound part.
    TNoteGridRules Rules() const;
    int32_t PartLength() const;
    // The marked note behind a mark, false when its events have gone.
    bool ResolveMark(const TMarkedObjBase &mark, TMarkedNote &note) const;
    bool IsNoteMarked(const TMidiMsg *noteOn) const;

    TPart *GetPart() const { return Part; }
    int32_t GetTrackNo() const { return TrackNo; }
    TInstrFamily *GetDrumMap() const { return DrumMap; }
    TOutDevice *GetOutDevice() const { return OutDevice; }
    int32_t GetRowCount() const { return RowCount; }
    int32_t GetStartQuantum() const { return StartQuantum; }
    int32_t GetLengthQuantum() const { return LengthQuantum; }
    void SetStartQuantum(int32_t ticks) { StartQuantum = ticks; }
    void SetAutoQuantise(bool on) { AutoQuantise = on; }
    uint8_t GetGridKind() const { return GridKind; }

    // Overlay state.
    bool RubberBandShown() const { return FRubberBandOn; }
    QRect RubberBand() const { return FRubberBand; }
    bool MovedOutlineShown() const { return FOutlineOn; }
    QPoint MovedOutlineShift() const { return {FOutlineDx, FOutlineDy}; }

protected:
    // ---- hooks of the grids
    virtual void DrawNoteMark(bool marked, int32_t onTick, int key, int32_t offTick) {}
    virtual void EraseNote(int32_t onTick, int32_t offTick, int key) {}
    // Paints one displaced outline (absolute ticks) within PaintOverlays.
    virtual void DrawNoteOutline(QPainter &painter, int32_t onTick, int32_t offTick, int32_t rowShift, int key) {}
    virtual void ScrollToBar(int32_t bar);
    virtual void ScrollToRow(int32_t row);
    virtual void DeleteMarked() {}

    // ---- overrides of the window base
    void HoldTimer() override;
    void ScrollTimer(int32_t x, int32_t y) override;
    void DragOutside(int32_t x, int32_t y) override {}
    void MouseMoveMode1(int32_t x, int32_t y) override;
    void MouseUpMode7(int32_t x, int32_t y) override;
    void MouseUpMode9(int32_t x, int32_t y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void PaintOverlays(QPainter &painter) override;

    void ShowRubberBand(const QRect &band);
    void HideRubberBand();
    // A timed note on the track's device, which the engine ends.
    void PreviewKey(int key, int velocity = PreviewVelocity);
    // Tells the host which notes are marked after an edit, so that the
    // event list and the side panel show the notes the grid marks (or
    // none) instead of whatever row the rebuilt list left selected.
    void ReportMarks();

    uint8_t GridKind = 0;
    TPart *Part = nullptr;
    TInstrFamily *DrumMap = nullptr;
    TOutDevice *OutDevice = nullptr;
    int32_t TrackNo = -1;
    int32_t CurrentKey = -1;
    int32_t TargetKey = -1;
    int32_t BlackKeyColour = 0;
    int32_t ScrollMax = 0;
    int32_t RowCount = 0;
    int32_t StartQuantum = 0;
    int32_t LengthQuantum = 0;
    bool AutoQuantise = false;
    int32_t InsertVelocity = 0;
    TGridHost *Host = nullptr;

private:
    struct TDropped {
        bool Kept = false;
        int32_t On = 0;
        int32_t Off = 0;
        int Key = 0;
    };
    TDropped PlaceKeyNote(const TMarkedNote &note, int32_t shift, int32_t y) const;
    TDropped PlaceDrumNote(const TMarkedNote &note, int32_t shift, int32_t y) const;
    int32_t BarWidthPixels(int32_t bar) const;
    void RepaintOutline();

    TMarkedList FMarks;
    bool FRubberBandOn = false;
    QRect FRubberBand;
    bool FOutlineOn = false;
    int32_t FOutlineDx = 0;
    int32_t FOutlineDy = 0;
};
