#pragma once
// The 13 staff-kind buttons (clef pictures CLEF_00..CLEF_12, 7 per row) as
// one radio group: the track dialog, the song wizard and the score
// options' clef page show the same grid.  Button n stands for kind n - 1.

#include <QWidget>

#include <array>

class TC2_SpeedBttn;

class TClefGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int ButtonCount = 13;
    static constexpr int Columns = 7;
    TClefGrid(QWidget *parent, int cellSize, int groupIndex);

    TC2_SpeedBttn *Button(int n) const { return FButtons[size_t(n - 1)]; }
    // The pressed button (1..13), 0 when none.
    int Checked() const;
    // Presses button n; any other n releases all.
    void SetChecked(int n);

signals:
    void Clicked(int n);

private:
    std::array<TC2_SpeedBttn *, ButtonCount> FButtons{};
};
