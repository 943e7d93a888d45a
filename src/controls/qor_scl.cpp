/*
 * Paints seven-segment numbers, a segment bar meter, a slider and a test keyboard, and turns mouse
 * input into values and signals. A number becomes text, then cells laid out from the right, then
 * segment lines, and both the number field and the slider's read-out take this path. The number
 * field and the slider count by timer while a button is held, and their limits are checked in the
 * mouse and timer handlers, not in SetValue. The meter and the slider cache geometry derived from
 * their size, which has to be current before levels, positions or values are converted. The
 * keyboard keeps no state and only maps x to a note.
 */
#include "controls/qor_scl.h"

#include "controls/C2_Canvas.h"
#include "controls/qor_scl_2.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <cmath>

// ------------------------------------------------------------------ glyphs

TLEDGlyph LEDGlyphFor(QChar c)
{
    // Each row index is the digit's value, so the hex letters continue at 10, and the columns
    // follow the order of TLEDGlyph::Seg.
    static const bool table[16][7] = {
        {1, 0, 1, 1, 1, 1, 1}, // 0
        {0, 0, 0, 0, 1, 0, 1}, // 1
        {1, 1, 1, 0, 1, 1, 0}, // 2
        {1, 1, 1, 0, 1, 0, 1}, // 3
        {0, 1, 0, 1, 1, 0, 1}, // 4
        {1, 1, 1, 1, 0, 0, 1}, // 5
        {0, 1, 1, 1, 0, 1, 1}, // 6
        {1, 0, 0, 0, 1, 0, 1}, // 7
        {1, 1, 1, 1, 1, 1, 1}, // 8
        {1, 1, 0, 1, 1, 0, 1}, // 9
        {1, 1, 0, 1, 1, 1, 1}, // A
        {0, 1, 1, 1, 0, 1, 1}, // B
        {1, 0, 1, 1, 0, 1, 0}, // C
        {0, 1, 1, 0, 1, 1, 1}, // D
        {1, 1, 1, 1, 0, 1, 0}, // E
        {1, 1, 0, 1, 0, 1, 0}, // F
    };
    int idx = -1;
    ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        idx = u - '0';
    else if (u >= 'A' && u <= 'F')
        idx = u - 'A' + 10;
    // Zero initialisation leaves all segments dark, so the fallback below lights the middle bar
    // alone.
    TLEDGlyph g{};
    if (idx < 0) {
        g.Seg[1] = true; // the minus sign stands for anything else
        return g;
    }
    for (int i = 0; i < 7; ++i)
        g.Seg[i] = table[idx][i];
    return g;
}

// Negative decimals keep their minus sign, which takes up a character cell of its own when the
// text is laid out.
QString LEDNumberText(int Digits, TNumberBase NumBase, int Number)
{
    switch (NumBase) {
    case nb_one:
        // Widening before the addition keeps INT_MAX from overflowing.
        return QString::number(qint64(Number) + 1);
    case nb_hex:
        // Upper case is required because LEDGlyphFor knows only A to F and would show small
        // letters as minus signs. The padding gives two places for a three-digit box and four
        // otherwise, so 10 becomes "0A" or "000A". Longer text is not cut: a negative number
        // passes through quint32 and yields eight hex digits.
        return QString::number(quint32(Number), 16).toUpper().rightJustified(Digits == 3 ? 2 : 4, '0');
    default:
        return QString::number(Number);
    }
}

// Hex text has a fixed width, so its last cell sits at a fixed place: 7 * 2 - 2 = 12 for two
// places, 26 for four. Decimal text is roughly centred instead, so the start moves right as the
// text grows. In a three-digit box two characters start at 11 and, one cell back, at 4.
int LEDRightmostCell(int Digits, TNumberBase NumBase, int characters)
{
    if (NumBase == nb_hex)
        return 7 * (Digits == 3 ? 2 : 4) - 2;
    if (Digits <= 3)
        return characters <= 1 ? 8 : characters == 2 ? 11 : 13;
    static const int wide[] = {15, 17, 22, 24};
    return characters >= 1 && characters <= 4 ? wide[characters - 1] : 27;
}

