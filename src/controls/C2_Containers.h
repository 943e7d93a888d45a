#pragma once
// Framed containers and the sortable header strip above file lists.

#include "controls/qor_scl_2.h"

#include <QGroupBox>

class TC2_QORGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TC2_QORGroupBox(QWidget* parent = nullptr);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& c);
    // Hides the direct children, last to first.
    void HideAllControls();

signals:
    void OnChange();

protected:
    void paintEvent(QPaintEvent*) override;
    QColor FBorderColor{0, 0, 0};
};

// The same frame without caption, as a framed panel.
class TC2_QORPanel : public TC2_QORGroupBox {
    Q_OBJECT
public:
    using TC2_QORGroupBox::TC2_QORGroupBox;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TC2_ListBoxHeader : public QWidget {
    Q_OBJECT
public:
    explicit TC2_ListBoxHeader(QWidget* parent = nullptr);

    // Public like the dialogs expect: they set borders, captions and colours.
    int HotColumn = -1;
    int ColumnBorders[4] = {180, 250, 430, 550};
    int CaptionX[5] = {10, 190, 260, 440, 560};
    QString Captions[5] = {"_Name", "_Size", "_Type", "_Data", "_Attr"};
    int SortColumn = 1;
    bool SortDown = true;
    int DragBorder = -1;
    QColor LineColor{0, 0, 0};
    QColor BandColor{192, 192, 192};
    QColor ArrowColor{255, 0, 0};
    QColor HotColor{255, 0, 0};
    int LastDragX = 0;

    void LayoutCaptions();
    int ColumnAt(int x) const;

signals:
    void OnMouseUp(Qt::MouseButton button, QPoint pos);
    void OnMouseMove(QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
};
