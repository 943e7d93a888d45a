#include "controls/qor_scl.h"

#include "controls/C2_Canvas.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <cmath>

// ------------------------------------------------------------------ glyphs

TLEDGlyph LEDGlyphFor(QChar c)
{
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
    TLEDGlyph g{};
    if (idx < 0) {
        g.Seg[1] = true; // the minus sign stands for anything else
        return g;
    }
    for (int i = 0; i < 7; ++i)
        g.Seg[i] = table[idx][i];
    return g;
}

QString LEDNumberText(int Digits, TNumberBase NumBase, int Number)
{
    switch (NumBase) {
    case nb_one:
        return QString::number(qint64(Number) + 1);
    case nb_hex:
        return QString::number(quint32(Number), 16).toUpper().rightJustified(Digits == 3 ? 2 : 4, '0');
    default:
        return QString::number(Number);
    }
}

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
    C2::Rectangle(p, BoxColor, BoxColor, X, Y, X + 7 * Digits - 2, Y + 9);
    const QString text = LEDNumberText(Digits, NumBase, Number);
    int x = X + LEDRightmostCell(Digits, NumBase, int(text.size()));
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
    FTimer.setInterval(RepeatMs);
    connect(&FTimer, &QTimer::timeout, this, &TLEDNumComponent::Tick);
}

void TLEDNumComponent::SetValue(int v)
{
    FValue = v;
    update();
}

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
        if (FValue - 1 < FMinValue)
            return;
        SetValue(FValue - 1);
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
    emit OnMouseUp(e->button(), e->position().toPoint());
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        FTimer.stop();
}

void TLEDNumComponent::Tick()
{
    int v = FValue + FStep;
    if (v < FMinValue) {
        v = FMinValue;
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

void TLEDComponent::ComputeGeometry()
{
    const int L = FKind == gkHorizontalLED ? width() : height();
    FSegments = std::max(0, (L - 6) / 2);
    FRedFrom = int(std::nearbyint(FSegments * 0.7));
    FLitSeg.assign(size_t(FSegments) + 1, false);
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

void TLEDComponent::RaiseLevel(int level)
{
    if (size() != FGeomSize)
        Reset(); // resized while hidden
    if (FMaxValue == 0)
        return; // no scale: nothing to show
    const int target = int(std::nearbyint(double(FSegments) / FMaxValue * level));
    if (target <= FLit)
        return;
    for (int i = std::max(FLit, 0); i <= target && i < int(FLitSeg.size()); ++i)
        FLitSeg[size_t(i)] = true;
    FLit = target;
    update();
}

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
        QColor c = !isEnabled() ? QColor(128, 128, 128)
                   : i > FRedFrom ? QColor(255, 0, 0)
                                  : QColor(0, 255, 255);
        if (FKind == gkHorizontalLED)
            C2::Line(p, c, 2 * i + 3, 3, 2 * i + 3, H - 3);
        else
            C2::Line(p, c, 3, H - (2 * i + 4), W - 3, H - (2 * i + 4));
    }
}
