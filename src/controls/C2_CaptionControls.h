#pragma once
// The caption controls drawn by hand: a caption button (skinned or flat), the
// check box and the radio button, which excludes the checked buttons of its
// GroupIndex among the controls of the same parent.

#include "controls/qor_scl_2.h"

class TC2_Text2Bttn : public TC2_BasicControl {
    Q_OBJECT
    Q_PROPERTY(bool FlatButton READ FlatButton WRITE SetFlatButton)
public:
    using TC2_BasicControl::TC2_BasicControl;
    bool FlatButton() const { return FFlatButton; }
    virtual void SetFlatButton(bool b);
    // Caption as written (cut to fit) and its baseline position.
    QString ShownCaption() const;
    QPoint CaptionOrigin() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void MouseUp(QMouseEvent*) override;

private:
    bool FFlatButton = false;
};

class TC2_CheckBox : public TC2_BasicControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Cross READ Cross WRITE SetCross)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TC2_CheckBox(QWidget* parent = nullptr);
    bool Checked() const { return FChecked; }
    void SetChecked(bool b);
    bool Cross() const { return FCross; }
    virtual void SetCross(bool b);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool b);

protected:
    void paintEvent(QPaintEvent*) override;
    void MouseUp(QMouseEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;

private:
    bool FTransparent = false;
    bool FChecked = false;
    bool FCross = false;
};

class TC2_RadioBttn : public TC2_BasicControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TC2_RadioBttn(QWidget* parent = nullptr);
    bool Checked() const { return FChecked; }
    void SetChecked(bool b);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int n) { FGroupIndex = n; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool b);

protected:
    void paintEvent(QPaintEvent*) override;
    void MouseUp(QMouseEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;

private:
    int FGroupIndex = 0;
    bool FTransparent = false;
    bool FChecked = false;
};
