/*
 * Shows a message box for a failed file operation; the overload taking an exception turns it into
 * a cause text and passes it on to the other, which builds the box.
 */
#include "controls/FileFailureBox.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "controls/TQORMessageDlg.h"

namespace {

constexpr int ErrorCaption = 1200;

} // namespace

void ShowFileFailure(QWidget* owner, int textId, const std::string& path, const std::string& cause)
{
    ShowMessageBox(owner, QString::fromStdString(GetLangText(ErrorCaption, "Error")),
                   QString::fromStdString(FileFailureMessage(textId, path, cause)), 0);
}

void ShowFileFailure(QWidget* owner, int textId, const std::string& path, const std::exception& error)
{
    ShowFileFailure(owner, textId, path, FileFailureCause(error));
}
