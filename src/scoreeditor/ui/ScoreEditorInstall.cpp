// The score editor's part in the program's start: the window the score
// view hosts and the dialogs the main window opens.
#include "scoreeditor/ui/TPDFPatchDLG.h"
#include "scoreeditor/ui/TQORPrinterDlg.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TSortScoreLayoutDlg.h"
#include "shell/TScorePanel.h"

void InstallScoreEditor()
{
    SetScoreEditorFactory([](QWidget *parent, IScoreEditorHost &host, int mode) -> std::unique_ptr<IScoreEditorWindow> {
        // The tape view's score panel shows the window in its line view.
        return std::make_unique<TScoreEditorForm>(parent, host, mode);
    });
    ScoreDialogs().Printer = RunPrinterDialog;
    ScoreDialogs().SortLayouts = RunSortLayoutsDialog;
    ScoreDialogs().NewLayout = RunNewLayoutDialog;
    ScoreDialogs().Options = RunScoreOptionsDialog;
    ScoreDialogs().PdfPatch = RunPdfPatchDialog;
    InstallScorePanel();
}
