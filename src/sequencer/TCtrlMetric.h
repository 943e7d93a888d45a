#pragma once
// The narrow value scale beside a controller lane: the lines of the lane's
// scale kind from x 20 to x 35 with their labels, on the colour of the
// window that holds it.

#include <QWidget>

#include <cstdint>

class TCtrlMetric : public QWidget {
    Q_OBJECT
public:
    explicit TCtrlMetric(QWidget *owner);

    // Stores the kind and repaints.
    void SetScaleKind(uint8_t kind);
    uint8_t GetScaleKind() const { return ScaleKind; }
    // The top of a tempo scale (TCtrlScale::TempoTopFor); repaints.
    void SetTempoTop(int32_t top);

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void Paint(QPainter &painter);

    uint8_t ScaleKind = 1;
    int32_t TempoTop = 240;
};
