/*
 * Turns a text in a font into numbered glyph outlines for an SVG document. Run finds or makes the
 * cached face for the font, size and style, maps the text's codes, and has PathId give each glyph
 * a number, building its path data on first use. The numbers index one list shared by all faces,
 * so WriteDefinitions must come after the runs whose paths it is to define.
 */
#include "drawing/TSvgGlyphs.h"

#include "drawing/QorDC.h"
#include "drawing/QorTypes.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>

#include <algorithm>

namespace {

QString FaceKey(const QString &fontName, int pixelSize, uint8_t style)
{
    // The separators keep size and style apart: without them size 12 with style 1 and size 1 with
    // style 21 would both end in 121.
    return fontName + QLatin1Char('/') + QString::number(pixelSize) + QLatin1Char('/') + QString::number(style);
}

// The outline as path data, relative to the glyph's origin on the baseline.
QByteArray PathData(const QPainterPath &path)
{
    TSvgText d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: d << (i ? " M" : "M"); break;
        case QPainterPath::LineToElement: d << " L"; break;
        case QPainterPath::CurveToElement: d << " C"; break;
        // A curve arrives as one CurveToElement and two data elements, so its three points share
        // one C, as in " C1,2 3,4 5,6".
        case QPainterPath::CurveToDataElement: d << ' '; break;
        }
        AppendSvgNumber(d, e.x);
        d << ',';
        AppendSvgNumber(d, e.y);
    }
    if (!path.isEmpty())
        d << " Z";
    return d.Take();
}

} // namespace

TSvgGlyphs::TFace *TSvgGlyphs::Face(const QString &fontName, int pixelSize, uint8_t style)
{
    // Fonts are the application's: without one there is no outline.
    if (!QGuiApplication::instance())
        return nullptr;
    const QString key = FaceKey(fontName, pixelSize, style);
    // A null entry counts as found too, so a font that failed once is not matched again.
    if (const auto found = FFaces.constFind(key); found != FFaces.constEnd())
        return found->get();
    // As the surfaces that draw the fonts set them: the outline, unhinted,
    // from this font alone.
    QFont font(fontName);
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    auto face = std::make_shared<TFace>();
    face->Raw = QRawFont::fromFont(font);
    // A font matched in its place is not the one the text names.
    if (!face->Raw.isValid() || face->Raw.familyName() != fontName)
        face.reset();
    FFaces.insert(key, face);
    return face.get();
}

int TSvgGlyphs::PathId(TFace &face, quint32 glyph)
{
    if (const auto found = face.Ids.constFind(glyph); found != face.Ids.constEnd())
        return *found;
    // The number is the index the path is about to take, so both must be taken before anything
    // else is added.
    const int id = int(FPaths.size());
    FPaths.push_back(PathData(face.Raw.pathForGlyph(glyph)));
    face.Ids.insert(glyph, id);
    return id;
}

bool TSvgGlyphs::Run(const QString &fontName, int pixelSize, uint8_t style, const QString &text, TRun &run)
{
    run = TRun{};
    TFace *face = Face(fontName, pixelSize, style);
    if (!face)
        return false;
    const QString mapped = MapMusicText(fontName, text);
    const QList<quint32> glyphs = face->Raw.glyphIndexesForString(mapped);
    // Glyph 0 means the font lacks the character. Leaving before PathId is called keeps a refused
    // text from adding paths.
    if (glyphs.size() != mapped.size() || glyphs.contains(0u))
        return false;
    const QList<QPointF> advances = face->Raw.advancesForGlyphIndexes(glyphs);
    run.Glyphs.reserve(std::size_t(glyphs.size()));
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // Each glyph stands at the width summed before it: advances 5 and 7 give x 0 and 5 and a
        // Width of 12.
        run.Glyphs.push_back({PathId(*face, glyphs[i]), run.Width});
        run.Width += advances[i].x();
    }
    return true;
}

void TSvgGlyphs::WriteDefinitions(TSvgText &out, const QByteArray &indent) const
{
    for (std::size_t i = 0; i < FPaths.size(); ++i)
        out << indent << "<path id=\"g" << int(i) << "\" d=\"" << FPaths[i] << "\"/>\r\n";
}
