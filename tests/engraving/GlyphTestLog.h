#pragma once
// Small helpers over the recording surface's log for the glyph tests.

#include "drawing/RecordingCanvas.h"

#include <algorithm>
#include <string>
#include <vector>

using GlyphLog = std::vector<std::string>;

inline bool HasLine(const GlyphLog& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The calls of one kind ("TextOut", "Polygon" ...), in drawing order.
inline GlyphLog CallsOf(const GlyphLog& log, const std::string& name)
{
    GlyphLog out;
    for (const auto& l : log)
        if (l.rfind(name + " ", 0) == 0 || l == name)
            out.push_back(l);
    return out;
}

// Calls that draw something (not the set-up of fonts, pens and brushes).
inline GlyphLog DrawingCalls(const GlyphLog& log)
{
    GlyphLog out;
    for (const auto& l : log)
        if (l.rfind("Set", 0) != 0)
            out.push_back(l);
    return out;
}

inline std::string Text(int x, int y, const std::string& s)
{
    return "TextOut " + std::to_string(x) + "," + std::to_string(y) + ",\"" + s + "\"";
}

inline std::string Glyph1(int x, int y, int code) { return Text(x, y, std::string(1, char(code))); }

inline std::string LineW(int x1, int y1, int x2, int y2, unsigned colour, int width)
{
    return "DrawLineWidth " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + ","
           + std::to_string(y2) + "," + std::to_string(colour) + "," + std::to_string(width);
}

inline std::string Poly(std::initializer_list<std::pair<int, int>> pts)
{
    std::string s = "Polygon \"[";
    bool firstPt = true;
    for (auto [x, y] : pts) {
        s += (firstPt ? "" : " ") + std::to_string(x) + ":" + std::to_string(y);
        firstPt = false;
    }
    return s + "]\"";
}
