#include "SongBuilder.h"

#include "drawing/NotationFonts.h"
#include "engraving/TFixScoreEditor.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoColl.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace t_fix_score_editor_test {

namespace {

// The offscreen application with the music fonts, made once; the strip is a
// widget, so the application must serve widgets.
void EnsureAppAndFonts()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
}

constexpr int StripWidth = 600;
constexpr int StripHeight = 100;
constexpr int Track = 2;

// A song of 8 bars in 4/4 at 96 ticks per quarter; track 2 has one part
// over song bars 3 to 6 with eighth notes C-E-G-C running up and down.
struct TStripRig {
    TStripRig() : Build(96, 8)
    {
        UpdateNoteWidthTable(1, nullptr);
        UpdateDurationTable();
        Build.Track(Track, "Melody").Part(3, 4);
        const uint8_t keys[8] = {60, 64, 67, 72, 72, 67, 64, 60};
        for (int32_t bar = 3; bar <= 6; ++bar)
            for (int e = 0; e < 8; ++e)
                Build.Note(Build.BarTick(bar) + e * 48, 48, keys[e]);
        Strip.SetSettings(&Store);
        Strip.resize(StripWidth, StripHeight);
        Strip.show();
    }

    TPart *Part() const { return Build.Song().Track(Track)->PartList->Items(0); }
    void Bind(double ticksPerPixel = TFixScoreEditor::StartTicksPerPixel)
    {
        Strip.SetTrackView(&Build.Song(), Track, Part(), ticksPerPixel);
    }

    // The application exists before the widget.
    bool App = (EnsureAppAndFonts(), true);
    TConfigFile Store{"unused", 1};
    mutable TSongBuilder Build;
    TFixScoreEditor Strip;
};

int CountNonWhite(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++n;
    return n;
}

