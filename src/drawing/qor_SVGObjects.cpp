/*
 * Formats drawing objects as SVG elements and keeps the style tables they refer to by number. Each
 * object's Write appends to a TSvgText; TSVG_GroupList::Add wraps that in indent and line end and
 * records which stretch of the shared text belongs to the group. The numbers from the Lookup
 * methods reappear in class names such as str0, fil1 and fnt2, so a style sheet has to use the
 * same numbering.
 */
#include "drawing/qor_SVGObjects.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

void TSvgText::Reserve(qsizetype bytes)
{
    // The buffer's size is the room available and FSize the part written, so this only ever
    // enlarges the room and keeps the text.
    if (bytes > FBuffer.size())
        FBuffer.resize(bytes);
}

void TSvgText::Grow(qsizetype bytes)
{
    constexpr qsizetype FirstRoom = 256;
    // Doubling keeps the copying rare, and the last term covers a piece larger than that: with 256
    // bytes of room, 250 written and 1000 to come, the new size is 1250.
    FBuffer.resize(std::max({FirstRoom, 2 * FBuffer.size(), FSize + bytes}));
}

QByteArray TSvgText::Take()
{
    // The unused room is cut off first, or it would go out as part of the text.
    FBuffer.resize(FSize);
    FSize = 0;
    return std::move(FBuffer);
}

void TSVG_GroupList::Add(TSvgText& lines, const TSVG_BaseObject& object)
{
    const qsizetype begin = lines.Size();
    lines.Spaces(2 * (Depth + 2));
    object.Write(lines);
    lines << "\r\n";
    // A line that follows directly on the group's last stretch extends it: 0 to 40 and then 40 to
    // 90 become 0 to 90. If another group wrote in between, a new stretch starts. The offsets hold
    // only while every call gets the same text.
    if (!Lines.empty() && Lines.back().End == begin)
        Lines.back().End = lines.Size();
    else
        Lines.push_back({begin, lines.Size()});
}

int TPenStyleList::Lookup(TColor color, int width)
{
    for (const auto& p : FItems)
        if (p.Color == color && p.Width == width)
            return p.Number;
    FItems.push_back({int(FItems.size()), color, width});
    return FItems.back().Number;
}

TBrushStyleList::TBrushStyleList()
{
    // These two entries fix the numbers 0 and 1, so the first brush that Lookup adds gets 2. The
    // arc relies on this and writes fil0 without a lookup.
    FItems.push_back({0, 0, 1});
    FItems.push_back({1, 0, 0});
}

int TBrushStyleList::Lookup(TColor color, int style)
{
    for (const auto& b : FItems)
        if (b.Color == color && b.Style == style)
            return b.Number;
    FItems.push_back({int(FItems.size()), color, style});
    return FItems.back().Number;
}

int TFontStyleList::Lookup(const QString& name, int size, uint8_t style)
{
    for (const auto& f : FItems)
        if (f.Name == name && f.Size == size && f.Style == style)
            return f.Number;
    FItems.push_back({int(FItems.size()), style, size, name});
    return FItems.back().Number;
}

const char* SvgGroupName(uint8_t kind)
{
    static const char* names[] = {"Body", "Page", "Header", "System", "Line", "Bar", "Fooder"};
    return kind < std::size(names) ? names[kind] : "Group?";
}

QByteArray SvgCssName(const QString& name)
{
    // The style sheet sits in a CDATA section where entities mean nothing:
    // characters that could end the section or the rule are left out.
    QByteArray out;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // The range test comes first, so the cast to char loses nothing. Characters outside ASCII
        // are dropped as well, and a name made only of those comes out empty.
        if (u < 0x20 || u >= 0x7F || QByteArray("<>&{};\"'\\]").contains(char(u)))
            continue;
        out += char(u);
    }
    return out;
}

QByteArray SvgColor(TColor c)
{
    // The channels are put together as RRGGBB, and the padding keeps leading zeros: pure blue
    // gives "ff" and then "0000FF".
    return QByteArray::number((ColorRed(c) << 16) | (ColorGreen(c) << 8) | ColorBlue(c), 16)
        .rightJustified(6, '0')
        .toUpper();
}

