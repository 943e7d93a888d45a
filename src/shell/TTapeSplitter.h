#pragma once
// A splitter bar of the tape view: it reports mouse moves made with exactly
// the left button held and no modifier, relative to itself.

#include <QWidget>

#include <functional>

class TTapeSplitter : public QWidget {
    Q_OBJECT
public:
    TTapeSplitter(Qt::Orientation orientation, QWidget* parent);
    std::function<void(QPoint)> OnDrag;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
