// The accompaniment generator: a sheet with an Intro, sections A to D made
// of eight-bar repeats with first endings, a Coda and Fine, a chord every
// two beats with slash chords among them, generated in the form A-B-A with
// three shipped styles, at 100 and at 200 sheet bars.  Goal: 200 bars
// within 100 ms.

#include "BenchClock.h"
#include "SongBuilder.h"
#include "song/TTapeSong.h"
#include "styles/BandGenerator.h"
#include "styles/BandStyleFile.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int IntroBars = 2;
constexpr int Sections = 4;
constexpr int BlockBars = 9; // eight bars repeated, the last a first ending, then the second ending
constexpr int Runs = 5;

void FillSheet(TTapeSong &song, int bars)
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    while (sheet->Bars.Count() < bars)
        sheet->Bars.AddNew<TBandBar>(uint16_t(sheet->Bars.Count() + 1), SheetKind44);
    const char *const chords[] = {"C", "Am7", "Dm7", "G7/B", "Em", "A7", "F/C", "G7"};
    for (int n = 1; n <= bars; ++n) {
        TBandBar &bar = *sheet->GetBar(n);
        bar.StartMarks = 0;
        bar.Slots[0].ChordName = chords[n % 8];
        bar.Slots[2].ChordName = chords[(n + 3) % 8];
    }
    sheet->GetBar(1)->StartMarks = StartMarkIntro;
    const int blocks = (bars - IntroBars - 20) / (Sections * BlockBars);
    int n = IntroBars + 1;
    for (int s = 0; s < Sections; ++s)
        for (int b = 0; b < blocks; ++b, n += BlockBars) {
            sheet->GetBar(n)->StartMarks = StartMarkRepeatBegin | (b == 0 ? StartMarkPartStart : 0);
            sheet->GetBar(n + 7)->StartMarks = StartMarkFirstEnding;
            sheet->GetBar(n + 7)->EndMarks = EndMarkRepeatEnd;
        }
    sheet->GetBar(n - 1)->EndMarks |= EndMarkAlCoda;
    sheet->GetBar(n)->StartMarks = StartMarkCoda;
    sheet->GetBar(bars)->EndMarks = EndMarkFine;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
}

int CountNotes(TTapeSong &song)
{
    int notes = 0;
    for (int nr = 2; nr <= 6; ++nr)
        for (const auto &part : *song.Track(nr)->PartList)
            for (const TMidiCounter &entry : *part->Notes)
                for (const TMidiMsg &m : entry.Messages)
                    notes += m.EventKind() == 0x90 && m.Data2 > 0;
    return notes;
}

// The median time of a generation with each style, and its notes.
double GenerateMs(int bars, const std::vector<std::unique_ptr<TStyleObject>> &styles, int &notes)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        double total = 0;
        notes = 0;
        for (const auto &style : styles) {
            TSongBuilder builder(96, 8);
            FillSheet(builder.Song(), bars);
            const auto start = Clock::now();
            const TBandGenerateResult r =
                BandGenerateArrangement(builder.Song(), *style, bfABA, [](uint32_t b) { return b / 3; });
            total += MsSince(start);
            if (r.Error)
                std::fprintf(stderr, "generation error %d\n", r.Error);
            notes += CountNotes(builder.Song());
        }
        times.push_back(total / double(styles.size()));
    }
    return Median(times);
}

} // namespace

int main()
{
    std::vector<std::unique_ptr<TStyleObject>> styles;
    for (const char *path : {"Styles/Standard/Pop.sty", "Styles/Standard/Swing.sty", "Styles/Standard/Bossa.sty"}) {
        std::unique_ptr<TStyleObject> style;
        if (!LoadBandStyle(std::string(MV_BAND_STYLES_DIR) + "/" + path, style))
            std::fprintf(stderr, "%s not found\n", path);
        styles.push_back(std::move(style));
    }
    int notes100 = 0, notes200 = 0;
    const double ms100 = GenerateMs(100, styles, notes100);
    const long faultsBefore = MinorFaults();
    const double ms200 = GenerateMs(200, styles, notes200);
    const long faults200 = (MinorFaults() - faultsBefore) / (Runs * long(styles.size()));
    std::printf("bars: 200\n");
    std::printf("notes: %d\n", notes200);
    std::printf("generate_ms_100: %.2f\n", ms100);
    std::printf("generate_ms_200: %.2f\n", ms200);
    std::printf("page_faults_200: %ld\n", faults200);
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    return 0;
}
