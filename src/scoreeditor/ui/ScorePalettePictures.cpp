#include "scoreeditor/ui/ScorePalettePictures.h"

#include "base/NotationFontRecords.h"
#include "drawing/QorCanvas.h"
#include "scoreeditor/NoteCommands.h"
#include "engraving/GlyphContext.h"
#include "engraving/NoteHeads.h"
#include "engraving/NoteheadPicture.h"
#include "engraving/ScoreSymbols.h"

#include "MusicGlyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

constexpr int W = PaletteCellWidth, H = PaletteCellHeight;
constexpr const char *NoteFontFamily = "VE6 Zerez";
const QColor Ink(30, 30, 36);
const QColor Face(232, 234, 236);
const QColor Hot(200, 204, 226);
const QColor Down(161, 163, 190);
const QColor Frame(148, 157, 160);
// The tool pictures are cut out along this colour (the grid's default).
const QColor Transparent(192, 192, 192);

// Short marks of the buttons that place no glyph of the symbol font.
const char *const NoteModeMarks[] = {"+", "\u266A\u2192", "\u2715"};
// Note values in the editing base's order: dotted, triplet and plain of
// each length from the whole note down.
const char *const NoteMarks[] = {"1.", "1",  "2.", "2³",  "2",   "4.", "4³", "4",
                                 "8.", "8³", "8",  "16.", "16³", "16", "32"};
const char *const VoiceMarks[] = {"V1", "V2", "V3", "V4", "V5", "\u21C5", "T+"};
const char *const AttributeMarks[] = {"\u266F", "\u266D", "\u266E", "x",      "\u266D\u266D", "\u2040", "\u2225",
                                      "\u2261", "gr",     "cue",    "\u21C4", "\u2205",       "\u2195", "3"};
const char *const TextMarks[] = {"K", "L1", "L2", "L3", "L4", "L5", "T", "C", "\u266F\u266D"};
const char *const GraphicMarks[] = {"T\u25A1", "\u25A1", "\u25A3", "G", "P", "\u2196"};
const char *const PaletteMarks[] = {"\u00A7", "f", "\u266B", ">", "tr", "4", "\u2014", "\u2720", "B"};

