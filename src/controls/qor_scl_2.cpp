/*
 * Paints skinned buttons, a padlock button and a rotary knob, provides small text, frame and
 * picture helpers, and implements the base widget of the caption controls. Larger button faces are
 * assembled from nine pieces in a transparent pixmap at the target's pixel ratio, then laid on the
 * caller's painter. Pieces come through Qt's shared QPixmapCache, so the free functions keep no
 * state of their own. The widget stores caption, colours and mouse state and turns Qt events into
 * repaints and click signals.
 */
#include "controls/qor_scl_2.h"

#include "base/ui/PngPictures.h"
#include "controls/qor_scl.h"

#include <QFile>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPixmapCache>
#include <cmath>

// ------------------------------------------------------------------ skins

static QString SkinBase(const QString& name)
{
    return QStringLiteral(":/skins/") + name;
}

bool SkinPieceExists(const QString& name)
{
    return QFile::exists(SkinBase(name) + QStringLiteral(".png"));
}

// Ratio 1.25 becomes 125 in the cache key, so ratios less than about a hundredth apart can share
// an entry.
constexpr qreal PercentOfRatio = 100.0;

// A piece is decoded from its PNG once per name and pixel ratio: a window
// of 64 track rows paints several thousand pieces, and decoding each at
// every paint kept the program busy while a song played.  QPixmap shares
// its data, so a cached piece costs no copy.
QPixmap LoadSkinPiece(const QString& name, qreal dpr)
{
    // The ratio in hundredths: formatting a floating-point number for every
    // piece of every paint would cost more than the lookup.
    const QString key = QStringLiteral("skin:%1@%2").arg(name).arg(qRound(dpr * PercentOfRatio));
    QPixmap piece;
    if (QPixmapCache::find(key, &piece))
        return piece;
    piece = PngPictureForRatio(SkinBase(name), dpr);
    // The cache may drop pieces to stay within its size limit; a dropped piece is simply decoded
    // again on the next call.
    QPixmapCache::insert(key, piece);
    return piece;
}

