// A crescendo dragged on the layouts fixture from a bar's first beat to
// past its last note lasts to the bar's end and is drawn up to that bar's
// end, not over its bar line into the next bar, and keeps its beats through File >
// Save As and opening the song again.
#include "../common/DrawnChange.h"
#include "GuiDriver.h"
#include "ScorePagePixels.h"
#include "ScoreMenuClicks.h"
#include "ScoreSheetGuiTest.h"

#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TSongForm.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QTest>

namespace score_crescendo_span_gui_test {

namespace {

constexpr int DynamicsPalette = 2, CrescendoButton = 10;
constexpr uint8_t CrescendoCode = 161;

struct TSpan {
    int32_t Tick = 0, Length = 0; // song ticks
    bool operator==(const TSpan &) const = default;
};

// The one crescendo of the first staff's track, in song ticks.
std::optional<TSpan> Crescendo(TScorePageView &view, TTapeSong &song)
{
    const TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    TTrackHeader *track = song.Track(line.Staves.First()->Track);
    std::optional<TSpan> found;
    for (int p = 0; track && track->PartList && p < track->PartList->Count(); ++p) {
        TPart &part = *track->PartList->Items(p);
        if (!part.Grafics)
            continue;
        for (const auto &s : *part.Grafics)
            if (s->GetKind() == CrescendoCode)
                found = TSpan{part.PartStart + s->Tick, s->LengthT};
    }
    return found;
}

// The page point of a layout x (as the bars' notes are placed) on a line.
int32_t UnitX(const TScorePageView &view, const TPageLineObject &line, int32_t x)
{
    return line.Left + int32_t(x * view.NoteSizeZoom());
}

bool Dark(const QImage &image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// Rows of a hairpin drawn under a staff, as pixels from the staff's bottom.
struct TInkRows {
    int Top = 0, Bottom = 0;
};

// What the page shows of a hairpin on the first staff of a bar: ink in its
// rows within the bar, none from the bar's end on to the next bar's first
// note (or past its line's end).
std::string HairpinEndFaults(TScorePageView &view, int32_t barNumber, const TInkRows &rows)
{
    const TShownBar at = ShowBar(view, barNumber) ? FindBar(view, barNumber) : TShownBar{};
    if (!at.Bar)
        return "bar " + std::to_string(barNumber) + " is not on the shown page";
    const TPageLineObject &line = *at.Line;
    const TPageLineTrackObject &staff = *line.Staves.First();
    const QImage page = view.PageImage().copy();
    const int base = PixelOf(view, {line.Left, staff.StaffBottom}).y();
    const int begin = PixelOf(view, {line.Left + at.Bar->BarRect.Left, 0}).x();
    const int end = PixelOf(view, {line.Left + at.Bar->BarRect.Right, 0}).x();
    const TShownBar next = FindBar(view, barNumber + 1);
    const int stop = next.Line == at.Line ? PixelOf(view, {UnitX(view, line, next.Bar->TickToX(next.Bar->StartTick, false)), 0}).x() - 8
                                          : end + 30;
    bool reaches = false;
    std::string faults;
    for (int y = base + rows.Top; y <= base + rows.Bottom; ++y) {
        for (int x = begin + 2; x < end - 2; ++x)
            reaches = reaches || Dark(page, x, y);
        // Past the bar line's strokes; a staff line runs through the row.
        int dark = 0, first = -1;
        for (int x = end + 6; x < stop; ++x)
            if (Dark(page, x, y)) {
                ++dark;
                first = first < 0 ? x : first;
            }
        if (dark > 0 && 5 * dark < 3 * (stop - end - 6))
            faults = "ink at " + std::to_string(first) + "," + std::to_string(y) + " past the bar line at " +
                     std::to_string(end);
    }
    if (!reaches)
        faults += " no ink in the bar from " + std::to_string(begin) + " to " + std::to_string(end);
    return faults;
}

} // namespace

TEST_F(TScoreSheetGuiTest, ACrescendoToTheBarsEndStopsAtItsBarLineAndKeepsItsBeats)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    ASSERT_GE(line.BarInfos->Count(), 3);
    TBarInfoObject &bar = *line.BarInfos->Items(1);
    TBarInfoObject &next = *line.BarInfos->Items(2);
    const TPageLineTrackObject &staff = *line.Staves.First();
    const int32_t y = staff.StaffBottom - 10;
    const QPoint from = PixelInside(*view, {UnitX(*view, line, bar.TickToX(bar.StartTick, false)), y});
    // Past the last note, short of the bar line.
    const QPoint to = PixelInside(*view, {UnitX(*view, line, bar.NotesOrigin() + bar.NotesWidth) - 3, y});
    const QImage start = view->PageImage().copy();

    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), CrescendoButton);
    DragMouse(view, from, to);
    const std::optional<TSpan> drawn = Crescendo(*view, song);
    ASSERT_TRUE(drawn.has_value()) << "the crescendo is placed";
    ASSERT_EQ(drawn->Tick, bar.StartTick);
    ASSERT_EQ(drawn->Tick + drawn->Length, int64_t(bar.StartTick) + bar.Length) << "it lasts to the bar's end";

    const QRect ink = ChangedPixels(start, view->PageImage().copy());
    ASSERT_FALSE(ink.isEmpty());
    const int nextNote = PixelOf(*view, {UnitX(*view, line, next.TickToX(next.StartTick, false)), y}).x();
    EXPECT_LT(ink.right(), nextNote) << "not drawn into the next bar";
    EXPECT_GT(ink.right(), to.x() - 4) << "drawn past the bar's last note";

    view = SaveAsAndOpenAgain(QStringLiteral("Crescendo.tsn"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Crescendo(*view, *SongWindow()->Song()), drawn) << "the same beats after opening again";
}

