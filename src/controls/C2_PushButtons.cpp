/*
 * Draws three kinds of push button with faces taken from named skin pieces, and handles their
 * clicks. On a paint, FacePrefix turns size, hover and press state into a skin prefix, and an
 * empty prefix ends the paint. The glyph buttons then compose face and glyph in a pixmap and put
 * the caption on top. Free functions do the placing, frame cutting and caption drawing, so the
 * classes differ mainly in which state picks which face and frame. A dialog button can also close
 * its dialog, while speed buttons under one parent release each other by group number.
 */
#include "controls/C2_PushButtons.h"

#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>

// M of -1 centres glyph and caption as one block; another value sets the glyph off from its edge.
// With W 100, TW 30, GW 10, glyph left and M -1, the glyph goes to (100 - 40) / 2 = 30, the
// caption to 40, and d = 2 moves it on to 42.
TGlyphPlacement PlaceGlyphAndText(int W, int H, int TW, int TH, int GW, int GH, TButtonLayout layout, int M,
                                  int d, bool speedButton)
{
    TGlyphPlacement r;
    int gx = 0, gy = 0, tx = 0, ty = 0;
    switch (layout) {
    case blGlyphLeft:
        gx = M == -1 ? (W - (TW + GW)) / 2 : M;
        gy = (H - GH) / 2;
        tx = gx + GW;
        ty = (H - TH) / 2;
        break;
    case blGlyphRight:
        if (M == -1) {
            const int t = (W - (TW + GW)) / 2;
            gx = t + TW;
            tx = t;
        } else {
            gx = W - (GW + M);
            tx = W - (GW + TW);
        }
        gy = (H - GH) / 2;
        ty = (H - TH) / 2;
        break;
    case blGlyphTop:
        gx = (W - GW) / 2;
        gy = M == -1 ? (H - (GH + TH)) / 2 : M;
        tx = (W - TW) / 2;
        ty = gy + GH;
        break;
    case blGlyphBottom:
        gx = (W - GW) / 2;
        gy = M == -1 ? (H - (GH + TH)) / 2 : H - (GH + M);
        tx = (W - TW) / 2;
        ty = gy - TH;
        break;
    }
    // Without a glyph there is nothing to keep a distance from, so the caption stays where the
    // switch put it.
    if (GW > 0) {
        switch (layout) {
        case blGlyphLeft: tx += d; break;
        case blGlyphRight: tx -= d; break;
        case blGlyphBottom: ty -= d; break;
        case blGlyphTop: ty += speedButton ? d : -d; break;
        }
    }
    r.Glyph = {gx, gy};
    r.Text = {tx, ty};
    return r;
}

QPixmap GlyphFrame(const QPixmap& glyph, int numGlyphs, int f, bool greyed)
{
    if (glyph.isNull())
        return {};
    // At least 1, as it divides the width: a strip 64 wide with 4 frames gives frames 16 wide. f
    // is not checked here; the GlyphFrameIndex methods keep it inside the strip.
    const int n = std::max(numGlyphs, 1);
    QImage img = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    const int GW = img.width() / n, GH = img.height();
    if (GW <= 0 || GH <= 0)
        return {};
    QImage frame = n == 1 ? img : img.copy(f * GW, 0, GW, GH);
    // Pictures without their own transparency use their bottom-left colour.
    if (!glyph.hasAlphaChannel()) {
        // The key comes from the corner of the whole strip, so each frame is keyed with the same
        // colour. The mask drops the alpha byte, leaving a comparison by red, green and blue.
        const QRgb key = img.pixel(0, GH - 1) & 0xFFFFFF;
        for (int y = 0; y < frame.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
    }
    // A longer strip has frame 1 for the disabled state, so greying is left to single-frame
    // glyphs.
    if (greyed && n == 1) {
        for (int y = 0; y < frame.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = line[x];
                const int g = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
                // Squeezes the grey into 96 to 223: pure red averages 85 and becomes 42 + 96 =
                // 138. Alpha is kept, so pixels keyed out above stay invisible.
                const int v = g / 2 + 96;
                line[x] = qRgba(v, v, v, qAlpha(c));
            }
        }
    }
    return QPixmap::fromImage(frame);
}

