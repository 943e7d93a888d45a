// The style maker's preview player on the loopback backend against the
// monotonic clock: a five-instrument 4/4 band style at 240 BPM with
// sixteenths on every track, previewed for 20 s through the same path Play
// takes: TStyleMakerModel sets the tracks up, and because no window runs
// here, a small loop answers the player's refill requests the way the
// window's event loop does.  Prints how late each message went
// out after the deadline its play thread woke for (late_ms_p50,
// late_ms_p99) and the longest 600 ms fill (fill_ms_max).  Then, offscreen,
// the style maker window opened on the style (open_ms) and another pattern
// chosen in it with the repaint that follows (pattern_switch_ms).  The
// play thread spins the last PreviewSpinNs before each deadline as in the
// program; MV_BENCH_NO_SPIN=1 lets it sleep to the deadline instead.
// Goals: late_ms_p99 under 1, fill_ms_max under 2, open_ms under 250,
// pattern_switch_ms within one frame (16).

#include "BenchClock.h"
#include "LoopbackEngine.h"

#include "engine/RealtimeThread.h"
#include "sequencer/TEditorForm.h"
#include "song/TTapeSong.h"
#include "styles/TEnginePreviewSink.h"
#include "styles/TPreviewClock.h"
#include "styles/TStyleMakerModel.h"
#include "styles/TStyleObject.h"
#include "styles/TStylePreview.h"
#include "styles/ui/TStyleMakerDlg.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int PreviewTempo = 240;
constexpr double PreviewSeconds = 20;
constexpr uint8_t FourFour = 4;
constexpr int32_t SixteenthTicks = StyleMakerTicksPerQuarter / 4;
constexpr int32_t NoteTicks = SixteenthTicks / 2;
constexpr int SixteenthsPerBar = 16;
constexpr int PatternsPerInstrument = 3;
constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t NoteOff = 0x80;
constexpr int WindowRuns = 7;
constexpr int SwitchRuns = 31;
constexpr int WindowWidth = 1074;
constexpr int WindowHeight = 650;
constexpr int64_t NsPerMs = 1'000'000;
// Bass drum, snare and hi-hat for the drums; a walk from a low key for the rest.
constexpr uint8_t DrumKeys[] = {36, 42, 38, 42};
constexpr uint8_t LowestKeys[] = {0, 36, 60, 64, 67};

// Every instrument active with three patterns of sixteenths, pattern p a
// step higher than pattern p - 1, so a switch shows other notes.
std::unique_ptr<TStyleObject> BandStyle()
{
    auto style = std::make_unique<TStyleObject>("Bench.sty", FourFour, 1);
    for (int i = 0; i < style->Instruments.Count(); ++i) {
        TStyleInstr &instr = *style->Instruments.Items(i);
        instr.Active = 1;
        while (instr.Patterns.Count() < PatternsPerInstrument)
            instr.Patterns.Add(TPattern::CreateCopy(*instr.Patterns.Items(0)));
        for (int p = 0; p < instr.Patterns.Count(); ++p) {
            TPattern &pattern = *instr.Patterns.Items(p);
            pattern.Notes->FreeItems();
            for (int s = 0; s < SixteenthsPerBar; ++s) {
                const uint8_t key = i == 0 ? DrumKeys[s % 4] : uint8_t(LowestKeys[i] + p + s % 5);
                const int32_t tick = s * SixteenthTicks;
                pattern.Notes->InsertEvent(tick, NoteOn, key, uint8_t(80 + s % 4 * 10));
                pattern.Notes->InsertEvent(tick + NoteTicks, NoteOff, key, 0);
            }
        }
    }
    return style;
}

// The spin of the preview's clock; MV_BENCH_NO_SPIN=1 measures the plain
// sleep to the deadline for comparison.
int64_t SpinNs() { return qEnvironmentVariableIsSet("MV_BENCH_NO_SPIN") ? 0 : PreviewSpinNs; }

