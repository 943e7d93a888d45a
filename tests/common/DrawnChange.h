#pragma once
// Finds what a change drew by comparing two pictures of a view, so that a
// test can click where the user sees an object rather than where the code
// under test thinks it is.

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The centre of the pixels from the row `top` down that differ clearly
// between the two pictures; (-1, -1) when none do.
inline QPoint DrawnChangeCentre(const QImage& before, const QImage& after, int top = 0)
{
    constexpr int Clear = 96;
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    int64_t sumX = 0, sumY = 0, count = 0;
    for (int y = std::max(top, 0); y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            if (difference >= Clear) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    if (count == 0)
        return {-1, -1};
    return {int(sumX / count), int(sumY / count)};
}
