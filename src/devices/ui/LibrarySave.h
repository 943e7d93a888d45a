#pragma once
// Saving the device library from the dialogs.  A failed save is reported
// through the message dialog; the library then stays modified and the
// stored library path (setting 7000) is left as it was.

#include <QString>

class QWidget;
class TInstrLib;

// Format 4 (binary) for a library read from a format-2 file, else 5 (text).
int LibrarySaveVersion(const TInstrLib& library);
// Saves to the library's own file; false (after the message) on failure.
bool SaveLibraryFile(QWidget* owner, TInstrLib& library);
// The "save as" dialog: version 5 for the first filter, 4 for the second.
// Only a confirmed and successful save renames the library and stores its
// path in setting 7000.
bool SaveLibraryAs(QWidget* owner, TInstrLib& library);
// What follows the dialog: ".LBR" is added unless the last extension is
// "lbr" in any case, then the library is saved under that name.
bool SaveLibraryAsFile(QWidget* owner, TInstrLib& library, QString fileName, int filterIndex);
