// The key grid of a big arrangement: a 1920 x 1024 grid (every key in
// view) over one part and ten other selected parts of note tracks, 100,000
// notes in view, painted offscreen through the widget's own paint.  Prints
// notes_in_view, paint_ms_median and paint_ms_p95 (a full repaint),
// scroll_paint_ms (a full repaint after a scroll by one row, which draws
// every note again), overlay_ms (one move of the rubber band, painted) and
// mark_all_ms (every note of a 100,000-note part marked).  The goals: a
// repaint within one frame (16 ms), the overlay within 2 ms, marking all
// within 50 ms.

#include "BenchClock.h"
#include "SongBuilder.h"

#include "sequencer/TMultiGrid.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRegion>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1024;
constexpr int Parts = 11;
constexpr int NotesInView = 100000;
constexpr int Bars = 40;
constexpr uint16_t Ppq = 96;
constexpr uint8_t NoteTrack = 2;
constexpr int Runs = 25;

class TQuietHost : public TGridHost {
public:
    void GridReplaceEvents(int, int32_t, TNoteMsgList, TNoteMsgList, TPart *) override {}
    void GridEditEvents(int, int, TOutDevice *, TNoteMsgList, TPart *, int32_t) override {}
    void GridSelectionChanged(TMarkedList &) override {}
    void GridSelectionCleared() override {}
    void GridScrollToBar(int32_t) override {}
    void GridScrollToRow(int32_t) override {}
    void GridRightClick(int32_t, int32_t) override {}
    void StepKeyReleased(int) override {}
    void QORFarbverlaufClick() override {}
};

class TBenchGrid : public TMultiGrid {
public:
    TBenchGrid() : TMultiGrid(nullptr) { resize(Width, Height); }
    void Press(int x, int y) { MouseDown(Qt::LeftButton, Qt::ShiftModifier, x, y); }
    void Move(int x, int y) { MouseMove(Qt::ShiftModifier, x, y); }
    void Release(int x, int y) { MouseUp(Qt::LeftButton, Qt::ShiftModifier, x, y); }
    // What the grid asked to repaint since the last call.
    QRegion TakeAsked() { return std::exchange(FAsked, QRegion()); }

protected:
    void RepaintRect(const QRect &rect) override
    {
        FAsked += rect;
        TMultiGrid::RepaintRect(rect);
    }
    void RepaintOverlay(const QRect &rect) override
    {
        FAsked += rect;
        TMultiGrid::RepaintOverlay(rect);
    }

private:
    QRegion FAsked;
};

// Notes spread over every key and the whole part, some overlapping.
void FillPart(TSongBuilder &b, int trackNr, int notes)
{
    b.Track(trackNr).Part(1, Bars);
    b.Song().Track(trackNr)->TrackType = NoteTrack;
    const int32_t span = Bars * 4 * Ppq;
    uint32_t seed = uint32_t(trackNr) * 2654435761u;
    for (int n = 0; n < notes; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t tick = int32_t((seed >> 8) % uint32_t(span - Ppq));
        b.Note(tick, Ppq / 2 + int32_t(seed % Ppq), uint8_t(n % 128), 100);
    }
    b.Song().Track(trackNr)->PartList->Items(0)->Selected = true;
}

// A column near x on the row of y where the part has no note: a press
// there starts a rubber band instead of taking a note.
int FreeColumnNear(TBenchGrid &grid, TPart &part, int x, int y)
{
    const int key = grid.KeyOfY(y);
    auto free = [&](int column) {
        int32_t on = 0, off = 0;
        TMidiMsg *onMsg = nullptr, *offMsg = nullptr;
        const int32_t tick = grid.TickOfX(column) - part.PartStart;
        return part.Notes->FindNoteAtTick(tick, key, on, &onMsg, off, &offMsg) != 1;
    };
    for (int column = x; column < Width - 4; ++column)
        if (free(column - 4) && free(column) && free(column + 4))
            return column;
    return x;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSongBuilder b(Ppq, Bars + 2);
    for (int t = 1; t <= Parts; ++t)
        FillPart(b, t, NotesInView / Parts + (t <= NotesInView % Parts ? 1 : 0));
    TPart *current = nullptr;
    int track = -1;
    b.Song().CollectSelectedParts(current, track);
    TPart &part = *b.Song().Track(1)->PartList->Items(0);

    TQuietHost host;
    TBenchGrid grid;
    grid.SetHost(&host);
    grid.SetShowOtherParts(true);
    // The whole part across the width, every key in view.
    const double zoom = double(Bars * 4 * Ppq) / Width;
    grid.LoadPart(&b.Song(), 1, 127, 0, zoom, &part);
    grid.SetVertOffset(0);

    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image); // warm: the row background is made once
    std::vector<double> paints;
    for (int r = 0; r < Runs; ++r) {
        const auto start = Clock::now();
        grid.render(&image);
        paints.push_back(MsSince(start));
    }
    std::vector<double> scrolls;
    for (int r = 0; r < Runs; ++r) {
        const auto start = Clock::now();
        grid.SetVertOffset(r % 2);
        grid.render(&image);
        scrolls.push_back(MsSince(start));
    }
    grid.SetVertOffset(0);

    constexpr int BandY = 100;
    grid.Press(FreeColumnNear(grid, part, 100, BandY), BandY);
    grid.Move(300, 300);
    grid.render(&image);
    grid.TakeAsked();
    std::vector<double> overlays;
    for (int r = 0; r < Runs; ++r) {
        const int x = 300 + (r % 2 ? 8 : -8);
        const auto start = Clock::now();
        grid.Move(x, 300);
        // What a move asks to repaint, painted.
        const QRegion asked = grid.TakeAsked();
        grid.render(&image, asked.boundingRect().topLeft(), asked);
        overlays.push_back(MsSince(start));
    }
    const bool bandShown = grid.RubberBandShown();
    grid.Release(300, 300);

    // Marking every note of a 100,000-note part.
    TSongBuilder big(Ppq, Bars + 2);
    FillPart(big, 1, NotesInView);
    TBenchGrid marker;
    marker.SetHost(&host);
    marker.LoadPart(&big.Song(), 1, 127, 0, zoom, big.Song().Track(1)->PartList->Items(0));
    std::vector<double> marks;
    for (int r = 0; r < 5; ++r) {
        marker.Marks().UnmarkAll();
        const auto start = Clock::now();
        marker.MarkAllNotes();
        marks.push_back(MsSince(start));
    }

    std::printf("notes_in_view: %d\n", NotesInView);
    std::printf("paint_ms_median: %.2f\n", Percentile(paints, 0.5));
    std::printf("paint_ms_p95: %.2f\n", Percentile(paints, 0.95));
    std::printf("scroll_paint_ms: %.2f\n", Percentile(scrolls, 0.5));
    std::printf("rubber_band: %s\n", bandShown ? "shown" : "not shown");
    std::printf("overlay_ms: %.3f\n", Percentile(overlays, 0.5));
    std::printf("mark_all_ms: %.2f\n", Percentile(marks, 0.5));
    std::printf("marked_notes: %d\n", marker.Marks().Count());
    return 0;
}
