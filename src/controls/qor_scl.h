#pragma once
// Seven-segment LED read-outs: the shared DrawLEDNumber routine, the LED
// number field that counts with the mouse and the thin-segment bar meter.

#include <QColor>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <vector>

enum TNumberBase { nb_none, nb_zero, nb_one, nb_hex };
enum TLEDKind { gkHorizontalLED, gkVerticalLED };

// Lit segments of one LED character, in the order top, middle, bottom,
// upper left, upper right, lower left, lower right.
struct TLEDGlyph {
    bool Seg[7];
};
TLEDGlyph LEDGlyphFor(QChar c);

// The text DrawLEDNumber shows for Number and the x of its rightmost cell
// relative to X; exposed so callers and tests can place read-outs.
QString LEDNumberText(int Digits, TNumberBase NumBase, int Number);
int LEDRightmostCell(int Digits, TNumberBase NumBase, int characters);

void DrawLEDNumber(QPainter& p, int X, int Y, const QColor& DigitColor, const QColor& BoxColor,
                   int Digits, TNumberBase NumBase, int Number);

// A focusable number field: the left button counts down, the right one up,
// with steps growing 1, 3, 5, ... per repeat tick while the button is held.
class TLEDNumComponent : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
public:
    static constexpr int RepeatMs = 60;

    explicit TLEDNumComponent(QWidget* parent = nullptr);

    void SetValue(int v);
    int GetValue() const { return FValue; }
    int MaxValue() const { return FMaxValue; }
    int MinValue() const { return FMinValue; }
    void SetMaxValue(int v);
    void SetMinValue(int v);
    TLEDKind Kind() const { return FKind; }
    void SetKind(TLEDKind k);
    void SetTabStop(bool b);
    bool Counting() const { return FTimer.isActive(); }
    int Step() const { return FStep; }

signals:
    void OnMouseUp(Qt::MouseButton button, QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    void Tick();

    TLEDKind FKind = gkHorizontalLED;
    int FMaxValue = 127;
    int FMinValue = 0;
    int FValue = 0;
    int FStep = 1;
    QTimer FTimer;
};

// A bar of thin LED segments used as an activity meter: the owner raises it
// on activity and lowers it from its own timer.
class TLEDComponent : public QWidget {
    Q_OBJECT
public:
    explicit TLEDComponent(QWidget* parent = nullptr);

    void RaiseLevel(int level);
    int LowerLevel(int count);
    void Clear();
    TLEDKind Kind() const { return FKind; }
    void SetKind(TLEDKind k);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v);

    int Segments() const { return const_cast<TLEDComponent*>(this)->EnsureGeometry(), FSegments; }
    int RedFrom() const { return const_cast<TLEDComponent*>(this)->EnsureGeometry(), FRedFrom; }
    int Lit() const { return FLit; }
    bool SegmentLit(int i) const { return i >= 0 && i < int(FLitSeg.size()) && FLitSeg[size_t(i)]; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void ComputeGeometry();
    void EnsureGeometry()
    {
        if (size() != FGeomSize)
            Reset();
    }
    void Reset();

    TLEDKind FKind = gkHorizontalLED;
    int FMaxValue = 127;
    int FSegments = 0;
    int FRedFrom = 0;
    int FLit = 0;
    std::vector<bool> FLitSeg;
    QSize FGeomSize;
};

// ------------------------------------------------------------------ slider

enum TScrollKind { gkHorizontalBar, gkVerticalBar, gkHorizontalRound };

// The value slider: a groove with ticks and a knob, optionally after a small
// LED read-out that counts with the mouse (left down, right up; 260 ms, then
// every 60 ms with growing steps).  Releasing the mouse reports the value to
// the parent (OnMessage2000, the slider's message to its window).
class TScrollComponent : public QWidget {
    Q_OBJECT
public:
    static constexpr int FirstRepeatMs = 260;
    static constexpr int RepeatMs = 60;

    explicit TScrollComponent(QWidget* parent = nullptr);

    void SetValue(int v);
    int GetValue() const { return FValue; }
    TScrollKind ScrollKind() const { return FScrollKind; }
    void SetScrollKind(TScrollKind k);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int v);
    int NilValue() const { return FNilValue; }
    void SetNilValue(int v) { FNilValue = v; update(); }
    bool LEDVisible() const { return FLEDVisible; }
    void SetLEDVisible(bool b);
    bool BtnColor() const { return FBtnColor; }
    void SetBtnColor(bool b) { FBtnColor = b; update(); }
    QColor Color() const { return FColor; }
    void SetColor(const QColor& c) { FColor = c; update(); }
    QPixmap Bitmap() const { return FBitmap; }
    void SetBitmap(const QPixmap& pm);
    TNumberBase NumBase() const { return FNumBase; }
    void SetNumBase(TNumberBase b) { FNumBase = b; update(); }
    void SetDigits(int d) { FDigits = d; }
    int Digits() const { return FDigits; }

    void CalcTrack();
    int TrackLen() const { return FTrackLen; }
    int TickCount() const { return FTickCount; }
    // Value for a mouse position in client coordinates (FValue when the
    // slider has no travel or no range).
    int PosToValue(QPoint pt) const;
    // Top-left corner of the knob for a value (invalid without travel).
    QPoint KnobPos(int v) const;
    bool InLED(QPoint pt) const;
    bool LEDMode() const { return FLEDMode; }
    bool Repeating() const { return FTimer.isActive(); }

signals:
    void LEDValueChanged();
    void OnMouseMove(Qt::MouseButtons buttons, QPoint pos);
    void OnMouseUp(Qt::MouseButton button, QPoint pos);
    // The release report to the parent window: wParam 0, lParam the value.
    void OnMessage2000(int wParam, int lParam);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void Tick();
    int TravelOffset(QPoint pt) const;

    TScrollKind FScrollKind = gkHorizontalBar;
    int FMaxValue = 127;
    int FMinValue = 0;
    int FNilValue = 255;
    bool FLEDVisible = true;
    bool FBtnColor = false;
    QColor FColor{224, 222, 216};
    QPixmap FBitmap;
    TNumberBase FNumBase = nb_zero;
    int FValue = 0;
    int FStep = 1;
    bool FLEDMode = false;
    int FTrackLen = 10;
    int FTickCount = 1;
    int FDigits = 3;
    QTimer FTimer;
};

// ------------------------------------------------------------------ test keyboard

// A small keyboard picture on which dialogs try a sound; the owner handles
// the mouse and asks which note lies under it.
class TTestPiano : public QWidget {
    Q_OBJECT
public:
    explicit TTestPiano(QWidget* parent = nullptr);
    // The note under client x: a linear strip of 80 notes from note 30, at
    // most 126; -1 when the control is narrower than 80 pixels or x < 0.
    int NoteAtX(int x) const;

signals:
    void OnMouseDown(Qt::MouseButton button, QPoint pos);
    void OnMouseMove(Qt::MouseButtons buttons, QPoint pos);
    void OnMouseUp(Qt::MouseButton button, QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
};
