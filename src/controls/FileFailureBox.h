#pragma once
// The message box of a file that could not be opened or saved: under the
// error caption, its name on the first line and the cause on the second,
// both in the interface language.  Every window that reads or writes a file
// the user chose tells a failure this way, never with a reader's own text.

#include <exception>
#include <string>

class QWidget;

// textId: ffOpenFile or ffSaveFile.
void ShowFileFailure(QWidget* owner, int textId, const std::string& path, const std::string& cause);
void ShowFileFailure(QWidget* owner, int textId, const std::string& path, const std::exception& error);
