#pragma once
// Base of every floating tool window: frameless, above its host window,
// with its own caption bar and close box, dragged by its background, and a
// left panel holding collapsible tool boxes.

#include <QDialog>
#include <QPoint>

class TToolFormBaseDlg : public QDialog {
    Q_OBJECT
public:
    // `host` is the window the tool floats above (usually the main window).
    explicit TToolFormBaseDlg(QWidget* host = nullptr);

    QWidget* LeftPanel = nullptr;

    bool FDragging = false;
    bool FCloseHit = false;
    QPoint FDownPoint;
    QPoint FLastScreenPoint;
    bool FCanMove = true;
    bool FCloseByEvent = true;
    QColor FCaptionColor{154, 84, 95};

    void FormCreate();
    void MenuMoved();
    void FormActivate();
    bool InCloseBox(QPoint pt) const;

signals:
    void OnCloseToolDlg(TToolFormBaseDlg* sender);
    void OnDeleteFocus(TToolFormBaseDlg* sender);
    void OnBttnMessage(TToolFormBaseDlg* sender, int ToolNum, int BttnNum);
    // Raised when the tool window becomes active, so the host can keep its
    // own title looking active (window systems decide this themselves).
    void OnActivateHost(TToolFormBaseDlg* sender);
    void OnMouseDown(Qt::MouseButton button, QPoint pos);
    void OnMouseMove(QPoint pos);
    void OnMouseUp(Qt::MouseButton button, QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void MoveStep(QPoint clientPos);
};
