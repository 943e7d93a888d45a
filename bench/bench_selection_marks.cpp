// A score page with everything marked by a rubber band: 4000 symbols, 1000
// lyrics and 500 page objects spread over an A4 page shown at zoom 0.25.
// Prints mark_ms (marking and measuring all of them), remeasure_ms (a zoom
// change), hit_ms (a mouse move: the handle and entry hit tests at a point
// that hits nothing, the longest walk), paint_ms (marks and handles over
// the cached page) and resize_preview_ms (one frame of a resize drag), the
// last three medians of several runs; the goal for the last three is 16 ms.

#include "BenchClock.h"

#include "drawing/QorCanvas.h"
#include "engraving/CanvasMarkMeasurer.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/ui/MarkPainters.h"
#include "song/TGraficCharCounter.h"
#include "song/TStrCounter.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Symbols = 4000;
constexpr int Lyrics = 1000;
constexpr int PageObjects = 500;
constexpr int PageWidth = 4960, PageHeight = 7016;
constexpr double Zoom = 0.25;
constexpr int Runs = 15;

template <class Fn>
double MedianMs(Fn fn)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        const double start = CpuMs();
        fn();
        ms.push_back(CpuMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(0, PageWidth - 200), py(0, PageHeight - 200);
    TQorBitmap bitmap(int(PageWidth * Zoom), int(PageHeight * Zoom));
    TBitmap_Canvas canvas(&bitmap);
    TCanvasMarkMeasurer measurer(canvas);

    std::vector<std::unique_ptr<TGraficCharCounter>> symbols;
    std::vector<std::unique_ptr<TStrCounter>> lyrics;
    for (int i = 0; i < Symbols; ++i) {
        auto &s = symbols.emplace_back(std::make_unique<TGraficCharCounter>());
        s->Tick = int32_t(rng() % 100000);
        s->Char = uint8_t(i % 2 ? 32 : 40);
    }
    for (int i = 0; i < Lyrics; ++i) {
        auto &t = lyrics.emplace_back(TStrCounter::CreateAt(int32_t(rng() % 100000)));
        t->Text = "syllable";
    }

    TMarkedList list;
    auto start = Clock::now();
    for (const auto &s : symbols) {
        TSymbolMsgInfos info;
        info.Tick = s->Tick;
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(s.get());
        info.AnchorX = px(rng);
        info.AnchorY = py(rng);
        list.MarkSymbolObject(info, ssm_Symbol, Zoom, false, mkSymbol);
    }
    for (const auto &t : lyrics) {
        TSymbolMsgInfos info;
        info.Tick = t->Tick;
        info.Obj.Text = TEventRef<TStrCounter>(t.get());
        info.AnchorX = px(rng);
        info.AnchorY = py(rng);
        list.MarkTextObject(measurer, info, 0, Zoom, false, 60, 0, "DejaVu Sans", mkLyric);
    }
    std::printf("mark_ms: %.2f\n", MsSince(start));
    start = Clock::now();
    list.RemeasureSymbols(Zoom * 2);
    std::printf("remeasure_ms: %.2f\n", MsSince(start));

    // A page-object selection of its own, for the handles and the resize.
    std::vector<std::unique_ptr<TFreeDrawMainObject>> objects;
    TMarkedList boxes;
    for (int i = 0; i < PageObjects; ++i) {
        objects.push_back(std::make_unique<TFreeDrawMainObject>(px(rng), py(rng), 150, 100, ""));
        boxes.ToggleFreeObject(objects.back().get(), false);
    }

    volatile int sink = 0;
    std::printf("hit_ms: %.3f\n", MedianMs([&] {
                    sink = sink + list.HitTestHandles(-500, -500, 25, false);
                    sink = sink + (list.FindHitEntry(-500, -500) != nullptr);
                    sink = sink + boxes.HitTestHandles(-500, -500, 25, false);
                    sink = sink + (boxes.FindHitEntry(-500, -500) != nullptr);
                }));
    std::printf("paint_ms: %.2f\n", MedianMs([&] {
                    DrawRubberBandZoomed(canvas, list, 0, Zoom, 0);
                    DrawRubberBandZoomed(canvas, boxes, 0, Zoom, 0);
                    bitmap.Image();
                }));
    std::printf("resize_preview_ms: %.2f\n", MedianMs([&] {
                    DrawResizePreview(canvas, boxes, 0, ssm_GHotSpot_lb, Zoom, -40, -30, 0);
                    bitmap.Image();
                }));
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    return 0;
}