void DrawLEDNumber(QPainter& p, int X, int Y, const QColor& DigitColor, const QColor& BoxColor,
                   int Digits, TNumberBase NumBase, int Number)
{
    // The box is painted first to wipe the previous number, since the loop below draws only lit
    // segments.
    C2::Rectangle(p, BoxColor, BoxColor, X, Y, X + 7 * Digits - 2, Y + 9);
    const QString text = LEDNumberText(Digits, NumBase, Number);
    int x = X + LEDRightmostCell(Digits, NumBase, int(text.size()));
    // Cells are five pixels wide and seven apart, so walking back from the last character needs
    // only the rightmost position.
    for (int i = int(text.size()) - 1; i >= 0; --i, x -= 7) {
        const TLEDGlyph g = LEDGlyphFor(text[i]);
        const QColor& c = DigitColor;
        if (g.Seg[0]) C2::Line(p, c, x + 1, Y, x + 4, Y);
        if (g.Seg[1]) C2::Line(p, c, x + 1, Y + 4, x + 4, Y + 4);
        if (g.Seg[2]) C2::Line(p, c, x + 1, Y + 8, x + 4, Y + 8);
        if (g.Seg[3]) C2::Line(p, c, x, Y + 1, x, Y + 4);
        if (g.Seg[4]) C2::Line(p, c, x + 4, Y + 1, x + 4, Y + 4);
        if (g.Seg[5]) C2::Line(p, c, x, Y + 5, x, Y + 8);
        if (g.Seg[6]) C2::Line(p, c, x + 4, Y + 5, x + 4, Y + 8);
    }
}

// ------------------------------------------------------------------ TLEDNumComponent

TLEDNumComponent::TLEDNumComponent(QWidget* parent) : QWidget(parent)
{
    resize(100, 100);
    setFocusPolicy(Qt::ClickFocus);
    // This timer is periodic, so the first repeat comes after the same 60 ms as the later ones.
    FTimer.setInterval(RepeatMs);
    connect(&FTimer, &QTimer::timeout, this, &TLEDNumComponent::Tick);
}

// The value is stored without a range check. The mouse handler and Tick test the limits
// themselves, and a caller has to do the same.
void TLEDNumComponent::SetValue(int v)
{
    FValue = v;
    update();
}

// Changing a limit does not pull the current value into the new range; the same holds for
// SetMinValue.
void TLEDNumComponent::SetMaxValue(int v)
{
    if (v != FMaxValue) { FMaxValue = v; update(); }
}

void TLEDNumComponent::SetMinValue(int v)
{
    if (v != FMinValue) { FMinValue = v; update(); }
}

void TLEDNumComponent::SetKind(TLEDKind k)
{
    if (k != FKind) { FKind = k; update(); }
}

void TLEDNumComponent::SetTabStop(bool b)
{
    // StrongFocus adds the Tab key to the click focus that the constructor sets.
    setFocusPolicy(b ? Qt::StrongFocus : Qt::ClickFocus);
}

void TLEDNumComponent::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    C2::Rectangle(p, Qt::black, Qt::black, 0, 0, W, H);
    C2::Polyline(p, Qt::white, {{1, H - 2}, {W - 2, H - 2}, {W - 2, 1}});
    C2::Polyline(p, C2::BtnShadow, {{1, H - 3}, {1, 1}, {W - 1, 1}});
    const bool focused = hasFocus();
    DrawLEDNumber(p, 3, 5, focused ? QColor(255, 255, 0) : QColor(0, 255, 255), Qt::black, 3, nb_zero,
                  FValue);
    if (focused) {
        // Every second pixel is set, which gives the dotted focus frame.
        for (int x = 3; x <= W - 5; x += 2) {
            C2::Pixel(p, Qt::white, x, 2);
            C2::Pixel(p, Qt::white, x, H - 4);
        }
        for (int y = 3; y <= H - 5; y += 2) {
            C2::Pixel(p, Qt::white, 2, y);
            C2::Pixel(p, Qt::white, W - 4, y);
        }
    }
}

