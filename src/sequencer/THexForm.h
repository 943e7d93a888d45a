#pragma once
// The hex editor pane ("HexForm"): on the left the bytes as hexadecimal
// pairs, on the right as characters, five a line, with the end marker
// where new bytes go.  It paints its model (THexEditModel) with the caret
// of the focused side and the matching byte marked on the other.

#include "sequencer/THexEditModel.h"

#include <QWidget>

class THexForm : public QWidget {
    Q_OBJECT
public:
    explicit THexForm(QWidget* parent);
    THexEditModel& Model() { return FModel; }
    const THexEditModel& Model() const { return FModel; }
    // The side that takes keys: the hexadecimal pairs or the characters.
    bool HexSide() const { return FHexSide; }
    void SetHexSide(bool hex)
    {
        FHexSide = hex;
        update();
    }
    // The first shown line.
    int TopLine() const { return FTop; }
    void Refresh();

    static constexpr int PaneWidth = 247;
    static constexpr int PaneHeight = 108;

protected:
    void paintEvent(QPaintEvent*) override;
    // Tab is an editing key here, not a move to the next control.
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int VisibleLines() const;
    void ScrollCaretIntoView();
    THexEditModel FModel;
    bool FHexSide = true;
    int FTop = 0;
};
