#pragma once
// Looks at a shown dialog or window as its user reads it, at the size it
// opens with: no two visible controls of one parent lie over one another,
// every control has at least the size it needs to be used (its minimum,
// a text line's height), every caption of a label, button, check box, group,
// tab and list header shows whole (the font's metrics against the control's
// rectangle), the text a field opens with shows whole, every control lies
// inside its parent, and the window fits a 1366 x 768 screen.  Each finding names the window, the control and its
// text.  Only what is visible counts; the parts Qt's compound controls are
// made of (a spin box's edit, a list's scroll bars) are theirs to place.

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// The smallest screen the program is made for, and the largest window it
// holds below a title bar.
constexpr QSize SmallScreen(1366, 768);
constexpr QSize SmallScreenWindow(1366, 768 - 32);

struct TLayoutFinding {
    QString Window;  // class and title
    QString Control; // class and object name
    QString Text;    // the control's caption, when it has one
    QString What;    // what is wrong, with the measures
    // The classes of the control and its parents up to the window.
    QStringList Classes;
    QString Line() const;
};

std::vector<TLayoutFinding> LayoutFindings(QWidget* window);

// The captions of the window's visible controls (buttons, check boxes,
// labels, groups, tabs), each with the control, for the checks of wording.
struct TCaption {
    QWidget* Control;
    QString Text;
};
std::vector<TCaption> VisibleCaptions(QWidget* window);
TLayoutFinding FindingAt(QWidget* window, QWidget* control, const QString& text, const QString& what);

// The same as lines, one a finding.
QStringList LayoutFindingLines(QWidget* window);