QPixmap NewPicture(int w, int h, qreal dpr, const QColor &fill)
{
    QPixmap pm(QSize(int(w * dpr), int(h * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(fill);
    return pm;
}

// The room a picture leaves free around its ink: a whole cell's, and that
// of the two parts of a cell that shows a sign and its mark.
constexpr qreal CellPad = 6, PartPad = 1;

// The text scaled into the cell, centred on its ink.
void DrawFitted(QPainter &p, const QRectF &cell, const QString &text, const QFont &base, qreal pad = CellPad)
{
    QFont font = base;
    font.setPixelSize(40);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    if (ink.width() <= 0 || ink.height() <= 0)
        return;
    const qreal scale = std::min({(cell.width() - pad) / ink.width(), (cell.height() - pad) / ink.height(), 0.6});
    QPainterPath path;
    path.addText(0, 0, font, text);
    p.save();
    p.translate(cell.center());
    p.scale(scale, scale);
    p.translate(-ink.center());
    p.fillPath(path, Ink);
    p.restore();
}

QRectF Cell(int col, int row) { return QRectF(col * W, row * H, W, H); }

void DrawMarkIn(QPainter &p, const QRectF &cell, const char *mark, qreal pad = CellPad)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    DrawFitted(p, cell, QString::fromUtf8(mark), font, pad);
}

void DrawMark(QPainter &p, int col, int row, const char *mark) { DrawMarkIn(p, Cell(col, row), mark); }

void DrawGlyph(QPainter &p, int col, int row, int code, const char *family)
{
    DrawFitted(p, QRectF(col * W, row * H, W, H), QString(QChar(code)), QFont(QString::fromLatin1(family)));
}

template <size_t N>
QPixmap MarkRow(const char *const (&marks)[N], qreal dpr)
{
    QPixmap pm = NewPicture(int(N) * W, H, dpr, Transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < N; ++i)
        DrawMark(p, int(i), 0, marks[i]);
    return pm;
}

// The head buttons show the glyph the score draws for the head each one
// places, so that picture and placed head cannot part.
QPixmap HeadRow(qreal dpr)
{
    QPixmap pm = NewPicture(NoteHeadButtons * W, H, dpr, Transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int side = std::min(W, H);
    for (int n = 1; n <= NoteHeadButtons; ++n)
        p.drawPixmap(QRect((n - 1) * W + (W - side) / 2, (H - side) / 2, side, side),
                     NoteheadPicture(NoteHeadKindOfButton(n), side, dpr));
    return pm;
}

constexpr int MaxSymbolButtons = 24;

constexpr int ArticulationPalette = 4, VorPalette = 5, BassPalette = 9;
// The articulation palette's first buttons take the marks off and turn
// them to the other side; its others place articulation n - 2.
constexpr int FirstArticulationButton = 3;
constexpr int LastMarkArticulation = 17, LastStrokeArticulation = 21;
constexpr int FirstStrokeArticulation = 18;
constexpr uint32_t FirstBassPattern = 112;
constexpr int VerticalSymbolLength = 60;
// The two buttons that take marks off tell which marks.
const char *const NoArticulationMark = "\u2205>";
const char *const NoOrnamentMark = "\u2205~";
const char *const OtherSideMark = "\u21C5";

// A symbol is drawn by the score's routines on a bitmap this large, on the
// staff at StaffY, and its ink fitted into the cell.
constexpr int DrawnSize = 240, DrawnX = 60, DrawnStaffY = 120;
constexpr qreal LargestDrawnScale = 0.5;

QRect InkRect(const QImage &image)
{
    const QRgb ground = Transparent.rgb() & RGB_MASK;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & RGB_MASK) != ground) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The music fonts at the sizes the score draws with at zoom 1, apart from
// the records the score views size for their own zoom.
TGlyphContext PaletteGlyphContext()
{
    constexpr int FontSize = 43, SecondFontSize = 115, Dpi = 96;
    const TNotationFontSet fonts = MakeNotationFonts(FontSize, SecondFontSize, Dpi, 1.0);
    TGlyphContext context = GlyphContextFromProgram();
    context.MainFont = fonts.Main;
    context.SymbolFont = fonts.Symbol;
    context.NoteFont = fonts.Note;
    return context;
}

// The symbol as the score draws it, its ink centred in the cell.
void DrawScoreSymbolIn(QPainter &p, const QRectF &cell, const TPaletteSymbol &symbol, qreal pad = CellPad)
{
    static const TGlyphContext context = PaletteGlyphContext();
    TQorBitmap bitmap(DrawnSize, DrawnSize, RGBColor(Transparent.red(), Transparent.green(), Transparent.blue()));
    TBitmap_Canvas canvas(&bitmap);
    DrawPaletteSymbol(canvas, context, 1.0, symbol, DrawnX, DrawnStaffY);
    const QImage &image = bitmap.Image();
    const QRect ink = InkRect(image);
    if (ink.isEmpty())
        return;
    const qreal scale =
        std::min({(cell.width() - pad) / ink.width(), (cell.height() - pad) / ink.height(), LargestDrawnScale});
    QRectF target(0, 0, ink.width() * scale, ink.height() * scale);
    target.moveCenter(cell.center());
    p.drawImage(target, image, ink);
}

void DrawScoreSymbolCell(QPainter &p, int col, int row, const TPaletteSymbol &symbol)
{
    DrawScoreSymbolIn(p, Cell(col, row), symbol);
}

// Symbols the score draws alike show a mark of their own beside the
// score's sign: the bar-repeat sign of a following bar and the fill up to a
// bar, a bend that is released, the octave line against the bare ottava,
// the trill line against the trill, the harmonic sign over its note
// against the fingering palette's circle.
enum TMarkSide { msLeft, msRight, msBelow };

struct TSymbolMark {
    int Code;
    const char *Mark;
    TMarkSide Side;
};
constexpr int FirstBendRelease = 205, LastBendRelease = 209, OctaveLine = 186, TrillLine = 188, Harmonic = 80;
const char *const ReleaseMark = "\u2193";
const char *const HeadMark = "\u25CF";

std::optional<TSymbolMark> SymbolMarkOf(int code)
{
    switch (code) {
    case scBarRepeatFilled: return TSymbolMark{code, "+", msLeft};
    case scBarRepeatFill: return TSymbolMark{code, "\u2192", msLeft};
    case OctaveLine: return TSymbolMark{code, "\u2504", msRight};
    case TrillLine: return TSymbolMark{code, "\u223F", msRight};
    case Harmonic: return TSymbolMark{code, HeadMark, msBelow};
    default: break;
    }
    if (code >= FirstBendRelease && code <= LastBendRelease)
        return TSymbolMark{code, ReleaseMark, msRight};
    return std::nullopt;
}

// The mark takes this share of the cell, the sign the rest; both keep clear
// of the button's frame.
constexpr qreal MarkShare = 0.45, PartInset = 2;

void DrawMarkedCell(QPainter &p, const QRectF &whole, const char *mark, TMarkSide side,
                    const std::function<void(const QRectF &)> &drawSign)
{
    QRectF cell = whole.adjusted(PartInset, PartInset, -PartInset, -PartInset), markCell = cell;
    if (side == msBelow) {
        markCell.setTop(cell.bottom() - cell.height() * MarkShare);
        cell.setBottom(markCell.top());
    } else if (side == msRight) {
        markCell.setLeft(cell.right() - cell.width() * MarkShare);
        cell.setRight(markCell.left());
    } else {
        markCell.setRight(cell.left() + cell.width() * MarkShare);
        cell.setLeft(markCell.right());
    }
    DrawMarkIn(p, markCell, mark, PartPad);
    drawSign(cell);
}

void DrawSymbolMarkCell(QPainter &p, int col, int row, const TSymbolMark &mark)
{
    DrawMarkedCell(p, Cell(col, row), mark.Mark, mark.Side, [&](const QRectF &sign) {
        DrawScoreSymbolIn(p, sign, {mark.Code, 0, 0}, PartPad);
    });
}

// The tremolo's strokes, one to four.
void DrawStrokesCell(QPainter &p, int col, int row, int strokes)
{
    DrawMark(p, col, row, QByteArray(strokes, '/').constData());
}

void DrawArticulationCell(QPainter &p, int col, int row, int button)
{
    if (button < FirstArticulationButton) {
        DrawMark(p, col, row, button == 1 ? NoArticulationMark : OtherSideMark);
        return;
    }
    const int articulation = button - FirstArticulationButton + 1;
    if (articulation <= LastMarkArticulation)
        DrawGlyph(p, col, row, NoteGlyph::Accent + articulation - 1, NoteFontFamily);
    else if (articulation <= LastStrokeArticulation)
        DrawStrokesCell(p, col, row, articulation - FirstStrokeArticulation + 1);
    else
        DrawGlyph(p, col, row, NoteGlyph::StemTremolo, NoteFontFamily);
}

// Button n places ornament n - 1; the first takes the ornament off.  The
// same sign goes before or after the note: a note head shows which.
void DrawVorCell(QPainter &p, int col, int row, int button)
{
    const int ornament = button - 1;
    const int glyph = OrnamentGlyph(ornament);
    if (!glyph) {
        DrawMark(p, col, row, NoOrnamentMark);
        return;
    }
    if (!OrnamentHasTwin(ornament)) {
        DrawGlyph(p, col, row, glyph, NoteFontFamily);
        return;
    }
    DrawMarkedCell(p, Cell(col, row), HeadMark, OrnamentAfterNote(ornament) ? msLeft : msRight,
                   [&](const QRectF &sign) {
                       DrawFitted(p, sign, QString(QChar(glyph)), QFont(QString::fromLatin1(NoteFontFamily)), PartPad);
                   });
}

void DrawSymbolCell(QPainter &p, int palette, int button)
{
    const int col = button - 1, row = palette - 1;
    switch (palette) {
    case ArticulationPalette: DrawArticulationCell(p, col, row, button); return;
    case VorPalette: DrawVorCell(p, col, row, button); return;
    case BassPalette:
        DrawScoreSymbolCell(p, col, row, {scNoteFontSymbol, FirstBassPattern + uint32_t(button), 0});
        return;
    default: break;
    }
    const int code = SymbolPaletteCode(palette, button);
    if (const std::optional<TSymbolMark> mark = SymbolMarkOf(code)) {
        DrawSymbolMarkCell(p, col, row, *mark);
        return;
    }
    const bool vertical = code >= scArrowLine && code <= scBracketLeft;
    DrawScoreSymbolCell(p, col, row, {code, 0, vertical ? VerticalSymbolLength : 0});
}

// One symbol palette's row of cells.  The row is drawn in its place in a
// picture of the whole grid and cut out, so that its glyphs' edges come out
// as they do among the other rows (the antialiasing depends on where on the
// picture a glyph lies).
QPixmap DrawSymbolRow(int palette, qreal dpr)
{
    QPixmap grid = NewPicture(MaxSymbolButtons * W, SymbolPaletteCount * H, dpr, Transparent);
    {
        QPainter p(&grid);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int n = 1; n <= SymbolPaletteButtons(palette); ++n)
            DrawSymbolCell(p, palette, n);
    }
    QPixmap pm =
        grid.copy(QRect(QPoint(0, int((palette - 1) * H * dpr)), QSize(int(MaxSymbolButtons * W * dpr), int(H * dpr))));
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// The picture drawn once a process, scale and key; later calls share it.
template <class Draw>
QPixmap Kept(const QString &key, Draw &&draw)
{
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
        pm = draw();
        QPixmapCache::insert(key, pm);
    }
    return pm;
}

QPixmap DrawGridPicture(TPaletteGrid grid, qreal dpr)
{
    switch (grid) {
    case pgNoteMode: return MarkRow(NoteModeMarks, dpr);
    case pgNotes: return MarkRow(NoteMarks, dpr);
    case pgNoteHeads: return HeadRow(dpr);
    case pgVoices: return MarkRow(VoiceMarks, dpr);
    case pgAttributes: return MarkRow(AttributeMarks, dpr);
    case pgText: return MarkRow(TextMarks, dpr);
    case pgGraphics: return MarkRow(GraphicMarks, dpr);
    case pgPalettes: return MarkRow(PaletteMarks, dpr);
    default: return SymbolGridPicture(AllSymbolRows, dpr);
    }
}

} // namespace