namespace {

// Code points of UTF-16 text as QString::toUcs4 gives them: a surrogate
// without its partner counts as the replacement character.
constexpr char32_t ReplacementCharacter = 0xFFFD;

// Codes of a music font text below this become private-use characters.
constexpr char16_t MusicCodeEnd = 0x100;
constexpr char16_t MusicCodeBase = 0xF000;

// Reads one code point at i and moves i onto the second half of a surrogate pair, so that the
// caller's own increment reaches the next character. With music, 0x41 becomes 0xF041.
char32_t CodePointAt(const QString& text, qsizetype& i, bool music)
{
    const char16_t u = text.at(i).unicode();
    if (music && u < MusicCodeEnd)
        return MusicCodeBase + u;
    if (!QChar::isSurrogate(u))
        return u;
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
        return QChar::surrogateToUcs4(u, text.at(++i).unicode());
    return ReplacementCharacter;
}

// A character reference that starts at position i ("&#38;", "&#x26;").
bool CharacterReferenceAt(const QString& text, qsizetype i)
{
    static const QRegularExpression charRef(QStringLiteral("^&#(\\d{1,7}|x[0-9A-Fa-f]{1,6});"));
    // The longest reference is ten ASCII characters.
    constexpr qsizetype LongestReference = 10;
    // Cutting the text at i lets the pattern's ^ match there, and the length limit avoids copying
    // the rest of the text for each ampersand.
    return charRef.match(text.mid(i, LongestReference)).hasMatch();
}

} // namespace

void AppendSvgEscaped(TSvgText& out, const QString& text, bool music)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype start = i;
        // With music the codes below 256 come back already shifted, so an ampersand is 0xF026
        // here, misses the markup cases and is written as &#61478;.
        const char32_t c = CodePointAt(text, i, music);
        switch (c) {
        // A caller that already wrote a character reference keeps it.
        case '&': out << (CharacterReferenceAt(text, start) ? "&" : "&amp;"); break;
        case '<': out << "&lt;"; break;
        case '>': out << "&gt;"; break;
        case '"': out << "&quot;"; break;
        case '\'': out << "&apos;"; break;
        default:
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                break; // not allowed in XML at all
            if (c < 0x80)
                out << char(c);
            else
                out << "&#" << int(c) << ';';
        }
    }
}

QByteArray SvgEscape(const QString& text)
{
    TSvgText out;
    AppendSvgEscaped(out, text);
    return out.Take();
}

void TSVG_LineObject::Write(TSvgText& t) const
{
    // The second pair of coordinates depends on the kind: the opposite corner of a rectangle, the
    // radius of a circle in X2, the two radii of an ellipse, or the end of a line. Each case
    // leaves its last attribute's quote open for the shared ending, except the filled rectangle,
    // which takes no pen class and ends itself.
    switch (Kind) {
    case okRect:
    case okFillRect:
        t << "<rect x=\"" << X1 << "\" y=\"" << Y1 << "\" width=\"" << X2 - X1 << "\" height=\"" << Y2 - Y1;
        if (Kind == okFillRect) {
            t << "\" class=\"fil" << Brush << "\"/>";
            return;
        }
        break;
    case okCircle: t << "<circle cx=\"" << X1 << "\" cy=\"" << Y1 << "\" r=\"" << X2; break;
    case okEllipse: t << "<ellipse cx=\"" << X1 << "\" cy=\"" << Y1 << "\" rx=\"" << X2 << "\" ry=\"" << Y2; break;
    default: t << "<line x1=\"" << X1 << "\" y1=\"" << Y1 << "\" x2=\"" << X2 << "\" y2=\"" << Y2; break;
    }
    t << "\" class=\"str" << Pen << " fil" << Brush << "\"/>";
}

void TSVG_TextObject::Write(TSvgText& t) const
{
    t << "<text x=\"" << X << "\" y=\"" << Y << "\" class=\"fil" << Brush << " fnt" << Font;
    if (Anchor == 1 || Anchor == 2)
        t << " adj" << Anchor;
    t << '"';
    // SVG's positive angles turn clockwise on the screen, so the sign is changed to turn the text
    // counter-clockwise about its own origin.
    if (Angle != 0)
        t << " transform=\"rotate(" << -Angle << ',' << X << ',' << Y << ")\"";
    t << '>';
    AppendSvgEscaped(t, Str, Music);
    t << "</text>";
}

void TSVG_GlyphRunObject::Write(TSvgText& t) const
{
    if (Glyphs.empty())
        return;
    // The rotation sits on a group around all glyphs, so their x offsets run along the turned
    // baseline.
    const bool turned = Angle != 0;
    if (turned) {
        t << "<g transform=\"rotate(" << -Angle << ',';
        AppendSvgNumber(t, X);
        t << ',' << Y << ")\">";
    }
    for (const TSvgPlacedGlyph& g : Glyphs) {
        t << "<use xlink:href=\"#g" << g.Id << "\" x=\"";
        AppendSvgNumber(t, X + g.X);
        t << "\" y=\"" << Y << "\" class=\"fil" << Brush << "\"/>";
    }
    if (turned)
        t << "</g>";
}

void AppendSvgNumber(TSvgText& out, double value)
{
    constexpr double Hundredths = 100.0;
    constexpr int NumberRoom = 32;
    // 12.3456 becomes 12.35. A tiny negative value such as -0.001 rounds to minus zero, which the
    // comparison below replaces so that no "-0" is written.
    const double rounded = std::nearbyint(value * Hundredths) / Hundredths;
    char buffer[NumberRoom];
    const auto end = std::to_chars(buffer, buffer + NumberRoom, rounded == 0 ? 0.0 : rounded).ptr;
    out.Append(buffer, end - buffer);
}

