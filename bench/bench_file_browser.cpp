// The file browser on big folders: reading a folder of 20,000 files into
// the list's entries, sorting them by each column both ways, and the disk
// search over a tree of 100,000 files.  Prints list_ms, sort_ms (the
// slowest column) with each column's figure, and scan_ms.  Then the folder
// tree down to that folder while another thread rewrites a file there every
// 10 ms for two seconds: tree_open_ms (the folders from "/" down to it
// read) and tree_stall_ms (the longest the event loop was held meanwhile,
// as the gap between ticks of a 5 ms timer).
#include "BenchClock.h"

#include "shell/FileScan.h"
#include "shell/LoadDlgEntries.h"
#include "shell/TFolderTreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int ListFiles = 20000;
constexpr int ListFolders = 40;
constexpr int ScanFolders = 1000;
constexpr int ScanFilesPerFolder = 100;
const char* const Extensions[] = {".tsn", ".mid", ".bsn", ".sty", ".kar", ".txt"};

void WriteFile(const fs::path& path, std::size_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, 'x');
}

// Names in a scrambled order, so neither the folder nor the sort sees them sorted.
std::string NameOf(int i)
{
    const unsigned scrambled = unsigned(i) * 2654435761u;
    return "Song " + std::to_string(scrambled % 100000) + "_" + std::to_string(i);
}

struct TTreeFigures {
    double OpenMs = 0, StallMs = 0;
};

TTreeFigures TreeBesideABusyFolder(const fs::path& folder)
{
    constexpr int BusyMs = 2000, WriteEveryMs = 10, TickMs = 5;
    TTreeFigures f;
    TFolderTreeModel model;
    auto t0 = Clock::now();
    const QModelIndex index = model.index(QString::fromStdString(folder.string()));
    model.fetchMore(index);
    f.OpenMs = MsSince(t0);
    std::atomic<bool> busy{true};
    std::thread writer([&] {
        for (int i = 0; busy; ++i) {
            WriteFile(folder / "live.wav", std::size_t(i % 7));
            std::this_thread::sleep_for(std::chrono::milliseconds(WriteEveryMs));
        }
    });
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        f.StallMs = std::max(f.StallMs, double(now - last));
        last = now;
    });
    tick.start(TickMs);
    while (clock.elapsed() < BusyMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, TickMs);
    busy = false;
    writer.join();
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path root = fs::temp_directory_path() / ("mv_bench_browser_" + std::to_string(getpid()));
    fs::create_directories(root / "list");
    for (int i = 0; i < ListFiles; ++i)
        WriteFile(root / "list" / (NameOf(i) + Extensions[i % 5]), std::size_t(i % 97) * 13);
    for (int i = 0; i < ListFolders; ++i)
        fs::create_directory(root / "list" / ("Folder " + std::to_string(i)));

    const TStepMeter list;
    std::vector<TMyShellItem> entries = ListShellFolder((root / "list").string());
    const double readMs = list.Ms();
    SortShellItems(entries, 1, true);
    const double listMs = list.Ms();
    const double listCpuMs = list.Cpu();
    const long listFaults = list.Faults();
    std::printf("list_read_ms: %.1f\n", readMs);

    double slowest = 0;
    for (int column = 1; column <= 5; ++column) {
        double worst = 0;
        for (bool descending : {false, true}) {
            std::vector<TMyShellItem> copy = entries;
            std::shuffle(copy.begin(), copy.end(), std::minstd_rand(column));
            const auto t0 = Clock::now();
            SortShellItems(copy, column, descending);
            worst = std::max(worst, MsSince(t0));
        }
        std::printf("sort_ms_column%d: %.1f\n", column, worst);
        slowest = std::max(slowest, worst);
    }
    // The kind column's walk on a folder that lists its names in order.
    std::vector<TMyShellItem> byName = entries;
    SortShellItems(byName, 1, false);
    const auto k0 = Clock::now();
    SortShellItems(byName, 3, false);
    const double kindSorted = MsSince(k0);
    std::printf("sort_ms_column3_names_in_order: %.1f\n", kindSorted);
    slowest = std::max(slowest, kindSorted);

    for (int d = 0; d < ScanFolders; ++d) {
        const fs::path folder = root / "scan" / ("Folder " + std::to_string(d / 50)) / ("Sub " + std::to_string(d));
        fs::create_directories(folder);
        for (int i = 0; i < ScanFilesPerFolder; ++i)
            WriteFile(folder / ("Take " + std::to_string(i) + Extensions[i % 6]), 0);
    }
    std::atomic<bool> cancel{false};
    std::atomic<int> count{0};
    const TStepMeter scan;
    const std::vector<std::string> found = ScanFolderForFiles((root / "scan").string(), "*", ".TSN", cancel, count);
    const double scanMs = scan.Ms();
    const long scanFaults = scan.Faults();

    std::printf("files_listed: %zu\n", entries.size());
    std::printf("list_ms: %.1f\n", listMs);
    std::printf("list_cpu_ms: %.1f\n", listCpuMs);
    std::printf("list_faults: %ld\n", listFaults);
    std::printf("sort_ms: %.1f\n", slowest);
    std::printf("files_scanned: %d\n", ScanFolders * ScanFilesPerFolder);
    std::printf("files_found: %zu\n", found.size());
    std::printf("scan_ms: %.1f\n", scanMs);
    std::printf("scan_faults: %ld\n", scanFaults);
    const TTreeFigures tree = TreeBesideABusyFolder(root / "list");
    std::printf("tree_open_ms: %.1f\n", tree.OpenMs);
    std::printf("tree_stall_ms: %.1f\n", tree.StallMs);
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
