#pragma once
// Window controls of the tool windows and lists: the collapsible tool box,
// the drag-to-reorder list box, the gradient caption bar and the font combo.

#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

// ------------------------------------------------------------------ TQORMenuToolBox

enum TPanelType { ptTopMoveLine, ptTopMoveHeader, ptLeftMoveLine, ptLeftMoveHeader };

class TQORMenuToolBox : public QWidget {
    Q_OBJECT
public:
    explicit TQORMenuToolBox(QWidget* parent = nullptr);

    TPanelType PanelType() const { return FPanelType; }
    void SetPanelType(TPanelType t);
    QColor BorderColor = QColor(0, 0, 0);
    QColor HeaderColor = QColor(0, 0, 0);
    int ClosedSize = 0;
    int OpendSize = 100;
    int MarginLeftRight = 0;
    int MarginTopBottom = 0;
    QString Caption;
    bool IsToolOpen() const { return FIsToolOpen; }

    // Takes the open size from the current size (height for the top kinds,
    // width for the left kinds), as the creation handler does.
    void TakeOpenSize();
    void OpenTool();
    void CloseTool();
    bool InToggleArea(QPoint pt) const;
    // The header caption's room between its start and the toggle mark (along
    // the header), and the font it is drawn in there.
    int CaptionRoom() const;
    QFont CaptionFont() const;

signals:
    void OnItemMoved(TQORMenuToolBox* sender);
    void OnItemMoving(TQORMenuToolBox* sender);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void DragTo(QPoint pt);

    TPanelType FPanelType = ptTopMoveLine;
    bool FIsToolOpen = true;
    bool FPressed = false;
    bool FToggleHit = false;
    QPoint FGripPoint;
};

// Stacks the panel's tool boxes top to bottom by their current tops, with
// Gap pixels after each visible box, and sets the panel's height to match.
void ArrangeMenuToolBoxes(QWidget* Panel, int Gap);

// Draws the small triangle of the tool box's header (open: pointing up or left).
void DrawToggleMark(class QPainter& p, const QColor& c, int x, int y, bool vertical, bool open);

// ------------------------------------------------------------------ TQORScrollListBox

class TQORScrollListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int ArmMs = 200;
    explicit TQORScrollListBox(QWidget* parent = nullptr);

    bool Moved() const { return FFromItem != -1 && FFromItem != FToItem; }
    int GetFromItem() const { return FFromItem; }
    int GetToItem() const { return FToItem; }
    bool GetIsMouseDown() const { return FIsMouseDown; }
    bool DragArmed() const { return FDragArmed; }
    bool CopyMode() const { return FCopyMode; }
    void SetCopy(bool flag);
    void MoveItems();

signals:
    void OnItemMoved(TQORScrollListBox* sender);
    void OnMouseUp(Qt::MouseButton button, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void MoveCheck();
    void Arm();

    bool FDragArmed = false;
    bool FCopyMode = false;
    bool FIsMouseDown = false;
    int FFromItem = -1;
    int FToItem = -1;
    QTimer FArmTimer;
};

// The same list without a vertical scroll bar.
class TQORListBox : public TQORScrollListBox {
    Q_OBJECT
public:
    explicit TQORListBox(QWidget* parent = nullptr);
};

// ------------------------------------------------------------------ TQORFarbverlauf

class TQORFarbverlauf : public QWidget {
    Q_OBJECT
public:
    explicit TQORFarbverlauf(QWidget* parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& c) { FColor = c; repaint(); }
    QColor Color2() const { return FColor2; }
    void SetColor2(const QColor& c) { FColor2 = c; repaint(); }
    bool Active() const { return FActive; }
    void SetActive(bool b) { FActive = b; repaint(); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& s) { FCaption = s; repaint(); }
    bool Grafic() const { return FGrafic; }
    void SetGrafic(bool b) { FGrafic = b; repaint(); }
    bool Roundet() const { return FRoundet; }
    void SetRoundet(bool b) { FRoundet = b; repaint(); }
    // Set directly by the owner, without a repaint.
    bool ColorGradient = false;

    // Colour of column i of the gradient from a to b over width W.
    static QColor GradientColumn(const QColor& a, const QColor& b, int W, int i);
    // The caption colours of our window scheme.
    static QColor ActiveCaption() { return QColor(154, 84, 95); }
    static QColor GradientActiveCaption() { return QColor(212, 176, 182); }
    static QColor InactiveCaption() { return QColor(160, 157, 148); }
    static QColor GradientInactiveCaption() { return QColor(216, 214, 208); }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QColor FColor{224, 222, 216};
    QColor FColor2{0, 0, 0};
    bool FActive = true;
    QString FCaption;
    bool FGrafic = false;
    bool FRoundet = false;
};

// ------------------------------------------------------------------ TFontComboBox

class TFontComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFontComboBox(QWidget* parent = nullptr);
    // Outline (scalable) fonts carry the TrueType sign.
    bool IsTrueTypeFont(int index) const;
    // The sign of two overlapping letters T on a 12 x 12 picture.
    static QPixmap TrueTypeSign(const QColor& background);

signals:
    void OnChange();
};