namespace {

// Closed Bezier figures come as one curve (7 points) or as the 25 or 28
// points of a slur's outline, of which the first 25 are written.
constexpr size_t SingleCurvePoints = 7;
constexpr size_t SlurPoints = 25;
constexpr size_t SlurPointsWithTail = 28;

void WritePoint(TSvgText& t, const TPoint& p) { t << p.x << ',' << p.y; }

} // namespace

void TSVG_PolygonObject::Write(TSvgText& t) const
{
    const auto& p = Points;
    const bool curve = p.size() == SingleCurvePoints || p.size() == SlurPoints || p.size() == SlurPointsWithTail;
    // A polygon needs at least one point and a curve one of the three known counts; this also
    // guards the access to p[0].
    if (Kind == okPolygon ? p.empty() : !curve)
        return;
    t << "<path class=\"str" << Pen << " fil" << Brush << "\" d=\"M";
    WritePoint(t, p[0]);
    if (Kind == okPolygon) {
        t << ' ';
        // Each step is relative to the point before: 10,10 and 15,12 give "M10,10 l5,2 ", and the
        // final z closes the figure.
        for (size_t k = 1; k < p.size(); ++k)
            t << 'l' << p[k].x - p[k - 1].x << ',' << p[k].y - p[k - 1].y << ' ';
    } else if (p.size() == SingleCurvePoints) {
        for (size_t k = 1; k < SingleCurvePoints; ++k) {
            // A new C starts at points 1 and 4, the first control point of each of the two curves.
            t << (k % 3 == 1 ? " C" : " ");
            WritePoint(t, p[k]);
        }
    } else {
        t << " C";
        // One C carries all 24 points after the start, which SVG reads in threes as eight joined
        // curves.
        for (size_t k = 1; k < SlurPoints - 1; ++k) {
            WritePoint(t, p[k]);
            t << ' ';
        }
        WritePoint(t, p[SlurPoints - 1]);
    }
    t << "z\"/>";
}

void TSVG_MarkerObject::Write(TSvgText& t) const
{
    // The text decides the element: without one the value is written, with one a fixed 1 and the
    // text take its place.
    if (Str.isEmpty()) {
        t << "<mp t=\"" << Tick << ',' << Value << "\"/>";
        return;
    }
    t << "<mi t=\"" << Tick << ",1,";
    AppendSvgEscaped(t, Str);
    t << "\"/>";
}

void TSVG_ArcObject::Write(TSvgText& t) const
{
    const double cx = (C[0] + C[2]) / 2.0, cy = (C[1] + C[3]) / 2.0;
    const double rx = std::abs(C[2] - C[0]) / 2.0, ry = std::abs(C[3] - C[1]) / 2.0;
    if (rx <= 0 || ry <= 0)
        return;
    // The end points need not lie on the ellipse; only their direction from the centre counts.
    // Scaling by the opposite radius gives the ellipse's parameter angle, and y is negated because
    // it grows downwards on the screen.
    const double a3 = std::atan2(-(C[5] - cy) * rx, (C[4] - cx) * ry);
    const double a4 = std::atan2(-(C[7] - cy) * rx, (C[6] - cx) * ry);
    double span = a4 - a3;
    // The arc runs counter-clockwise from start to end: from 90 to 0 degrees the difference of -90
    // becomes 270. Equal directions give a full turn.
    while (span <= 0)
        span += 2 * M_PI;
    auto point = [&](double a) {
        t << int(std::lround(cx + rx * std::cos(a))) << ',' << int(std::lround(cy - ry * std::sin(a)));
    };
    auto radii = [&] { t << 'A' << int(std::lround(rx)) << ',' << int(std::lround(ry)); };
    t << "<path class=\"str" << Pen << " fil0\" d=\"M";
    point(a3);
    t << ' ';
    radii();
    // SVG draws nothing for an arc whose end points coincide, so the full turn goes through the
    // opposite point.
    if (span >= 2 * M_PI - 1e-9) { // a whole ellipse: two halves
        t << " 0 1,0 ";
        point(a3 + M_PI);
        t << ' ';
        radii();
        t << " 0 1,0 ";
        point(a3);
    } else {
        // Counter-clockwise on the screen is sweep flag 0 in SVG's y-down space.
        t << " 0 " << (span > M_PI ? "1" : "0") << ",0 ";
        point(a4);
    }
    t << "\"/>";
}

void TSVG_PictureObject::Write(TSvgText& t) const
{
    // The PNG bytes are embedded in the element, and the picture is stretched to the rectangle
    // whatever its own proportions.
    t << "<image x=\"" << R.Left << "\" y=\"" << R.Top << "\" width=\"" << R.Right - R.Left << "\" height=\""
      << R.Bottom - R.Top << "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," << Png.toBase64()
      << "\"/>";
}
