#pragma once
// The key grid as it is shown: rows of white and black keys, beat and bar
// lines, the part's notes black and its marked notes red.  The row
// background depends only on the size, the row offset and the black-key
// colour, so it is kept as an image and repainted only when one of them
// changes; notes are found by tick from the first visible one on.

#include "sequencer/TKeyGrid.h"

#include <QImage>

#include <vector>

class TPart;

class TMultiGrid : public TKeyGrid {
    Q_OBJECT
public:
    explicit TMultiGrid(QWidget *owner);

    // 1 silver, 2 green, 3 gray, 4 blue, any other teal.
    void SetBlackKeyColour(int choice);
    int32_t GetBlackKeyColour() const { return BlackKeyColour; }
    // Draws the other selected parts of note tracks behind the part, silver.
    void SetShowOtherParts(bool on);
    bool GetShowOtherParts() const { return FShowOtherParts; }
    static bool IsWhiteKeyRow(int32_t rowPlusOffset);
    static QColor BlackKeyRowColour(int choice);

protected:
    void Paint(QPainter &painter) override;
    void PaintOverlays(QPainter &painter) override;
    void DrawNoteMark(bool marked, int32_t onTick, int key, int32_t offTick) override;
    void DrawNoteOutline(QPainter &painter, int32_t onTick, int32_t offTick, int32_t rowShift, int key) override;
    void CallMouseRUp(int32_t x, int32_t y) override;

private:
    const QImage &RowBackground();
    void PaintBeatLines(QPainter &painter);
    void PaintNotes(QPainter &painter) const;
    // The rectangles of a part's notes in view, plain and marked.
    void CollectNoteRects(const TPart &part, std::vector<QRect> &plain, std::vector<QRect> *marked) const;
    void PaintOtherParts(QPainter &painter) const;
    static void FillFramed(QPainter &painter, std::vector<QRect> &rects, const QColor &colour);

    QImage FBackground;
    int32_t FBackgroundOffset = -1;
    int32_t FBackgroundColour = -1;
    bool FShowOtherParts = false;
};
