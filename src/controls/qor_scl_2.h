#pragma once
// Skin painting shared by the controls and by editor windows that paint
// their own surfaces, and TC2_BasicControl, the base of the caption controls.
//
// Skin pieces are embedded resources ":/skins/<NAME>.png" (with "@2x"
// variants for high-density screens).  A face is assembled from nine pieces:
// the corners are copied, the edges and the middle stretched.

#include "controls/C2_Canvas.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

// ------------------------------------------------------------------ skins

// Loads one skin piece (e.g. "BTTN_1_LEFTUP"); the "@2x" picture is taken when
// the target has a device-pixel ratio above 1 and it exists.  A null pixmap
// when the piece does not exist.
QPixmap LoadSkinPiece(const QString& name, qreal dpr = 1.0);
// True when the resources hold the piece.
bool SkinPieceExists(const QString& name);

// The nine-slice face of W x H for a set-and-state prefix such as "SBTTN_4_".
// Missing pieces leave their area empty.
QPixmap ComposeSkinFace(const QString& prefix, int W, int H, qreal dpr = 1.0);
void DrawSkinFace(QPainter& p, const QString& prefix, int X, int Y, int W, int H);

// Prefix DrawSkinButton and DrawSkinGlyphButton use for their bitmap face.
QString SkinButtonPrefix(bool Hot, bool Down);

// The caption DrawSkinButton writes on a face W wide: cut from its end
// while wider than W - 4 (keeping at least one character), then without its
// first "&".
QString SkinButtonCaption(const QFont& font, const QString& Caption, int W);

void DrawSkinButton(QPainter& p, int X, int Y, int Width, int Height, const QString& Caption, bool Hot,
                    bool Pressed, bool Down, bool Enabled);
// The same face with a picture; Pressed is accepted for the callers' sake only.
void DrawSkinGlyphButton(QPainter& p, int X, int Y, int Width, int Height, const QPixmap& Glyph, bool Hot,
                         bool Pressed, bool Down);
// A face with a padlock; the three arguments after Height are kept for the
// callers' sake and play no part.
void DrawLockButton(QPainter& p, int X, int Y, int Width, int Height, const QColor& = QColor(), bool = false,
                    bool = false, bool Hot = false, bool Unlocked = false);

// Rotary knob 36 x 40 with its marker and a three-digit read-out below.
// Value -1: only the knob; 255: knob and indicator dot, no marker or read-out.
void DrawRotaryButton(QPainter& p, int X, int Y, int KnobKind, int Value, bool IndicatorOff,
                      bool Highlighted, bool /*unused flag*/, bool Down, const QColor& /*unused*/,
                      const QColor& MarkerColor);
// Index into the knob's marker table for a value 0..127.
int RotaryMarkerIndex(int Value);
QPoint RotaryMarkerOffset(int index);
QString RotaryKnobName(int KnobKind, bool Highlighted, bool Down);

// Owner-draw of a list or combo item: the selected colour behind a selected
// item, the text 10 pixels in.
void DrawListItemText(QPainter& p, bool Selected, const QRect& Rect, const QString& Text,
                      const QColor& SelectedColor, const QColor& Background);

QString CutTextToWidth(const QFont& Font, const QString& Text, int MaxWidth);
void DrawDottedFrame(QPainter& p, const QColor& Color, int Left, int Top, int Right, int Bottom);
// Left <= X <= Right and Top <= Y < Bottom.
bool PointInRect(const C2::TRect& R, int X, int Y);

// A picture whose pixels of the given colour are see-through; pictures that
// carry their own transparency are returned unchanged when Key is invalid.
QPixmap MakeTransparent(const QPixmap& pm, const QColor& Key);
// The colour of the bottom-left pixel (the picture's transparent colour).
QColor BottomLeftColor(const QPixmap& pm);

// ------------------------------------------------------------------ TC2_BasicControl

enum TC2_Alignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// The 17-pixel arrow column of the combo box and the spin edit: at the right
// end of a right-justified field, else at its left.
int ArrowColumnLeft(int W, TC2_Alignment a);
// The flat look has no button there: the column takes the parent's colour.
void ClearArrowColumn(QPainter& p, const QColor& parent, int x0, int H, TC2_Alignment a);

class TC2_BasicControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignmentInt)
public:
    explicit TC2_BasicControl(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    virtual void SetCaption(const QString& s);
    TC2_Alignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TC2_Alignment a);
    void SetAlignmentInt(int a) { SetAlignment(TC2_Alignment(a)); }
    virtual void SetEnabled(bool b);
    void SetColors(const QColor& text, const QColor& hover, const QColor& disabled, const QColor& frame);
    void SetTabStop(bool b);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus && focusPolicy() != Qt::ClickFocus; }

    bool Pressed() const { return FPressed; }
    bool MouseOver() const { return FMouseOver; }
    QColor TextColor() const { return FTextColor; }
    QColor HoverColor() const { return FHoverColor; }
    QColor DisabledColor() const { return FDisabledColor; }
    QColor FrameColor() const { return FFrameColor; }

signals:
    void OnChange();
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void changeEvent(QEvent*) override;

    // Release handling of the descendants, after the click was reported.
    virtual void MouseUp(QMouseEvent*) {}
    // Writes a caption at baseline (x, y) and, with the focus, frames it.
    void WriteCaption(QPainter& p, int x, int y, const QString& text, const QColor& color);

    QString FCaption;
    bool FPressed = false;
    QColor FTextColor{0, 0, 0};
    QColor FHoverColor{128, 0, 0};
    QColor FDisabledColor{128, 128, 128};
    QColor FFrameColor{82, 82, 82};
    TC2_Alignment FAlignment = taLeftJustify;
    bool FMouseOver = false;
};
