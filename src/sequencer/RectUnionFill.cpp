/*
 * Paints the union of many rectangles into an image in one colour, cut to a clip area. Rectangles
 * are ordered by top line with a counting sort, then grouped by height, so each group covers the
 * same rows and its columns need merging only once. Groups may overlap, which merely writes the
 * same colour again. The scratch vectors are refilled on each call and keep their storage between
 * calls.
 */
#include "sequencer/RectUnionFill.h"

#include <algorithm>

namespace {

// One band of rows [top, bottom] and the rectangles (by index) that cover
// it: the union of their column spans, clipped, filled on every row.
void FillBand(QImage &image, const QRect &area, int top, int bottom, const std::vector<QRect> &rects,
              const int *indexes, int count, QRgb colour, std::vector<int> &cover)
{
    const int left = area.left(), width = area.width();
    // Marks where spans begin and end; the extra entry takes the end of a span touching the right
    // edge. Spans 2..4 and 4..6 give +1 at 2 and 4, -1 at 5 and 7, hence one run over columns 2 to
    // 6.
    cover.assign(std::size_t(width) + 1, 0);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const QRect &r = rects[std::size_t(indexes[i])];
        const int from = std::max(r.left(), left) - left;
        const int to = std::min(r.right(), area.right()) - left;
        if (from > to)
            continue;
        ++cover[std::size_t(from)];
        --cover[std::size_t(to) + 1];
        any = true;
    }
    if (!any)
        return;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    int depth = 0;
    // Runs up to width itself, so that a run reaching the right edge is closed and painted.
    for (int x = 0, runStart = -1; x <= width; ++x) {
        depth += cover[std::size_t(x)];
        if (depth > 0 && runStart < 0) {
            runStart = x;
        } else if (depth <= 0 && runStart >= 0) {
            for (int y = top; y <= bottom; ++y) {
                auto *line = reinterpret_cast<QRgb *>(bits + stride * y);
                std::fill(line + left + runStart, line + left + x, colour);
            }
            runStart = -1;
        }
    }
}

} // namespace

void FillRectUnion(QImage &image, const QRect &clip, const std::vector<QRect> &rects, QRgb colour,
                   TRectUnionScratch &scratch)
{
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty() || rects.empty())
        return;
    // The rectangles by top line (a counting sort over the lines in reach).
    int minTop = area.bottom() + 1, maxTop = area.top() - 1;
    for (const QRect &r : rects)
        if (!r.isEmpty() && r.bottom() >= area.top() && r.top() <= area.bottom()) {
            minTop = std::min(minTop, r.top());
            maxTop = std::max(maxTop, r.top());
        }
    if (minTop > maxTop)
        return;
    std::vector<int> &starts = scratch.Starts;
    // Counts are stored one place further on, so after summing, starts[line] and starts[line + 1]
    // enclose the line's rectangles: counts 2, 0, 1 become 0, 2, 2, 3.
    starts.assign(std::size_t(maxTop - minTop) + 2, 0);
    auto inReach = [&](const QRect &r) { return !r.isEmpty() && r.bottom() >= area.top() && r.top() <= area.bottom(); };
    for (const QRect &r : rects)
        if (inReach(r))
            ++starts[std::size_t(r.top() - minTop) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    std::vector<int> &order = scratch.Order;
    order.resize(std::size_t(starts.back()));
    {
        // A separate set of cursors, as the band loop still needs starts unchanged.
        std::vector<int> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (inReach(rects[i]))
                order[std::size_t(next[std::size_t(rects[i].top() - minTop)]++)] = int(i);
    }
    // Within one top line, each height is a band of its own.
    for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
        int *first = order.data() + starts[line];
        int *last = order.data() + starts[line + 1];
        auto height = [&](int i) { return rects[std::size_t(i)].height(); };
        // The grouping below needs equal heights side by side; a line with one height skips the
        // sort.
        if (std::any_of(first, last, [&](int i) { return height(i) != height(*first); }))
            std::sort(first, last, [&](int a, int b) { return height(a) < height(b); });
        while (first != last) {
            const int h = height(*first);
            int *end = std::find_if(first, last, [&](int i) { return height(i) != h; });
            const int top = std::max(int(line) + minTop, area.top());
            // A top of -3 with height 5 in an area starting at 0 fills rows 0 and 1.
            const int bottom = std::min(int(line) + minTop + h - 1, area.bottom());
            FillBand(image, area, top, bottom, rects, first, int(end - first), colour, scratch.Cover);
            first = end;
        }
    }
}
