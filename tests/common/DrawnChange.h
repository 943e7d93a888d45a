#pragma once
// Finds what a change drew by comparing two pictures of a view, so that a
// test can click where the user sees an object rather than where the code
// under test thinks it is.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// The centre of a drawn note head among the pixels that differ: the rows
// where the change is at least half as wide as at its widest, and of
// those the run of neighbouring rows with the most changed pixels, so that
// a stem, flag or ledger line drawn with the head does not pull the centre
// off it; (-1, -1) when nothing differs.
inline QPoint DrawnHeadCentre(const QImage& before, const QImage& after, int top = 0)
{
    constexpr int Clear = 96;
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    const int first = std::max(top, 0);
    auto differs = [&](int x, int y) {
        const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))}) >= Clear;
    };
    std::vector<int> rows(std::size_t(std::max(height, 0)), 0);
    int widest = 0;
    for (int y = first; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rows[std::size_t(y)] += differs(x, y) ? 1 : 0;
        widest = std::max(widest, rows[std::size_t(y)]);
    }
    if (widest == 0)
        return {-1, -1};
    int bestTop = -1, bestBottom = -1, bestPixels = 0;
    for (int y = first; y < height;) {
        if (2 * rows[std::size_t(y)] < widest) {
            ++y;
            continue;
        }
        int pixels = 0, end = y;
        for (; end < height && 2 * rows[std::size_t(end)] >= widest; ++end)
            pixels += rows[std::size_t(end)];
        if (pixels > bestPixels) {
            bestPixels = pixels;
            bestTop = y;
            bestBottom = end;
        }
        y = end;
    }
    int64_t sumX = 0, sumY = 0, count = 0;
    for (int y = bestTop; y < bestBottom; ++y)
        for (int x = 0; x < width; ++x)
            if (differs(x, y)) {
                sumX += x;
                sumY += y;
                ++count;
            }
    return {int(sumX / count), int(sumY / count)};
}

// The smallest rectangle holding every pixel that differs between the two
// pictures; empty when none does.
inline QRect ChangedPixels(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}
