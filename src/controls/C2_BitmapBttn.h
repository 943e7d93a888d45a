#pragma once
// Buttons whose every state is one frame of a horizontal picture strip
// (the start window's big buttons).

#include "controls/qor_scl_2.h"

enum TBitBtnKind {
    bkUpBtn, bkDesabledBtn, bkDownBtn, bkCheckedBtn, bkFlatBtn, bkOverBtn, bkPressedBtn, bkOverCheckedBtn
};

// Tracks a button state through mouse presses and leaves the look of each
// state to DrawState.
class TC2_BttnComponent : public QWidget {
    Q_OBJECT
public:
    explicit TC2_BttnComponent(QWidget* parent = nullptr);

    TBitBtnKind BitBtnKind() const { return FBitBtnKind; }
    void SetBitBtnKind(TBitBtnKind k);
    bool CheckedKind() const { return FCheckedKind; }
    void SetCheckedKind(bool b);
    QColor ColorLeave() const { return FColorLeave; }
    void SetColorLeave(const QColor& c);
    QColor ColorEnter() const { return FColorEnter; }
    void SetColorEnter(const QColor& c) { FColorEnter = c; }
    virtual TBitBtnKind GetState() const { return FState; }
    bool Tracking() const { return FTracking; }
    // The state whose look is on screen.
    TBitBtnKind ShownState() const { return FShown; }

signals:
    void OnClick();

protected:
    virtual void DrawState(TBitBtnKind s);
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool InClient(const QPointF& pt) const;

    TBitBtnKind FBitBtnKind = bkUpBtn;
    bool FCheckedKind = false;
    bool FTracking = false;
    QColor FColorLeave{0, 0, 0};
    QColor FColorEnter{0, 0, 0};
    TBitBtnKind FState = bkUpBtn;
    TBitBtnKind FShown = bkUpBtn;
};

class TC2_BitmapBttn : public TC2_BttnComponent {
    Q_OBJECT
public:
    explicit TC2_BitmapBttn(QWidget* parent = nullptr);

    QString BitName() const { return FBitName; }
    void SetBitName(const QString& s);
    QPixmap Bitmap() const { return FBitmap; }
    void SetBitmap(const QPixmap& pm);
    QColor TransparentColor() const { return FTransparentColor; }
    TBitBtnKind GetState() const override { return FState; }
    // Frame of the strip shown for a state, after limiting to the frames
    // the strip holds.
    int FrameIndex(TBitBtnKind s) const;

signals:
    void OnChange();
    void OnBttnChecked();

protected:
    void DrawState(TBitBtnKind s) override;
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QPixmap Strip() const;

    QString FBitName;
    QPixmap FBitmap;
    QColor FTransparentColor{128, 128, 0};
};
