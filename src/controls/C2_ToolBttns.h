#pragma once
// Grids of small tool buttons cut from two pictures: the tool images
// (`Bitmap`, one row of cells per tool set) and the button backgrounds
// (`BttnBitmap`, three cells stacked: normal, highlighted, down).
// TC2_MultiToolBttn shows the whole grid; TC2_SingleToolBttn shows only the
// chosen tool and opens the grid in place while the mouse is pressed.

#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <vector>

enum TToolBttnKind { bkPushBttn, bkCheckBttn };

class TC2_ToolBttnBase : public QWidget {
    Q_OBJECT
public:
    explicit TC2_ToolBttnBase(QWidget* parent = nullptr);

    TToolBttnKind ToolBttnKind() const { return FToolBttnKind; }
    void SetToolBttnKind(TToolBttnKind k);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool b);
    int nBttn() const { return FnBttn; }
    void SetnBttn(int n);
    int nColl() const { return FnColl; }
    void SetnColl(int n);
    QPixmap Bitmap() const { return FBitmap; }
    void SetBitmap(const QPixmap& pm);
    QPixmap BttnBitmap() const { return FBttnBitmap; }
    void SetBttnBitmap(const QPixmap& pm);
    QStringList HintList() const { return FHintList; }
    void SetHintList(const QStringList& l) { FHintList = l; }
    QColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(const QColor& c);
    bool ShowHints() const { return FShowHint; }
    void SetShowHint(bool b) { FShowHint = b; }

    virtual void SetCheckedBttn(int n);
    int GetCheckedBttn() const { return FChecked; }
    // Cell metrics and the checked cell after the pictures were set, as
    // after loading a form.
    virtual void Loaded();

    int CellW() const { return FCellW; }
    int CellH() const { return FCellH; }
    int Rows() const { return FRows; }
    int Hot() const { return FHot; }
    // Drawn state of a cell: 0 normal, 1 highlighted, 2 down.
    int CellState(int n) const;
    // The cell under a point (1-based), or -1.
    int CellNumberAt(QPoint pt) const;

signals:
    void OnClick();
    void OnMouseUp(Qt::MouseButton button, QPoint pos);

protected:
    void CalcCells();
    virtual void SizeToCells() = 0;
    virtual int ToolRow() const { return 1; }
    void DrawCell(int n, int s);
    // Cell n becomes the checked one, drawn in state s; the cell checked
    // before is drawn normal.
    void MoveChecked(int n, int s);
    void PaintCell(class QPainter& p, int n, int s, QPoint at);
    // The picture with its transparent colour keyed out, made once.
    const QPixmap& Keyed(const QPixmap& picture, QPixmap& keyed);
    QPoint CellOrigin(int n) const;
    // Finds the cell under pt and does the bookkeeping every move does:
    // the old hot cell redrawn, the hint of the new one.
    int CellAt(QPoint pt);
    void RedrawHotNormal();

    TToolBttnKind FToolBttnKind = bkPushBttn;
    bool FAllowAllUp = true;
    int FnBttn = 1;
    int FnColl = 1;
    QPixmap FBitmap;
    QPixmap FBttnBitmap;
    QPixmap FKeyedBitmap;
    QPixmap FKeyedBttnBitmap;
    QStringList FHintList;
    QColor FTransparentColor{192, 192, 192};
    bool FShowHint = false;
    int FCellW = 24;
    int FCellH = 24;
    int FRows = 1;
    int FChecked = -1;
    int FHot = -1;
    std::vector<int> FStates; // by cell number
};

class TC2_MultiToolBttn : public TC2_ToolBttnBase {
    Q_OBJECT
public:
    explicit TC2_MultiToolBttn(QWidget* parent = nullptr);

    int ActualToolNr() const { return FActualToolNr; }
    void SetActualToolNr(int n);
    int ToolRows() const { return FToolRows; }
    void Setup(int toolRow, int count, int checked);
    void Loaded() override;
    bool Tracking() const { return FTracking; }
    void FullRepaint();

signals:
    void OnBttnChecked(TC2_MultiToolBttn* sender, int BttnNr);

protected:
    void SizeToCells() override;
    int ToolRow() const override { return FActualToolNr; }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    int FActualToolNr = 1;
    int FToolRows = 1;
    bool FTracking = false;
};

class TC2_SingleToolBttn : public TC2_ToolBttnBase {
    Q_OBJECT
public:
    explicit TC2_SingleToolBttn(QWidget* parent = nullptr);

    bool Expanded() const { return FExpanded; }
    int GridWidth() const { return FCellW * FnColl; }
    int GridHeight() const { return FCellH * FRows; }
    // How far the pointer moves when the grid opens: onto the chosen tool.
    QPoint PointerShiftForChecked() const;
    // State of the one cell shown while collapsed.
    int CollapsedState() const { return FCollapsedState; }
    void FullRepaint();
    void SetCheckedBttn(int n) override;

protected:
    void SizeToCells() override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void FollowPointer(int n);
    // Moving over or entering the button: the open grid follows the
    // pointer, the closed button lights up.
    void PointerOver(QPoint pt);
    bool FExpanded = false;
    bool FChosen = false;
    int FCollapsedState = 0;
};