QString PushButtonSet(int W, int H)
{
    return (W < 19 || H < 19) ? QStringLiteral("SBTTN_") : QStringLiteral("BTTN_");
}

// Result 0 means the button closes nothing. A top-level window that is no QDialog is left alone.
static void CloseDialogWith(QWidget* w, int result)
{
    if (result == 0)
        return;
    if (auto* dlg = qobject_cast<QDialog*>(w->window()))
        dlg->done(result);
}

// The text is aligned to the top left of r, so the callers do the centring. TextShowMnemonic
// underlines the letter after an ampersand instead of printing the sign.
static void DrawCaption(QPainter& p, const QWidget* w, const QRect& r, const QString& caption)
{
    p.setPen(w->isEnabled() ? w->palette().color(QPalette::WindowText) : C2::GrayText);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption);
}

static void DrawFocusOutline(QPainter& p, int W, int H)
{
    C2::Polyline(p, QColor(128, 128, 128), {{4, 4}, {W - 4, 4}, {W - 4, H - 4}, {4, H - 4}, {4, 4}});
}

// Both buttons place glyph and caption alike; d and speedButton as for
// PlaceGlyphAndText.
static TGlyphPlacement PlaceOnButton(const QAbstractButton* b, const QPixmap& glyph, int numGlyphs,
                                     TButtonLayout layout, int margin, int d, bool speedButton)
{
    // The caption is measured without its ampersand because DrawCaption does not print it.
    // numGlyphs must be at least 1, since the glyph width is divided by it; the SetNumGlyphs
    // methods see to that.
    QFontMetrics fm(b->font());
    const QString caption = b->text();
    const int TW = caption.isEmpty() ? 0 : fm.horizontalAdvance(C2::StripFirstAmpersand(caption));
    const int TH = caption.isEmpty() ? 0 : fm.height();
    const int GW = glyph.isNull() ? 0 : glyph.width() / numGlyphs;
    const int GH = glyph.isNull() ? 0 : glyph.height();
    return PlaceGlyphAndText(b->width(), b->height(), TW, TH, GW, GH, layout, margin, d, speedButton);
}

// ------------------------------------------------------------------ TC2_DialogBttn

TC2_DialogBttn::TC2_DialogBttn(QWidget* parent) : QPushButton(parent)
{
    // OnClick goes out before the dialog closes, and FModalResult is read after it, so a directly
    // connected handler can still change the result. This connection is the first one made, so
    // direct slots on clicked itself run after the close.
    connect(this, &QPushButton::clicked, this, [this] {
        emit OnClick();
        CloseDialogWith(this, FModalResult);
    });
}

void TC2_DialogBttn::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    FMouseOver = true;
    repaint();
}

void TC2_DialogBttn::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    FMouseOver = false;
    repaint();
}

// The base class emits clicked while handling the release, so OnChange follows OnClick. It is also
// sent when the release made no click, such as with the pointer off the button.
void TC2_DialogBttn::mouseReleaseEvent(QMouseEvent* e)
{
    QPushButton::mouseReleaseEvent(e);
    emit OnChange();
}

void TC2_DialogBttn::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
}

// ------------------------------------------------------------------ TC2_TextBttn

TC2_TextBttn::TC2_TextBttn(QWidget* parent) : TC2_DialogBttn(parent) {}

TC2_TextBttn::TC2_TextBttn(const QString& caption, QWidget* parent) : TC2_TextBttn(parent)
{
    setText(caption);
}

void TC2_TextBttn::SetFlatButton(bool b)
{
    FFlatButton = b;
    update();
}

