// The score view's page display on a score of about 100 pages: binding and
// laying out the song (open_ms), turning to a page and painting it as the
// window does (page_ms, the mean over the pages turned) and printing a page
// on a 600-dpi PDF printer (print_page_ms).  Offscreen; the goal for
// page_ms is one frame, 16 ms.

#include "SongBuilder.h"

#include "base/PrintPageMetrics.h"
#include "base/TConfigFile.h"
#include "drawing/NotationFonts.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TScoreData.h"
#include "shell/ScorePrinting.h"
#include "songfiles/TRegisterCollection.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "BenchClock.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint16_t Ppq = 96;
constexpr int StandardSpacing = 1;
// Four staves of quarter notes: about 100 pages.
constexpr int32_t Bars = 6000;
constexpr int Staves = 4;
constexpr int TurnedPages = 20;
constexpr int PrintedPages = 5;

struct TNoHost : IScoreEditorHost {
    void AddUndo(std::unique_ptr<TUndoBasisObject>) override {}
    void Undo() override {}
    void UpdateEditMenu() override {}
    void EnableBeatMenus(bool) override {}
    void SetStepInput(bool) override {}
    bool IsPlaying() const override { return false; }
    void OpenArrangeMenu(QPoint) override {}
    void UpdateLayoutMenus(int, bool) override {}
    void SelectTrack(int) override {}
    void SetActiveEditor() override {}
    void RefreshPartViews() override {}
    void CopyBars() override {}
    void CutBars() override {}
    void PasteBars() override {}
    void DeleteBars() override {}
    void InsertEmptyBars() override {}
    void SeekTo(int32_t) override {}
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoadMusicFonts(MusicFontFolder());
    UpdateNoteWidthTable(StandardSpacing, nullptr);

    TSongBuilder build(Ppq, Bars);
    for (int t = 1; t <= Staves; ++t) {
        build.Track(t + 1, "Staff " + std::to_string(t));
        for (int32_t bar = 1; bar <= Bars; ++bar)
            for (int q = 0; q < 4; ++q)
                build.Note(build.BarTick(bar) + q * build.Quarter(), build.Quarter(), uint8_t(60 + (bar + q * t) % 12));
    }
    TConfigFile store("unused", 1);
    EnsureArrangeList(build.Song())
        .Add(std::make_unique<TRegisterObject>("Arrange", build.Layout(store), rtScoreLayout));
    UpdateDurationTable();

    TNoHost host;
    TScorePageView view(nullptr, host);
    view.resize(900, 1000);
    const auto o0 = Clock::now();
    view.SetSongAndRestoreTools(&build.Song(), 0, true);
    const QImage first = view.PageImage();
    const double openMs = MsSince(o0);
    const int pages = view.PrintPageCount();

    QImage window(view.size(), QImage::Format_RGB32);
    const int turns = std::min(TurnedPages, std::max(pages - 1, 1));
    const auto t0 = Clock::now();
    for (int i = 1; i <= turns; ++i) {
        view.ShowPageIndex(i * std::max(1, pages / (turns + 1)));
        view.render(&window);
    }
    const double pageMs = MsSince(t0) / turns;

    QTemporaryDir temp;
    auto job = CreatePrinterJob(QString(), QDir(temp.path()).filePath("print.pdf"));
    TPrintPageSetup setup;
    ReadPrinterPageMetrics(setup);
    const int printed = std::min(PrintedPages, pages);
    const auto p0 = Clock::now();
    view.BeginPrinting(setup);
    PrintPages(*job, "Melvado 6", true, PrintPageSequence(0, printed - 1, 1, true),
               [&](TQOR_Canvas &canvas, int page) { view.PrintPage(canvas, page); });
    view.EndPrinting();
    const double printMs = MsSince(p0) / std::max(printed, 1);

    std::printf("pages: %d\nopen_ms: %.2f\npage_ms: %.2f\nprint_page_ms: %.2f\npeak_rss_kb: %ld\n", pages, openMs,
                pageMs, printMs, PeakRssKb());
    return first.isNull() ? 1 : 0;
}
