// Notation > Page settings... and Note display... on the layouts fixture: a
// wider left margin and larger notes confirmed with OK show on the page at
// once, and the view stays on its page.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "base/PrintPageMetrics.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace page_settings_gui_test {

// Runs two dialogs in turn on one open score view: the margin step takes its old values before the
// first dialog, and the note size step builds on the page and layout that step leaves behind.
TEST_F(TGuiTest, AWiderLeftMarginFromPageSettingsShowsOnThePageKept)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    // The second page is used if there is one, because a view that jumped back to index 0 would go
    // unnoticed on the first.
    const int page = view->PrintPageCount() > 1 ? 1 : 0;
    view->ShowPageIndex(page);
    const TScoreData &layout = *view->Core()->ScoreData();
    // These are copied as numbers since layout is a reference and can't be relied on to hold the
    // old state after OK.
    const int32_t margin = layout.LM;
    const int32_t lineLeft = layout.CurrentPage->Lines->Items(0)->Left;
    const int32_t wider = margin + MmToPrintUnits(15);

    // The answer is set up before the menu entry is triggered, so it is ready when the dialog
    // opens.
    AnswerNextDialog([&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("RandLinksEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(PrintUnitsToMmText(wider)));
        ClickButton(dialog->findChild<QPushButton *>(QStringLiteral("OkBtn")));
    });
    Trigger(QStringLiteral("Seiteneinstellungen"));
    ASSERT_TRUE(WaitFor([&] { return view->Core()->ScoreData()->LM != margin; }));
    const TScoreData &after = *view->Core()->ScoreData();
    // The margin travels through the edit field as millimetre text, so a rounding difference of up
    // to 3 units is accepted.
    EXPECT_NEAR(after.LM, wider, 3);
    EXPECT_EQ(view->PageIndex(), page);
    ASSERT_TRUE(after.CurrentPage && after.CurrentPage->HasLines());
    EXPECT_NEAR(after.CurrentPage->Lines->Items(0)->Left - lineLeft, wider - margin, 3);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("WiderLeftMargin")).isEmpty());

    // Notation > Note display...: larger notes are drawn at once.
    const double size = view->NoteSizeZoom();
    AnswerNextDialog([&](QWidget *dialog) {
        auto *scale = dialog->findChild<QSlider *>(QStringLiteral("NoteScroll"));
        ASSERT_NE(scale, nullptr);
        // QSlider clamps at its maximum, so the step needs room above the current value or the
        // size would not change.
        scale->setValue(scale->value() + 10);
        ClickButton(dialog->findChild<QPushButton *>(QStringLiteral("OkBtn")));
    });
    Trigger(QStringLiteral("Notendarstellung"));
    ASSERT_TRUE(WaitFor([&] { return view->Core()->ScoreData()->PrintSection->NotSize != size; }));
    EXPECT_DOUBLE_EQ(view->NoteSizeZoom(), view->Core()->ScoreData()->PrintSection->NotSize);
    EXPECT_GT(view->NoteSizeZoom(), size);
    // Larger notes may alter the page count, so the expected index is capped: page 1 with one page
    // left gives 0.
    EXPECT_EQ(view->PageIndex(), std::min(page, view->PrintPageCount() - 1));
}

} // namespace page_settings_gui_test
