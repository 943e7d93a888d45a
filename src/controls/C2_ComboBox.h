#pragma once
// The drop-down choice: the chosen entry beside a skinned arrow; a click
// opens a menu of the entries with the current one checked.  No text entry.

#include "controls/qor_scl_2.h"

#include <QStringList>

class QMenu;

class TC2_ComboBox : public TC2_BasicControl {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool FlatButton READ FlatButton WRITE SetFlatButton)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
public:
    explicit TC2_ComboBox(QWidget* parent = nullptr);
    ~TC2_ComboBox() override;

    const QStringList& Items() const { return FItems; }
    QStringList& ItemsRef() { return FItems; }
    virtual void SetItems(const QStringList& list);
    int ItemIndex() const { return FItemIndex; }
    virtual void SetItemIndex(int n);
    bool FlatButton() const { return FFlatButton; }
    virtual void SetFlatButton(bool b);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool b);

    QMenu* Menu() const { return FMenu; }
    // Chooses the menu entry at the given position, as a click on it does.
    void ChooseMenuEntry(int position);
    int ArrowColumnX() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void MouseUp(QMouseEvent*) override;

private:
    void MenuClick();

    QStringList FItems;
    int FItemIndex = -1;
    bool FFlatButton = false;
    bool FParentColor = false;
    QMenu* FMenu = nullptr;
};