// Writes the picture when MV_RENDER_DIR names a folder, for a look by eye.
void SaveForReview(const QImage &image, const QString &name)
{
    const QByteArray dir = qgetenv("MV_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

} // namespace

TEST(FixScoreEditor, UnboundStripIsWhite)
{
    TStripRig rig;
    const QImage &picture = rig.Strip.RenderedLine();
    ASSERT_EQ(picture.size(), QSize(StripWidth, StripHeight));
    EXPECT_EQ(CountNonWhite(picture), 0);
    EXPECT_EQ(rig.Strip.Line(), nullptr);
    EXPECT_EQ(rig.Strip.TickWidth(), 1425); // 600 pixels at 2.375 ticks each
}

// Whatever is missing, the strip stays white and keeps no line.
TEST(FixScoreEditor, MissingSongTrackPartOrWidthDrawsNothing)
{
    TStripRig rig;
    struct TCase {
        const char *Name;
        bool Song;
        int32_t Track;
        bool Part;
        int Width;
    };
    const TCase cases[] = {
        {"no song", false, Track, true, StripWidth},  {"negative track", true, -1, true, StripWidth},
        {"no such track", true, 0, true, StripWidth}, {"no part", true, Track, false, StripWidth},
        {"no width", true, Track, true, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        rig.Strip.resize(c.Width, StripHeight);
        rig.Bind();
        rig.Strip.SetTrackView(c.Song ? &rig.Build.Song() : nullptr, c.Track, c.Part ? rig.Part() : nullptr,
                               TFixScoreEditor::StartTicksPerPixel);
        if (c.Width > 0) {
            EXPECT_EQ(rig.Strip.Line(), nullptr);
            EXPECT_EQ(CountNonWhite(rig.Strip.RenderedLine()), 0);
        } else {
            EXPECT_TRUE(rig.Strip.RenderedLine().isNull());
        }
        rig.Strip.SetPlayCursor(500);
        rig.Strip.SetFirstBar(4);
        rig.Strip.SetZoom(true, 3.0);
        rig.Strip.Relayout();
        rig.Strip.repaint();
    }
}

TEST(FixScoreEditor, BoundPartShowsItsBarsAndNotes)
{
    TStripRig rig;
    rig.Bind();
    const TPageLineObject *line = rig.Strip.Line();
    ASSERT_NE(line, nullptr);
    // The part starts at song bar 3 (index 2); the strip starts there.
    EXPECT_EQ(rig.Strip.FirstBarNumber(), 3);
    EXPECT_EQ(rig.Strip.BarOffset(), 1);
    EXPECT_EQ(rig.Strip.FirstTick(), rig.Build.BarTick(3));
    int32_t first = 0;
    const int32_t inView = rig.Strip.BarsInView(first);
    EXPECT_EQ(first, 3);
    // 1425 ticks from bar 3 end 42 ticks into bar 6: four bars are in view.
    EXPECT_EQ(inView, 4);
    ASSERT_EQ(line->BarCount(), inView);
    EXPECT_EQ(line->StartTick, rig.Build.BarTick(3));

    const QImage picture = rig.Strip.RenderedLine();
    SaveForReview(picture, "strip-bound.png");
    const int inked = CountNonWhite(picture);
    EXPECT_GT(inked, 0);

    // A part of the same bars without notes draws only its staff and
    // rests: the notes are ink.
    rig.Build.Track(Track + 1, "Empty").Part(3, 4);
    TTrackHeader &empty = *rig.Build.Song().Track(Track + 1);
    rig.Strip.SetTrackView(&rig.Build.Song(), Track + 1, empty.PartList->Items(0), TFixScoreEditor::StartTicksPerPixel);
    ASSERT_NE(rig.Strip.Line(), nullptr);
    const int staffOnly = CountNonWhite(rig.Strip.RenderedLine());
    EXPECT_GT(inked, staffOnly + 100);
}

TEST(FixScoreEditor, ScrollingToAnotherBarLaysTheLineOutAgain)
{
    TStripRig rig;
    rig.Bind();
    rig.Strip.SetFirstBar(5); // song bar 5 is the part's third bar
    EXPECT_EQ(rig.Strip.BarOffset(), 3);
    EXPECT_EQ(rig.Strip.FirstTick(), rig.Build.BarTick(5));
    ASSERT_NE(rig.Strip.Line(), nullptr);
    EXPECT_EQ(rig.Strip.Line()->StartTick, rig.Build.BarTick(5));
    // Only the part's last two bars are left to show.
    EXPECT_EQ(rig.Strip.Line()->BarCount(), 2);
}

// Zooms that divide the eighth note evenly choose their own spacing
// factors by exact equality; any other zoom takes the default pair.
TEST(FixScoreEditor, TickScalesFollowTheExactZoom)
{
    TStripRig rig;
    const double q = TickerResolution().Eighth; // 48
    const double d = 48.0 / q;
    struct TCase {
        double TicksPerPixel;
        double Notes, Bar;
    };
    const TCase cases[] = {
        {q / 8, 1.4, 1.2},   {q / 16, 0.7, 0.6}, {q / 24, 0.5, 0.4},        {q / 32, 0.35, 0.3},
        {q / 48, 0.25, 0.2}, {2.375, 0.93, 0.8}, {q / 8 + 1e-9, 0.93, 0.8}, {q / 32 - 1e-9, 0.93, 0.8},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.TicksPerPixel);
        rig.Bind(c.TicksPerPixel);
        EXPECT_DOUBLE_EQ(NotesTickScale(), c.Notes / d);
        EXPECT_DOUBLE_EQ(BarTickScale(), c.Bar / d);
        EXPECT_EQ(rig.Strip.TickWidth(), int32_t(std::nearbyint(StripWidth * c.TicksPerPixel)));
    }
}

// The cursor moves only to a new tick on a new pixel; ticks before the
// strip's first bar or beyond its width are not drawn.
TEST(FixScoreEditor, PlayCursorIsOverlayStateThatMovesByPixel)
{
    TStripRig rig;
    rig.Bind(3.0);
    const int32_t t0 = rig.Build.BarTick(3);
    struct TStep {
        int32_t Tick;
        bool Moves;
        int32_t X;
        bool Shown;
    };
    const TStep steps[] = {
        {t0 + 30, true, 11, true},    // trunc(30 / 3) + 1
        {t0 + 30, false, 11, true},   // the same tick
        {t0 + 31, false, 11, true},   // another tick on the same pixel
        {t0 + 33, true, 12, true},    //
        {t0 - 6, true, -1, false},    // before the first bar
        {t0 - 9, true, -2, false},    //
        {t0, true, 1, true},          // the bar's start is pixel 1
        {t0 + 1797, true, 600, true}, // the right edge still shows
        {t0 + 1800, true, 601, false},
    };
    int moves = rig.Strip.CursorMoves();
    for (const TStep &s : steps) {
        SCOPED_TRACE(s.Tick - t0);
        const int32_t tickBefore = rig.Strip.CursorTick();
        const QImage before = rig.Strip.RenderedLine();
        rig.Strip.SetPlayCursor(s.Tick);
        moves += s.Moves ? 1 : 0;
        EXPECT_EQ(rig.Strip.CursorMoves(), moves);
        EXPECT_EQ(rig.Strip.CursorX(), s.X);
        EXPECT_EQ(rig.Strip.CursorTick(), s.Moves ? s.Tick : tickBefore);
        EXPECT_EQ(rig.Strip.CursorShown(), s.Shown);
        // The cursor never touches the cached notes.
        EXPECT_EQ(rig.Strip.RenderedLine(), before);
    }
}

// The widget draws the cached line and the cursor over it.
TEST(FixScoreEditor, PaintShowsTheCursorOverTheLine)
{
    TStripRig rig;
    rig.Bind(3.0);
    rig.Strip.SetPlayCursor(rig.Build.BarTick(3) + 3 * 300);
    const QImage shown = rig.Strip.grab().toImage();
    SaveForReview(shown, "strip-cursor.png");
    const int x = rig.Strip.CursorX();
    ASSERT_EQ(x, 301);
    for (int y : {0, StripHeight / 2, StripHeight - 1})
        EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, 0u) << y;
    EXPECT_EQ(shown.pixel(x + 1, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(FixScoreEditor, ResizingRebindsForTheNewWidth)
{
    TStripRig rig;
    rig.Bind(3.0);
    rig.Strip.SetBoundsAndRebind(210, 0, 300, StripHeight);
    EXPECT_EQ(rig.Strip.geometry(), QRect(210, 0, 300, StripHeight));
    EXPECT_EQ(rig.Strip.TickWidth(), 900);
    ASSERT_NE(rig.Strip.Line(), nullptr);
    EXPECT_EQ(rig.Strip.Line()->BarCount(), 3); // 900 ticks from bar 3 end in bar 5
    EXPECT_EQ(rig.Strip.RenderedLine().size(), QSize(300, StripHeight));
    // A wider zoom takes in more bars.
    rig.Strip.SetZoom(true, 6.0);
    EXPECT_EQ(rig.Strip.TickWidth(), 1800);
    EXPECT_EQ(rig.Strip.Line()->BarCount(), 4);
}

// The host rebinds after the part shown was deleted: nothing of the old
// part is read again, and the new part shows from its own first bar.
TEST(FixScoreEditor, RebindingAfterThePartWasDeleted)
{
    TStripRig rig;
    rig.Build.Part(7, 2).Note(rig.Build.BarTick(7), 96, 72);
    rig.Bind(3.0);
    TTrackHeader &track = *rig.Build.Song().Track(Track);
    ASSERT_EQ(track.PartList->Count(), 2);
    TPart *second = track.PartList->Items(1);
    track.PartList->DeleteAndFree(0);
    rig.Strip.SetTrackView(&rig.Build.Song(), Track, second, 6.0);
    ASSERT_NE(rig.Strip.Line(), nullptr);
    EXPECT_EQ(rig.Strip.FirstTick(), rig.Build.BarTick(7));
    EXPECT_EQ(rig.Strip.Line()->BarCount(), 2);
    EXPECT_GT(CountNonWhite(rig.Strip.RenderedLine()), 0);
}

} // namespace t_fix_score_editor_test