// Bar 6 closed by a repeat from the arrangement palette, a crescendo
// dragged on the melody from its first beat over its fourth, a line break
// from the bar menu at bar 13, notes placed in other bars, File > Save As
// and the song opened again: the crescendo keeps its ticks, and the page
// draws it up to bar 6's bar line, never into bar 7.
TEST_F(TScoreSheetGuiTest, ACrescendoBeforeARepeatKeepsItsBeatsThroughALineBreakNotesAndReopening)
{
    constexpr int ArrangePalette = 1, EndRepeatButton = 4, QuarterButton = 8;
    constexpr uint8_t EndRepeatCode = 127;
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();

    ClickButton(*form->Grid(pgPalettes), ArrangePalette);
    ClickButton(*form->Grid(pgSymbols), EndRepeatButton);
    TShownBar seventh = FindBar(*view, 7);
    ASSERT_NE(seventh.Bar, nullptr);
    // Bars 6 and 7 at the window's top.
    ASSERT_TRUE(ShowBar(*view, 6));
    {
        const TPageLineObject &line = *seventh.Line;
        const int32_t left = line.Left + seventh.Bar->BarRect.Left, right = line.Left + seventh.Bar->BarRect.Right;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                          PixelInside(*view, {left + (right - left) / 5, line.Staves.First()->FirstLine + 20}));
    }
    TShownBar sixth = FindBar(*view, 6);
    ASSERT_NE(sixth.Bar, nullptr);
    bool closed = false;
    for (const auto &g : *view->Core()->ScoreData()->GlobalGraficList)
        closed = closed || (g->Char == EndRepeatCode && g->Tick == sixth.Bar->StartTick);
    ASSERT_TRUE(closed) << "a repeat closes bar 6";

    const TPageLineObject &line = *sixth.Line;
    const TPageLineTrackObject &staff = *line.Staves.First();
    TBarInfoObject &bar = *sixth.Bar;
    const int32_t y = staff.StaffBottom - 10;
    const int32_t quarter = TickerResolution().Quarter;
    const QPoint from = PixelOf(*view, {UnitX(*view, line, bar.TickToX(bar.StartTick, false)), y});
    // Over the fourth beat to its end, short of the bar line.
    const QPoint to = PixelOf(*view, {UnitX(*view, line, bar.NotesOrigin() + bar.NotesWidth) - 3, y});
    ASSERT_GT(to.x(), PixelOf(*view, {UnitX(*view, line, bar.TickToX(bar.StartTick + 3 * quarter, false)), y}).x());
    ASSERT_TRUE(view->Viewport().contains(from) && view->Viewport().contains(to)) << "bar 6 is in the window";
    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), CrescendoButton);
    const QImage start = view->PageImage().copy();
    DragMouse(view, from, to);
    const std::optional<TSpan> drawn = Crescendo(*view, song);
    ASSERT_TRUE(drawn.has_value()) << "the crescendo is placed";
    EXPECT_EQ(drawn->Tick, bar.StartTick) << "from the first beat";
    EXPECT_GT(drawn->Tick + drawn->Length, int64_t(bar.StartTick) + 3 * quarter) << "over the fourth beat";
    EXPECT_LE(drawn->Tick + drawn->Length, int64_t(bar.StartTick) + bar.Length) << "within the bar";
    // The hairpin's rows, from what changed where it was dragged, short of
    // the repeat sign that was marked before.
    const QRect dragged = QRect(from, to - QPoint(12, 0)).normalized().adjusted(0, -60, 0, 60);
    const QRect ink = ChangedPixels(start.copy(dragged), view->PageImage().copy(dragged)).translated(dragged.topLeft());
    ASSERT_FALSE(ink.isEmpty());
    const int base = PixelOf(*view, {line.Left, staff.StaffBottom}).y();
    const TInkRows rows{ink.top() - base, ink.bottom() - base};
    EXPECT_EQ(HairpinEndFaults(*view, 6, rows), "") << "placed";

    ASSERT_TRUE(ChooseScoreSelectTool(view));
    ASSERT_TRUE(ShowBar(*view, 13));
    const std::optional<QPoint> thirteen = EmptyPlaceInBar(*view, song, 13);
    ASSERT_TRUE(thirteen.has_value());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *thirteen);
    RightClick(view, *thirteen);
    ChooseFrom(*form->BarMenu(), "Linienumbrucheinfgen");
    const TShownBar broken = FindBar(*view, 13);
    ASSERT_NE(broken.Bar, nullptr);
    ASSERT_EQ(broken.Line->BarInfos->First(), broken.Bar) << "bar 13 starts a line";
    EXPECT_EQ(Crescendo(*view, song), drawn) << "the line break";
    EXPECT_EQ(HairpinEndFaults(*view, 6, rows), "") << "after the line break";

    ClickButton(*form->Grid(pgNotes), QuarterButton);
    for (const int other : {2, 10}) {
        ASSERT_TRUE(ShowBar(*view, other));
        const std::optional<QPoint> at = EmptyPlaceInBar(*view, song, other);
        ASSERT_TRUE(at.has_value()) << other;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *at);
    }
    EXPECT_EQ(Crescendo(*view, song), drawn) << "notes placed elsewhere";
    EXPECT_EQ(HairpinEndFaults(*view, 6, rows), "") << "after notes were placed";

    view = SaveAsAndOpenAgain(QStringLiteral("CrescendoBeforeRepeat.tsn"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Crescendo(*view, *SongWindow()->Song()), drawn) << "the same beats after opening again";
    EXPECT_EQ(HairpinEndFaults(*view, 6, rows), "") << "opened again";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("CrescendoBeforeRepeatReopened")).isEmpty());
}

} // namespace score_crescendo_span_gui_test
