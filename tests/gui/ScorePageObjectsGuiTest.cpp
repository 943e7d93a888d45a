// The score window's page objects and lyrics as a new user meets them on
// the layouts fixture: a text box drawn with the graphic palette and its
// font made larger through a double click, bars 5-8 hidden from the bar
// menu and shown again from the hidden-bars menu at their marker, and the
// lyrics tool taking "Hal-le-lu-ja", placing it on four notes and stepping
// back one syllable.  Song and layout are checked after each step.
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "base/CheckedMath.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace score_page_objects_gui_test {

namespace {

void RightClick(QWidget *widget, QPoint at)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &e);
}

// The entry of a shown popup menu, the menu closed first.
void ChooseFrom(QMenu &menu, const char *entry)
{
    ASSERT_TRUE(menu.isVisible()) << menu.objectName().toStdString();
    QAction *action = menu.findChild<QAction *>(QLatin1String(entry));
    ASSERT_NE(action, nullptr) << entry;
    ASSERT_TRUE(action->isEnabled()) << entry;
    menu.hide();
    action->trigger();
}

std::vector<std::string> LyricsOf(const TTapeSong &song, int track)
{
    std::vector<std::string> texts;
    for (const auto &part : *song.Track(track)->PartList)
        for (int i = 0; part->Lyrics && i < part->Lyrics->Count(); ++i)
            texts.push_back(part->Lyrics->Items(i)->Text);
    return texts;
}

} // namespace

