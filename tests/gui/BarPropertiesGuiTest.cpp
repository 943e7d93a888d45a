// Bar properties on the layouts fixture as a user reaches them: a click on
// an empty place of a staff selects its bar, a double click opens the bar
// options, a restart of the numbering at 10 shows on the page, and Edit >
// Undo brings the old numbers back.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "song/TGraficCollection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace bar_properties_gui_test {

namespace {

// A pixel over the first staff of the page's first line, in its second
// bar, where the view finds the staff but no object.
bool EmptyStaffPixel(TScorePageView &view, QPoint &pixel, TBarInfoObject *&bar)
{
    const TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    if (!page || !page->HasLines() || page->Lines->Items(0)->BarCount() < 2)
        return false;
    TPageLineObject &line = *page->Lines->Items(0);
    TPageLineTrackObject &staff = *line.Staves[0];
    bar = line.BarInfos->Items(1);
    const double z = view.Zoom();
    const QPoint scroll = view.ScrollUnits();
    auto px = [&](int32_t x, int32_t y) {
        return QPoint(int(x * z) - int(scroll.x() * z), int(y * z) - int(scroll.y() * z));
    };
    // A line keeps its bars from its left edge.
    const QPoint from = px(line.Left + bar->BarRect.Left, staff.FirstLine);
    const QPoint to = px(line.Left + bar->BarRect.Right, staff.StaffBottom);
    for (int y = from.y(); y < to.y(); ++y)
        for (int x = from.x() + 2; x < to.x() - 2; ++x) {
            const QPoint at = view.PagePoint({x, y});
            if (view.LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) != 1 || view.CurBar() != bar)
                continue;
            if (view.HitTestStaffAt(line, 0, *bar, staff, view.CurPart(), at.x(), at.y()) == ssm_None) {
                pixel = {x, y};
                return true;
            }
        }
    return false;
}

bool RestartsAt(TScorePageView &view, int32_t tick, int32_t shown)
{
    int32_t unused = 0;
    const TGraficCharCounter *symbol =
        view.Core()->ScoreData()->GlobalGraficList->FindCode138InRange(tick, 1, unused);
    return symbol && symbol->GetRestartBarNumber() && symbol->GetStartBarNumber() == shown;
}

} // namespace

TEST_F(TGuiTest, ABarsRestartNumberSetInItsPropertiesShowsAndUndoTakesItBack)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    view->SetScroll(0, 0);
    QPoint pixel;
    TBarInfoObject *bar = nullptr;
    ASSERT_TRUE(EmptyStaffPixel(*view, pixel, bar));
    const int32_t tick = bar->StartTick, number = bar->BarNumber;

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pixel);
    ASSERT_EQ(view->SelectedBars().GetCount(), 1);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BarSelected")).isEmpty());
    AnswerNextDialog([](QWidget *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("NewStartBarNr"))->setChecked(true);
        dialog->findChild<QLineEdit *>(QStringLiteral("StartValueEdit"))->setText(QStringLiteral("10"));
        ClickButton(dialog->findChild<QPushButton *>(QStringLiteral("OKBtn")));
    });
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, pixel);
    ASSERT_TRUE(WaitFor([&] { return RestartsAt(*view, tick, 10 - number); }));
    // The page shows the bar numbered from 10.
    const TBarInfoObject &shown = *view->Core()->ScoreData()->CurrentPage->Lines->Items(0)->BarInfos->Items(1);
    EXPECT_TRUE(shown.RestartNumbering);
    EXPECT_EQ(shown.BarNumber + shown.EngineValue, 10);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BarRestartedAt10")).isEmpty());

    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    ASSERT_TRUE(WaitFor([&] { return !RestartsAt(*view, tick, 10 - number); }));
    EXPECT_FALSE(view->Core()->ScoreData()->CurrentPage->Lines->Items(0)->BarInfos->Items(1)->RestartNumbering);
}

} // namespace bar_properties_gui_test
