// The score options dialog on the 64-track song: loading its working copies
// with the pages filled and the dialog shown (open_ms), storing and hiding
// one page and showing the next (page_ms, the mean over the pages), and
// applying after a changed font and a renamed staff (apply_ms).  Offscreen;
// goals: open_ms 100 ms, page_ms and apply_ms one frame, 16 ms.

#include "FixtureNames.h"

#include "drawing/NotationFonts.h"
#include "scoreeditor/ui/TScoreOption_Arrange_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongLayouts.h"

#include <QApplication>
#include <QListWidget>

#include "BenchClock.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoadMusicFonts(MusicFontFolder());
    UpdateNoteWidthTable(1, nullptr);
    const std::string path = argc == 2 ? argv[1] : fixtures::FixturePath(fixtures::Tracks64Tsn);
    std::unique_ptr<TTapeSong> song;
    if (!LoadSongFile(path, song, false) || !song) {
        std::fprintf(stderr, "bench_score_options: %s is no song file\n", path.c_str());
        return 1;
    }
    TScoreData *layout = GetScoreData(*song, 0);
    if (!layout) {
        std::fprintf(stderr, "bench_score_options: %s has no score layout\n", path.c_str());
        return 1;
    }

    const TStepMeter open;
    TScoreOptionsDlg dialog;
    dialog.LoadArrangement(song.get(), "Arrange", false, nullptr, TScoreOptionsDlg::pgArrange, 0, layout);
    dialog.show();
    QCoreApplication::processEvents();
    const double openMs = open.Ms();
    const long openFaults = open.Faults();

    double pageTotal = 0;
    for (int page = 1; page < TScoreOptionsDlg::PageCount; ++page) {
        const auto t0 = Clock::now();
        dialog.PageListBox->setCurrentRow(page);
        QCoreApplication::processEvents();
        pageTotal += MsSince(t0);
    }
    const double pageMs = pageTotal / (TScoreOptionsDlg::PageCount - 1);

    dialog.Work().Section->FreeTextFont.Name = "Courier";
    if (TPrintTrackObject *staff = dialog.Work().Staff(0))
        staff->TrackTitle = "Renamed";
    std::string name;
    bool tracks = false;
    const auto a0 = Clock::now();
    const int level = dialog.ApplyToArrangement(name, tracks);
    const double applyMs = MsSince(a0);

    std::printf("staves: %d\ntracks: %d\nopen_ms: %.2f\nopen_faults: %ld\npage_ms: %.2f\napply_ms: %.2f\nlevel: %d\n"
                "peak_rss_kb: %ld\n",
                layout->PrintSection->PrintTrackList->Count(), int(dialog.Work().Tracks.size()), openMs, openFaults,
                pageMs, applyMs, level, PeakRssKb());
    return 0;
}