TEST_F(TGuiTest, ScoreWindowPageObjectsHiddenBarsAndLyrics)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < 11 && view->ZoomStep() > 0; ++i)
        Trigger(QStringLiteral("ZoomOutBttn"));
    view->SetScroll(0, 0);
    TTapeSong &song = *SongWindow()->Song();
    TScoreData &layout = *view->Core()->ScoreData();

    // A text box from the graphic palette: drawn, written in its dialog.
    const int drawings = DrawingCount(*view);
    ClickButton(*form->Grid(pgGraphics), 1);
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_GlobalTextSymbole);
    AnswerNextDialog([](QWidget *dialog) {
        auto *d = qobject_cast<TGlobalSymbDlg *>(dialog);
        ASSERT_NE(d, nullptr);
        d->OutText->setPlainText(QStringLiteral("Hallelujah"));
        d->OKBtn->click();
    });
    const QRect paper = view->PageRect();
    const QPoint from = paper.topLeft() + QPoint(paper.width() / 8, paper.height() / 40);
    const QPoint to = from + QPoint(paper.width() / 3, paper.height() / 30);
    DragMouse(view, from, to);
    ASSERT_EQ(DrawingCount(*view), drawings + 1);
    auto *box = dynamic_cast<TFreeDrawTextObject *>(Drawings(*view)->Items(drawings));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    const int32_t size = box->Font.Size;

    // Its font larger through a double click on it, then undone.
    AnswerNextDialog([](QWidget *dialog) {
        auto *d = qobject_cast<TGlobalSymbDlg *>(dialog);
        ASSERT_NE(d, nullptr);
        d->TextSizeSpin->setValue(d->TextSizeSpin->value() + 12);
        d->OKBtn->click();
    });
    // The box fits its width to the text: the click goes near its start.
    DoubleClickMouse(view, from + QPoint(3, 3));
    EXPECT_GT(box->Font.Size, size);
    EXPECT_EQ(DrawingCount(*view), drawings + 1);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScorePageTextBox")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    box = dynamic_cast<TFreeDrawTextObject *>(Drawings(*view)->Items(drawings));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Font.Size, size);

    // Bars 3-6 hidden from the bar menu of a right click on them (the
    // first line holds four bars: the staves' names and the drums' notes
    // take room).
    ClickButton(*form->Grid(pgGraphics), 6);
    TFieldCollection &fields = *layout.FieldList;
    const int32_t shown = fields.TotalBarCount();
    ASSERT_GE(shown, 9);
    for (int32_t b = 2; b <= 5; ++b) {
        auto bar = std::make_unique<TSelBarObj>();
        bar->BarIndex = b;
        if (b == 2)
            view->SelectedBars().SetSingle(std::move(bar));
        else
            view->SelectedBars().Add(std::move(bar));
    }
    RightClick(view, QPoint(view->width() / 2, view->height() / 2));
    ChooseFrom(*form->BarMenu(), "Takteausblenden");
    EXPECT_EQ(fields.TotalBarCount(), shown - 4);
    EXPECT_TRUE(fields.IsRangeStartBar(3));
    EXPECT_EQ(fields.LayoutBarToSongBar(3), 7);

    // Their marker stands above the first staff where bar 7 now follows
    // bar 2: a click there offers to show all four.
    int32_t count = 0;
    int kind = 0;
    QPoint marker(-1, -1);
    const QRect area = view->Viewport();
    for (int y = 0; y < area.height() && marker.x() < 0; ++y)
        for (int x = 0; x < area.width() && marker.x() < 0; ++x)
            if (view->HitTestHiddenBarMarker({x, y}, count, kind) && kind == hmBetween)
                marker = {x, y};
    ASSERT_GE(marker.x(), 0);
    EXPECT_EQ(count, 4);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, marker);
    EXPECT_EQ(form->HiddenBarsMenu()->actions().size(), 1);
    ChooseFrom(*form->HiddenBarsMenu(), "HidePickShowAllBars");
    EXPECT_EQ(fields.TotalBarCount(), shown);
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(fields.TotalBarCount(), shown - 4);
    Trigger(QStringLiteral("RedoMenu"));
    EXPECT_EQ(fields.TotalBarCount(), shown);

    // The lyrics tool: "Hal-le-lu-ja" taken and placed on the first staff's
    // notes, one click a syllable, then one syllable stepped back.
    ClickButton(*form->Grid(pgText), 2);
    TScoreTextToolDlg *tool = form->TextTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tool->isVisible(); }));
    tool->TextMemo->setFocus();
    QTest::keyClicks(tool->TextMemo, QStringLiteral("Hal-le-lu-ja"));
    QTest::mouseClick(tool->TakeTextBtn, Qt::LeftButton);
    ASSERT_EQ(view->CurrentSyllable(), "Hal-");
    const TPageLineObject &line = *layout.CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const int track = staff.Track;
    const std::vector<std::string> before = LyricsOf(song, track);
    // Each placing lays its line out anew: the points are taken first.
    std::vector<QPoint> clicks;
    for (int b = 0; b < 4; ++b) {
        const TBarInfoObject &bar = *line.BarInfos->Items(b);
        const int32_t x = line.Left + (bar.BarRect.Left + bar.BarRect.Right) / 2;
        clicks.push_back(PixelOf(*view, {x, staff.StaffTop + 20}));
    }
    for (const QPoint &at : clicks)
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    std::vector<std::string> placed = LyricsOf(song, track);
    ASSERT_EQ(placed.size(), before.size() + 4);
    EXPECT_TRUE(tool->UndoLyricsBtn->isEnabled());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScorePageLyrics")).isEmpty());
    QTest::mouseClick(tool->UndoLyricsBtn, Qt::LeftButton);
    EXPECT_EQ(LyricsOf(song, track).size(), before.size() + 3);
    EXPECT_EQ(view->CurrentSyllable().substr(0, 2), "ja");
    QTest::mouseClick(tool->CloseTextEditorBttn, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return form->TextTool() == nullptr; }));
}

