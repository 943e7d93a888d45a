#pragma once
// Many opaque rectangles of one colour written straight into a 32-bit
// image: the pixels QPainter::fillRect sets for each of them, each set
// once.  Rectangles sharing a top line and a height (the notes of one key
// row) are merged column by column first, so a dense row of overlapping
// notes costs one write per pixel rather than one per note.

#include <QImage>
#include <QRect>

#include <vector>

struct TRectUnionScratch {
    std::vector<int> Order;
    std::vector<int> Starts;
    std::vector<int> Cover;
};

// The image must be Format_RGB32 or Format_ARGB32(_Premultiplied) with a
// device pixel ratio of 1; nothing outside clip is written.
void FillRectUnion(QImage &image, const QRect &clip, const std::vector<QRect> &rects, QRgb colour,
                   TRectUnionScratch &scratch);