// Digit 1 is the normal face, 4 hovered, 2 hovered while disabled, and 3 held down, which
// overrides the rest. A hovered, enabled button of 80 x 25 gives "BTTN_4_".
QString TC2_TextBttn::FacePrefix() const
{
    const int W = width(), H = height();
    if (W <= 5 || H <= 5 || FFlatButton)
        return {};
    const QString set = PushButtonSet(W, H);
    int digit = !FMouseOver ? 1 : isEnabled() ? 4 : 2;
    if (isDown())
        digit = 3;
    // The small set has no disabled pieces: its normal face stands in.
    if (digit == 2 && set == QLatin1String("SBTTN_"))
        digit = 1;
    return set + QString::number(digit) + QLatin1Char('_');
}

void TC2_TextBttn::paintEvent(QPaintEvent*)
{
    const QString prefix = FacePrefix();
    if (prefix.isEmpty())
        return;
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    DrawSkinFace(p, prefix, 0, 0, W, H);
    if (hasFocus())
        DrawFocusOutline(p, W, H);
    QFontMetrics fm(font());
    const QString bare = C2::StripFirstAmpersand(text());
    const int TW = fm.horizontalAdvance(bare), TH = fm.height();
    DrawCaption(p, this, QRect(QPoint(W / 2 - TW / 2, H / 2 - TH / 2), QPoint(W - 1, H - 1)), text());
}

// ------------------------------------------------------------------ TC2_BitBttn

TC2_BitBttn::TC2_BitBttn(QWidget* parent) : TC2_DialogBttn(parent) {}

void TC2_BitBttn::SetGlyph(const QPixmap& pm) { FGlyph = pm; update(); }
void TC2_BitBttn::SetNumGlyphs(int n) { FNumGlyphs = std::max(n, 1); update(); }
void TC2_BitBttn::SetLayout(TButtonLayout l) { FLayout = l; update(); }
void TC2_BitBttn::SetMargin(int m) { FMargin = m; update(); }

// There is no face for the disabled state here; the glyph frame and the caption colour show it.
QString TC2_BitBttn::FacePrefix() const
{
    const int W = width(), H = height();
    if (W <= 5 || H <= 5)
        return {};
    int digit = FMouseOver ? 4 : 1;
    if (isDown())
        digit = 3;
    return PushButtonSet(W, H) + QString::number(digit) + QLatin1Char('_');
}

// Frame 0 is normal, 1 disabled, 2 hovered. A strip too short for the wanted frame falls back to
// 0: with two frames, hovering asks for 2, which is above 1.
int TC2_BitBttn::GlyphFrameIndex() const
{
    int f = FMouseOver ? 2 : 0;
    if (!isEnabled())
        f = 1;
    if (f > FNumGlyphs - 1)
        f = 0;
    return f;
}

TGlyphPlacement TC2_BitBttn::Placement() const
{
    return PlaceOnButton(this, FGlyph, FNumGlyphs, FLayout, FMargin, 2, false);
}

void TC2_BitBttn::paintEvent(QPaintEvent*)
{
    const QString prefix = FacePrefix();
    if (prefix.isEmpty())
        return;
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    const TGlyphPlacement pl = Placement();
    QPixmap face = ComposeSkinFace(prefix, W, H, devicePixelRatioF());
    {
        // The block ends this painter before the pixmap is drawn onto the widget.
        QPainter fp(&face);
        if (!FGlyph.isNull())
            fp.drawPixmap(pl.Glyph, GlyphFrame(FGlyph, FNumGlyphs, GlyphFrameIndex(), !isEnabled()));
        if (hasFocus())
            DrawFocusOutline(fp, W, H);
    }
    p.drawPixmap(0, 0, face);
    if (!text().isEmpty())
        DrawCaption(p, this, QRect(pl.Text, QPoint(W - 1, H - 1)), text());
}

// ------------------------------------------------------------------ TC2_SpeedBttn

TC2_SpeedBttn::TC2_SpeedBttn(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(23, 22);
    connect(this, &QAbstractButton::clicked, this, &TC2_SpeedBttn::OnClick);
}

// Group 0 makes a plain button that cannot stay down. A change of setCheckable clears the checked
// state, so set the group before calling SetDown.
void TC2_SpeedBttn::SetGroupIndex(int n)
{
    FGroupIndex = n;
    setCheckable(n != 0);
    update();
}

