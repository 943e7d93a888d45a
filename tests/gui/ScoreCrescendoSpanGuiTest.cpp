// A crescendo dragged on the layouts fixture from a bar's first beat to
// past its last note lasts to the bar's end and is drawn up to that bar's
// end, not over its bar line into the next bar, and keeps its beats through File >
// Save As and opening the song again.
#include "../common/DrawnChange.h"
#include "GuiDriver.h"
#include "ScorePagePixels.h"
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
#include "song/TTrackHeader.h"

#include <QFile>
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

    const QString saved = UserFile(QStringLiteral("Crescendo.tsn"));
    AnswerNextDialog(ChooseFile(saved));
    Trigger(QStringLiteral("SaveAsMenu"));
    ASSERT_TRUE(QFile::exists(saved));
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    view = OpenInScoreView(saved);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    EXPECT_EQ(Crescendo(*view, *SongWindow()->Song()), drawn) << "the same beats after opening again";
}

} // namespace score_crescendo_span_gui_test
