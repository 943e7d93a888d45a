// The event list on a song whose two selected parts hold 100,000 events of
// every kind (notes, unpaired note messages, controllers, program changes,
// pitch bends, pressure, sysex, meta events) with song-level chords,
// lyrics, tempo entries and keys.  Offscreen.  Prints:
//   rows        the rows built
//   open_ms     SetSong to the first paint of the list, the first build
//               of the run
//   refresh_ms  RefreshKeepingSelection after one edit
//   scroll_ms   one page scrolled and painted
// Goals: open under 100 ms, refresh and scroll under 16 ms.
#include "BenchClock.h"

#include "../tests/common/SongBuilder.h"
#include "sequencer/TEventForm.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TSysexCounterColl.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class TNullHost : public TEventListHost {
public:
    void DoNoteListEdit(int, const std::vector<TCtrlMsg>&, bool, TPart*, int) override {}
    void EditTrackEvents(int, std::unique_ptr<TNoteRecords>, TPart*, int) override {}
    void ReplaceTrackEvents(std::unique_ptr<TNoteRecords>, std::unique_ptr<TNoteRecords>, TPart*, int) override {}
};

constexpr int Bars = 400;
// Steps per part; each lays a note, a controller and most often one more event.
constexpr int StepsPerPart = 17500;

void FillPart(TPart& part, int seed)
{
    const int32_t length = part.PartEnd - part.PartStart;
    const int32_t step = std::max(4, length / StepsPerPart);
    const uint8_t sysex[] = {0xF0, 0x43, 0x10, 0x4C, 0xF7};
    const std::string text = "Marker";
    int index = 0;
    for (int32_t t = 0; t + 8 < length; t += step) {
        const uint8_t key = uint8_t(40 + (t / step + seed) % 40);
        part.Notes->InsertEvent(t, 0x90, key, 100);
        part.Notes->InsertEvent(t + step / 2, 0x80, key, 0);
        part.Ctrls->InsertEvent(t, 0xB0, uint8_t(1 + (t / step) % 100), 64);
        switch ((t / step) % 8) {
        case 0: part.Ctrls->InsertEvent(t + 1, 0xC0, uint8_t((t / step) % 128), 0); break;
        case 1: part.Ctrls->InsertEvent(t + 1, 0xE0, 0, 70); break;
        case 2: part.Ctrls->InsertEvent(t + 1, 0xD0, 50, 0); break;
        case 3: part.Ctrls->InsertEvent(t + 1, 0xA0, key, 20); break;
        case 4: part.Sysex->InsertAt(t, TSysexMsg(sysex, sizeof sysex), false); break;
        case 5:
            part.Meta->InsertSorted(TMetaStrCounter::Create(t, reinterpret_cast<const uint8_t*>(text.data()), 6, 6),
                                    index);
            break;
        case 6: part.Notes->InsertEvent(t + 2, 0x80, 127, 0); break; // unpaired
        default: break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TSongBuilder b(96, Bars);
    b.Track(2).Part(1, Bars / 2);
    b.Track(3).Part(Bars / 2 + 1, Bars / 2 - 1);
    TTapeSong& song = b.Song();
    for (int track : {2, 3}) {
        TPart* part = song.Track(track)->PartList->Items(0);
        part->Selected = 1;
        FillPart(*part, track);
    }
    for (int bar = 1; bar < Bars; bar += 2) {
        b.ChordSymbol(b.BarTick(bar), "Am7").Lyric(b.BarTick(bar) + 48, "la");
        song.GlobalCtrlColl->InsertTempo(b.BarTick(bar), uint16_t(100 + bar % 40));
    }
    for (int bar = 5; bar < Bars; bar += 16)
        b.Key(bar, uint8_t(bar % 14));

    TNullHost host;
    TEventForm list(nullptr, &host);
    list.resize(262, 900);
    list.show();
    QCoreApplication::processEvents();

    // The open first: no row storage of an earlier build is there to take.
    const long faults = MinorFaults();
    double cpu = CpuMs();
    auto start = Clock::now();
    list.SetSong(&song);
    list.ListBox()->viewport()->repaint();
    const double openMs = MsSince(start);
    const double openCpu = CpuMs() - cpu;
    const long openFaults = MinorFaults() - faults;
    start = Clock::now();
    const std::size_t built = BuildEventRows(&song, {}).Rows.size();
    const double buildMs = MsSince(start);

    list.SetItemIndex(list.RowCount() / 2);
    list.SelectRow(list.RowCount() / 2);
    TPart* part = song.Track(2)->PartList->Items(0);
    part->Ctrls->InsertEvent(96, 0xB0, 7, 99); // one edit
    cpu = CpuMs();
    start = Clock::now();
    list.RefreshKeepingSelection();
    list.ListBox()->viewport()->repaint();
    const double refreshMs = MsSince(start);
    const double refreshCpu = CpuMs() - cpu;

    QScrollBar* bar = list.ListBox()->verticalScrollBar();
    start = Clock::now();
    bar->setValue(bar->value() + bar->pageStep());
    list.ListBox()->viewport()->repaint();
    const double scrollMs = MsSince(start);

    std::printf("rows: %d\n", list.RowCount());
    std::printf("open_ms: %.1f\n", openMs);
    std::printf("refresh_ms: %.1f\n", refreshMs);
    std::printf("scroll_ms: %.1f\n", scrollMs);
    // Processor time alone, apart from waiting for a busy machine.
    std::printf("open_cpu_ms: %.1f\n", openCpu);
    // Pages the open touched first: on a loaded machine each costs more
    // than the instructions that fill it.
    std::printf("open_faults: %ld\n", openFaults);
    std::printf("refresh_cpu_ms: %.1f\n", refreshCpu);
    std::printf("build_rows_ms: %.1f (%zu rows)\n", buildMs, built);
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    return 0;
}