// A text box just drawn is marked; its right handle pressed and let go
// where it was, at once or held, or pulled wider than its text, stretches
// nothing and makes no undo step.
TEST_F(TGuiTest, APageObjectsHandleLetGoInPlaceStretchesNothing)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const int drawings = DrawingCount(*view);
    ClickButton(*form->Grid(pgGraphics), 1);
    AnswerNextDialog([](QWidget *dialog) {
        auto *d = qobject_cast<TGlobalSymbDlg *>(dialog);
        ASSERT_NE(d, nullptr);
        d->OutText->setPlainText(QStringLiteral("Hal le lu jah"));
        d->OKBtn->click();
    });
    const QRect paper = view->PageRect();
    const QPoint from = paper.topLeft() + QPoint(paper.width() / 8, paper.height() / 40);
    DragMouse(view, from, from + QPoint(paper.width() / 3, paper.height() / 30));
    ASSERT_EQ(DrawingCount(*view), drawings + 1);
    const TFreeDrawMainObject &box = *Drawings(*view)->Items(drawings);
    const TMarkedList &marks = view->MarkedObjects();
    ASSERT_EQ(marks.CollectMarkedPageObjects().size(), 1u);
    // The right handle sits just outside the frame's right edge.
    const QPoint handle = PixelInside(*view, {marks.BoundsRight + view->HandleTolerance() / 2,
                                              (marks.BoundsTop + marks.BoundsBottom) / 2});
    const QRect before(box.x, box.y, box.w, box.h);
    const int steps = song.Undo->UndoList.Count();
    for (int holdMs : {0, 400}) {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, handle);
        if (holdMs > 0)
            QTest::qWait(holdMs);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, handle);
        EXPECT_EQ(QRect(box.x, box.y, box.w, box.h), before) << holdMs;
        EXPECT_EQ(song.Undo->UndoList.Count(), steps) << "no undo step, held " << holdMs << " ms";
    }
    // A text box is as wide as its text: pulled wider it stays as it was,
    // with no undo step and the song unmodified.
    song.Modified = false;
    DragMouse(view, handle, handle + QPoint(40, 0));
    EXPECT_EQ(QRect(box.x, box.y, box.w, box.h), before);
    EXPECT_EQ(song.Undo->UndoList.Count(), steps);
    EXPECT_FALSE(song.Modified);
    // Pulled narrower than its words it wraps them from its left edge (a
    // move would shift that edge), in one step.
    const QPoint middle = PixelInside(*view, {box.x + box.w / 2, (marks.BoundsTop + marks.BoundsBottom) / 2});
    DragMouse(view, handle, {middle.x(), handle.y()});
    const TFreeDrawMainObject &pulled = *Drawings(*view)->Items(drawings);
    EXPECT_EQ(pulled.x, before.x());
    EXPECT_LT(pulled.w, before.width());
    EXPECT_GT(pulled.h, before.height());
    EXPECT_EQ(song.Undo->UndoList.Count(), steps + 1);
}

// A box drawn on the page's head with the graphic palette is pressed with
// the select tool and with the note tool: either click marks it alone
// (with the page-object layer not chosen), and the note tool places
// nothing there.
TEST_F(TGuiTest, APageObjectIsPressedWithTheSelectAndTheNoteTool)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < 11 && view->ZoomStep() > 0; ++i)
        Trigger(QStringLiteral("ZoomOutBttn"));
    view->SetScroll(0, 0);
    TTapeSong &song = *SongWindow()->Song();
    const int drawings = DrawingCount(*view);
    ClickButton(*form->Grid(pgGraphics), 2);
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_GlobalInsertSymbole);
    const QRect paper = view->PageRect();
    const QPoint from = paper.topLeft() + QPoint(paper.width() / 8, paper.height() / 40);
    DragMouse(view, from, from + QPoint(paper.width() / 4, paper.height() / 30));
    ASSERT_EQ(DrawingCount(*view), drawings + 1);
    const QPoint on = from + QPoint(paper.width() / 8, paper.height() / 60);
    const QPoint off = paper.topLeft() + QPoint(paper.width() / 2, paper.height() / 80);
    const QPoint onUnits = view->PagePoint(on);
    ASSERT_EQ(view->LocateStaffAt(onUnits.x(), onUnits.y(), false, false, 0, nullptr), 0) << "no staff there";
    const TMarkedList &marks = view->MarkedObjects();
    const int steps = song.Undo->UndoList.Count();
    // A note value takes the note tool and leaves the page objects' layer;
    // the select tool then keeps the layer of the notes.
    constexpr int QuarterButton = 8;
    const std::function<void()> tools[] = {[&] { ClickButton(*form->Grid(pgNotes), QuarterButton); },
                                           [&] { ASSERT_TRUE(ChooseScoreSelectTool(view)); }};
    for (const auto &choose : tools) {
        choose();
        const TScreenWorkMode mode = view->ScreenWorkMode();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, off);
        ASSERT_TRUE(marks.CollectMarkedPageObjects().empty()) << mode;
        ASSERT_NE(view->EditLayer(), 2) << mode;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, on);
        EXPECT_EQ(marks.CollectMarkedPageObjects().size(), 1u) << mode;
        EXPECT_EQ(view->ScreenWorkMode(), mode);
        EXPECT_EQ(song.Undo->UndoList.Count(), steps) << mode;
    }
}

} // namespace score_page_objects_gui_test
