// A whole score laid out on pages and written as one PDF file, headless, as
// the PDF export does: the generated song of the layout benchmark, or a
// Standard MIDI File given as argument.  The PDF goes into $MV_BENCH_OUT
// when set, else into a temporary folder.

#include "GeneratedSong.h"

#include "base/PrintPageMetrics.h"
#include "base/QorErrors.h"
#include "base/TConfigFile.h"
#include "drawing/NotationFonts.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/ScorePdfExport.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TScoreData.h"
#include "song/TTrackHeader.h"
#include "songfiles/TSaveSMFObject.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "BenchClock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr uint16_t Ppq = 96;
constexpr int StandardSpacing = 1;
constexpr int32_t FirstHeaderHeight = 600;
constexpr int32_t NextHeaderHeight = 150;

struct TArguments {
    std::string MidiFile;
    std::string WriteMid;
    bool Ok = true;
};

TArguments ParseArguments(int argc, char **argv)
{
    TArguments a;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-mid") == 0 && i + 1 < argc)
            a.WriteMid = argv[++i];
        else if (argv[i][0] != '-' && a.MidiFile.empty())
            a.MidiFile = argv[i];
        else
            a.Ok = false;
    }
    return a;
}

// A Standard MIDI File starts with "MThd", or is one wrapped in a RIFF
// "RMID" file.
bool LooksLikeMidiFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    const std::string h(head, std::size_t(in.gcount()));
    return h.rfind("MThd", 0) == 0 || (h.size() == 12 && h.rfind("RIFF", 0) == 0 && h.substr(8, 4) == "RMID");
}

long CountNotes(TTapeSong &song)
{
    long notes = 0;
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (const TTrackHeader *t = song.Track(n); t && !t->IsUnusedSlot())
            for (const auto &p : *t->PartList)
                for (int i = 0; i < p->Notes->Count(); ++i)
                    for (const TMidiMsg &m : p->Notes->Items(i)->Messages)
                        notes += (m.Status & 0xF0) == 0x90 && m.Data2 > 0;
    return notes;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const TArguments args = ParseArguments(argc, argv);
    if (!args.Ok) {
        std::fprintf(stderr, "usage: bench_score_pdf [file.mid] [--write-mid out.mid]\n");
        return 2;
    }
    if (!args.MidiFile.empty()) {
        if (!LooksLikeMidiFile(args.MidiFile)) {
            std::fprintf(stderr, "bench_score_pdf: %s is no Standard MIDI File\n", args.MidiFile.c_str());
            return 2;
        }
        std::fprintf(stderr, "bench_score_pdf: this build cannot read Standard MIDI Files yet (%s)\n",
                     args.MidiFile.c_str());
        return 2;
    }
    LoadMusicFonts(MusicFontFolder());
    UpdateNoteWidthTable(StandardSpacing, nullptr);

    const auto s0 = Clock::now();
    TSongBuilder build(Ppq, GeneratedSongBars);
    BuildGeneratedSong(build);
    TConfigFile store("unused", 1);
    auto layout = build.Layout(store);
    layout->PrintSection->Ti1 = "Generated Song";
    layout->PrintSection->Ti2 = "for four staves";
    layout->PrintSection->TeR1 = "Melvado";
    layout->PrintSection->PageNumOn = true;
    // Room for the titles on the first page and a running header later.
    layout->PrintSection->FirstHH = FirstHeaderHeight;
    layout->PrintSection->NextHH = NextHeaderHeight;
    layout->PrintSection->TiNext = "&lrt&fi&tGenerated Song";
    UpdateDurationTable();
    const auto s1 = Clock::now();

    TMeasuringCanvas screen;
    TPrintPageSetup setup;
    TScoreEditor view(screen, setup);
    view.SetLayout(&build.Song(), layout.get(), 0);
    const auto l1 = Clock::now();

    QTemporaryDir temp;
    const QByteArray outDir = qgetenv("MV_BENCH_OUT");
    const QString folder = outDir.isEmpty() ? temp.path() : QString::fromLocal8Bit(outDir);
    const QString file = QDir(folder).filePath("bench_score.pdf");
    int pages = 0;
    try {
        pages = WriteScorePdf(view, file, "Generated Song");
    } catch (const EQorError &e) {
        std::fprintf(stderr, "bench_score_pdf: %s\n", e.what());
        return 1;
    }
    const auto p1 = Clock::now();

    std::printf("pages: %d\nbars: %d\nnotes: %ld\nsong_ms: %.2f\nlayout_ms: %.2f\npage_relayout_ms: %.2f\n"
                "paint_pdf_ms: %.2f\ntotal_ms: %.2f\npeak_rss_kb: %ld\n",
                pages, view.Engine().CountLayoutBars(), CountNotes(build.Song()), Ms(s1 - s0), Ms(l1 - s1),
                view.PageRelayoutMs(), Ms(p1 - l1), Ms(p1 - s0), PeakRssKb());
    if (!outDir.isEmpty())
        std::printf("pdf: %s\n", file.toStdString().c_str());
    // The generated song as a MIDI file, to compare other programs on it.
    if (!args.WriteMid.empty()) {
        try {
            SaveSongAsSMFWithDefaults(build.Song(), args.WriteMid, false, false);
        } catch (const EQorError &e) {
            std::fprintf(stderr, "bench_score_pdf: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