void TLEDNumComponent::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton) {
        // At the limit the press ends here, so neither the value changes nor the timer starts.
        if (FValue - 1 < FMinValue)
            return;
        SetValue(FValue - 1);
        // Tick applies this step before enlarging it, so the first repeat again moves by one.
        // Holding the left button at 100 gives 99 on the press, then 98, 95, 90 and 83.
        FStep = -1;
        FTimer.start();
    } else if (e->button() == Qt::RightButton) {
        if (FValue + 1 > FMaxValue)
            return;
        SetValue(FValue + 1);
        FStep = 1;
        FTimer.start();
    }
}

void TLEDNumComponent::mouseReleaseEvent(QMouseEvent* e)
{
    // The signal goes out before the timer stops, so a directly connected handler may still see
    // Counting() as true.
    emit OnMouseUp(e->button(), e->position().toPoint());
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        FTimer.stop();
}

// Clamps the next step to the range, then enlarges the step by two in its own direction. The timer
// runs on at a limit until the button is released.
void TLEDNumComponent::Tick()
{
    int v = FValue + FStep;
    if (v < FMinValue) {
        v = FMinValue;
        // Clearing the step stops it from growing at the lower limit. From 2 with step -3 the
        // value becomes 0 and the step goes 0, then -2 below; the next tick clamps to 0 again.
        FStep = 0;
    }
    if (FValue + FStep > FMaxValue)
        v = FMaxValue;
    SetValue(v);
    FStep = FStep > 0 ? FStep + 2 : FStep - 2;
}

void TLEDNumComponent::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Digit colour and dotted frame both depend on hasFocus(), so each focus change needs a
    // repaint.
    update();
}

void TLEDNumComponent::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

// ------------------------------------------------------------------ TLEDComponent

TLEDComponent::TLEDComponent(QWidget* parent) : QWidget(parent)
{
    resize(100, 100);
    ComputeGeometry();
}

// Each segment takes two pixels of the length after a six-pixel margin. A length of 100 gives 47
// segments and a red limit of 33, from 32.9 rounded.
void TLEDComponent::ComputeGeometry()
{
    const int L = FKind == gkHorizontalLED ? width() : height();
    FSegments = std::max(0, (L - 6) / 2);
    FRedFrom = int(std::nearbyint(FSegments * 0.7));
    // One extra entry is needed because levels run from 0 to FSegments inclusive. The assignment
    // also darkens all segments, so FLit must be set to 0 along with it, as Reset does.
    FLitSeg.assign(size_t(FSegments) + 1, false);
    // The remembered size is what later calls compare against to notice stale geometry.
    FGeomSize = size();
}

// What the bar showed is dropped whenever its geometry or colours are
// invalidated: the owner raises it again on the next activity.
void TLEDComponent::Reset()
{
    ComputeGeometry();
    FLit = 0;
    update();
}

// Only ever raises the bar; a level at or below the present one is ignored, and falling is left to
// LowerLevel. With 47 segments and a maximum of 127, level 64 gives 23.7, rounded to 24, and
// lights segments 0 to 24.
void TLEDComponent::RaiseLevel(int level)
{
    if (size() != FGeomSize)
        Reset(); // resized while hidden
    if (FMaxValue == 0)
        return; // no scale: nothing to show
    const int target = int(std::nearbyint(double(FSegments) / FMaxValue * level));
    if (target <= FLit)
        return;
    // Starts at FLit itself, not one above it, because LowerLevel leaves that segment dark. The
    // bound on the vector size matters when level exceeds FMaxValue.
    for (int i = std::max(FLit, 0); i <= target && i < int(FLitSeg.size()); ++i)
        FLitSeg[size_t(i)] = true;
    FLit = target;
    update();
}

