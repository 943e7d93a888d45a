#pragma once
// What the staves of a recorded page draw, read back from its drawing
// calls: the staff lines and the heights each staff's ink reaches, for
// tests that keep neighbouring staves clear of each other.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace staff_ink {

// Horizontal lines at least half as long as the longest: the staff lines
// (drawn bar by bar), not the ledger lines, top to bottom.
inline std::vector<int> StaffLineYs(const std::vector<std::string> &log)
{
    std::vector<std::pair<int, int>> lines; // y, length
    int longest = 0;
    for (const std::string &line : log) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line.rfind("DrawLineWidth ", 0) == 0 &&
            std::sscanf(line.c_str() + 14, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && y1 == y2) {
            lines.emplace_back(y1, x2 - x1);
            longest = std::max(longest, x2 - x1);
        }
    }
    std::set<int> ys;
    for (const auto &[y, length] : lines)
        if (2 * length >= longest)
            ys.insert(y);
    return {ys.begin(), ys.end()};
}

// The y of every point that lines and shapes of the log reach, from the
// log line given on, right of x; lines across more than a staff (the
// system's bar lines and brace) left out.
inline std::vector<int> InkYs(const std::vector<std::string> &log, std::size_t from, int x, int longest)
{
    std::vector<int> ys;
    for (std::size_t i = from; i < log.size(); ++i) {
        const std::string &line = log[i];
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line.rfind("DrawLineWidth ", 0) == 0 &&
            std::sscanf(line.c_str() + 14, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && std::min(x1, x2) > x &&
            std::abs(y2 - y1) <= longest) {
            ys.push_back(y1);
            ys.push_back(y2);
        } else if (line.rfind("Polygon ", 0) == 0) {
            for (std::size_t at = line.find('['); at != std::string::npos && at + 1 < line.size();
                 at = line.find(' ', at + 1)) {
                if (std::sscanf(line.c_str() + at + 1, "%d:%d", &x1, &y1) == 2 && x1 > x)
                    ys.push_back(y1);
            }
        }
    }
    return ys;
}

// The highest and lowest y of one staff's ink.
struct TInkSpan {
    int Top = std::numeric_limits<int>::max();
    int Bottom = std::numeric_limits<int>::min();
    void Add(int y)
    {
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
};

// What one staff draws between two log lines, right of x: heads and other
// glyphs (a glyph is drawn from its baseline, a head's reaching a space
// above it), stems, beams, flags, ledger lines and hooks, between two
// heights (the first system's).  Lines across more than a staff (the
// system's bar lines) belong to no staff.
inline TInkSpan StaffInk(const std::vector<std::string> &log, std::size_t from, std::size_t to, int x, int space,
                         int high, int low)
{
    TInkSpan ink;
    const auto add = [&](int y) {
        if (y > high && y < low)
            ink.Add(y);
    };
    const std::vector<std::string> part(log.begin() + std::ptrdiff_t(from), log.begin() + std::ptrdiff_t(to));
    for (const int y : InkYs(part, 0, x, 6 * space))
        add(y);
    for (const std::string &line : part) {
        int tx = 0, ty = 0;
        if (line.rfind("TextOut ", 0) == 0 && std::sscanf(line.c_str() + 8, "%d,%d", &tx, &ty) == 2 && tx > x) {
            add(ty);
            add(ty - space);
        }
    }
    return ink;
}

// The log line where a text is first drawn from a line on (the log's
// size where it is not).
inline std::size_t TextLine(const std::vector<std::string> &log, const std::string &text, std::size_t from = 0)
{
    const auto at =
        std::find_if(log.begin() + std::ptrdiff_t(std::min(from, log.size())), log.end(), [&](const std::string &l) {
            return l.rfind("TextOut ", 0) == 0 && l.find('"' + text + '"') != std::string::npos;
        });
    return std::size_t(at - log.begin());
}

// The x of the text drawn on a log line.
inline int TextX(const std::string &line)
{
    int x = 0;
    return std::sscanf(line.c_str() + 8, "%d", &x) == 1 ? x : 0;
}

} // namespace staff_ink
