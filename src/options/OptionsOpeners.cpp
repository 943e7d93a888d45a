/*
 * Fills the dialog hooks with functions that build a dialog on the stack and run it modally, the
 * first start going through RunFirstStart instead. OptionsDialogRef and RegistryDlg point to their
 * dialog only while it exists, so they are set before use and cleared before it is destroyed.
 */
#include "options/OptionsOpeners.h"

#include "base/ProgramFolders.h"
#include "options/D_Registry.h"
#include "options/D_SaveRestore.h"
#include "options/Frame_FirstStart.h"
#include "options/TOptionenDialog.h"
#include "shell/TMV.h"

namespace {

bool RunOptionsDialog(QWidget* owner, TMidiEngine& engine, int startPage, bool& languageChanged)
{
    TOptionenDialog dlg(owner);
    dlg.Engine = &engine;
    OptionsDialogRef = &dlg;
    dlg.SelectPage(startPage);
    const int result = dlg.exec();
    // Read after OK and Cancel alike, because dlg is gone once the function returns.
    languageChanged = dlg.LanguageChanged();
    OptionsDialogRef = nullptr;
    return result == QDialog::Accepted;
}

} // namespace

void InstallOptionsDialogs()
{
    TOptionsDialogHooks& hooks = OptionsDialogHooks();
    hooks.Options = RunOptionsDialog;
    hooks.FileAssociations = [](QWidget* owner) {
        TRegistryDlg dlg(owner);
        RegistryDlg = &dlg;
        dlg.ShowAssociations(QString::fromStdString(DocumentsFolder));
        dlg.exec();
        RegistryDlg = nullptr;
    };
    hooks.DataFiles = [](QWidget* owner) {
        TSaveRestoreDlg dlg(owner);
        dlg.exec();
    };
    hooks.FirstStart = [](QWidget* owner, TMidiEngine& engine) { return RunFirstStart(owner, engine); };
}