QPixmap PaletteButtonFaces(qreal dpr)
{
    QPixmap pm = NewPicture(W, 3 * H, dpr, Face);
    QPainter p(&pm);
    const QColor fills[] = {Face, Hot, Down};
    for (int s = 0; s < 3; ++s) {
        p.fillRect(QRect(0, s * H, W, H), fills[s]);
        p.setPen(s == 0 ? Face.darker(110) : Frame);
        p.drawRect(QRect(0, s * H, W - 1, H - 1));
    }
    return pm;
}

// Every score window shows the same pictures, and their glyphs are drawn as
// outlines (60-90 M instructions for all grids): they are drawn once per
// process and scale, the windows opened later share them.
QPixmap PaletteGridPicture(TPaletteGrid grid, qreal dpr)
{
    return Kept(QStringLiteral("ScorePalette/%1/%2").arg(int(grid)).arg(dpr),
                [&] { return DrawGridPicture(grid, dpr); });
}

QPixmap SymbolGridPicture(uint32_t rows, qreal dpr)
{
    QPixmap pm = NewPicture(MaxSymbolButtons * W, SymbolPaletteCount * H, dpr, Transparent);
    QPainter p(&pm);
    for (int palette = 1; palette <= SymbolPaletteCount; ++palette)
        if (rows & SymbolRowBit(palette))
            p.drawPixmap(0, (palette - 1) * H,
                         Kept(QStringLiteral("ScorePalette/Symbols/%1/%2").arg(palette).arg(dpr),
                              [&] { return DrawSymbolRow(palette, dpr); }));
    return pm;
}
