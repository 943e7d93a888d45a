#pragma once
// The ordinary buttons with the nine-slice skins: a caption button, a button
// with glyph and caption, and the non-focusable speed button of tool bars.

#include "controls/qor_scl_2.h"

#include <QAbstractButton>
#include <QPushButton>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Where glyph and caption go on a W x H face.
struct TGlyphPlacement {
    QPoint Glyph;
    QPoint Text;
};
// d is the extra distance between glyph and text: 2 for the bitmap button,
// Spacing + 2 for the speed button; speedButton flips the glyph-top rule.
TGlyphPlacement PlaceGlyphAndText(int W, int H, int TW, int TH, int GW, int GH, TButtonLayout layout,
                                  int margin, int d, bool speedButton);
// Frame f of a horizontal glyph strip of NumGlyphs frames; a one-frame glyph
// of a disabled button is turned grey.
QPixmap GlyphFrame(const QPixmap& glyph, int numGlyphs, int f, bool greyed);

// Prefix of a button's skin; the small set is chosen below 19 pixels.
QString PushButtonSet(int W, int H);

// What the two dialog push buttons share: the hover state, the modal result
// that closes the dialog on a click, and the click and change signals.  The
// modal result closes through the dialog's done(), so a dialog whose OK checks
// its fields (TC2_CheckedDialog) keeps them there: a handler bound to the
// click runs after the close and must not check.
class TC2_DialogBttn : public QPushButton {
    Q_OBJECT
public:
    explicit TC2_DialogBttn(QWidget* parent = nullptr);

    bool MouseOver() const { return FMouseOver; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int r) { FModalResult = r; }

signals:
    void OnClick();
    void OnChange();

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

    bool FMouseOver = false;

private:
    int FModalResult = 0;
};

class TC2_TextBttn : public TC2_DialogBttn {
    Q_OBJECT
    Q_PROPERTY(bool FlatButton READ FlatButton WRITE SetFlatButton)
public:
    explicit TC2_TextBttn(QWidget* parent = nullptr);
    TC2_TextBttn(const QString& caption, QWidget* parent = nullptr);

    bool FlatButton() const { return FFlatButton; }
    virtual void SetFlatButton(bool b);
    bool ActiveDefault() const { return isDefault(); }
    // The skin prefix the face uses now ("" when nothing is drawn).
    QString FacePrefix() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool FFlatButton = false;
};

class TC2_BitBttn : public TC2_DialogBttn {
    Q_OBJECT
public:
    explicit TC2_BitBttn(QWidget* parent = nullptr);

    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& pm);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout l);
    int Margin() const { return FMargin; }
    void SetMargin(int m);
    QString FacePrefix() const;
    int GlyphFrameIndex() const;
    TGlyphPlacement Placement() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
};

class TC2_SpeedBttn : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
public:
    explicit TC2_SpeedBttn(QWidget* parent = nullptr);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int n);
    bool Down() const { return isChecked(); }
    void SetDown(bool b);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool b) { FAllowAllUp = b; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool b);
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& pm);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout l);
    int Margin() const { return FMargin; }
    void SetMargin(int m);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int s);
    QColor DownColor() const { return FDownColor; }
    void SetDownColor(const QColor& c) { FDownColor = c; }
    bool MouseOver() const { return FMouseOver; }
    QString FacePrefix() const;
    int GlyphFrameIndex() const;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void nextCheckState() override;
    void changeEvent(QEvent*) override;

private:
    bool ShowsDown() const { return isDown() || isChecked(); }

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FFlat = false;
    QPixmap FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    QColor FDownColor{224, 222, 216};
    bool FMouseOver = false;
};