// The play thread's clock, remembering the deadline it last woke for.
// Still a steady clock, so the play thread asks for real-time priority as
// it does in the program.
class TDeadlineClock : public TPreviewClock {
public:
    // The window's clock: it spins the end of each wait as the preview's
    // does in the program (the spin 0: it sleeps the whole wait).
    explicit TDeadlineClock(int64_t spinNs) : TPreviewClock(spinNs) {}
    void WaitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int64_t deadlineNs,
                   const std::function<bool()> &wake) override
    {
        TPreviewClock::WaitUntil(lock, cv, deadlineNs, wake);
        Deadline = deadlineNs;
    }
    // Only the play thread reads and writes it.
    int64_t Deadline = ClockForever;
};

// Measures each message the preview sends on its way to the engine.
class TLateSink : public TPreviewSink {
public:
    TLateSink(TPreviewSink &inner, TDeadlineClock &clock) : FInner(inner), FClock(clock) { Late.reserve(1 << 16); }
    void SendPacked(int port, uint32_t packed) override
    {
        FInner.SendPacked(port, packed);
        if (FClock.Deadline != ClockForever)
            Late.push_back(double(FClock.NowNs() - FClock.Deadline) / double(NsPerMs));
    }
    // Filled on the play thread, read once it has stopped.
    std::vector<double> Late;

private:
    TPreviewSink &FInner;
    TDeadlineClock &FClock;
};

// The window's message queue: the play thread posts, the main thread waits.
class TPostQueue : public TPreviewNotifier {
public:
    void PreviewPost(int message, int32_t wParam, int32_t lParam) override
    {
        {
            std::lock_guard g(FLock);
            FPosts.push_back({message, wParam, lParam});
        }
        FCv.notify_one();
    }
    // The next refill request before the deadline; false at the deadline
    // or when the preview ended.
    bool WaitForRefill(Clock::time_point until, bool &ended)
    {
        std::unique_lock lk(FLock);
        while (true) {
            while (!FPosts.empty()) {
                const TPost p = FPosts.front();
                FPosts.pop_front();
                if (p.Message != PreviewMessageId)
                    continue;
                if (p.W == pvRefill)
                    return true;
                if (p.W == pvStopped || p.W == pvError || p.W == pvRestart) {
                    ended = true;
                    return false;
                }
            }
            if (FCv.wait_until(lk, until) == std::cv_status::timeout && FPosts.empty())
                return false;
        }
    }

private:
    struct TPost {
        int Message;
        int32_t W, L;
    };
    std::mutex FLock;
    std::condition_variable FCv;
    std::deque<TPost> FPosts;
};

// Processor time of the calling thread: a fill apart from the waits a
// loaded machine adds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Whether a play thread gets the FIFO scheduler here: without it a busy
// machine decides the late figures.
bool RealtimeAllowed()
{
    bool allowed = false;
    std::thread([&allowed] { allowed = TryRealtimeThread(); }).join();
    return allowed;
}

struct TPreviewFigures {
    std::vector<double> Late;
    std::vector<double> Fills;
    std::vector<double> FillsCpu;
    std::size_t LargestFill = 0;
    bool Ended = false;
};

TPreviewFigures RunPreview(const TStyleObject &style)
{
    const std::unique_ptr<TMidiEngine> engine = OpenLoopbackEngine();

    TStyleMakerModel model;
    model.LoadStyle(style);
    model.ChooseInstrument(0);
    model.Song().SetTempoAt(0, PreviewTempo);
    // The four boxes each on their instrument's first pattern.
    model.SetupPreviewTracks({1, 1, 1, 1});
    const TPreviewSetup setup = model.PreviewSetup(0, 1, 0, true, false);

    TDeadlineClock clock(SpinNs());
    TEnginePreviewSink engineSink(*engine);
    TLateSink sink(engineSink, clock);
    TPostQueue posts;
    TPreviewFigures figures;
    {
        TStylePreview preview(sink, clock, posts);
        preview.Start(setup);
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(PreviewSeconds));
        while (posts.WaitForRefill(end, figures.Ended)) {
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuMs();
            preview.Refill();
            figures.Fills.push_back(MsSince(start));
            figures.FillsCpu.push_back(ThreadCpuMs() - cpuStart);
            figures.LargestFill = std::max(figures.LargestFill, preview.LastFillSize());
        }
        preview.Stop();
    }
    figures.Late = std::move(sink.Late);
    return figures;
}