void TC2_SpeedBttn::SetDown(bool b)
{
    if (FGroupIndex == 0)
        return; // only grouped buttons stay down
    // The others are released before this one goes down. Group members are looked for among the
    // direct children of the same parent, so the same number under another parent is a separate
    // group.
    if (b && parentWidget()) {
        for (QObject* o : parentWidget()->children()) {
            auto* s = qobject_cast<TC2_SpeedBttn*>(o);
            if (s && s != this && s->FGroupIndex == FGroupIndex && s->isChecked())
                s->setChecked(false);
        }
    }
    setChecked(b);
    update();
}

// Qt calls this during a click, before clicked is emitted, so an OnClick handler already sees the
// new Down(). Clicking a button that is down releases it if FAllowAllUp is set; otherwise it stays
// down.
void TC2_SpeedBttn::nextCheckState()
{
    if (FGroupIndex == 0)
        return;
    if (isChecked()) {
        if (FAllowAllUp)
            setChecked(false);
    } else {
        SetDown(true);
    }
}

void TC2_SpeedBttn::SetFlat(bool b) { FFlat = b; update(); }
void TC2_SpeedBttn::SetGlyph(const QPixmap& pm) { FGlyph = pm; update(); }
void TC2_SpeedBttn::SetNumGlyphs(int n) { FNumGlyphs = std::max(n, 1); update(); }
void TC2_SpeedBttn::SetLayout(TButtonLayout l) { FLayout = l; update(); }
void TC2_SpeedBttn::SetMargin(int m) { FMargin = m; update(); }
void TC2_SpeedBttn::SetSpacing(int s) { FSpacing = s; update(); }

// A button that is down and not flat takes BTTN_3_ even below 19 pixels, while a flat one keeps
// its normal or hover face.
QString TC2_SpeedBttn::FacePrefix() const
{
    const int W = width(), H = height();
    if (W <= 5 || H <= 5)
        return {};
    if (ShowsDown() && !FFlat)
        return QStringLiteral("BTTN_3_");
    return PushButtonSet(W, H) + ((FMouseOver && isEnabled()) ? QStringLiteral("4_") : QStringLiteral("1_"));
}

// Later tests win: disabled (1) over down (2) over hovered (3). A three-frame strip has no frame
// 3, so hovering shows frame 0.
int TC2_SpeedBttn::GlyphFrameIndex() const
{
    int f = FMouseOver ? 3 : 0;
    if (ShowsDown())
        f = 2;
    if (!isEnabled())
        f = 1;
    if (f > FNumGlyphs - 1)
        f = 0;
    return f;
}

void TC2_SpeedBttn::paintEvent(QPaintEvent*)
{
    const QString prefix = FacePrefix();
    if (prefix.isEmpty())
        return;
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    // The default spacing of 4 gives d = 6. A 16 x 16 glyph without caption on the initial 23 x 22
    // face lands at (3, 3).
    const TGlyphPlacement pl = PlaceOnButton(this, FGlyph, FNumGlyphs, FLayout, FMargin, FSpacing + 2, true);
    QPixmap face = ComposeSkinFace(prefix, W, H, devicePixelRatioF());
    if (!FGlyph.isNull()) {
        QPainter fp(&face);
        fp.drawPixmap(pl.Glyph, GlyphFrame(FGlyph, FNumGlyphs, GlyphFrameIndex(), !isEnabled()));
    }
    p.drawPixmap(0, 0, face);
    if (!text().isEmpty())
        DrawCaption(p, this, QRect(pl.Text, QPoint(W - 1, H - 1)), text());
}

void TC2_SpeedBttn::enterEvent(QEnterEvent* e)
{
    QAbstractButton::enterEvent(e);
    FMouseOver = true;
    repaint();
}

void TC2_SpeedBttn::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    FMouseOver = false;
    repaint();
}

void TC2_SpeedBttn::changeEvent(QEvent* e)
{
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        update();
}