static qreal TargetRatio(QPainter& p)
{
    // A painter that is not active has no device, and 1.0 stands in.
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

QPixmap ComposeSkinFace(const QString& prefix, int W, int H, qreal dpr)
{
    if (W <= 0 || H <= 0)
        return {};
    // Rounded up so that a fractional ratio leaves no strip uncovered: 21 at 1.25 is 26.25 and
    // gets 27 device pixels.
    QPixmap face(QSize(int(std::ceil(W * dpr)), int(std::ceil(H * dpr))));
    // Set before the painter opens, so the coordinates below are logical ones. The fill is needed
    // because a new pixmap has undefined contents.
    face.setDevicePixelRatio(dpr);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Faces are composed at every paint, from pieces decoded once.
    auto put = [&](const char* piece, int l, int t, int r, int b) {
        if (r <= l || b <= t)
            return; // edges of faces lower than 20 pixels vanish
        QPixmap pm = LoadSkinPiece(prefix + QLatin1String(piece), dpr);
        if (!pm.isNull())
            p.drawPixmap(QRectF(l, t, r - l, b - t), pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    };
    // The margins are fixed at 4 columns and 10 rows. With H = 21 the middle band is one pixel
    // high, from 10 to 11. With H = 16 it would run from 10 to 6 and is skipped, and the lower
    // pieces, starting at row 6, paint over the upper ones.
    put("LEFTUP", 0, 0, 4, 10);
    put("LEFTMID", 0, 10, 4, H - 10);
    put("LEFTDOWN", 0, H - 10, 4, H);
    put("MIDUP", 4, 0, W - 4, 10);
    put("MIDMID", 4, 10, W - 4, H - 10);
    put("MIDDOWN", 4, H - 10, W - 4, H);
    put("RIGHTUP", W - 4, 0, W, 10);
    put("RIGHTMID", W - 4, 10, W, H - 10);
    put("RIGHTDOWN", W - 4, H - 10, W, H);
    return face;
}

void DrawSkinFace(QPainter& p, const QString& prefix, int X, int Y, int W, int H)
{
    QPixmap face = ComposeSkinFace(prefix, W, H, TargetRatio(p));
    if (!face.isNull())
        p.drawPixmap(X, Y, face);
}

QString SkinButtonPrefix(bool Hot, bool Down)
{
    // Hot is tested first, so a button that is both hot and down shows the hot face.
    return Hot ? QStringLiteral("SBTTN_4_") : Down ? QStringLiteral("SBTTN_3_") : QStringLiteral("SBTTN_1_");
}

QString SkinButtonCaption(const QFont& font, const QString& Caption, int W)
{
    QFontMetrics fm(font);
    QString s = Caption;
    // The "&" is still in s here and counts towards the width; stripping follows the cut.
    while (fm.horizontalAdvance(s) > W - 4 && s.size() >= 2)
        s.chop(1);
    return C2::StripFirstAmpersand(s);
}

void DrawSkinButton(QPainter& p, int X, int Y, int W, int H, const QString& Caption, bool Hot, bool Pressed,
                    bool Down, bool Enabled)
{
    if (W <= 0 || H <= 0)
        return;
    // Faces of at most 9 pixels in either direction are drawn flat, without skin pieces. Pressed
    // matters only in this branch, where it wins over Hot; Down matters only in the other.
    if (W <= 9 || H <= 9) {
        QColor fill, outline;
        if (Pressed) { fill = QColor(227, 196, 198); outline = QColor(213, 165, 168); }
        else if (Hot) { fill = QColor(213, 165, 168); outline = QColor(128, 0, 0); }
        else { fill = QColor(224, 222, 216); outline = QColor(160, 157, 148); }
        C2::Fill(p, fill, X + 1, Y + 1, X + W - 1, Y + H - 1);
        C2::Line(p, outline, X + 1, Y, X + W - 1, Y);
        C2::Line(p, outline, X + 1, Y + H - 1, X + W - 1, Y + H - 1);
        C2::Line(p, outline, X, Y + 1, X, Y + H - 1);
        C2::Line(p, outline, X + W - 1, Y + 1, X + W - 1, Y + H - 1);
    } else {
        DrawSkinFace(p, SkinButtonPrefix(Hot, Down), X, Y, W, H);
    }
    if (Caption.isEmpty())
        return;
    // A lone minus becomes a bar two rows thick instead of text, black whether or not the button
    // is enabled. With W = 21 it starts at X + 6.
    if (Caption == QLatin1String("-")) {
        const int x0 = X + W / 2 - 4;
        C2::Line(p, Qt::black, x0, Y + H / 2 - 1, x0 + 9, Y + H / 2 - 1);
        C2::Line(p, Qt::black, x0, Y + H / 2, x0 + 9, Y + H / 2);
        return;
    }
    QFontMetrics fm(p.font());
    const QString s = SkinButtonCaption(p.font(), Caption, W);
    // Each half is an integer division: H = 21 with a font height of 13 gives 10 - 6 = 4.
    const int dy = H / 2 - fm.height() / 2;
    const int dx = W / 2 - fm.horizontalAdvance(s) / 2;
    p.save();
    p.setPen(Enabled ? QColor(Qt::black) : C2::GrayText);
    C2::TextOutTop(p, X + dx, Y + dy, s);
    p.restore();
}

void DrawSkinGlyphButton(QPainter& p, int X, int Y, int W, int H, const QPixmap& Glyph, bool Hot, bool,
                         bool Down)
{
    // This also guarantees a face that is not null, which the painter opened on it below needs.
    if (!(W > 5 && H > 5))
        return;
    QPixmap face = ComposeSkinFace(SkinButtonPrefix(Hot, Down), W, H, TargetRatio(p));
    if (!Glyph.isNull()) {
        // The logical size counts: a 32 x 32 glyph of ratio 2 is 16 x 16 here and starts at column
        // 4 of a face 24 wide. A glyph larger than the face in either direction is left out.
        const QSize gs = Glyph.deviceIndependentSize().toSize();
        if (W >= gs.width() && H >= gs.height()) {
            QPainter fp(&face);
            fp.drawPixmap(W / 2 - gs.width() / 2, H / 2 - gs.height() / 2, Glyph);
        }
    }
    p.drawPixmap(X, Y, face);
}

void DrawLockButton(QPainter& p, int X, int Y, int W, int H, const QColor&, bool, bool, bool Hot, bool Unlocked)
{
    // The locked state is passed as Pressed, which shows only on the small flat faces. The empty
    // caption makes DrawSkinButton stop after the face.
    DrawSkinButton(p, X, Y, W, H, QString(), Hot, !Unlocked, false, true);
    // The padlock is placed by fixed offsets from the centre, so it does not scale with the
    // button.
    const int cx = X + W / 2, cy = Y + H / 2;
    const QColor grey(128, 128, 128);
    C2::Rectangle(p, Qt::black, grey, cx - 4, cy - 1, cx + 4, cy + 6);
    C2::Polyline(p, Qt::black, {{cx - 1, cy + 1}, {cx, cy + 1}, {cx, cy + 4}});
    if (!Unlocked) {
        C2::Rectangle(p, grey, grey, cx - 3, cy - 4, cx - 1, cy - 1);
        C2::Rectangle(p, grey, grey, cx + 1, cy - 4, cx + 3, cy - 1);
        C2::Rectangle(p, grey, grey, cx - 2, cy - 5, cx + 2, cy - 3);
        C2::Polyline(p, Qt::black,
                     {{cx - 3, cy - 1}, {cx - 3, cy - 3}, {cx - 1, cy - 5}, {cx, cy - 5}, {cx + 2, cy - 3},
                      {cx + 2, cy - 1}});
    } else {
        // The open shackle sits further up and left, and its right leg ends at cy - 4, clear of
        // the body that starts at cy - 1.
        C2::Rectangle(p, grey, grey, cx - 4, cy - 5, cx - 2, cy - 1);
        C2::Rectangle(p, grey, grey, cx - 3, cy - 6, cx + 1, cy - 5);
        C2::Line(p, grey, cx - 1, cy - 5, cx + 1, cy - 5);
        C2::Polyline(p, Qt::black,
                     {{cx - 3, cy - 1}, {cx - 4, cy - 2}, {cx - 4, cy - 3}, {cx - 2, cy - 6}, {cx, cy - 6},
                      {cx + 2, cy - 4}});
    }
}

// Marker positions of the rotary knob, clockwise from the top.
static const QPoint kRotaryMarkers[61] = {
    {12, 9},  {13, 9},  {14, 9},  {15, 10}, {16, 10}, {17, 11}, {18, 11}, {19, 12}, {20, 13}, {20, 14},
    {21, 15}, {21, 16}, {22, 17}, {22, 18}, {22, 19}, {22, 20}, {22, 21}, {22, 22}, {21, 23}, {21, 24},
    {20, 25}, {20, 26}, {19, 27}, {18, 28}, {17, 28}, {16, 29}, {15, 29}, {14, 30}, {13, 30}, {12, 30},
    {11, 30}, {10, 30}, {9, 30},  {8, 29},  {7, 29},  {6, 28},  {5, 28},  {4, 27},  {3, 26},  {3, 25},
    {2, 24},  {2, 23},  {1, 22},  {1, 21},  {1, 20},  {1, 19},  {1, 18},  {1, 17},  {2, 16},  {2, 15},
    {3, 14},  {3, 13},  {4, 12},  {5, 11},  {5, 11},  {6, 10},  {7, 10},  {8, 9},   {9, 9},   {10, 9},
    {11, 9}};

// Spreads 0..127 over 270 degrees, starting at 225 (lower left) and passing the top. Value 0 gives
// 225 / 6, index 37, marker (4, 27). Value 64 gives 136 + 225 = 361, which is 1 degree and index
// 0. Value 127 gives 270 + 225 = 495, which is 135 degrees and index 22, marker (19, 27).
int RotaryMarkerIndex(int Value)
{
    const double a = std::nearbyint(Value * 2.125984251968504);
    const double turns = (a + 225.0) / 360.0;
    // Rounding matters because the fraction times 360 can land just below a whole degree, and the
    // integer cast would then pick the previous marker.
    const double angle = std::nearbyint((turns - std::floor(turns)) * 360.0);
    int index = int(angle / 6.0);
    return std::clamp(index, 0, 60);
}

QPoint RotaryMarkerOffset(int index)
{
    return kRotaryMarkers[std::clamp(index, 0, 60)];
}

QString RotaryKnobName(int KnobKind, bool Highlighted, bool Down)
{
    // Kind 1 when down gives "DREHBTTN1_3"; the highlight wins over Down, as in SkinButtonPrefix.
    return QStringLiteral("DREHBTTN") + QString::number(KnobKind) +
           (Highlighted ? QStringLiteral("_4") : Down ? QStringLiteral("_3") : QStringLiteral("_1"));
}

static void DrawDot(QPainter& p, const QColor& c, int x, int y)
{
    // The first and last rows are a pixel shorter at both ends, which rounds the dot.
    C2::Line(p, c, x + 1, y, x + 3, y);
    C2::Line(p, c, x, y + 1, x + 4, y + 1);
    C2::Line(p, c, x, y + 2, x + 4, y + 2);
    C2::Line(p, c, x + 1, y + 3, x + 3, y + 3);
}

void DrawRotaryButton(QPainter& p, int X, int Y, int KnobKind, int Value, bool IndicatorOff, bool Highlighted,
                      bool, bool Down, const QColor&, const QColor& MarkerColor)
{
    QPixmap knob = LoadSkinPiece(RotaryKnobName(KnobKind, Highlighted, Down), TargetRatio(p));
    if (!knob.isNull())
        p.drawPixmap(X, Y, knob);
    // This test stands before the indicator dot and the one for 255 after it; that order is what
    // separates the two special values.
    if (Value == -1)
        return;
    if (!IndicatorOff)
        DrawDot(p, MarkerColor, X + 31, Y + 3);
    if (Value == 255)
        return;
    const QPoint d = RotaryMarkerOffset(RotaryMarkerIndex(Value));
    // Table columns are shifted by 4, rows are not: value 0 puts the dot at X + 8, Y + 27.
    DrawDot(p, MarkerColor, X + d.x() + 4, Y + d.y());
    C2::Rectangle(p, Qt::black, Qt::black, X + 9, Y + 40, X + 31, Y + 51);
    DrawLEDNumber(p, X + 10, Y + 41, MarkerColor, Qt::black, 3, nb_zero, Value);
}

void DrawListItemText(QPainter& p, bool Selected, const QRect& Rect, const QString& Text,
                      const QColor& SelectedColor, const QColor& Background)
{
    p.fillRect(Rect, Selected ? SelectedColor : Background);
    C2::TextOutTop(p, Rect.left() + 10, Rect.top(), Text);
}

// Cuts from the end and measures again after each character. An uncut text may be exactly MaxWidth
// wide, but a cut one must be narrower: with MaxWidth 50, a text cut down to 50 loses one more
// character. If nothing fits, the result is empty.
QString CutTextToWidth(const QFont& Font, const QString& Text, int MaxWidth)
{
    QFontMetrics fm(Font);
    QString s = Text;
    if (fm.horizontalAdvance(s) <= MaxWidth)
        return s;
    while (!s.isEmpty()) {
        s.chop(1);
        if (fm.horizontalAdvance(s) < MaxWidth)
            break;
    }
    return s;
}

// Dots fall on even coordinates rather than at a fixed distance from the corner: Left = 3 and
// Right = 8 give columns 4, 6 and 8.
void DrawDottedFrame(QPainter& p, const QColor& Color, int Left, int Top, int Right, int Bottom)
{
    for (int x = Left; x <= Right; ++x)
        if (x % 2 == 0) {
            C2::Pixel(p, Color, x, Top);
            C2::Pixel(p, Color, x, Bottom);
        }
    for (int y = Top; y <= Bottom; ++y)
        if (y % 2 == 0) {
            C2::Pixel(p, Color, Left, y);
            C2::Pixel(p, Color, Right, y);
        }
}

bool PointInRect(const C2::TRect& R, int X, int Y)
{
    return R.Left <= X && X <= R.Right && R.Top <= Y && Y < R.Bottom;
}

QColor BottomLeftColor(const QPixmap& pm)
{
    // MakeTransparent takes this invalid colour as a request to change nothing.
    if (pm.isNull())
        return {};
    QImage img = pm.toImage();
    return img.pixelColor(0, img.height() - 1);
}

QPixmap MakeTransparent(const QPixmap& pm, const QColor& Key)
{
    if (pm.isNull() || !Key.isValid())
        return pm;
    // The loop reads each pixel as one QRgb, which needs this 32-bit layout with colours not
    // multiplied by alpha.
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    // Key's alpha is dropped. Only fully opaque pixels can match, so translucent ones of the same
    // colour stay.
    const QRgb key = Key.rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key && qAlpha(line[x]) == 255)
                line[x] = 0;
    }
    QPixmap out = QPixmap::fromImage(img);
    // Keeps the logical size of a high-density picture.
    out.setDevicePixelRatio(pm.devicePixelRatio());
    return out;
}

