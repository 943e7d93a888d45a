#include "drawing/qor_SVGObjects.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>

namespace {
QByteArray N(int v) { return QByteArray::number(v); }

// An element's text written into one buffer: the lines and texts of a
// score are most of a document of several megabytes, and a temporary per
// number and per piece cost more than the writing.
class TElementText {
public:
    static constexpr qsizetype Room = 128;
    TElementText() { FText.reserve(Room); }
    TElementText &operator<<(const char *text)
    {
        FText.append(text);
        return *this;
    }
    TElementText &operator<<(const QByteArray &text)
    {
        FText.append(text);
        return *this;
    }
    TElementText &operator<<(int value)
    {
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        FText.append(digits.data(), qsizetype(end - digits.data()));
        return *this;
    }
    QByteArray Take() { return std::move(FText); }

private:
    QByteArray FText;
};
} // namespace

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

QByteArray SvgGroupName(uint8_t kind)
{
    static const char* names[] = {"Body", "Page", "Header", "System", "Line", "Bar", "Fooder"};
    return kind < 7 ? QByteArray(names[kind]) : QByteArray("Group?");
}

QByteArray SvgCssName(const QString& name)
{
    // The style sheet sits in a CDATA section where entities mean nothing:
    // characters that could end the section or the rule are left out.
    QByteArray out;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F || QByteArray("<>&{};\"'\\]").contains(char(u)))
            continue;
        out += char(u);
    }
    return out;
}

QByteArray SvgColor(TColor c)
{
    return QByteArray::number((ColorRed(c) << 16) | (ColorGreen(c) << 8) | ColorBlue(c), 16)
        .rightJustified(6, '0')
        .toUpper();
}

QByteArray SvgEscape(const QString& text)
{
    static const QRegularExpression charRef(QStringLiteral("^&#(\\d{1,7}|x[0-9A-Fa-f]{1,6});"));
    QByteArray out;
    const auto ucs = text.toUcs4();
    for (qsizetype i = 0; i < ucs.size(); ++i) {
        const char32_t c = ucs[i];
        switch (c) {
        case '&': {
            // A caller that already wrote a character reference keeps it.
            const QString rest = QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs.constData()) + i, std::min<qsizetype>(10, ucs.size() - i));
            if (charRef.match(rest).hasMatch())
                out += '&';
            else
                out += "&amp;";
            break;
        }
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                break; // not allowed in XML at all
            if (c < 0x80)
                out += char(c);
            else
                out += "&#" + N(int(c)) + ';';
        }
    }
    return out;
}

QByteArray TSVG_LineObject::Text() const
{
    TElementText t;
    switch (Kind) {
    case okRect:
    case okFillRect:
        t << "<rect x=\"" << X1 << "\" y=\"" << Y1 << "\" width=\"" << X2 - X1 << "\" height=\"" << Y2 - Y1;
        if (Kind == okFillRect)
            return (t << "\" class=\"fil" << Brush << "\"/>").Take();
        break;
    case okCircle: t << "<circle cx=\"" << X1 << "\" cy=\"" << Y1 << "\" r=\"" << X2; break;
    case okEllipse: t << "<ellipse cx=\"" << X1 << "\" cy=\"" << Y1 << "\" rx=\"" << X2 << "\" ry=\"" << Y2; break;
    default: t << "<line x1=\"" << X1 << "\" y1=\"" << Y1 << "\" x2=\"" << X2 << "\" y2=\"" << Y2; break;
    }
    return (t << "\" class=\"str" << Pen << " fil" << Brush << "\"/>").Take();
}

QByteArray TSVG_TextObject::Text() const
{
    TElementText t;
    t << "<text x=\"" << X << "\" y=\"" << Y << "\" class=\"fil" << Brush << " fnt" << Font;
    if (Anchor == 1 || Anchor == 2)
        t << " adj" << Anchor;
    t << "\"";
    if (Angle != 0)
        t << " transform=\"rotate(" << -Angle << "," << X << "," << Y << ")\"";
    return (t << ">" << SvgEscape(Str) << "</text>").Take();
}

QByteArray TSVG_PolygonObject::Text() const
{
    const QByteArray head = "<path class=\"str" + N(Pen) + " fil" + N(Brush) + "\" d=\"";
    const auto& p = Points;
    auto xy = [&](size_t i) { return N(p[i].x) + "," + N(p[i].y); };
    if (Kind == okPolygon) {
        if (p.empty())
            return {};
        QByteArray s = head + "M" + xy(0) + " ";
        for (size_t k = 1; k < p.size(); ++k)
            s += "l" + N(p[k].x - p[k - 1].x) + "," + N(p[k].y - p[k - 1].y) + " ";
        return s + "z\"/>";
    }
    if (p.size() == 7)
        return head + "M" + xy(0) + " C" + xy(1) + " " + xy(2) + " " + xy(3) + " C" + xy(4) + " " + xy(5) + " " +
               xy(6) + "z\"/>";
    if (p.size() == 28 || p.size() == 25) {
        QByteArray s = head + "M" + xy(0) + " C";
        for (size_t k = 1; k <= 23; ++k)
            s += xy(k) + " ";
        return s + xy(24) + "z\"/>";
    }
    return {};
}

QByteArray TSVG_MarkerObject::Text() const
{
    if (Str.isEmpty())
        return "<mp t=\"" + N(Tick) + "," + N(Value) + "\"/>";
    return "<mi t=\"" + N(Tick) + ",1," + SvgEscape(Str) + "\"/>";
}

QByteArray TSVG_ArcObject::Text() const
{
    const double cx = (C[0] + C[2]) / 2.0, cy = (C[1] + C[3]) / 2.0;
    const double rx = std::abs(C[2] - C[0]) / 2.0, ry = std::abs(C[3] - C[1]) / 2.0;
    if (rx <= 0 || ry <= 0)
        return {};
    const double a3 = std::atan2(-(C[5] - cy) * rx, (C[4] - cx) * ry);
    const double a4 = std::atan2(-(C[7] - cy) * rx, (C[6] - cx) * ry);
    double span = a4 - a3;
    while (span <= 0)
        span += 2 * M_PI;
    auto pt = [&](double a) {
        return N(int(std::lround(cx + rx * std::cos(a)))) + "," + N(int(std::lround(cy - ry * std::sin(a))));
    };
    const QByteArray r = N(int(std::lround(rx))) + "," + N(int(std::lround(ry)));
    const QByteArray cls = "<path class=\"str" + N(Pen) + " fil0\" d=\"M" + pt(a3) + " ";
    if (span >= 2 * M_PI - 1e-9) // a whole ellipse: two halves
        return cls + "A" + r + " 0 1,0 " + pt(a3 + M_PI) + " A" + r + " 0 1,0 " + pt(a3) + "\"/>";
    // Counter-clockwise on the screen is sweep flag 0 in SVG's y-down space.
    return cls + "A" + r + " 0 " + (span > M_PI ? "1" : "0") + ",0 " + pt(a4) + "\"/>";
}

QByteArray TSVG_PictureObject::Text() const
{
    return "<image x=\"" + N(R.Left) + "\" y=\"" + N(R.Top) + "\" width=\"" + N(R.Right - R.Left) + "\" height=\"" +
           N(R.Bottom - R.Top) + "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," + Png.toBase64() +
           "\"/>";
}
