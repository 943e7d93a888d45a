/*
 * Draws a verse label word by word along one running x position. The text is cut at its first
 * space: the part before it is set large and ends at x, and what follows is set smaller, raised
 * and flows to the right. A splitter separates each word into mark, body and suffix, and the two
 * word routines then measure the pieces with the canvas's current font. They advance u, which
 * tells the next word where to start. The font must therefore be set before either word routine
 * runs.
 */
#include "engraving/MarkedLabels.h"

#include "base/CheckedMath.h"

namespace {

constexpr QChar TwoStrokes = QChar(34);
constexpr QChar OneStroke = QChar(39);
constexpr QChar Colon = QChar(58);
constexpr int TurnedAngle = 180;
constexpr uint16_t BottomLeft = TA_BOTTOM;
const QString Comma = QStringLiteral(",");
const QString ColonText = QStringLiteral(":");

int MarkedLabelsT(double v) { return TruncToInt(v); }
int MarkedLabelsR(double v) { return RoundHalfEven(v); }

// A null Mark means the word has none, and an empty Suffix means its body had a single character
// at most.
struct TLabelWord {
    QChar Mark;
    QString Body;
    QString Suffix;
};

// Only one leading mark is taken off. The second remaining character becomes the suffix and
// whatever follows it closes up to the first: '12b gives the mark ', the body 1b and the suffix 2.
TLabelWord SplitWord(QString word)
{
    TLabelWord w;
    if (!word.isEmpty() && (word[0] == TwoStrokes || word[0] == OneStroke || word[0] == Colon)) {
        w.Mark = word[0];
        word.remove(0, 1);
    }
    if (word.size() > 1) {
        w.Suffix = word.mid(1, 1);
        word.remove(1, 1);
    }
    w.Body = word;
    return w;
}

// Draws body and suffix from u; answers the suffix's x, or -1 without one.
int DrawBodyAndSuffix(TQOR_Canvas& c, const TLabelWord& w, int u, int y, int bodyWidth)
{
    c.TextOut(u, y, w.Body);
    if (w.Suffix.isEmpty())
        return -1;
    // A lone 1 gets its suffix pulled in to 0.8 of its width; after other bodies the suffix starts
    // at the full width.
    const int sx = w.Body == QStringLiteral("1") ? u + MarkedLabelsR(0.8 * bodyWidth) : u + bodyWidth;
    c.TextOut(sx, y, w.Suffix);
    return sx;
}

struct TStrokeFont {
    QString Name;
    int Size;
    TColor Colour;
};

void Stroke(TQOR_Canvas& c, const TStrokeFont& f, int x, int y)
{
    // The turn by 180 degrees makes a comma look like an opening quotation stroke.
    c.RotatedTextOut(x, y, f.Name, Comma, f.Size, TurnedAngle, f.Colour);
}

void DrawFirstWord(TQOR_Canvas& c, const TLabelWord& w, const TStrokeFont& f, int x, int y, double sz, int& u)
{
    const int bodyWidth = c.TextWidth(w.Body);
    const int bx = x - bodyWidth;
    const int sx = DrawBodyAndSuffix(c, w, bx, y, bodyWidth);
    // Without a suffix the next word starts 1.2 body widths on, which leaves a small gap; with one
    // it starts right at the suffix's end.
    u = sx >= 0 ? sx + c.TextWidth(w.Suffix) : bx + MarkedLabelsR(1.2 * bodyWidth);
    // Mark offsets are given for a size of 22, so d scales them to the size in use: at size 44, 5
    // * d is 10.
    const double d = sz / 22;
    const int strokeY = y - MarkedLabelsT(1.3 * sz);
    if (w.Mark == TwoStrokes) {
        Stroke(c, f, bx - MarkedLabelsT(5 * d), strokeY);
        Stroke(c, f, bx + MarkedLabelsT(d), strokeY);
    } else if (w.Mark == OneStroke)
        Stroke(c, f, bx + MarkedLabelsT(d), strokeY);
    else if (w.Mark == Colon)
        c.TextOut(bx - MarkedLabelsT(9 * d), y, ColonText);
}

void DrawFollowingWord(TQOR_Canvas& c, const TLabelWord& w, const TStrokeFont& f, int y2, double rz, int& u)
{
    const double d = rz / 22;
    const int strokeY = y2 - MarkedLabelsT(1.3 * rz);
    if (w.Mark == TwoStrokes) {
        // Unlike the first word, whose marks reach back to the left, a following word first moves
        // u on to make room for its mark.
        u += MarkedLabelsR(1.4 * c.TextWidth(Comma));
        Stroke(c, f, u - MarkedLabelsT(6 * d), strokeY);
        Stroke(c, f, u + MarkedLabelsT(d), strokeY);
    } else if (w.Mark == OneStroke) {
        u += c.TextWidth(Comma);
        Stroke(c, f, u + MarkedLabelsT(d), strokeY);
    } else if (w.Mark == Colon) {
        u += MarkedLabelsR(1.3 * c.TextWidth(ColonText));
        c.TextOut(u - MarkedLabelsT(10 * d), y2, ColonText);
    }
    const int bodyWidth = c.TextWidth(w.Body);
    const int sx = DrawBodyAndSuffix(c, w, u, y2, bodyWidth);
    u = sx >= 0 ? sx + MarkedLabelsR(1.3 * c.TextWidth(w.Suffix)) : u + MarkedLabelsR(1.3 * bodyWidth);
}

} // namespace

void DrawMarkedLabel(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, const QString& text, uint8_t fontStyle,
                     TColor colour, double zoom, int fontSize, const QString& fontName)
{
    const qsizetype space = text.indexOf(QChar(' '));
    const QString first = QString(space < 0 ? text : text.left(space)).remove(QChar(' '));
    const QString rest = space < 0 ? QString() : text.mid(space + 1);
    const double sz = fontSize * zoom;
    const QString labelFont = QString::fromStdString(g.LabelFontName);

    // The font is set before the first word is measured, so that the word
    // ends at x in the font it is drawn in.
    c.SetTextAlign(BottomLeft);
    c.SetFontDefaultCharset(fontName, MarkedLabelsR(sz), colour, fontStyle);
    const int baseY = y + MarkedLabelsR(1.6 * sz);
    int u = 0;
    DrawFirstWord(c, SplitWord(first), {labelFont, MarkedLabelsT(sz), colour}, x, baseY, sz, u);
    if (rest.isEmpty())
        return;

    u += MarkedLabelsR(sz / 4);
    // The small size is rounded before zooming, so its proportion to the layout is the same at
    // each zoom: 22 / 1.7 gives 13, and at zoom 2 the words are set at 26 and raised by 8.
    const int r = MarkedLabelsR(fontSize / 1.7);
    const double rz = r * zoom;
    c.SetFontDefaultCharset(fontName, MarkedLabelsR(rz), colour, fontStyle);
    const int y2 = baseY - MarkedLabelsR(rz / 3.3);
    const TStrokeFont small{labelFont, MarkedLabelsT(rz), colour};
    // Every word is drawn, the last one too; a trailing space adds nothing.
    for (const QString& word : rest.split(QChar(' '), Qt::SkipEmptyParts))
        DrawFollowingWord(c, SplitWord(word), small, y2, rz, u);
}