void MeasureWindow(const TStyleObject &style)
{
    std::vector<double> open, patternSwitch;
    long firstOpenFaults = 0;
    for (int run = 0; run < WindowRuns; ++run) {
        const TStepMeter opening;
        auto dlg = std::make_unique<TStyleMakerDlg>(nullptr, nullptr, nullptr, nullptr);
        dlg->LoadStyle(style);
        dlg->resize(WindowWidth, WindowHeight);
        dlg->show();
        QApplication::processEvents();
        dlg->repaint();
        open.push_back(opening.Ms());
        if (run == 0)
            firstOpenFaults = opening.Faults();
        if (run + 1 < WindowRuns)
            continue;
        const QByteArray out = qgetenv("MV_BENCH_OUT");
        if (!out.isEmpty())
            dlg->grab().save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("style_maker_open.png")));
        // The bass: a tonal instrument, so its chord controls come along.
        dlg->StyleInstrumentListe->setCurrentRow(1);
        QApplication::processEvents();
        for (int s = 0; s < SwitchRuns; ++s) {
            const int row = (dlg->PatternList->currentRow() + 1) % dlg->PatternList->count();
            const auto t = Clock::now();
            dlg->PatternList->setCurrentRow(row);
            QApplication::processEvents();
            dlg->Editor()->repaint();
            patternSwitch.push_back(MsSince(t));
        }
        if (dlg->Model().PatternRow() != (SwitchRuns % PatternsPerInstrument))
            std::fprintf(stderr, "bench_style_preview: the pattern switch did not reach the model\n");
        // With MV_BENCH_OUT=folder the window after the switches stays there.
        if (!out.isEmpty())
            dlg->grab().save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("style_maker.png")));
        dlg->Stop();
    }
    // The first open pays for what a user's first open pays for (styles,
    // fonts and widgets met for the first time): that one counts.
    std::printf("open_ms: %.2f\n", open.front());
    std::printf("open_faults: %ld\n", firstOpenFaults);
    std::printf("open_ms_again: %.2f\n", Median(std::vector<double>(open.begin() + 1, open.end())));
    std::printf("pattern_switch_ms: %.2f\n", Median(patternSwitch));
    std::printf("pattern_switch_ms_max: %.2f\n", Percentile(patternSwitch, 1.0));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::unique_ptr<TStyleObject> style = BandStyle();

    std::printf("realtime: %d\n", RealtimeAllowed() ? 1 : 0);
    std::printf("spin_us: %lld\n", static_cast<long long>(SpinNs() / 1000));
    const TPreviewFigures f = RunPreview(*style);
    std::printf("messages: %zu\n", f.Late.size());
    std::printf("fills: %zu\n", f.Fills.size());
    std::printf("fill_records_max: %zu\n", f.LargestFill);
    if (f.Late.empty() || f.Fills.empty() || f.Ended) {
        std::fprintf(stderr, "bench_style_preview: the preview did not play its 20 s\n");
        return 1;
    }
    std::printf("late_ms_p50: %.3f\n", Percentile(f.Late, 0.50));
    std::printf("late_ms_p99: %.3f\n", Percentile(f.Late, 0.99));
    std::printf("late_ms_max: %.3f\n", Percentile(f.Late, 1.0));
    std::printf("fill_ms_max: %.3f\n", Percentile(f.Fills, 1.0));
    std::printf("fill_cpu_ms_max: %.3f\n", Percentile(f.FillsCpu, 1.0));

    MeasureWindow(*style);
    return 0;
}
