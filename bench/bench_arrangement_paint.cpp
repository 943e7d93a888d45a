// The arrangement's part area painted offscreen through the widget's own
// paint: 1920 x 1216 pixels (64 rows) over 64 tracks whose parts hold
// 100,000 notes, a volume curve (a quarter apart) and a dense modulation
// curve (a 32nd apart), all in view; every track but the drums of track 10
// plays a melody instrument, so its notes carry stems.  Three full repaints: the transparent
// view off ("plain"), on with the volume drawn ("transparent") and on with
// setting 1264 choosing the modulation curve ("curve").  Each prints
// paint_ms_median and paint_ms_p95; "overlay_ms" is a repaint after only an
// overlay moved (the marked-bars frame), and meter_ms one meter tick (every meter
// falls a step and repaints its cell) over 64 tracks.  Goals: a repaint
// under 16 ms (one frame), a meter tick under 1 ms.

#include "BenchClock.h"
#include "SongBuilder.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "devices/TInstrLib.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TTrackRoll.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <QRegion>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Tracks = 64;
constexpr int Bars = 120; // 1920 pixels at a sixteenth a pixel
constexpr int Notes = 100000;
constexpr int Width = 1920;
constexpr int Height = Tracks * TPartRoll::RowPixels;
constexpr int Runs = 30;
constexpr uint8_t Modulation = 1;
constexpr int32_t CurveStep = 12; // a 32nd note at 96 ticks a quarter

// Full repaints: the song is said to have changed before each one, as an
// edit tells the part area, so nothing drawn before is reused.
void PaintRuns(TPartRoll& area, const char* label)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto start = Clock::now();
        area.SongChanged();
        area.render(&image);
        times.push_back(MsSince(start));
    }
    // MV_BENCH_OUT=folder keeps the picture, to compare it across changes.
    const QString out = qEnvironmentVariable("MV_BENCH_OUT");
    if (!out.isEmpty())
        image.save(out + QStringLiteral("/arrangement_%1.png").arg(QLatin1String(label)));
    std::printf("%s_paint_ms_median: %.2f\n", label, Percentile(times, 0.5));
    std::printf("%s_paint_ms_p95: %.2f\n", label, Percentile(times, 0.95));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto library = std::make_unique<TInstrLib>("Bench", 1);
    std::unique_ptr<TDevice> synth = std::make_unique<TOutDevice>("Synth", false, dtFreeMidi, 0);
    static_cast<TOutDevice*>(synth.get())
        ->AddFamily("Keys", 3, fkInstruments)
        ->Members.Add(std::make_unique<TInstrument>("Piano", 0, 0, 0, 0));
    static_cast<TOutDevice*>(synth.get())->AddFamily("Drums", 4, fkDrumSet);
    library->AddDevice(synth);
    SetDeviceLibrary(std::move(library));
    TSongBuilder b(96, Bars + 4);
    const int perTrack = Notes / Tracks;
    const int32_t span = b.BarTick(Bars + 1) - b.BarTick(1);
    for (int nr = 1; nr <= Tracks; ++nr) {
        b.Track(nr, "Track " + std::to_string(nr)).Part(1, Bars);
        b.Song().Track(nr)->Instrument = nr == 10 ? std::make_unique<TInstrDef>("Synth", "Drums", "Kick")
                                                  : std::make_unique<TInstrDef>("Synth", "Keys", "Piano");
        for (int n = 0; n < perTrack + (nr <= Notes % Tracks ? 1 : 0); ++n)
            b.Note(int32_t(int64_t(span - 48) * n / perTrack), 40, uint8_t(36 + (n * 7 + nr) % 60));
        TPart& part = *b.Song().Track(nr)->PartList->Items(0);
        for (int32_t t = 0; t < span; t += 96)
            part.Ctrls->InsertEvent(t, 0xB0, 7, uint8_t(64 + (t / 96 + nr) % 60));
        for (int32_t t = 0; t < span; t += CurveStep)
            part.Ctrls->InsertEvent(t, 0xB0, Modulation, uint8_t(std::abs((t / CurveStep + nr) % 254 - 127)));
        // A program change every 8 bars, a system-exclusive event every 16,
        // and every 8th track's part selected.
        for (int32_t t = 0; t < span; t += 8 * b.BarTick(2))
            part.Ctrls->InsertEvent(t + 24, 0xC0, uint8_t(nr), 0);
        for (int32_t t = 0; t < span; t += 16 * b.BarTick(2))
            part.Sysex->InsertAt(t + 48, TSysexMsg(), false);
        part.Selected = nr % 8 == 0;
    }
    int inView = 0;
    for (int nr = 1; nr <= Tracks; ++nr)
        for (const auto& p : *b.Song().Track(nr)->PartList)
            for (int i = 0; i < p->Notes->Count(); ++i)
                for (const TMidiMsg& m : p->Notes->Items(i)->Messages)
                    inView += (m.Status & 0xF0) == 0x90 && m.Data2 > 0 ? 1 : 0;
    TPartRoll area(nullptr);
    area.resize(Width, Height);
    area.SetSong(&b.Song());
    area.SetZoom(24);
    std::printf("notes_in_view: %d\n", inView);
    area.SetTransparent(false);
    PaintRuns(area, "plain");
    area.SetTransparent(true);
    PaintRuns(area, "transparent");

    // An overlay that moves repaints the window; the picture under it stays.
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        area.render(&image);
        std::vector<double> times;
        for (int i = 0; i < Runs; ++i) {
            area.SetMarkedBars(1 + i % 50, 3, 38, 10);
            const auto start = Clock::now();
            area.render(&image);
            times.push_back(MsSince(start));
        }
        std::printf("overlay_ms: %.2f\n", Percentile(times, 0.5));
    }

    QTemporaryDir dir;
    ProgramSettings = std::make_unique<TConfigFile>(dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
    ProgramSettings->SetInteger(Setting::PartAreaController.Id, Modulation);
    TPartRoll curveArea(nullptr);
    curveArea.resize(Width, Height);
    curveArea.SetSong(&b.Song());
    curveArea.SetZoom(24);
    curveArea.SetTransparent(true);
    PaintRuns(curveArea, "curve");
    if (!qEnvironmentVariableIsEmpty("MV_BENCH_OUT")) {
        // Scrolled and zoomed, so parts and curves start left of the window.
        curveArea.SetFirstBar(7);
        curveArea.SetZoom(7);
        PaintRuns(curveArea, "curve_scrolled");
    }

    TTrackRoll list(nullptr);
    list.resize(252, Height);
    list.SetSong(&b.Song());
    QImage image(252, Height, QImage::Format_RGB32);
    list.render(&image);
    std::vector<double> ticks;
    for (int i = 0; i < Runs; ++i) {
        for (int nr = 1; nr <= Tracks; ++nr)
            list.RaiseMeter(nr, 127);
        QApplication::processEvents();
        const auto start = Clock::now();
        list.MetersFall();
        // The cells the tick asked for, painted as one paint event.
        QRegion cells;
        for (int nr = 1; nr <= Tracks; ++nr)
            cells += list.MeterRect(nr);
        list.render(&image, QPoint(), cells);
        ticks.push_back(MsSince(start));
    }
    std::printf("meter_ms: %.3f\n", Percentile(ticks, 0.5));
    return 0;
}
