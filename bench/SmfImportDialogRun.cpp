/*
 * Runs one MIDI file import by clicking the dialog's own buttons and prints what it cost. The
 * environment and the application come first, then the song and the dialog that fills it, then the
 * measured click. With a cancel delay, a timer clicks Cancel during the read, and the song is
 * freed and timed as well.
 */
#include "SmfImportDialogRun.h"

#include "BenchClock.h"

#include "controls/C2_PushButtons.h"
#include "controls/QOR_WinCtrl.h"
#include "song/TTapeSong.h"
#include "songfiles/ui/TLoadSMFDlg.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// The second field of statm is the resident size in pages, hence the scaling by the page size.
double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    statm >> total >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / double(1 << 20);
}

} // namespace

int RunImportDialog(int argc, char** argv, const std::string& path, int cancelAfterMs)
{
    // Qt reads the platform name when the application object is made, so it must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    const std::filesystem::path file(path);
    auto song = std::make_unique<TTapeSong>(path);
    TLoadSMFDlg dlg;
    int messages = 0;
    // The closing notice would wait for a click.
    dlg.ShowMessage = [&messages](const QString&) { ++messages; };
    dlg.SetFileAndSong(file.parent_path().empty() ? std::string() : file.parent_path().string() + "/",
                       file.filename().string(), song.get());
    dlg.show();
    QApplication::processEvents();
    const double rssBefore = ResidentMb();
    // The timer is armed before the start click, because the line after that click already reads
    // the import's figures.
    if (cancelAfterMs >= 0)
        QTimer::singleShot(cancelAfterMs, &dlg, [&dlg] { dlg.CancelBtn->click(); });
    const TStepMeter import;
    dlg.StartReadBtn->click();
    const double ms = import.Ms();
    const double cpu = import.Cpu();
    const long faults = import.Faults();
    std::printf("dialog_import_ms: %.0f\ndialog_import_cpu_ms: %.0f\ndialog_log_rows: %d\ndialog_messages: %d\n", ms, cpu,
                dlg.WorkListBox->count(), messages);
    if (cancelAfterMs < 0)
        return dlg.result() == QDialog::Accepted ? 0 : 1;
    // As the main window does with a song whose import was cancelled.
    const TStepMeter free;
    song.reset();
    TMidiCounterColl::ReleaseFreeNodes();
    std::printf("cancel_ms: %.0f\nimport_faults: %ld\nfree_ms: %.0f\nrss_mb_before: %.0f\nrss_mb_after: %.0f\n",
                ms - cancelAfterMs, faults, free.Ms(), rssBefore, ResidentMb());
    // Here an accepted dialog means the cancel came too late, so the exit status is reversed.
    return dlg.result() == QDialog::Accepted ? 1 : 0;
}
