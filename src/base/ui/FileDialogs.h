#pragma once
// The program's open, save and folder dialogs, shell file operations and
// window placement, over Qt.

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// "Songs|*.tsn;*.bsn|All files|*.*" -> "Songs (*.tsn *.TSN *.bsn *.BSN);;All
// files (*)": the program's filters, in lower and upper case.
QString ConvertFileFilter(const QString &filter);

// Shows the open (open = true) or save dialog.  A filter index above 0 is
// preselected (1-based).  On confirmation the chosen file name is returned
// in fileName and, for the save dialog, the chosen filter in filterIndex.
// A default extension is appended to a saved name without one.
bool RunFileDialog(QWidget *owner, const QString &defaultExt, const QString &filter, const QString &initialFolder,
                   const QString &title, QString &fileName, int &filterIndex, bool fileMustExist,
                   bool overwritePrompt, bool noChangeDir, bool open);

// The folder picker; empty when cancelled.  The result ends with '/'.
QString BrowseForFolder(const QString &title, const QString &startFolder);

enum TShellOperation { foMove = 1, foCopy = 2, foDelete = 3, foRename = 4 };
// One file operation on a list of sources: copy, move or rename to the
// target (a folder for several sources), or delete to the trash.  Returns 0
// when every source succeeded, else the number of failures.
int ShellFileOperation(TShellOperation operation, const QStringList &sources, const QString &target);

// Moves a file to the user's trash. The trash lives in the user's data
// folder, which a fresh home may not have yet: without it the file would be
// "trashed" into a folder beside the program's working directory.
bool MoveToTrash(const QString &path);

// Where a window of the given size goes near the mouse: its left edge at
// the mouse, centred vertically on it, kept 20 pixels from the top and 40
// from the bottom of the screen.
QPoint PlaceNearPoint(const QSize &size, const QPoint &mouse, const QRect &screen);
void PlaceFormNearCursor(QWidget *form);

// Fills the box with the MIDI output ports (names cut to 32 characters;
// icon 1 for external ports, icon 0 for others) and selects the index when
// it lies within the items.
void FillMidiOutDeviceCombo(QComboBox *box, int index, const QIcon &internalIcon, const QIcon &externalIcon);
