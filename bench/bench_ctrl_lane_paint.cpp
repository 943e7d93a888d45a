// The controller lane painted offscreen through the widget's own paint: a
// lane of 1920 x 200 pixels over one part of 300 bars holding 100,000
// pitch-bend events, all in view (60 ticks a pixel).  Prints
// lane_events_in_view, lane_first_paint_ms (the first paint, which builds
// the background image) with its processor time and page faults
// (lane_first_paint_cpu_ms, lane_first_paint_faults: on a loaded machine the
// wall-clock time of one short paint says more about the load),
// lane_paint_ms (median of full repaints) and
// lane_paint_p95_ms, and lane_resize_paint_ms (a repaint at a new height,
// as while a splitter is dragged).  The goal for a repaint is 16 ms, one frame.

#include "BenchClock.h"
#include "SongBuilder.h"

#include "sequencer/TCtrlRoll.h"
#include "sequencer/TCtrlScale.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Bars = 300;
constexpr int Events = 100000;
constexpr int Width = 1920;
constexpr int Height = 200;
constexpr double Zoom = 60.0;
constexpr int Runs = 30;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSongBuilder b(96, Bars + 4);
    b.Track(2).Part(1, Bars);
    TPart &part = *b.Song().Track(2)->PartList->Items(0);
    // A slow vibrato over the whole part, one event a tick.
    for (int i = 0; i < Events; ++i) {
        const int32_t v = 8192 + int32_t(std::lround(8000.0 * std::sin(i / 700.0)));
        part.Ctrls->InsertEvent(i, 0xE0, uint8_t(v & 0x7F), uint8_t(v >> 7));
    }
    TCtrlRoll lane(nullptr);
    lane.resize(Width, Height);
    lane.LoadPart(&b.Song(), 2, 0, 0, Zoom, &part);
    lane.SetFirstBar(1);
    lane.SetDataKind(CtrlDataPitchBend, -1, TCtrlScale::Signed14);
    lane.MovePlayCursor(Events / 2);

    QImage image(lane.size(), QImage::Format_RGB32);
    image.fill(Qt::black); // its pages touched, as a window's backing store is
    const long faultsBefore = MinorFaults();
    const double cpuBefore = CpuMs();
    auto t = Clock::now();
    lane.render(&image);
    const double first = MsSince(t);
    const double firstCpu = CpuMs() - cpuBefore;
    const long firstFaults = MinorFaults() - faultsBefore;
    std::vector<double> paints;
    for (int run = 0; run < Runs; ++run) {
        t = Clock::now();
        lane.render(&image);
        paints.push_back(MsSince(t));
    }
    // A splitter dragged: every new height rebuilds the background.
    std::vector<double> resized;
    for (int run = 0; run < Runs; ++run) {
        lane.resize(Width, Height + 1 + run % 2);
        QImage other(lane.size(), QImage::Format_RGB32);
        t = Clock::now();
        lane.render(&other);
        resized.push_back(MsSince(t));
    }
    lane.resize(Width, Height);
    if (argc > 1)
        image.save(QString::fromLocal8Bit(argv[1]));
    std::printf("lane_events_in_view: %d\n", Events);
    std::printf("lane_first_paint_ms: %.2f\n", first);
    std::printf("lane_first_paint_cpu_ms: %.2f\n", firstCpu);
    std::printf("lane_first_paint_faults: %ld\n", firstFaults);
    std::printf("lane_paint_ms: %.2f\n", Percentile(paints, 0.5));
    std::printf("lane_paint_p95_ms: %.2f\n", Percentile(paints, 0.95));
    std::printf("lane_resize_paint_ms: %.2f\n", Percentile(resized, 0.5));
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    return 0;
}
