#pragma once
// The drum track editor: one row per member of the drum map (the device
// family of the track's instrument, each member a drum sound on its key),
// notes shown as small symbols at their start.  A click on an empty cell
// inserts a note of one 64th, a click on a note deletes the marked notes,
// a drag paints notes into every cell passed; marked notes move, copy,
// quantise and delete, and the notes of one row move or copy to another
// row.  Every change goes to the host as an edit of kind EditKindDrumGrid;
// the song is never changed here.
//
// The row background depends only on the size, the row offset and the row
// colour, so it is kept as an image; notes are found by tick from the first
// visible one on.  Previews are timed notes the engine ends itself.

#include "sequencer/TFirstGridWindow.h"

#include <QImage>

#include <array>

class TNoteCounterColl;
class TTrackHeader;

class TDrumGrid : public TFirstGridWindow {
    Q_OBJECT
public:
    static constexpr int32_t DrumRowHeight = 14;
    // Pixels per grid step that SetDrumResolution keeps.
    static constexpr int32_t PixelsPerStep = 8;
    // The symbol's place from the start column and the row top.
    static constexpr int32_t SymbolDx = 5;
    static constexpr int32_t SymbolDy = 3;

    explicit TDrumGrid(QWidget *owner);

    // The key a row (0 the first member) stands for: the member's key, the
    // row number itself without a map or beyond it.
    int KeyOfRow(int32_t row) const;
    // The row of the first member on the key, -1 when none.
    int32_t RowOfKey(int key) const;
    // The tick step of the column grid: eight pixels.
    int32_t GridStep() const;
    // A part-relative tick down to its grid column's start.
    int32_t SnapToGridColumn(int32_t tick) const;

    // Grid step and zoom by the resolution tool (2 eighth triplet, 3 16th,
    // 4 16th triplet, 5 32nd, 6 32nd triplet, other an eighth); lengths
    // become one 64th.  Returns the zoom.
    double SetDrumResolution(int tool);
    // 1 silver, 2 green, 3 gray, 4 blue, any other teal.
    void SetBlackKeyColour(int choice);
    int32_t GetBlackKeyColour() const { return BlackKeyColour; }
    void SetShowOtherParts(bool show);
    bool GetShowOtherParts() const { return ShowOtherParts; }

    // The click test at an absolute tick: a note of the key starting within
    // a grid step of the tick's column.  The tick comes back part-relative
    // (the note's start on a hit), velocity the note's.
    bool HitDrumNote(int32_t &tick, int key, bool toggle, bool &alreadyMarked, uint8_t &velocity);
    void SelectDrumNoteAt(int32_t tick, int key);
    // Toggles the marks of every note of the key and reports them.
    void MarkKey(int key);
    void MarkKeyNotesInRange(int32_t fromTick, int32_t toTick, int key);
    void ClearMarks();
    // Moves (or copies) every note of the source row's key to the target
    // row's key where that key is free for the note's span.
    void MoveKeyNotes(int32_t sourceRow, int32_t targetRow, bool copy);
    void QuantiseDrumMarked(bool straight);
    void DeleteMarked() override;
    // Whether the key has no note at start..end (part-relative) in the list.
    static bool TargetKeyFree(TNoteCounterColl &notes, int32_t start, int key, int32_t end);

    // A timed preview of a drum key on the track's device.
    void PreviewDrumKey(int key, int velocity) { PreviewKey(key, velocity); }
    // The first row to show for the loaded track.  The track remembers the
    // key of its top row: that member's row, row 0 when it is gone.  With
    // nothing remembered the part's lowest key (47 for an empty part)
    // becomes the remembered one.
    int32_t RememberedTopRow(TTrackHeader &track) const;

    int32_t GetHitTick() const { return HitTick; }
    int32_t GetHitKey() const { return HitKey; }
    int32_t GetCurrentKey() const { return CurrentKey; }

    // The symbol's rectangle of a note (absolute tick) on a row of the
    // window; the colours the paint gives the notes.
    QRect SymbolRect(int32_t onTick, int32_t windowRow) const;
    static QColor RowColour(int choice);
    static const QColor OnGridColour;
    static const QColor OffGridColour;
    static const QColor OtherPartColour;
    static const QColor MarkColour;
    static const QColor RowLineColour;

protected:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void MouseMoveMode2(int32_t, int32_t) override {}
    void MouseMoveMode3(int32_t x, int32_t y) override;
    void MouseMoveMode7(int32_t x, int32_t y) override;
    void MouseMoveMode9(int32_t x, int32_t y) override;
    void MouseUpMode1(int32_t x, int32_t y) override;
    void MouseUpMode2(int32_t x, int32_t y) override;
    void MouseUpMode3(int32_t, int32_t) override {}
    void CallMouseRUp(int32_t x, int32_t y) override;
    void Paint(QPainter &painter) override;
    void DrawNoteMark(bool marked, int32_t onTick, int key, int32_t offTick) override;
    void EraseNote(int32_t onTick, int32_t offTick, int key) override;
    void DrawNoteOutline(QPainter &painter, int32_t onTick, int32_t offTick, int32_t rowShift, int key) override;

private:
    // key -> row of its first member, -1 where none.
    using TRowTable = std::array<int32_t, 128>;
    TRowTable RowTable() const;
    int32_t RowOfY(int32_t y) const;
    void InsertDrumNote(int32_t start, int32_t end, int key);
    void MarkAsClickAt(int32_t absoluteTick, int key);
    void FreeMarks();
    const QImage &RowBackground();
    void PaintSymbols(QPainter &painter, const std::vector<QRect> &symbols, const QColor &fill) const;
    void PaintPartNotes(QPainter &painter, TPart &part, const TRowTable &rows, bool current) const;

    int32_t HitTick = -1;
    int32_t HitKey = -1;
    bool ShowOtherParts = false;

    QImage FBackground;
    // Row looks: [0] the coloured (even) rows, [1] the white ones.
    std::array<QImage, 2> FRowTiles;
    int32_t FBackgroundOffset = -1;
    int32_t FBackgroundColour = -1;
};
