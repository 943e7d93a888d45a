#include "app/ProgramParts.h"

#include "options/D_CtrlTab.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TapeWindows.h"
#include "shell/TMV.h"

void InstallProgramParts()
{
    CrashRecoveryDialog = [](QWidget* owner, const std::vector<std::string>& rows) {
        TCtrlTabDlg dlg(owner);
        dlg.SetSongLines(rows);
        return dlg.exec() == QDialog::Accepted;
    };
    InstallScoreEditor();
    TapeWindowFactories().Arrangement = [](TTapeForm& tape) -> TArrangementWindow* { return new TSequenzerForm(tape); };
}
