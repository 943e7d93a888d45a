#include "options/D_CtrlTab.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/ProgramMain.h"
#include "shell/TMV.h"

int main(int argc, char* argv[])
{
    CrashRecoveryDialog = [](QWidget* owner, const std::vector<std::string>& rows) {
        TCtrlTabDlg dlg(owner);
        dlg.SetSongLines(rows);
        return dlg.exec() == QDialog::Accepted;
    };
    InstallScoreEditor();
    return RunMelvado(argc, argv);
}