// ------------------------------------------------------------------ TC2_BasicControl

TC2_BasicControl::TC2_BasicControl(QWidget* parent) : QWidget(parent)
{
    // Focus comes by click but not by Tab, so TabStop() is false until SetTabStop(true).
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover, true);
    resize(145, 21);
}

void TC2_BasicControl::SetCaption(const QString& s)
{
    if (s == FCaption)
        return;
    FCaption = s;
    update();
}

void TC2_BasicControl::SetAlignment(TC2_Alignment a)
{
    if (a == FAlignment)
        return;
    FAlignment = a;
    update();
}

void TC2_BasicControl::SetEnabled(bool b)
{
    setEnabled(b);
    // Qt merges pending updates, so this one and that of changeEvent normally end in a single
    // paint.
    update();
}

void TC2_BasicControl::SetColors(const QColor& text, const QColor& hover, const QColor& disabled,
                                 const QColor& frame)
{
    FTextColor = text;
    FHoverColor = hover;
    FDisabledColor = disabled;
    FFrameColor = frame;
    update();
}

void TC2_BasicControl::SetTabStop(bool b)
{
    setFocusPolicy(b ? Qt::StrongFocus : Qt::ClickFocus);
}

void TC2_BasicControl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        FPressed = true;
        update();
    }
}