// Returns the remaining level, so the owner can tell when the bar has reached 0. Segment n is
// cleared too: lowering 24 by 1 darkens 23 and 24 and leaves 0 to 22 lit, and reaching 0 leaves
// none.
int TLEDComponent::LowerLevel(int count)
{
    if (size() != FGeomSize)
        Reset();
    if (FLit <= 0)
        return FLit;
    const int n = std::max(FLit - count, 0);
    for (int i = n; i <= FLit && i < int(FLitSeg.size()); ++i)
        FLitSeg[size_t(i)] = false;
    FLit = n;
    update();
    return n;
}

void TLEDComponent::Clear()
{
    FLit = 0;
    std::fill(FLitSeg.begin(), FLitSeg.end(), false);
    update();
}

void TLEDComponent::SetKind(TLEDKind k)
{
    if (k != FKind) { FKind = k; Reset(); }
}

void TLEDComponent::SetMaxValue(int v)
{
    if (v != FMaxValue) { FMaxValue = v; Reset(); }
}

void TLEDComponent::resizeEvent(QResizeEvent*)
{
    // Recomputes only if the size really differs. A bar already raised at the new size while
    // hidden therefore keeps its level when the resize event arrives later.
    EnsureGeometry();
}

void TLEDComponent::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void TLEDComponent::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    C2::Rectangle(p, Qt::black, Qt::black, 0, 0, W, H);
    C2::Polyline(p, C2::BtnShadow, {{0, H + 2}, {0, 0}, {W, 0}});
    C2::Polyline(p, C2::BtnHighlight, {{1, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
    for (int i = 0; i < int(FLitSeg.size()); ++i) {
        if (!FLitSeg[size_t(i)])
            continue;
        // Disabled grey overrides both colours. Red starts one above FRedFrom, at segment 34 for a
        // length of 100.
        QColor c = !isEnabled() ? QColor(128, 128, 128)
                   : i > FRedFrom ? QColor(255, 0, 0)
                                  : QColor(0, 255, 255);
        if (FKind == gkHorizontalLED)
            C2::Line(p, c, 2 * i + 3, 3, 2 * i + 3, H - 3);
        else
            C2::Line(p, c, 3, H - (2 * i + 4), W - 3, H - (2 * i + 4));
    }
}

// ------------------------------------------------------------------ TScrollComponent

TScrollComponent::TScrollComponent(QWidget* parent) : QWidget(parent)
{
    resize(40, 40);
    // Single shot, because the first delay differs from the later ones; Tick starts the timer
    // again itself.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TScrollComponent::Tick);
}

// Stores the value unclamped and emits nothing, so a no-value mark outside the range can be set.
void TScrollComponent::SetValue(int v)
{
    FValue = v;
    update();
}

void TScrollComponent::SetScrollKind(TScrollKind k)
{
    FScrollKind = k;
    // The round kind has no read-out. Switching back to a bar does not turn it on again; that
    // takes a call to SetLEDVisible.
    if (k == gkHorizontalRound)
        FLEDVisible = false;
    update();
}

void TScrollComponent::SetLEDVisible(bool b)
{
    if (FScrollKind == gkHorizontalRound)
        return;
    FLEDVisible = b;
    update();
}

// The maximum cannot fall below the current minimum, so when moving a range upwards set the
// maximum first, and when moving it downwards the minimum first. This also replaces any earlier
// SetDigits and clamps the value, including a no-value mark above the maximum.
void TScrollComponent::SetMaxValue(int v)
{
    FMaxValue = std::max(v, FMinValue);
    FDigits = FMaxValue > 999 ? 5 : 3;
    if (FValue > FMaxValue)
        FValue = FMaxValue;
    update();
}

void TScrollComponent::SetMinValue(int v)
{
    FMinValue = std::min(v, FMaxValue);
    // The value always jumps to the minimum, so set the value after the limits.
    FValue = FMinValue;
    update();
}

void TScrollComponent::SetBitmap(const QPixmap& pm)
{
    FBitmap = pm;
    if (!FBitmap.isNull()) {
        const QSize s = FBitmap.deviceIndependentSize().toSize();
        // A width of at least two knobs leaves at least one knob width of travel.
        resize(std::max(width(), 2 * s.width()), s.height());
    }
    update();
}

// Must run after a change of size, kind, read-out, digits or bitmap and before PosToValue or
// KnobPos, which use the stored length. The paint, press and move handlers do so. A horizontal bar
// 200 wide with a three-digit read-out gets 200 - 11 - 27 = 162 pixels of travel and 20 tick
// steps.
void TScrollComponent::CalcTrack()
{
    const bool led = FLEDVisible && FScrollKind != gkHorizontalRound;
    switch (FScrollKind) {
    case gkHorizontalBar:
        FTrackLen = width() - 11 - (led ? (FDigits == 5 ? 41 : 27) : 0);
        FTickCount = FTrackLen / 8;
        break;
    case gkVerticalBar:
        FTrackLen = height() - 19 - (led ? 11 : 0);
        FTickCount = FTrackLen / 8;
        break;
    case gkHorizontalRound:
        FTrackLen = FBitmap.isNull() ? width() - 11 : width() - int(FBitmap.deviceIndependentSize().width());
        break;
    }
}

bool TScrollComponent::InLED(QPoint pt) const
{
    if (!FLEDVisible || FScrollKind == gkHorizontalRound)
        return false;
    if (FScrollKind == gkVerticalBar)
        return pt.y() < 18;
    return pt.x() < (FDigits == 5 ? 34 : 20);
}

// Distance of the pointer from the start of the travel; it may be negative or beyond the end,
// which PosToValue clamps.
int TScrollComponent::TravelOffset(QPoint pt) const
{
    const bool led = FLEDVisible && FScrollKind != gkHorizontalRound;
    if (FScrollKind == gkVerticalBar)
        return pt.y() - (led ? 22 : 4);
    if (led)
        return pt.x() - (FDigits == 5 ? 42 : 28);
    if (FScrollKind == gkHorizontalRound && !FBitmap.isNull())
        return pt.x() - int(FBitmap.deviceIndependentSize().width()) / 2;
    return pt.x() - 5;
}

int TScrollComponent::PosToValue(QPoint pt) const
{
    const int span = FMaxValue - FMinValue;
    if (span <= 0 || FTrackLen <= 0)
        return FValue; // no range or no travel: the value stays
    const double ratio = double(span) / FTrackLen;
    const int p = TravelOffset(pt);
    // A vertical bar has its maximum at the top, so the distance is subtracted there. For 0 to 127
    // over 162 pixels, x = 109 behind a three-digit read-out is offset 81, which gives 63.5, cut
    // to 63.
    int v = FScrollKind == gkVerticalBar ? FMaxValue - int(std::trunc(ratio * p))
                                         : int(std::trunc((FMinValue / ratio + p) * ratio));
    return std::clamp(v, FMinValue, FMaxValue);
}

// The value is not clamped. On the 162-pixel track for 0 to 127, value 63 puts the knob at 80 + 25
// = 105, while a no-value mark of 255 lands at 350, outside a control 200 wide, so no knob is
// seen.
QPoint TScrollComponent::KnobPos(int v) const
{
    const int span = FMaxValue - FMinValue;
    if (span <= 0 || FTrackLen <= 0)
        return {};
    const bool led = FLEDVisible && FScrollKind != gkHorizontalRound;
    const double per = double(FTrackLen) / span;
    switch (FScrollKind) {
    case gkHorizontalBar:
        return {int(std::trunc(per * (v - FMinValue))) + (led ? (FDigits == 5 ? 39 : 25) : 2), 1};
    case gkVerticalBar:
        return {3, int(std::trunc(per * (FMaxValue - v))) + (led ? 17 : 2)};
    case gkHorizontalRound:
        return {int(std::trunc(per * (v - FMinValue))), 0};
    }
    return {};
}

void TScrollComponent::paintEvent(QPaintEvent*)
{
    // Ticks and knob below depend on the track, so it is refreshed before anything is drawn.
    CalcTrack();
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    const QColor bg = FBtnColor ? C2::WindowColor : FColor;
    const QColor S = C2::BtnShadow, Hl = C2::BtnHighlight;
    const bool led = FLEDVisible && FScrollKind != gkHorizontalRound;
    const qreal dpr = devicePixelRatioF();
    switch (FScrollKind) {
    case gkHorizontalBar: {
        C2::Fill(p, bg, 0, 0, W, 19);
        int L = 0;
        if (led) {
            p.drawPixmap(0, 0, LoadSkinPiece(FDigits == 5 ? "Scroller_H5LED" : "Scroller_HLED", dpr));
            L = FDigits == 5 ? 37 : 23;
        }
        C2::Line(p, Qt::black, L + 4, 9, W - 4, 9);
        C2::Polyline(p, S, {{L, 19}, {L, 0}, {W, 0}});
        // Tick marks are pairs of shadow and highlight lines one pixel apart, which makes them
        // look engraved.
        for (int i = 0; i <= FTickCount; ++i)
            C2::Line(p, S, 8 * i + L + 7, 16, 8 * i + L + 7, 18);
        C2::Line(p, S, L + 4, 8, W - 4, 8);
        C2::Polyline(p, Hl, {{W - 1, 1}, {W - 1, 18}, {1, 18}});
        for (int i = 0; i <= FTickCount; ++i)
            C2::Line(p, Hl, 8 * i + L + 8, 16, 8 * i + L + 8, 18);
        C2::Line(p, Hl, L + 4, 10, W - 4, 10);
        break;
    }
    case gkVerticalBar: {
        C2::Fill(p, bg, 0, 0, 23, H);
        int T = 0;
        if (led) {
            p.drawPixmap(0, 0, LoadSkinPiece("Scroller_VLED", dpr));
            T = 15;
        }
        C2::Line(p, Qt::black, 11, T + 4, 11, H - 4);
        C2::Polyline(p, S, {{0, H}, {0, T}, {23, T}});
        for (int i = 0; i <= FTickCount; ++i)
            C2::Line(p, S, 1, 8 * i + T + 7, 3, 8 * i + T + 7);
        C2::Line(p, S, 10, T + 4, 10, H - 4);
        C2::Polyline(p, Hl, {{22, T}, {22, H - 1}, {1, H - 1}});
        for (int i = 0; i <= FTickCount; ++i)
            C2::Line(p, Hl, 1, 8 * i + T + 8, 3, 8 * i + T + 8);
        C2::Line(p, Hl, 12, T + 4, 12, H - 4);
        break;
    }
    case gkHorizontalRound:
        C2::Fill(p, bg, 0, 0, W, H);
        C2::Fill(p, Qt::black, 0, H / 2 - 2, W, H / 2 + 2);
        break;
    }
    const int span = FMaxValue - FMinValue;
    if (span > 0 && FTrackLen > 0) {
        const QPoint k = KnobPos(FValue);
        if (FScrollKind == gkHorizontalBar)
            p.drawPixmap(k, LoadSkinPiece("Knopf_h", dpr));
        else if (FScrollKind == gkVerticalBar)
            p.drawPixmap(k, LoadSkinPiece("Knopf_v", dpr));
        else if (!FBitmap.isNull())
            p.drawPixmap(k, FBitmap);
        else
            p.drawPixmap(k + QPoint(2, 1), LoadSkinPiece("Knopf_r", dpr)); // none shipped: nothing shows
    }
    if (led) {
        // the no-value mark is not drawn: the read-out shows 0 for it
        const int shown = FValue == FNilValue ? 0 : FValue;
        DrawLEDNumber(p, 1, FScrollKind == gkVerticalBar ? 3 : 5, QColor(0, 255, 255), Qt::black, FDigits,
                      FNumBase, shown);
    }
}

void TScrollComponent::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    CalcTrack();
    const QPoint pt = e->position().toPoint();
    if (InLED(pt)) {
        // Set before the limit checks, so that even a press that changes nothing keeps later mouse
        // moves from dragging the knob.
        FLEDMode = true;
        if (e->button() == Qt::LeftButton) {
            if (FValue - 1 < FMinValue)
                return;
            SetValue(FValue - 1);
            FStep = -1;
        } else {
            if (FValue + 1 > FMaxValue)
                return;
            SetValue(FValue + 1);
            FStep = 1;
        }
        FTimer.start(FirstRepeatMs);
        return;
    }
    // A press on the track moves the value straight to the pointer. Like the first step in the
    // read-out it emits no signal; the release reports the result.
    const int v = PosToValue(pt);
    if (v != FValue)
        SetValue(v);
}

void TScrollComponent::Tick()
{
    const int before = FValue;
    int v = FValue + FStep;
    if (v < FMinValue) {
        v = FMinValue;
        FStep = 0;
    }
    if (FValue + FStep > FMaxValue)
        v = FMaxValue;
    SetValue(v);
    // Compared with the value before the step, so holding the button at a limit does not repeat
    // the signal.
    if (v != before)
        emit LEDValueChanged();
    FStep = FStep > 0 ? FStep + 2 : FStep - 2;
    FTimer.start(RepeatMs);
}

void TScrollComponent::mouseMoveEvent(QMouseEvent* e)
{
    const Qt::MouseButtons b = e->buttons();
    // Exactly one of the two buttons and no modifier key; holding both buttons does not drag.
    const bool one = (b == Qt::LeftButton || b == Qt::RightButton) && e->modifiers() == Qt::NoModifier;
    if (!FLEDMode && one) {
        CalcTrack();
        const int v = PosToValue(e->position().toPoint());
        if (v != FValue)
            SetValue(v);
    }
    // Also sent while the read-out is counting, but not for a vertical bar.
    if (one && FScrollKind != gkVerticalBar)
        emit OnMouseMove(b, e->position().toPoint());
}

void TScrollComponent::mouseReleaseEvent(QMouseEvent* e)
{
    // Sent for any button and while LEDMode() still tells where the press began. OnMessage2000
    // follows for the left and right button only, after counting has ended, and even if the value
    // did not change.
    emit OnMouseUp(e->button(), e->position().toPoint());
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    if (FLEDMode)
        FTimer.stop();
    FLEDMode = false;
    emit OnMessage2000(0, FValue);
}

// ------------------------------------------------------------------ TTestPiano

TTestPiano::TTestPiano(QWidget* parent) : QWidget(parent)
{
    resize(161, 29);
}

int TTestPiano::NoteAtX(int x) const
{
    // Integer division gives whole pixels per note: at the default width of 161 it is 2, so x = 0
    // is note 30 and x = 160 is note 110. The cap of 126 also catches a drag that runs past the
    // right edge.
    const int perNote = width() / 80;
    if (perNote <= 0 || x < 0)
        return -1;
    return std::min(x / perNote + 30, 126);
}

void TTestPiano::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture is drawn at its own size, whereas NoteAtX scales with the width, so resizing the
    // control shifts the notes against the drawn keys.
    p.drawPixmap(0, 0, MakeTransparent(LoadSkinPiece("TESTPIANO", devicePixelRatioF()), C2::Silver));
}

void TTestPiano::mousePressEvent(QMouseEvent* e)
{
    emit OnMouseDown(e->button(), e->position().toPoint());
}

void TTestPiano::mouseMoveEvent(QMouseEvent* e)
{
    emit OnMouseMove(e->buttons(), e->position().toPoint());
}

void TTestPiano::mouseReleaseEvent(QMouseEvent* e)
{
    emit OnMouseUp(e->button(), e->position().toPoint());
}
