// A whole score laid out on pages and written as one PDF file, headless, as
// the PDF export does: a Standard MIDI File (or karaoke file) given as
// argument is read as File > Open imports it and its default layout
// (register 0) laid out as the score view shows it; a song file is opened
// with its own layouts; without an argument the 100-page test song.  The
// PDF goes into $MV_BENCH_OUT when set, else into a temporary folder.
// A file that cannot be read gives its reason, exit code 1 and no PDF.
// After the PDF the same pages go into one SVG file (svg_ms), as the page
// view's SVG export writes them: the view keeps no pages, so each is laid
// out as it is drawn.  svg_kept_ms writes them from a view that keeps what
// pagination laid out, as the PDF's view does: no layout in it, as in
// paint_pdf_ms.
// patch_page_ms: two layouts (the first twice where the song has one) into
// one PDF as the multi-layout PDF dialog writes them, each laid out anew
// (the next on another thread while one is painted), per page;
// paint_pdf_page_ms is the single export's paint per page.
// With --relayout the pages are laid out again as they are drawn, as a view
// that does not keep its pages does (the export before it kept them).
// With --pdf-only it stops after the PDF, as a PDF export from the command
// line would: what compare_score_pdf.sh times against MuseScore 3, whose
// run makes the PDF and nothing else.
// With --layout-report it writes the PDF and then prints, instead of the
// figures, one line per staff and bar of what the pages drew:
//   bar staff=S bar=B key=F clef=C time=N/D length=L voices=V[,V...] drum_ties=T
//       notes=T:N[,T:N...] tuplets=U
// (staff from 0, a grand staff counting as two; the layout bar; the key in
// fifths; the bar's length and each drawn voice's note and rest values in
// ticks; the ties drawn on a drum staff; every note head drawn as its tick
// in the bar and its name as written, C4 being key 60, the octave as it
// sounds under an octave clef, a drum head as T:P[@C]/H, its place named
// as a note, its column beside the stem when not on it and its head; the
// tuplet groups drawn with a bracket or number).  Hidden bars are not drawn
// and have no line.
// With -x it only starts and exits: timed from outside, the cost of the
// process start (loading and relocating the libraries, the application
// object) that every run pays.  Fontconfig's configuration is not part of
// it: a run that draws text reads it once, at its first font.

#include "FixtureNames.h"

#include "base/PrintPageMetrics.h"
#include "base/QorErrors.h"
#include "drawing/NotationFonts.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "drawing/RecordingCanvas.h"
#include "engraving/TLayoutReport.h"
#include "engraving/TScoreBase.h"
#include "scoreeditor/ui/ScorePdfExport.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TSMFReader.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "BenchClock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef MV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

constexpr int StandardSpacing = 1;

// Qt's fontconfig font database frees fontconfig's current configuration as
// the application object ends; asked for it when nothing has read it yet,
// fontconfig reads the system's whole configuration (some sixty XML files)
// only to have it freed.  A run that drew no text hands it an empty one.
void FreeNoFontConfiguration()
{
#ifdef MV_HAVE_FONTCONFIG
    FcConfig *empty = FcConfigCreate();
    if (empty && FcConfigSetCurrent(empty))
        FcConfigDestroy(empty); // the current configuration holds it now
#endif
}

