#pragma once
// The dialogs are laid out in pixels for one font.  Where the installed font
// is wider, a caption would be cut: FitCaptions grows each captioned control
// of a window to its caption, moves what stands to its right in the same row
// along, and widens the groups, pages and the window that then no longer
// hold their contents.  Controls placed by a Qt layout are left to it.

#include <Qt>
#include <QString>

#include <vector>

class QFontMetrics;
class QWidget;

// A widget that paints captions of its own gives the width they need in
// this property (an int).
constexpr const char* CaptionWidthProperty = "mvCaptionWidth";

// A flat button's caption alone keeps this much of its width for the frame
// around it.
constexpr int FlatCaptionPadding = 5;

// The width a control needs to show its whole caption (text, box or glyph
// beside it, frame); 0 for a widget without a caption of its own.
int CaptionWidth(const QWidget* w);

void FitCaptions(QWidget* window);

// The text cut (mode) to a room it is drawn within.  Qt cuts by the letters'
// advances, and text is drawn within its rounded-up size, which may be a
// pixel wider: the cut goes on until the drawn size fits.
QString ElidedToRoom(const QFontMetrics& metrics, const QString& text, Qt::TextElideMode mode, int room);

// Where a control cannot grow (a tool panel beside a grid), its caption's
// font is made smaller, down to a still readable size, until the caption
// fits the control's width.
void ShrinkCaptionToFit(QWidget* w);
// The same for a row of like controls, which keep one font size: that of
// the caption that needs the smallest.
void ShrinkCaptionsToFit(const std::vector<QWidget*>& row);

// Fits every dialog placed by hand once, when it is first shown.
void InstallCaptionFitting();
// Dialogs shown from now on keep the sizes they were laid out with (a
// process that showed dialogs fitted, such as a test, goes back to them).
void RemoveCaptionFitting();
