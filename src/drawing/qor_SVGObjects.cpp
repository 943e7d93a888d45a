#include "drawing/qor_SVGObjects.h"

#include <QRegularExpression>
#include <cmath>

namespace {
QByteArray N(int v) { return QByteArray::number(v); }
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
    const QByteArray cls = "class=\"str" + N(Pen) + " fil" + N(Brush) + "\"/>";
    switch (Kind) {
    case okRect:
        return "<rect x=\"" + N(X1) + "\" y=\"" + N(Y1) + "\" width=\"" + N(X2 - X1) + "\" height=\"" + N(Y2 - Y1) + "\" " + cls;
    case okFillRect:
        return "<rect x=\"" + N(X1) + "\" y=\"" + N(Y1) + "\" width=\"" + N(X2 - X1) + "\" height=\"" + N(Y2 - Y1) +
               "\" class=\"fil" + N(Brush) + "\"/>";
    case okCircle:
        return "<circle cx=\"" + N(X1) + "\" cy=\"" + N(Y1) + "\" r=\"" + N(X2) + "\" " + cls;
    case okEllipse:
        return "<ellipse cx=\"" + N(X1) + "\" cy=\"" + N(Y1) + "\" rx=\"" + N(X2) + "\" ry=\"" + N(Y2) + "\" " + cls;
    default:
        return "<line x1=\"" + N(X1) + "\" y1=\"" + N(Y1) + "\" x2=\"" + N(X2) + "\" y2=\"" + N(Y2) + "\" " + cls;
    }
}

QByteArray TSVG_TextObject::Text() const
{
    QByteArray s = "<text x=\"" + N(X) + "\" y=\"" + N(Y) + "\" class=\"fil" + N(Brush) + " fnt" + N(Font);
    if (Anchor == 1 || Anchor == 2)
        s += " adj" + N(Anchor);
    s += '"';
    if (Angle != 0)
        s += " transform=\"rotate(" + N(-Angle) + "," + N(X) + "," + N(Y) + ")\"";
    return s + ">" + SvgEscape(Str) + "</text>";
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