// The last extension of the file name, lower case.
std::string Extension(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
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

// The song of a MIDI file as the import makes it: read, then the bar count
// and the kind of song found from what was read.  A file the reader could
// only read in part counts as damaged here: a benchmark must not time half
// a song.
std::unique_ptr<TTapeSong> ImportMidiFile(const std::string &path)
{
    auto song = std::make_unique<TTapeSong>(path);
    song->SongFolder = path.substr(0, path.rfind('/') + 1);
    TSMFReader reader(*song, TSMFReadOptions{});
    reader.SetKaraoke(Extension(path) == "kar");
    if (!reader.LoadFile(path))
        throw EFileError(path + ": no such file");
    if (reader.Truncated())
        throw EReadError(path + ": the file is cut off" +
                         (reader.Notes().empty() ? std::string() : " (" + reader.Notes().front() + ")"));
    song->DetectKuveloSong();
    song->BarCount = song->GetBarCount();
    song->IsNew = false;
    song->Modified = false;
    return song;
}

std::unique_ptr<TTapeSong> OpenSongFile(const std::string &path)
{
    std::unique_ptr<TTapeSong> song;
    if (!LoadSongFile(path, song, false))
        throw EReadError(path + ": no song file");
    return song;
}

std::unique_ptr<TTapeSong> ReadSong(const std::string &path)
{
    const std::string ext = Extension(path);
    if (ext == "mid" || ext == "midi" || ext == "kar")
        return ImportMidiFile(path);
    if (ext == "tsn")
        return OpenSongFile(path);
    throw EReadError(path + ": neither a MIDI file (.mid, .kar) nor a song file (.tsn)");
}

struct TPatchTimes {
    int Pages = 0;
    double Ms = 0;
    double CpuMs = 0;
    long Faults = 0;
    std::vector<int> Layouts;
};

// Two layouts into one file through the multi-layout PDF writer, with the
// reference canvas the dialog measures with.
TPatchTimes TimePdfPatch(TTapeSong &song, const QString &file)
{
    constexpr int PreviewPpi = 600;
    TQorDC measure(nullptr, PreviewPpi);
    TScreen_Canvas reference(&measure);
    TPrintPageSetup setup;
    TPatchTimes t;
    t.Layouts = {0, GetScoreData(song, 1) ? 1 : 0};
    const auto t0 = Clock::now();
    const double c0 = CpuMs();
    const long f0 = MinorFaults();
    t.Pages = WriteLayoutsPdf(song, t.Layouts, reference, setup, file, QString::fromStdString(song.SongName));
    t.Ms = MsSince(t0);
    t.CpuMs = CpuMs() - c0;
    t.Faults = MinorFaults() - f0;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    const auto a0 = Clock::now();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 2 && std::string(argv[1]) == "-x") {
        FreeNoFontConfiguration();
        return 0;
    }
    int arg = 1;
    const bool pdfOnly = arg < argc && std::string(argv[arg]) == "--pdf-only";
    arg += pdfOnly;
    const bool relayout = arg < argc && std::string(argv[arg]) == "--relayout";
    arg += relayout;
    const bool layoutReport = arg < argc && std::string(argv[arg]) == "--layout-report";
    arg += layoutReport;
    if (argc - arg > 1 || (arg < argc && argv[arg][0] == '-')) {
        std::fprintf(stderr, "usage: bench_score_pdf [-x | [--pdf-only] [--relayout] [--layout-report] "
                             "[file.mid | file.kar | file.tsn]]\n");
        return 2;
    }
    const std::string path = arg < argc ? argv[arg] : fixtures::FixturePath(fixtures::Pages100Tsn);
    LoadMusicFonts(MusicFontFolder());
    // As the program's start sets them: chord symbols name their font here.
    ResetNotationFontRecords();
    UpdateNoteWidthTable(StandardSpacing, nullptr);

    const auto s0 = Clock::now();
    const double startMs = Ms(s0 - a0);
    std::unique_ptr<TTapeSong> song;
    try {
        song = ReadSong(path);
    } catch (const EQorError &e) {
        std::fprintf(stderr, "bench_score_pdf: %s\n", e.what());
        return 1;
    }
    UpdateDurationTable();
    const auto s1 = Clock::now();

    TMeasuringCanvas screen;
    TPrintPageSetup setup;
    TScoreEditor view(screen, setup);
    view.KeepPagesLaidOut(!relayout);
    view.SetSongAndArrangement(song.get(), 0);
    const auto l1 = Clock::now();
    const double pdfCpu0 = CpuMs();
    const long pdfFaults0 = MinorFaults();
    if (!view.ScoreData()) {
        std::fprintf(stderr, "bench_score_pdf: %s has no score layout\n", path.c_str());
        return 1;
    }

    QTemporaryDir temp;
    const QByteArray outDir = qgetenv("MV_BENCH_OUT");
    const QString folder = outDir.isEmpty() ? temp.path() : QString::fromLocal8Bit(outDir);
    const QString file = QDir(folder).filePath("bench_score.pdf");
    int pages = 0;
    TLayoutReport report;
    if (layoutReport)
        view.Engine().SetLayoutReport(&report);
    try {
        pages = WriteScorePdf(view, file, QString::fromStdString(view.ScoreData()->PrintSection->Ti1));
    } catch (const EQorError &e) {
        std::fprintf(stderr, "bench_score_pdf: %s\n", e.what());
        return 1;
    }
    view.Engine().SetLayoutReport(nullptr);
    if (layoutReport) {
        for (const std::string &line : report.Lines())
            std::printf("%s\n", line.c_str());
        return 0;
    }
    const auto p1 = Clock::now();
    const double pdfCpu = CpuMs() - pdfCpu0;
    const long pdfFaults = MinorFaults() - pdfFaults0;
    std::printf("pages: %d\nbars: %d\nnotes: %ld\nstart_ms: %.2f\nread_ms: %.2f\nlayout_ms: %.2f\n"
                "page_relayout_ms: %.2f\npaint_pdf_ms: %.2f\ntotal_ms: %.2f\nstaves_not_shown: %d\n",
                pages, view.Engine().CountLayoutBars(), CountNotes(*song), startMs, Ms(s1 - s0), Ms(l1 - s1),
                view.PageRelayoutMs(), Ms(p1 - l1), Ms(p1 - s0), view.StavesNotShown());
    if (!outDir.isEmpty())
        std::printf("pdf: %s\n", file.toStdString().c_str());
    if (pdfOnly) {
        std::printf("peak_rss_kb: %ld\n", PeakRssKb());
        return 0;
    }

    // The same pages into one SVG file as the page view's SVG export writes
    // them: each page laid out again as it is drawn.
    TScoreEditor svgView(screen, setup);
    svgView.SetSongAndArrangement(song.get(), 0);
    const auto v0 = Clock::now();
    const double svgCpu0 = CpuMs();
    const long svgFaults0 = MinorFaults();
    try {
        svgView.ExportSVG(QDir(folder).filePath("bench_score.svg"));
    } catch (const EQorError &e) {
        std::fprintf(stderr, "bench_score_pdf: %s\n", e.what());
        return 1;
    }
    const auto v1 = Clock::now();
    const double svgCpu = CpuMs() - svgCpu0;
    const long svgFaults = MinorFaults() - svgFaults0;
    TScoreEditor keptSvgView(screen, setup);
    keptSvgView.KeepPagesLaidOut(true);
    keptSvgView.SetSongAndArrangement(song.get(), 0);
    const auto k0 = Clock::now();
    try {
        keptSvgView.ExportSVG(QDir(folder).filePath("bench_score_kept.svg"));
    } catch (const EQorError &e) {
        std::fprintf(stderr, "bench_score_pdf: %s\n", e.what());
        return 1;
    }
    const auto k1 = Clock::now();

    TPatchTimes patch;
    try {
        patch = TimePdfPatch(*song, QDir(folder).filePath("bench_patch.pdf"));
    } catch (const EQorError &e) {
        std::fprintf(stderr, "bench_score_pdf: %s\n", e.what());
        return 1;
    }

    std::printf("peak_rss_kb: %ld\nsvg_ms: %.2f\n", PeakRssKb(), Ms(v1 - v0));
    std::printf("svg_kept_ms: %.2f\n", Ms(k1 - k0));
    // Processor time and first-touched pages beside the wall-clock figures.
    std::printf("paint_pdf_cpu_ms: %.2f\npaint_pdf_faults: %ld\nsvg_cpu_ms: %.2f\nsvg_faults: %ld\n", pdfCpu,
                pdfFaults, svgCpu, svgFaults);
    std::printf("patch_layouts: %d+%d\npatch_pages: %d\npatch_ms: %.2f\npatch_page_ms: %.3f\n"
                "paint_pdf_page_ms: %.3f\n",
                patch.Layouts[0], patch.Layouts[1], patch.Pages, patch.Ms, patch.Pages ? patch.Ms / patch.Pages : 0,
                pages ? Ms(p1 - l1) / pages : 0);
    std::printf("patch_cpu_ms: %.2f\npatch_faults: %ld\n", patch.CpuMs, patch.Faults);
    return 0;
}
