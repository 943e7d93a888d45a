#pragma once
// Finds what a change drew by comparing two pictures of a view, so that a
// test can click where the user sees the new object rather than where the
// code under test thinks it is.

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdint>

// The centre of the pixels from the row `top` down that were light before
// and are dark after, in black or grey as notation is drawn (the coloured
// cursors and frames do not count); (-1, -1) when nothing was drawn.
inline QPoint DrawnChangeCentre(const QImage& before, const QImage& after, int top = 0)
{
    constexpr int Light = 200, Dark = 128, Grey = 48;
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    int64_t sumX = 0, sumY = 0, count = 0;
    for (int y = std::max(top, 0); y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qGray(before.pixel(x, y)) > Light && qGray(after.pixel(x, y)) < Dark &&
                after.pixelColor(x, y).saturation() < Grey) {
                sumX += x;
                sumY += y;
                ++count;
            }
    if (count == 0)
        return {-1, -1};
    return {int(sumX / count), int(sumY / count)};
}
