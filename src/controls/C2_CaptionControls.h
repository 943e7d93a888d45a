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

// What check box and radio button share: a 13-pixel box beside the caption,
// the transparent option, and a release inside or the space key activating
// the control.
class TC2_CaptionBox : public TC2_BasicControl {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TC2_CaptionBox(QWidget* parent = nullptr);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool b);

protected:
    // Colours of the box and its caption in the current state.
    struct BoxColours {
        QColor pen, brush, font;
    };
    // Fills the background (unless transparent) and gives the box colours
    // and its top-left corner.
    BoxColours BeginBoxPaint(QPainter& p, QPoint& origin);
    void WriteBoxCaption(QPainter& p, const BoxColours& c);
    // A click or the space key: the check box toggles, the radio button checks.
    virtual void Activate() = 0;

    void MouseUp(QMouseEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;

private:
    bool FTransparent = false;
};

class TC2_CheckBox : public TC2_CaptionBox {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Cross READ Cross WRITE SetCross)
public:
    using TC2_CaptionBox::TC2_CaptionBox;
    bool Checked() const { return FChecked; }
    void SetChecked(bool b);
    bool Cross() const { return FCross; }
    virtual void SetCross(bool b);

protected:
    void paintEvent(QPaintEvent*) override;
    void Activate() override;

private:
    bool FChecked = false;
    bool FCross = false;
};

class TC2_RadioBttn : public TC2_CaptionBox {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
public:
    using TC2_CaptionBox::TC2_CaptionBox;
    bool Checked() const { return FChecked; }
    void SetChecked(bool b);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int n) { FGroupIndex = n; }

protected:
    void paintEvent(QPaintEvent*) override;
    void Activate() override;

private:
    int FGroupIndex = 0;
    bool FChecked = false;
};
