#pragma once
// The outlines of the program's own music fonts in an SVG drawing.  Those
// fonts are installed with Melvado and with nothing else: a viewer given a
// text in them draws boxes.  Each glyph a drawing uses becomes one path of
// the document's definitions, made once per font, size and style, and every
// place it stands refers to it.

#include "drawing/qor_SVGObjects.h"

#include <QHash>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class TSvgGlyphs {
public:
    struct TRun {
        std::vector<TSvgPlacedGlyph> Glyphs;
        double Width = 0; // the run's advance
    };

    // The glyphs of a text of a music font at a pixel size; false when the
    // font is not there or lacks a glyph, and the text is to stay a text.
    // Codes below 256 are the font's private-use characters.
    bool Run(const QString &fontName, int pixelSize, uint8_t style, const QString &text, TRun &run);

    bool Empty() const { return FPaths.empty(); }
    // The definitions, one path a line: <path id="gN" d="..."/>.
    void WriteDefinitions(TSvgText &out, const QByteArray &indent) const;

private:
    struct TFace {
        QRawFont Raw;
        QHash<quint32, int> Ids; // glyph index -> path number
    };
    TFace *Face(const QString &fontName, int pixelSize, uint8_t style);
    int PathId(TFace &face, quint32 glyph);

    QHash<QString, std::shared_ptr<TFace>> FFaces;
    std::vector<QByteArray> FPaths; // path data by number
};
