// The score view's page display on a score of about 100 pages: binding and
// laying out the song (open_ms), Page Down and painting the window
// (page_ms, the mean over the pages turned, idle time between turns),
// jumps to pages far apart (page_jump_ms), laying the score out for the
// printer (print_open_ms) and printing a page on a PDF printer
// (print_page_ms).  Offscreen; the goal for page_ms is one frame, 16 ms.

#include "FixtureNames.h"

#include "base/PrintPageMetrics.h"
#include "drawing/NotationFonts.h"
#include "scoreeditor/ui/TNullScoreHost.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TScoreData.h"
#include "shell/ScorePrinting.h"
#include "songfiles/SongFile.h"
#include "song/TTapeSong.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "BenchClock.h"

#include <cstdio>
#include <string>

namespace {

constexpr int StandardSpacing = 1;
constexpr int TurnedPages = 20;
constexpr int PrintedPages = 5;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoadMusicFonts(MusicFontFolder());
    UpdateNoteWidthTable(StandardSpacing, nullptr);

    // The shared 100-page score, or a song file given as argument.
    const std::string path = argc == 2 ? argv[1] : fixtures::FixturePath(fixtures::Pages100Tsn);
    std::unique_ptr<TTapeSong> song;
    const TStepMeter load;
    if (!LoadSongFile(path, song, false) || !song) {
        std::fprintf(stderr, "bench_score_view: %s is no song file\n", path.c_str());
        return 1;
    }
    const double loadMs = load.Ms();
    const long loadFaults = load.Faults();
    UpdateDurationTable();

    TNullScoreHost host;
    TScorePageView view(nullptr, host);
    view.resize(900, 1000);
    const TStepMeter open;
    view.SetSongAndRestoreTools(song.get(), 0, true);
    const QImage first = view.PageImage();
    const double openMs = open.Ms();
    const long openFaults = open.Faults();
    const int pages = view.PrintPageCount();

    QImage window(view.size(), QImage::Format_RGB32);
    view.render(&window);
    // Paging on with Page Down: between two turns the window has its idle
    // time, in which it renders the next page.
    const int turns = std::min(TurnedPages, std::max(pages - 1, 1));
    double pageTotal = 0;
    for (int i = 1; i <= turns; ++i) {
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        view.KeyDown(Qt::Key_PageDown, {});
        view.render(&window);
        pageTotal += MsSince(t0);
    }
    const double pageMs = pageTotal / turns;
    // Jumps to pages far apart: nothing rendered ahead.
    const auto c0 = Clock::now();
    for (int i = 1; i <= turns; ++i) {
        view.ShowPageIndex((i * 37) % pages);
        view.render(&window);
    }
    const double coldMs = MsSince(c0) / turns;

    QTemporaryDir temp;
    auto job = CreatePrinterJob(QString(), QDir(temp.path()).filePath("print.pdf"));
    TPrintPageSetup setup;
    ReadPrinterPageMetrics(setup);
    const int printed = std::min(PrintedPages, pages);
    const TStepMeter printOpen;
    view.BeginPrinting(setup);
    const double printOpenMs = printOpen.Ms();
    const long printOpenFaults = printOpen.Faults();
    const auto q0 = Clock::now();
    PrintPages(*job, "Melvado 6", true, PrintPageSequence(0, printed - 1, 1, true),
               [&](TQOR_Canvas &canvas, int page) { view.PrintPage(canvas, page); });
    const double printMs = MsSince(q0) / std::max(printed, 1);
    view.EndPrinting();

    std::printf("pages: %d\nload_ms: %.2f\nload_faults: %ld\nopen_ms: %.2f\nopen_faults: %ld\npage_ms: %.2f\n"
                "page_jump_ms: %.2f\nprint_open_ms: %.2f\nprint_open_faults: %ld\nprint_page_ms: %.2f\n"
                "peak_rss_kb: %ld\n",
                pages, loadMs, loadFaults, openMs, openFaults, pageMs, coldMs, printOpenMs, printOpenFaults, printMs,
                PeakRssKb());
    return first.isNull() ? 1 : 0;
}
