// The page view on the layouts fixture after a press whose release never
// reaches it: a right click whose menu takes the release, a double click
// whose bar properties dialog takes it.  Once the menu or the dialog is
// closed with Escape, the green bar cursor follows the pointer to another
// bar, and over a marked crescendo's handle the pointer shows the resize
// cursor, without a left click first.

#include "ScoreSheetGuiTest.h"

#include "controls/C2_ToolBttns.h"

#include <QMouseEvent>

#include <functional>
#include <optional>

namespace score_hover_after_press_gui_test {

namespace {

constexpr int DynamicsPalette = 2, CrescendoButton = 10;

// The pointer moved over the view with no button held, as the window
// system sends it.
void HoverTo(TScorePageView &view, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
}

bool BarCursorOver(const TScorePageView &view, QPoint at)
{
    const QRect cursor = view.BarCursor();
    return cursor.left() >= 0 && cursor.left() <= at.x() && at.x() <= cursor.right();
}

// The middle of the right edge of the marks, where their stretch handle is.
QPoint RightHandle(TScorePageView &view)
{
    const TMarkedList &marks = view.MarkedObjects();
    return PixelOf(view, {marks.BoundsRight + view.HandleTolerance() / 2,
                          marks.BoundsTop + (marks.BoundsBottom - marks.BoundsTop) / 2});
}

// Closes the popup menu that shows, with Escape; false when none showed.
bool EscapeThePopup()
{
    if (!WaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        return false;
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    return WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
}

struct TEndedPress {
    const char *What;
    // The press and whatever it opens, closed again with Escape.
    std::function<void(TScorePageView &, QPoint)> Gesture;
    // Whether the crescendo stays marked (a double click on a bar marks
    // the bar instead).
    bool MarksStay;
};

const TEndedPress EndedPresses[] = {
    {"a right click on a staff, its menu closed with Escape",
     [](TScorePageView &view, QPoint at) {
         // The window system sends the press, then the menu's event; the
         // menu, once open, takes the release.
         QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, at);
         QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view.mapToGlobal(at));
         QApplication::sendEvent(&view, &menu);
         EXPECT_TRUE(EscapeThePopup()) << "the staff's menu showed and closed";
     },
     true},
    {"a double click on a bar, its properties dialog closed with Escape",
     [](TScorePageView &view, QPoint at) {
         bool shown = false;
         // The dialog is open when the button goes up: the release is its.
         AnswerNextDialog([&shown, at](QWidget *dialog) {
             shown = true;
             QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, at);
             QTest::keyClick(dialog, Qt::Key_Escape);
         });
         QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
         QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at);
         QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
         QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, at);
         EXPECT_TRUE(shown) << "the bar properties dialog showed";
         ForgetDialogAnswers();
     },
     false},
};

class TScoreHoverAfterPress : public TScoreSheetGuiTest {};

} // namespace

TEST_F(TScoreHoverAfterPress, TheBarAndHandleCursorsFollowOnceTheMenuOrDialogIsClosed)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> start = EmptyPlaceInBar(*view, song, 2), pressed = EmptyPlaceInBar(*view, song, 3),
                                other = EmptyPlaceInBar(*view, song, 4);
    ASSERT_TRUE(start && pressed && other);

    // A crescendo drawn under bar 2 is marked alone, with its handles.
    ClickButton(*form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*form->Grid(pgSymbols), CrescendoButton);
    DragMouse(view, *start, *start + QPoint(40, 0));
    ASSERT_EQ(view->MarkedObjects().Count(), 1) << "the crescendo is marked";
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    ASSERT_EQ(view->MarkedObjects().Count(), 1);
    const QPoint handle = RightHandle(*view);

    for (const TEndedPress &c : EndedPresses) {
        SCOPED_TRACE(c.What);
        HoverTo(*view, *pressed);
        ASSERT_TRUE(BarCursorOver(*view, *pressed)) << "the bar cursor frames the bar under the pointer";
        c.Gesture(*view, *pressed);
        EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);

        HoverTo(*view, *other);
        EXPECT_TRUE(BarCursorOver(*view, *other)) << "the bar cursor followed the pointer";
        EXPECT_FALSE(SaveScreenshot(QStringLiteral("HoverAfterEndedPress")).isEmpty());
        if (!c.MarksStay)
            continue;
        HoverTo(*view, handle);
        EXPECT_NE(view->HoverHandle(), ssm_None) << "the pointer is over the crescendo's handle";
        EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor) << "the resize cursor shows";
    }
}

} // namespace score_hover_after_press_gui_test
