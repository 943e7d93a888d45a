/*
 * Draws the editors' mouse cursors as vector shapes and hands them out by number. ProgramCursor
 * looks in a shared table first; on a miss it finds the number's name in CursorDefs, has
 * CursorPicture paint the 32-unit picture through DrawShape, and keeps the finished cursor in the
 * table. LoadProgramCursors has to run before that: it empties the table and stores the
 * device-pixel ratio. While no ratio is stored, the plain arrow is returned and nothing is kept.
 */
#include "base/ui/ProgramCursors.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <optional>

namespace {

struct TCursorDef {
    int Number;
    const char *Name;
};

// The numbers 15 to 19 must stay in step with TDrawingCursor in the header. A number that is not
// listed, such as 4, ends as the arrow.
constexpr TCursorDef CursorDefs[] = {
    {1, "MOVE"},     {2, "COPY"},      {3, "PLUSMINUSKLEIN"}, {5, "COPYIN"},
    {6, "CUT"},      {7, "DELETE"},    {8, "STAMP"},          {9, "DELETEGOM"},
    {10, "MELT"},    {11, "MULTISELECT"}, {12, "SELECT"},     {13, "INSERTPEN"},
    {14, "PLUSMINUS"}, {-20, "INSERT"},
    // The score views' free-drawing tools, on numbers of their own so that
    // none of the cursors above is replaced.
    {15, "STIFTNEU"}, {16, "RUBBER"}, {17, "LINE"}, {18, "BOXLEFT"}, {19, "BOXRIGHT"},
};

QHash<int, QCursor> &CursorTable()
{
    static QHash<int, QCursor> table;
    return table;
}

// The device-pixel ratio the cursors are drawn for; none until the table is
// set up, and until then every number gives the arrow.
std::optional<qreal> &CursorRatio()
{
    static std::optional<qreal> ratio;
    return ratio;
}

const QColor Ink(20, 20, 24);
const QColor Paper(255, 255, 255);
const QColor Accent(95, 84, 154); // the program's caption colour
const QColor Danger(196, 40, 40);

// Every shape is drawn twice: a wide white halo, then the ink on top, so the
// cursor stays visible on dark and light backgrounds alike.
void Stroke(QPainter &p, const QPainterPath &path, const QColor &ink, qreal width = 1.6)
{
    p.setBrush(Qt::NoBrush);
    // The halo is 2.2 wider than the ink, so 1.1 of white shows on either side: a 1.6 stroke lies
    // on a 3.8 one.
    p.setPen(QPen(Paper, width + 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void Fill(QPainter &p, const QPainterPath &path, const QColor &fill)
{
    // The white outline goes first and reaches 1.2 beyond the path, the ink outline 0.55, which
    // leaves a rim of 0.65. The painter keeps the last pen and brush afterwards, so later drawing
    // must set its own.
    p.setPen(QPen(Paper, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(QPen(Ink, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// The pointer in the top-left corner (hot spot 1, 1).
void Arrow(QPainter &p)
{
    QPainterPath a;
    a.moveTo(1, 1);
    a.lineTo(1, 15);
    a.lineTo(4.5, 11.5);
    a.lineTo(7, 17);
    a.lineTo(9, 16);
    a.lineTo(6.5, 10.5);
    a.lineTo(11, 10.5);
    a.closeSubpath();
    Fill(p, a, Paper);
}

QPainterPath Plus(qreal cx, qreal cy, qreal r)
{
    QPainterPath s;
    s.moveTo(cx - r, cy);
    s.lineTo(cx + r, cy);
    s.moveTo(cx, cy - r);
    s.lineTo(cx, cy + r);
    return s;
}

QPainterPath Minus(qreal cx, qreal cy, qreal r)
{
    QPainterPath s;
    s.moveTo(cx - r, cy);
    s.lineTo(cx + r, cy);
    return s;
}

// A badge: a small rounded box at the lower right that carries the symbol.
void Badge(QPainter &p, const QColor &fill = Paper)
{
    QPainterPath b;
    // The box spans 15.5 to 29.5 both ways, so its centre is 22.5, 22.5, where COPY places its
    // plus.
    b.addRoundedRect(QRectF(15.5, 15.5, 14, 14), 2.5, 2.5);
    Fill(p, b, fill);
}

// Works in 32 x 32 logical units. MOVE stands alone; the other shapes are laid over the pointer. A
// name that matches no branch leaves the bare pointer, so a new entry in CursorDefs needs a branch
// here too.
void DrawShape(QPainter &p, const QString &name)
{
    if (name == QLatin1String("MOVE")) {
        // Four arrows from the centre.
        QPainterPath s;
        s.moveTo(16, 4); s.lineTo(16, 28);
        s.moveTo(4, 16); s.lineTo(28, 16);
        Stroke(p, s, Ink, 1.8);
        for (int k = 0; k < 4; ++k) {
            QPainterPath head;
            head.moveTo(16, 1); head.lineTo(12, 6); head.lineTo(20, 6); head.closeSubpath();
            // The one arrowhead is turned about the centre 16, 16: at k = 1 its tip goes from 16,
            // 1 to 31, 16. Save and restore keep the quarter turns from adding up.
            p.save();
            p.translate(16, 16);
            p.rotate(90 * k);
            p.translate(-16, -16);
            Fill(p, head, Ink);
            p.restore();
        }
        // Leaves before the pointer is drawn, because this cursor points with its centre and not
        // with the top-left corner.
        return;
    }
    Arrow(p);
    if (name == QLatin1String("COPY")) {
        Badge(p);
        Stroke(p, Plus(22.5, 22.5, 4), Ink, 2.0);
    } else if (name == QLatin1String("PLUSMINUSKLEIN")) {
        Stroke(p, Plus(20, 20, 2.5), Ink, 1.4);
        Stroke(p, Minus(26, 27, 2.5), Ink, 1.4);
    } else if (name == QLatin1String("PLUSMINUS")) {
        Stroke(p, Plus(21, 19, 4), Ink, 2.0);
        Stroke(p, Minus(21, 28, 4), Ink, 2.0);
    } else if (name == QLatin1String("COPYIN")) {
        Badge(p);
        QPainterPath s;
        s.moveTo(22.5, 18); s.lineTo(22.5, 27);
        s.moveTo(19, 23.5); s.lineTo(22.5, 27); s.lineTo(26, 23.5);
        Stroke(p, s, Accent, 1.8);
    } else if (name == QLatin1String("CUT")) {
        // Scissors: two rings and crossing blades.
        QPainterPath blades;
        blades.moveTo(16, 14); blades.lineTo(26, 25);
        blades.moveTo(27, 14); blades.lineTo(17, 25);
        Stroke(p, blades, Ink, 1.6);
        QPainterPath rings;
        rings.addEllipse(QPointF(18, 27.5), 2.6, 2.6);
        rings.addEllipse(QPointF(25.5, 27.5), 2.6, 2.6);
        Stroke(p, rings, Ink, 1.4);
    } else if (name == QLatin1String("DELETE")) {
        QPainterPath x;
        x.moveTo(17, 17); x.lineTo(28, 28);
        x.moveTo(28, 17); x.lineTo(17, 28);
        Stroke(p, x, Danger, 2.6);
    } else if (name == QLatin1String("STAMP")) {
        QPainterPath s;
        s.addRoundedRect(QRectF(19, 13, 6, 8), 2, 2);
        s.addRect(QRectF(15.5, 21, 13, 3.5));
        s.addRect(QRectF(15.5, 26, 13, 2));
        Fill(p, s, Accent.lighter(150));
    } else if (name == QLatin1String("DELETEGOM")) {
        // An eraser, tilted.
        p.save();
        // The eraser is described around its own centre and then turned 35 degrees anticlockwise,
        // so its right end, the white tip, points up.
        p.translate(22, 22);
        p.rotate(-35);
        QPainterPath body;
        body.addRoundedRect(QRectF(-8, -4, 16, 8), 1.5, 1.5);
        Fill(p, body, QColor(240, 170, 180));
        QPainterPath tip;
        tip.addRect(QRectF(3, -4, 5, 8));
        // Comes after the body because it covers the body's last 5 units, from 3 to 8.
        Fill(p, tip, Paper);
        p.restore();
    } else if (name == QLatin1String("MELT")) {
        // Two note heads joined by a bracket.
        QPainterPath heads;
        heads.addEllipse(QPointF(18, 26), 2.6, 2);
        heads.addEllipse(QPointF(27, 26), 2.6, 2);
        Fill(p, heads, Ink);
        QPainterPath join;
        join.moveTo(18, 21); join.lineTo(18, 17); join.lineTo(27, 17); join.lineTo(27, 21);
        Stroke(p, join, Accent, 1.8);
    } else if (name == QLatin1String("SELECT") || name == QLatin1String("MULTISELECT")) {
        // Arrow left a white brush in the painter; without this line drawRect would fill the frame
        // instead of outlining it.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Paper, 3));
        p.drawRect(QRectF(14.5, 14.5, 14, 12));
        QPen dash(Ink, 1.2, Qt::DashLine);
        // Dash lengths count in pen widths: at a width of 1.2, the values 2.5 and 2 give 3 units
        // of line and 2.4 of gap, and the white frame beneath shows in the gaps.
        dash.setDashPattern({2.5, 2});
        p.setPen(dash);
        p.drawRect(QRectF(14.5, 14.5, 14, 12));
        if (name == QLatin1String("MULTISELECT"))
            Stroke(p, Plus(25, 27, 3.5), Accent, 2.0);
    } else if (name == QLatin1String("INSERTPEN")) {
        p.save();
        p.translate(23, 22);
        // Turned 45 degrees clockwise, the nib at 0, 9 in the pen's own units lands near 16.6,
        // 28.4, at the lower left.
        p.rotate(45);
        QPainterPath pen;
        pen.moveTo(-2.5, -9); pen.lineTo(2.5, -9); pen.lineTo(2.5, 5); pen.lineTo(0, 9); pen.lineTo(-2.5, 5);
        pen.closeSubpath();
        Fill(p, pen, QColor(250, 210, 90));
        p.restore();
    } else if (name == QLatin1String("STIFTNEU")) {
        QPainterPath pen;
        pen.moveTo(18, 14); pen.lineTo(28, 24); pen.lineTo(25, 27); pen.lineTo(15, 17); pen.closeSubpath();
        Fill(p, pen, QColor(250, 210, 90));
        QPainterPath scribble;
        scribble.moveTo(14, 29); scribble.cubicTo(18, 25, 20, 31, 24, 28);
        Stroke(p, scribble, Accent, 1.4);
    } else if (name == QLatin1String("RUBBER")) {
        QPainterPath body;
        body.addRoundedRect(QRectF(15, 19, 14, 8), 1.5, 1.5);
        Fill(p, body, QColor(240, 170, 180));
    } else if (name == QLatin1String("LINE")) {
        QPainterPath line;
        line.moveTo(15, 29); line.lineTo(29, 15);
        Stroke(p, line, Ink, 1.8);
    } else if (name == QLatin1String("BOXLEFT") || name == QLatin1String("BOXRIGHT")) {
        const bool left = name == QLatin1String("BOXLEFT");
        QPainterPath box;
        box.addRect(QRectF(15.5, 17.5, 12, 10));
        Stroke(p, box, Ink, 1.4);
        QPainterPath corner;
        // The box runs from 15.5 to 27.5, so the dot sits on its top-left or its top-right corner.
        corner.addEllipse(QPointF(left ? 15.5 : 27.5, 17.5), 2, 2);
        Fill(p, corner, Accent);
    } else if (name == QLatin1String("INSERT")) {
        // A note with a stem: where a note goes in.
        QPainterPath head;
        head.addEllipse(QPointF(21, 26), 3.4, 2.5);
        Fill(p, head, Ink);
        QPainterPath stem;
        // The head reaches to x = 24.4, so a stem at 24.2 joins its right edge.
        stem.moveTo(24.2, 25.5); stem.lineTo(24.2, 14);
        Stroke(p, stem, Ink, 1.4);
        Stroke(p, Plus(28, 15, 2.5), Accent, 1.6);
    }
}

} // namespace

QImage CursorPicture(const QString &name, qreal devicePixelRatio)
{
    bool known = false;
    // The comparison is case-sensitive, so "move" counts as unknown.
    for (const auto &d : CursorDefs)
        known = known || name == QLatin1String(d.Name);
    if (!known)
        return {};
    // A ratio of 1.25 gives 40 device pixels a side, 1.5 gives 48.
    const int side = qRound(32 * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the shapes cover only part of it.
    image.fill(Qt::transparent);
    // Set before the painter starts, so that DrawShape's coordinates stay within 0 to 32 at any
    // ratio while the strokes use the full device resolution.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawShape(p, name);
    return image;
}

// A later call with another ratio drops the pictures drawn for the old one; they are drawn again
// on demand.
void LoadProgramCursors(qreal devicePixelRatio)
{
    // Drawing all pictures at start cost a tenth of the start's work for
    // cursors most sessions never show: each is drawn when first asked for.
    CursorTable().clear();
    CursorRatio() = devicePixelRatio;
}

QCursor ProgramCursor(int number)
{
    auto &table = CursorTable();
    if (const auto it = table.constFind(number); it != table.constEnd())
        return *it;
    // The arrow is not stored, so the same number gets its real picture once a ratio is set.
    if (!CursorRatio())
        return QCursor(Qt::ArrowCursor);
    for (const auto &d : CursorDefs)
        if (d.Number == number) {
            const QImage picture = CursorPicture(QLatin1String(d.Name), *CursorRatio());
            // The other hot spot, 1, 1, is the tip of the pointer that Arrow draws.
            const bool centred = d.Number == 1; // the move cross points with its centre
            return *table.insert(d.Number, QCursor(QPixmap::fromImage(picture), centred ? 16 : 1, centred ? 16 : 1));
        }
    return QCursor(Qt::ArrowCursor);
}
