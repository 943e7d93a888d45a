#pragma once
// The colour picker: sixteen fixed colours in a grid of 8 x 2 cells, or a
// mix of red, green and blue from three scroll bars.  Colours are colour
// words with the red byte lowest ($00BBGGRR); the sample panel holds the
// result, which the opener reads after OK (result 1).

#include <QDialog>

#include <cstdint>

class QLabel;
class QScrollBar;
class TC2_QORGroupBox;
class TC2_TextBttn;

// The 16-colour grid; a click reports the cell index.
class TColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 8;
    static constexpr int Rows = 2;
    explicit TColorGrid(QWidget *parent = nullptr);
    int CellAt(QPoint pt) const; // -1 outside the cells

signals:
    void CellClicked(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
};

class TDlg_Color : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Color(QWidget *parent = nullptr);
    ~TDlg_Color() override;

    // The colour of a grid cell; any other index gives black.
    static uint32_t GridIndexToColour(int index);

    void SetColor(uint32_t colour);
    uint32_t Color() const { return FColour; }

    TC2_QORGroupBox *BackColorFrame = nullptr;
    TColorGrid *ColorGrid = nullptr;
    QScrollBar *ScrollRed = nullptr;
    QScrollBar *ScrollGreen = nullptr;
    QScrollBar *ScrollBlue = nullptr;
    QLabel *LabelRed = nullptr;
    QLabel *LabelGreen = nullptr;
    QLabel *LabelBlue = nullptr;
    QWidget *ColorPanel = nullptr;
    TC2_TextBttn *OkBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *) override;

private:
    void ScrollChanged();
    void SetCaptions();

    uint32_t FColour = 0;
    bool FSetting = false;
};

// The picker while it is open, else nullptr.
extern TDlg_Color *Dlg_Color;