void TC2_BasicControl::mouseReleaseEvent(QMouseEvent* e)
{
    // Qt delivers the release here even after the pointer has left the control, so dragging away
    // before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
    // Runs for every release, whatever its button or position.
    MouseUp(e);
}

void TC2_BasicControl::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    FMouseOver = true;
    update();
}

void TC2_BasicControl::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    FMouseOver = false;
    update();
}

void TC2_BasicControl::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // repaint() paints at once, where update() would wait for the event loop.
    repaint();
}

void TC2_BasicControl::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    repaint();
}

void TC2_BasicControl::changeEvent(QEvent* e)
{
    // Catches changes that bypass SetEnabled, such as a parent being disabled or a new font.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(e);
}

void TC2_BasicControl::WriteCaption(QPainter& p, int x, int y, const QString& text, const QColor& color)
{
    p.setPen(color);
    C2::TextOutBaseline(p, x, y, text);
    // The frame's lower edge lies 2 below the baseline and can cross descenders, so the text is
    // written again on top. A text 40 wide at x = 5 is framed from column 4 to 47.
    if (hasFocus()) {
        QFontMetrics fm(p.font());
        DrawDottedFrame(p, FTextColor, x - 1, y - fm.height(), x + fm.horizontalAdvance(text) + 2, y + 2);
        p.setPen(color);
        C2::TextOutBaseline(p, x, y, text);
    }
}

int ArrowColumnLeft(int W, TC2_Alignment a)
{
    // W = 145 gives 127 for a right-justified field; taCenter is treated like left.
    return a == taRightJustify ? W - 18 : 1;
}

// x0 is expected from ArrowColumnLeft with the same alignment, as the two branches differ by a
// pixel. For W = 145 the column spans 127 to 143 on the right, or 2 to 18 on the left.
void ClearArrowColumn(QPainter& p, const QColor& parent, int x0, int H, TC2_Alignment a)
{
    if (a == taRightJustify)
        C2::Rectangle(p, parent, parent, x0, 2, x0 + 16, H - 2);
    else
        C2::Rectangle(p, parent, parent, x0 + 1, 2, x0 + 17, H - 2);
}
