#include "SmfImportDialogRun.h"

#include "BenchClock.h"

#include "controls/C2_PushButtons.h"
#include "controls/QOR_WinCtrl.h"
#include "song/TTapeSong.h"
#include "songfiles/ui/TLoadSMFDlg.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>

int RunImportDialog(int argc, char** argv, const std::string& path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    const std::filesystem::path file(path);
    TTapeSong song(path);
    TLoadSMFDlg dlg;
    int messages = 0;
    // The closing notice would wait for a click.
    dlg.ShowMessage = [&messages](const QString&) { ++messages; };
    dlg.SetFileAndSong(file.parent_path().empty() ? std::string() : file.parent_path().string() + "/",
                       file.filename().string(), &song);
    dlg.show();
    QApplication::processEvents();
    const TStepMeter import;
    dlg.StartReadBtn->click();
    const double ms = import.Ms();
    const double cpu = import.Cpu();
    std::printf("dialog_import_ms: %.0f\ndialog_import_cpu_ms: %.0f\ndialog_log_rows: %d\ndialog_messages: %d\n", ms, cpu,
                dlg.WorkListBox->count(), messages);
    return dlg.result() == QDialog::Accepted ? 0 : 1;
}
