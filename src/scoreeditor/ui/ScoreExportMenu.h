#pragma once
// The page view's export choices (EMF file, clipboard, SVG), added to
// whichever menu offers them, so the window's view menu and any other
// opener share one set of items.  The save dialogs start in the folder of
// the last export (setting 1066); a file that cannot be written is reported
// in the program's message box and leaves no file behind.

#include <QString>

#include <functional>

class QMenu;
class TScorePageView;

void AddScoreExportItems(QMenu &menu, TScorePageView &view);

// The save dialog the file items ask: the filter text ("Name|*.ext"), the
// default extension and the folder to start in; an empty answer cancels.
// The program's file dialog unless a test puts its own in (an empty
// function restores the dialog).
using TExportFileChooser =
    std::function<QString(const QString &filter, const QString &defaultExt, const QString &folder)>;
void SetScoreExportFileChooser(TExportFileChooser chooser);
