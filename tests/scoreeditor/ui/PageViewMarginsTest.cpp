// Margin mode of the page view: the values a released handle sets with
// their limits, and drags through the view that make one undo step each
// and lay the page out again.

#include "HitRig.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/PageLayoutDrag.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"

#include <QDir>

namespace page_view_margins_test {

using namespace hitrig;

// Each table row is one released handle, run against the same base page. The width gives 4960 / 3
// = 1653, so a left margin dropped at 1700 is past the third and becomes 0. Distances from the far
// edge are subtracted first: the right handle at 4660 gives 4960 - 4660 = 300, the footer at 6500
// gives 7016 - 6500 - 200 = 316.
TEST(PageLayoutDrag, EachHandleSetsItsValueWithinItsLimits)
{
    // An A4 page at 600 dots per inch.
    TPageLayoutDrag base;
    base.PageWidth = 4960;
    base.PageHeight = 7016;
    base.HeaderHeight = 300;
    base.FooterHeight = 100;
    base.Top = 200;
    base.Bottom = 200;
    // Spacing drags are divided by this size: a next-staff distance of 100 moved by 40 page units
    // becomes 100 + 40 / 2 = 120.
    base.NoteSize = 2;
    // Code is the handle that was dragged and Type the margin the result must name; they differ on
    // mirrored pages, where the left handle edits the right margin. For margin handles X and Y are
    // page positions, for the staff spacings Y is the distance moved from Old.
    struct TCase {
        const char *Name;
        int Code;
        int32_t X, Y;
        bool Mirrored;
        int32_t Old;
        bool Changes;
        int Type;
        int32_t Value;
    } cases[] = {
        {"left margin", plhLeft, 400, 0, false, 0, true, plhLeft, 400},
        {"left past a third", plhLeft, 1700, 0, false, 0, true, plhLeft, 0},
        {"left on a mirrored page edits RM", plhLeft, 400, 0, true, 0, true, plhRight, 400},
        {"mirrored left past its limit", plhLeft, 3200, 0, true, 0, true, plhRight, 0},
        {"right margin", plhRight, 4660, 0, false, 0, true, plhRight, 300},
        {"right before its limit", plhRight, 3000, 0, false, 0, true, plhRight, 0},
        {"right on a mirrored page edits LM", plhRight, 4660, 0, true, 0, true, plhLeft, 300},
        {"top margin", plhTop, 0, 250, false, 0, true, plhTop, 250},
        {"top too low keeps the old value", plhTop, 0, 2100, false, 0, false, 0, 0},
        {"bottom margin", plhBottom, 0, 6800, false, 0, true, plhBottom, 216},
        {"bottom too high keeps the old value", plhBottom, 0, 3000, false, 0, false, 0, 0},
        {"first header at least 180", plhHeader, 0, 300, false, 0, true, 5, 180},
        {"header below a third changes nothing", plhHeader, 0, 2400, false, 0, false, 0, 0},
        {"footer", plhFooter, 0, 6500, false, 0, true, plhFooter, 316},
        {"footer past its limit gives 40", plhFooter, 0, 3000, false, 0, true, plhFooter, 40},
        {"first spacing clamped", plhFirst, 0, 0, false, 2000, true, plhFirst, 1000},
        {"second staff clamped low", plhSec, 0, -400, false, 200, true, plhSec, 120},
        {"next staff moved", plhNext, 0, 40, false, 100, true, plhNext, 120},
        {"chord line up to the first line", plhChord, 0, -200, false, 50, true, plhChord, 60},
        {"text line clamped", plhText, 0, 800, false, 0, true, plhText, 300},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageLayoutDrag d = base;
        d.Code = c.Code;
        d.X = c.X;
        d.Y = c.Y;
        d.LeftMarginLeft = !c.Mirrored;
        d.OldValue = c.Old;
        d.NewValue = c.Old + (c.Code == plhFirst ? 0 : 0);
        // This bounds the chord line: the chord case, dragged up by 200 from 50, must stop at
        // exactly 60.
        d.First = 60;
        // The first page's header reports type 5 and is at least 180: dropped at 300 under a top
        // margin of 200 it would be 100, and is raised.
        d.FirstHeader = true;
        const TPageLayoutChange r = PageLayoutDragValue(d);
        EXPECT_EQ(r.Changes, c.Changes);
        // A refused drag has no type or value to compare; the zeros in those rows are only
        // fillers.
        if (!c.Changes)
            continue;
        EXPECT_EQ(r.MarginType, c.Type);
        EXPECT_EQ(r.Value, c.Value);
    }
    // A later page's header keeps at least 40.
    TPageLayoutDrag next = base;
    next.Code = plhHeader;
    // 210 less the top margin of 200 leaves 10, which is raised to 40.
    next.Y = 210;
    EXPECT_EQ(PageLayoutDragValue(next).MarginType, 6);
    EXPECT_EQ(PageLayoutDragValue(next).Value, 40);
}

namespace {

struct TMarginRig : THitRig {
    explicit TMarginRig(int32_t bars = 8) : THitRig({}, bars)
    {
        RegisterUndoAppliers(ProgramUndoAppliers());
        View.SetMarginMode(smm_GlobalMargin, true);
    }
    TScoreData &Layout() { return *View.Core()->ScoreData(); }
    // Point and scroll offset are truncated separately, so the result can differ by a pixel from
    // truncating their difference. At zoom 0.2, unit 801 with scroll 9 gives 160 - 1 = 159, while
    // 792 * 0.2 would give 158.
    QPoint Pixel(QPoint unit) const
    {
        const double z = View.Zoom();
        return {TruncToInt(unit.x() * z) - TruncToInt(View.ScrollUnits().x() * z),
                TruncToInt(unit.y() * z) - TruncToInt(View.ScrollUnits().y() * z)};
    }
    // A drag in the view from one page point to another.
    void Drag(QPoint from, QPoint to)
    {
        View.MarginPress(Pixel(from));
        View.MarginDrag(Pixel(to));
        View.MarginRelease(Pixel(to));
    }
    // Takes the newest step from the host, puts it on the undo container and runs it backwards.
    // The step is popped before the run, so a caller looping until the host is empty ends even
    // when the undo fails. A failed ASSERT here leaves only this helper, not the calling test.
    void UndoLast()
    {
        ASSERT_FALSE(Host.Steps.empty());
        PushUndoStep(Undo, std::move(Host.Steps.back()));
        Host.Steps.pop_back();
        const TUndoRunResult r = RunUndoRedo(Song(), Undo, true, ProgramUndoAppliers(), false);
        ASSERT_TRUE(r.Ran);
        // The undo changes the song and layout data; this refresh has the view follow, which the
        // checks on laid-out margins and bar counts after an undo depend on.
        View.RefreshAfterLayoutUndo(r.Flags);
    }
    // The tolerance in page units for a position that went through whole pixels: one pixel's worth
    // of units rounded up, plus one. At zoom 0.15 that is 7 + 1 = 8.
    int32_t Slack() const { return std::max(2, int(std::ceil(1 / View.Zoom())) + 1); }
    TUndoContainer Undo{10};
};

} // namespace

TEST(PageViewMargins, DraggingTheLeftMarginIsOneStepAndUndoGivesItBack)
{
    TMarginRig rig;
    TScoreData &l = rig.Layout();
    const int32_t before = l.LM, y = l.PHeight / 2;
    QPoint grab = rig.Pixel({rig.View.Core()->LeftMargin(), y});
    EXPECT_EQ(rig.View.HitTestPageLayout(grab), plhLeft);
    rig.Drag({rig.View.Core()->LeftMargin(), y}, {800, y});
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_NEAR(l.LM, 800, rig.Slack());
    EXPECT_NEAR(rig.View.Core()->LeftMargin(), 800, rig.Slack()) << "the page is laid out anew";
    rig.UndoLast();
    EXPECT_EQ(l.LM, before);
    EXPECT_EQ(rig.View.Core()->LeftMargin(), before);

    // Past a third of the page the margin goes to the edge.
    rig.Drag({rig.View.Core()->LeftMargin(), y}, {l.PWith / 2, y});
    EXPECT_EQ(l.LM, 0);
}

TEST(PageViewMargins, ATopMarginDraggedTooFarDownChangesNothing)
{
    TMarginRig rig;
    TScoreData &l = rig.Layout();
    const int32_t before = l.TM, x = l.PWith / 2;
    // Half the page height is beyond the top margin's limit. Unlike the left margin, which falls
    // to 0, the top margin keeps its old value, and no step may be handed up.
    rig.Drag({x, l.TM}, {x, l.PHeight / 2});
    EXPECT_EQ(l.TM, before);
    EXPECT_TRUE(rig.Host.Steps.empty());
}

TEST(PageViewMargins, AStaffSpacingDragMovesThePrintTrackAndRelaysOut)
{
    TMarginRig rig;
    TPageLineObject &line = rig.Line(0);
    TPageLineTrackObject &staff = *line.Staves[1];
    // The page staff is only the laid-out result; PrintIndex leads to the print track that holds
    // the spacing the drag edits.
    TPrintTrackObject &track = *rig.Layout().PrintSection->PrintTrackList->Items(staff.PrintIndex);
    const double n = rig.View.NoteSizeZoom();
    // Offset and yFirst are in unscaled note units, line.Top in page units. With n = 2, a top of
    // 500, offset 100 and yFirst 60, the first line lies at 500 + 320 = 820.
    const int32_t firstLine = line.Top + TruncToInt((staff.Offset + staff.yFirst) * n);
    const int32_t before = track.yFirst, x = line.Left + 200;
    QPoint grab = rig.Pixel({x, firstLine});
    ASSERT_EQ(rig.View.HitTestPageLayout(grab), plhFirst);
    // The distance is scaled by n so that the track should gain 30 in its own units; the tolerance
    // is divided by n for the same reason.
    rig.Drag({x, firstLine}, {x, firstLine + TruncToInt(30 * n)});
    ASSERT_FALSE(rig.Host.Steps.empty());
    // Zoomed out a pixel is several units: the drag lands within one.
    EXPECT_NEAR(track.yFirst, before + 30, rig.Slack() / n + 1);
    // The line is fetched again because the relayout makes it anew; firstLine is a plain number
    // and stays valid.
    EXPECT_GT(rig.Line(0).Staves[1]->FirstLine, firstLine) << "the staff moved down on the page";
    // The drag may hand up more than one step, so all are undone, newest first.
    while (!rig.Host.Steps.empty())
        rig.UndoLast();
    EXPECT_EQ(track.yFirst, before);
}

TEST(PageViewMargins, BarCountButtonsChangeALineUntilItsCountIsFixed)
{
    // Enough bars to fill the first line.
    TMarginRig rig(40);
    TScoreData &l = rig.Layout();
    TPageLineObject &line = rig.Line(0);
    // The count is copied before the clicks, since each relayout can replace the line.
    const int bars = line.BarCount();
    const TPageLineTrackObject &first = *line.Staves.First();
    const double z = rig.View.Zoom();
    // The buttons are placed from the right margin's edge, in widget pixels.
    const int x =
        TruncToInt((l.PWith - rig.View.Core()->RightMargin()) * z) - TruncToInt(rig.View.ScrollUnits().x() * z);
    const int y = TruncToInt(line.Top * z) +
                  TruncToInt((double(first.Offset) + first.yFirst) * rig.View.NoteSizeZoom() * z) -
                  TruncToInt(rig.View.ScrollUnits().y() * z);
    // These offsets are pixels added after zooming, so they don't scale with the page.
    const QPoint minus(x + 5, y + 5), lock(x + 30, y + 25), plus(x + 5, y + 45);
    auto click = [&](QPoint p) {
        rig.View.MarginPress(p);
        rig.View.MarginRelease(p);
    };
    QPoint probe = minus;
    // The hit test also records which button lies under the pointer, so it must run before
    // BarCountButton is read.
    rig.View.HitTestPageLayout(probe);
    EXPECT_EQ(rig.View.BarCountButton(), 1);
    click(minus);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(rig.Line(0).BarCount(), bars - 1);
    click(lock);
    ASSERT_EQ(rig.Host.Steps.size(), 2u);
    // Locked holds the fixed bar count itself, not a flag: a line of 6 bars reduced to 5 and then
    // fixed stores 5.
    EXPECT_EQ(l.LineList->Items(0)->Locked, bars - 1);
    // A fixed line takes no plus or minus.
    click(plus);
    click(minus);
    EXPECT_EQ(rig.Host.Steps.size(), 2u);
    // The first undo releases the fixed count, the second gives the removed bar back.
    rig.UndoLast();
    rig.UndoLast();
    EXPECT_EQ(rig.Line(0).BarCount(), bars);
}

TEST(PageViewMargins, AClickOnARightBarEdgeEditsTheSpaceAfterTheBar)
{
    TMarginRig rig;
    // The rig starts in global margin mode; bar edges are tested in line margin mode.
    rig.View.SetMarginMode(smm_LineMargin, true);
    TPageLineObject &line = rig.Line(0);
    TBarInfoObject &bar = *line.BarInfos->Items(0);
    const double n = rig.View.NoteSizeZoom();
    const int32_t x = line.Left + TruncToInt(bar.BarRect.Right * n);
    const int32_t y = line.Staves.First()->FirstLine + 10;
    // The relayout after the release makes the line anew.
    const int32_t tick = bar.StartTick;
    QPoint grab = rig.Pixel({x, y});
    ASSERT_EQ(rig.View.HitTestLineSpacing(grab), plhBarSpace);
    // Dragged right: the space after the bar widens.
    rig.Drag({x, y}, {x + TruncToInt(40 * n), y});
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    int index = -1;
    // The space is kept as an entry in the global list, found by the bar's start tick.
    const TGraficCharCounter *g = FindMarginGraficAtTick(*rig.Layout().GlobalGraficList, tick, index);
    ASSERT_NE(g, nullptr);
    // The drag of 40 * n page units is stored unscaled, as about 40.
    EXPECT_NEAR(g->GetXDelta(), 40, 2);
    rig.UndoLast();
    // Undo removes the entry altogether, rather than leaving one with a zero delta.
    EXPECT_EQ(FindMarginGraficAtTick(*rig.Layout().GlobalGraficList, tick, index), nullptr);
}

TEST(PageViewMargins, TheOverlayShowsMarginsGuidesAndButtons)
{
    TMarginRig rig;
    rig.View.show();
    // Saving an image doesn't create missing folders, so this comes first.
    QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/test_screenshots"));
    const QImage shot = rig.View.grab().toImage();
    shot.save(QStringLiteral(MV_BINARY_DIR "/test_screenshots/page_margins.png"));
    const QPoint left = rig.Pixel({rig.View.Core()->LeftMargin(), rig.Layout().PHeight / 2});
    // The colour must match exactly at one pixel, so Pixel has to round as the overlay's painting
    // does.
    EXPECT_EQ(shot.pixelColor(left.x(), left.y()), QColor(Qt::red)) << "the left margin line";
    // This second picture is only saved for looking at; nothing is checked on it.
    rig.View.SetMarginMode(smm_LineMargin, true);
    rig.View.grab().save(QStringLiteral(MV_BINARY_DIR "/test_screenshots/page_line_margins.png"));
}

} // namespace page_view_margins_test
