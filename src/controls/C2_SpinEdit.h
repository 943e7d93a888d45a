/*
 * Holds a number apart from the text shown in a child edit. Mouse handlers set the hot flags, and
 * Step, run on the press and then by the timer, reads them to change the value. Typed text comes
 * back through eventFilter and is parsed there.
 */
#pragma once
// The numeric entry field: a borderless edit beside two skinned arrow buttons
// that step the value, repeating while held (200 ms, then 120/80/60 ms by
// the size of the range).

#include "controls/qor_scl_2.h"

#include <QTimer>

class QLineEdit;

class TC2_SpinEdit : public TC2_BasicControl {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool FloatValue READ FloatValue WRITE SetFloatValue)
    Q_PROPERTY(bool FlatButton READ FlatButton WRITE SetFlatButton)
public:
    static constexpr int FirstRepeatMs = 200;
    static int RepeatMsFor(double maxValue);

    explicit TC2_SpinEdit(QWidget* parent = nullptr);
    ~TC2_SpinEdit() override;

    double Value() const { return FValue; }
    void SetValue(double x);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double v);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double v);
    double Increment() const { return FIncrement; }
    void SetIncrement(double x);
    bool FloatValue() const { return FFloatValue; }
    // Switches the mode without converting value, text or increment, so call it before setting
    // those.
    void SetFloatValue(bool b) { FFloatValue = b; }
    bool FlatButton() const { return FFlatButton; }
    virtual void SetFlatButton(bool b);
    // The edit moves to the side away from the arrows.
    void SetAlignment(TC2_Alignment a) override;

    QLineEdit* Edit() const { return FEdit; }
    bool HotUp() const { return FHotUp; }
    bool HotDown() const { return FHotDown; }
    bool Spinning() const { return FSpinning; }
    int ArrowColumnX() const;
    // Gives -1 while the timer is stopped, 200 after a press, then the repeat interval.
    int TimerInterval() const { return FTimer.isActive() ? FTimer.interval() : -1; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void MouseUp(QMouseEvent*) override;
    bool eventFilter(QObject*, QEvent*) override;

private:
    void PlaceEdit();
    void UpdateHot(const QPoint& pt);
    void Step();
    void TimerTick();
    void EditKeyUp();
    void EditExit();
    bool ParseEdit(double& out) const;
    QString CleanedEditText() const;

    // Set to null by the destructor before the edit is deleted, so code that can run then has to
    // test it.
    QLineEdit* FEdit = nullptr;
    bool FFlatButton = false;
    // The last accepted number; the text can differ while typing, as with a lone "-".
    double FValue = 0;
    bool FFloatValue = false;
    double FMinValue = 0;
    double FMaxValue = 10;
    double FIncrement = 1;
    QColor FSpinFrameColor{100, 100, 100};
    // The hot flags give Step its direction; UpdateHot sets them and leaving the control clears
    // them.
    bool FHotUp = false;
    bool FHotDown = false;
    bool FSpinning = false;
    QTimer FTimer;
};
