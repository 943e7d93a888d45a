// The score window as a new user meets it on the layouts fixture: View >
// Score sheet shows the page with its palettes, a click on a palette button
// chooses the tool, a key command nudges a marked note, and the View menu
// hides and shows the palettes and the left tool window.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_TabControl.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

namespace score_window_gui_test {

TEST_F(TGuiTest, ScoreWindowPalettesChooseToolsAndTheViewMenuHidesThem)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    if (SongWindow()->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("NotationsblattMenu"));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    TScorePageView *view = form->PageView();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    EXPECT_TRUE(form->ToolPanel()->isVisible());
    EXPECT_TRUE(form->LeftTool()->isVisible());
    EXPECT_EQ(form->PageControl()->TabCount(), view->PrintPageCount());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreWindow")).isEmpty());

    // The eighth note from the note palette: insert mode with that value.
    TC2_MultiToolBttn *notes = form->Grid(pgNotes);
    ASSERT_TRUE(notes->isVisible());
    ClickButton(*notes, 11);
    EXPECT_EQ(view->NoteValue(), 11);
    EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    EXPECT_EQ(form->Grid(pgNoteMode)->GetCheckedBttn(), 1);
    // A dynamic mark: the palette chooser, then its first symbol.
    ClickButton(*form->Grid(pgPalettes), 2);
    ClickButton(*form->Grid(pgSymbols), 4);
    EXPECT_EQ(view->ScreenGraficSymbol(), 142);
    EXPECT_EQ(SongWindow()->Song()->ViewState.SymbolButtons[1], 4);
    // Insert switches back to select mode as a key command of the song
    // window.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(form->LeftTool()->ScoreEditorTool->GetCheckedBttn(), 1);

    // View > Tool palette at the top and at the left hide and show.
    Trigger(QStringLiteral("ViewMenuToolTop"));
    EXPECT_FALSE(form->ToolPanel()->isVisible());
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::ScoreToolPanel));
    Trigger(QStringLiteral("ViewMenuToolLeft"));
    EXPECT_FALSE(form->LeftTool()->isVisible());
    EXPECT_EQ(form->LeftPanel()->width(), 1);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreWindowWithoutPalettes")).isEmpty());
    Trigger(QStringLiteral("ViewMenuToolTop"));
    Trigger(QStringLiteral("ViewMenuToolLeft"));
    EXPECT_TRUE(form->ToolPanel()->isVisible());
    EXPECT_TRUE(form->LeftTool()->isVisible());
    EXPECT_TRUE(GetSetting(*ProgramSettings, Setting::ScoreLeftPanel));
    EXPECT_EQ(view->NoteValue(), 11) << "the tools stay as chosen";
}

// The hundred-page song, opened and shown as a score from the toolbar,
// opens on its first page; right after, the page tabs count every page and
// End shows the last one, ending on the song's last bar.
TEST_F(TGuiTest, ALongScoreOpensOnPageOneAndThenReachesEveryPage)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::Pages100Tsn)));
    ASSERT_NE(view, nullptr);
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->Core() && !view->Core()->PagesPending(); }));
    const int pages = view->LaidOutPageCount();
    EXPECT_GE(pages, 90); // about a hundred, as the engraving has it
    EXPECT_EQ(form->PageControl()->TabCount(), pages);
    EXPECT_EQ(view->PageIndex(), 0);

    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    ASSERT_TRUE(WaitFor([&] { return view->PageIndex() == pages - 1; }));
    EXPECT_EQ(form->PageControl()->ActivTab(), pages);
    const TPageObject *last = view->Core()->ScoreData()->CurrentPage;
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->HasLines());
    EXPECT_EQ(last->LastBar, view->Core()->Engine().CountLayoutBars());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LongScoreLastPage")).isEmpty());
}

// The left tool window's display buttons open the score options on their
// page; the view menu's entry on the first.
TEST_F(TGuiTest, DisplayButtonsOpenTheScoreOptionsOnTheirPages)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    // The page the options dialog opened on, then Cancel.
    int page = -1;
    const auto readPage = [&page](QWidget *dialog) {
        if (auto *options = qobject_cast<TScoreOptionsDlg *>(dialog))
            page = options->PageIndex();
        static_cast<QDialog *>(dialog)->reject();
    };
    TC2_MultiToolBttn &display = *form->LeftTool()->Bttn_Eigenschaften;
    ASSERT_TRUE(display.isEnabled());
    for (int button : {1, 4, 6}) {
        page = -1;
        AnswerNextDialog(readPage);
        ClickButton(display, button);
        ASSERT_TRUE(WaitFor([&] { return page >= 0 && QApplication::activeModalWidget() == nullptr; })) << button;
        EXPECT_EQ(page, button - 1);
    }
    QAction *entry = form->ViewMenu()->findChild<QAction *>(QStringLiteral("Eigeschaften1"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    page = -1;
    AnswerNextDialog(readPage);
    entry->trigger();
    ASSERT_TRUE(WaitFor([&] { return page >= 0; }));
    EXPECT_EQ(page, 0);
}

} // namespace score_window_gui_test
