#pragma once
// The program's own scroll bar: two skinned arrow buttons, two track areas
// and a draggable scroller, with auto-repeat (440 ms, then every 35 ms)
// while a button or track is held.  Editors use it for view scrolling,
// dialogs as a stepped value slider.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

enum TALScrollbarArea { saBtnArrowDown, saBtnArrowUp, saTrackDown, saTrackUp, saScroller, saNone };
enum TALScrollBarKind { sbHorizontal, sbVertical };

// Scroll codes of the OnScroll event; the bar itself passes only scPosition.
enum TScrollCode {
    scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll
};

class TAlCustomScrollBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int FirstRepeatMs = 440;
    static constexpr int RepeatMs = 35;

    explicit TAlCustomScrollBar(QWidget* parent = nullptr);

    QColor BarColor() const { return FBarColor; }
    void SetBarColor(const QColor& c) { FBarColor = c; update(); }
    QColor ArrowColor() const { return FArrowColor; }
    void SetArrowColor(const QColor& c) { FArrowColor = c; update(); }
    QColor BtnFaceColor() const { return FBtnFaceColor; }
    void SetBtnFaceColor(const QColor& c) { FBtnFaceColor = c; update(); }
    QColor BorderShadowColor() const { return FBorderShadowColor; }
    void SetBorderShadowColor(const QColor& c) { FBorderShadowColor = c; update(); }
    QColor BorderHighLightColor() const { return FBorderHighLightColor; }
    void SetBorderHighLightColor(const QColor& c) { FBorderHighLightColor = c; update(); }

    bool mouseInControl() const { return FMouseInControl; }
    bool MouseIsDown() const { return FMouseIsDown; }
    TALScrollbarArea MouseDownAt() const { return FMouseDownAt; }
    TALScrollbarArea HotArea() const { return FHotArea; }

    TALScrollBarKind Kind() const { return FKind; }
    void SetKind(TALScrollBarKind k);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int v);
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int v);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int v);
    int Max() const { return FMax; }
    void SetMax(int v);
    int Min() const { return FMin; }
    void SetMin(int v);
    int Position() const { return FPosition; }
    void SetPosition(int v);
    int ScrollerWidth() const { return FScrollerWidth; }
    void SetScrollerWidth(int v);
    // Enabling or disabling; disabling first moves the position to Min.
    void SetEnabled(bool b);

    void SetScrollRange(int First, int Count, int UnitSize);

    QRect AreaRect(TALScrollbarArea a) const;
    TALScrollbarArea HitTest(QPoint pt) const;
    int TimerInterval() const { return FRepeatTimer.isActive() ? FRepeatTimer.interval() : -1; }

signals:
    // Asked before each area is painted; clearing cont skips the area.
    void OnPaint(TAlCustomScrollBar* sender, bool& cont, TALScrollbarArea area);
    // The position changed; a handler may change pos, which the bar keeps.
    void OnScroll(TAlCustomScrollBar* sender, int code, int& pos);
    void OnChange(TAlCustomScrollBar* sender);
    void OnMouseIn(TAlCustomScrollBar* sender);
    void OnMouseOut(TAlCustomScrollBar* sender);
    void OnMouseMove(QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;

private:
    int BarLength() const { return FKind == sbHorizontal ? width() : height(); }
    void CalcLayout();
    void CalcButtons();
    void CalcScroller();
    void ClampScrollerWidth();
    void Press(QMouseEvent* e, bool doubleClick);
    void PaintArea(QPainter& p, TALScrollbarArea a);
    void TimerTick();
    void DoStep();
    void DragScroller(QPoint pt);
    void ApplyPosition(int v);

    QColor FBarColor{0, 0, 0};
    QColor FArrowColor{0, 0, 0};
    QColor FBtnFaceColor{224, 222, 216};
    QColor FBorderShadowColor{0, 0, 0};
    QColor FBorderHighLightColor{0, 0, 0};
    bool FMouseInControl = false;
    bool FMouseIsDown = false;
    TALScrollbarArea FMouseDownAt = saNone;
    TALScrollBarKind FKind = sbHorizontal;
    int FButtonWidth = 18;
    int FLargeChange = 5;
    int FMax = 100;
    int FMin = 0;
    int FPosition = 0;
    int FSmallChange = 1;
    int FScrollerWidth = 15;

    QPoint FMousePos;
    TALScrollbarArea FHotArea = saNone;
    QPoint FArrowPoints[2][3];
    QRect FAreaRects[5];
    int FBtnSize = 18;
    bool FScrollerDragging = false;
    QPoint FDragStart;
    QPoint FGripOffset;
    QTimer FRepeatTimer;
    TALScrollbarArea FRepeatArea = saNone;
};

// The published form placed on windows and dialogs.
class TALScrollBar : public TAlCustomScrollBar {
    Q_OBJECT
public:
    using TAlCustomScrollBar::TAlCustomScrollBar;
};
