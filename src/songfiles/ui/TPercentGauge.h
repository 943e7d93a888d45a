#pragma once
// A flat progress gauge: a sunken frame filled from the left to the
// percentage, with the percentage written in the middle.

#include <QWidget>

class TPercentGauge : public QWidget {
    Q_OBJECT
public:
    explicit TPercentGauge(QWidget* parent = nullptr);
    int Percent() const { return FPercent; }
    // Kept in 0..100.
    void SetPercent(int percent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int FPercent = 0;
};
