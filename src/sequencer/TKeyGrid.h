#pragma once
// The piano-roll note editor's behaviour: one row per key (127 at the top),
// time to the right.  A drag along a row to the right draws a note (merged
// with the notes of its key it touches), to the left cuts the key's notes
// in that range; clicks, Ctrl-clicks and the rubber band mark notes; the
// commands transpose, shift, quantise and delete the marked notes.  Every
// change goes to the host as one edit of kind EditKindKeyGrid; the song is
// never changed here.  TMultiGrid draws it.

#include "sequencer/TFirstGridWindow.h"

class TKeyGrid : public TFirstGridWindow {
    Q_OBJECT
public:
    explicit TKeyGrid(QWidget *owner);

    // The key under a pixel line, and the top line of a key's row.
    int KeyOfY(int32_t y) const;
    int32_t RowTopOfKey(int key) const;

    // Sets the start quantum and the zoom together so that one grid step is
    // eight pixels; returns the zoom.  From then on drawn notes follow that
    // grid.
    double SetResolution(int tool);
    // The step of the grid the resolution tool set, 0 before one was set.
    int32_t GridStep() const { return FGridStep; }
    int FirstMarkedKey() const;
    // The click test at an absolute tick; on a hit the tick becomes the
    // note's start (absolute) and velocity its velocity.
    bool HitNote(int32_t &tick, int key, bool &alreadyMarked, bool toggle, uint8_t &velocity);
    void SelectNoteAt(int32_t tick, int key);
    // Rows down (negative: up).
    void TransposeMarked(int32_t rows);
    // One length quantum later (direction 1 and up) or earlier.
    void ShiftMarked(int direction);
    void QuantiseMarked(bool straight);
    void DeleteMarked() override;
    // Cuts the key's notes between to and from (to < from, part-relative).
    void EraseRange(int32_t from, int32_t to, int key);

    int32_t GetCurrentKey() const { return CurrentKey; }

    // Step recording: a key held on the MIDI keyboard, from its start
    // (part-relative) for its length so far.
    struct TStepNote {
        int Key = 0;
        int32_t Start = 0;
        int32_t Length = 0;
    };
    // A key pressed or let go at an absolute tick.  A released note is
    // inserted (a backward length erases that range instead).
    void StepInput(bool noteOn, int32_t tick, int key);
    // The held notes reach to the absolute tick, cut at the part's end.
    void MoveStepNotesTo(int32_t tick);
    // Drops the held notes and tells the host each key is let go.
    void ReleaseStepKeys();
    const std::vector<TStepNote> &StepNotes() const { return FStepNotes; }
    QRect StepNoteRect(const TStepNote &note) const;

    // The note sounding while the button is down, -1 when none.
    int HeldPreviewKey() const { return FHeldKey; }
    void EndHeldPreview();

protected:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void MouseMoveMode2(int32_t x, int32_t y) override;
    void MouseMoveMode3(int32_t x, int32_t y) override;
    void MouseMoveMode7(int32_t x, int32_t y) override;
    void MouseMoveMode9(int32_t x, int32_t y) override;
    void MouseUpMode1(int32_t x, int32_t y) override;
    void PaintOverlays(QPainter &painter) override;

    // The rectangle of a note (absolute ticks) on its row.
    QRect NoteRect(int32_t onTick, int32_t offTick, int key) const;
    // The new-note or erasing rectangle of a drag, while one is shown.
    bool DrawRectShown() const { return FDrawRectOn; }
    QRect DrawRect() const;

private:
    int32_t TickAt(int32_t x) const;
    void ShowDrawRect(int32_t x);
    void HideDrawRect();
    void FinishDrawing(int32_t x);
    void InsertDrawn(int32_t start, int32_t end);
    // A drawn range (part ticks, start before end) widened to the grid
    // lines around it: the start to the line at or before it, the end to
    // the line at or after it.  The lines count from each bar's start.
    void SnapToGrid(int32_t &start, int32_t &end) const;
    void AddRemainder(int32_t start, int32_t end, const TMidiMsg &source, const TMidiMsg &sourceOff,
                      TNoteMsgList &added);
    void MarkAsClickAt(int32_t absoluteTick, int key);
    void FreeMarks();
    void MoveDragFeedback(int32_t x, int32_t y);
    void StartHeldPreview(int key, uint8_t velocity);
    void SendKeyOff(int key);
    void ReleaseStepNote(const TStepNote &note);
    void RepaintStepNote(const TStepNote &note);

    bool FDrawRectOn = false;
    int32_t FDrawRectX = 0;
    int FHeldKey = -1;
    int32_t FGridStep = 0;
    std::vector<TStepNote> FStepNotes;
};
