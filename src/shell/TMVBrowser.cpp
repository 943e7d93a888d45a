// The main window's file browser: the toolbar's and the start page's Load.
#include "shell/TMV.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "shell/TLoadDlg.h"
#include "shell/TScanForFilesDlg.h"

void TMV::SongLadenClick()
{
    ShowPosition(0);
    TLoadDlg dlg(this);
    // The folder chosen last with the browser's or the open dialog's OK;
    // none stored yet (or never set): the browser's favourite.
    const auto* last = static_cast<const TConfigString*>(ProgramSettings->FindItem(Setting::LastFolder, ckString));
    if (last && last->Value != Setting::UnsetFolder)
        dlg.SetInitialFolder(QString::fromStdString(last->Value));
    if (dlg.exec() == QDialog::Accepted && !dlg.ChosenName().isEmpty())
        OpenFile(dlg.ChosenFolder() + dlg.ChosenName(), 0, 0);
    BuildWindowMenu();
}

bool TMV::ScanForFilesClick()
{
    const QStringList files = RunDiskSearch(this);
    // Each file goes on top, so the last one selected ends first.
    for (const QString& file : files)
        AddRecentFile(file.toStdString());
    return !files.isEmpty();
}
