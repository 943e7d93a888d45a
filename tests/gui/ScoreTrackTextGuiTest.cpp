// A staff text's properties as a new user changes them on the layouts
// fixture: a free text put above the melody staff from the text palette,
// marked with a click, the object menu opened over it with a right click,
// its properties in the text dialog changed to new words in bold, and
// Ctrl+Z bringing the old text back.
#include "GuiDriver.h"
#include "ScorePagePixels.h"
#include "ScoreSheetGuiTest.h"

#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace score_track_text_gui_test {

namespace {


// The plain words of the staff's texts.
std::vector<std::string> Words(const TPrintTrackObject &staff)
{
    std::vector<std::string> words;
    for (const auto &text : *staff.FreeTrackTextList)
        words.push_back(DecodeFontText(text->Text).Plain);
    return words;
}

bool Has(const std::vector<std::string> &words, const std::string &word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

using TScoreTrackTextGuiTest = TScoreSheetGuiTest;

TEST_F(TScoreTrackTextGuiTest, TheObjectMenuOverAMarkedStaffTextChangesItInTheTextDialog)
{
    // Shortcuts reach the window that has the keyboard, and without a window
    // manager nobody gives it to the main window: it takes it at the start,
    // as on a desktop, before any song is open.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::qWait(50);
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value());
    const TPrintTrackObject &staff =
        *view->Core()->ScoreData()->CurrentPage->Lines->First()->Staves.First()->PrintTrack;

    // A free text from the text palette, above the melody staff.
    PlaceFreeText(*form, *view, *note - QPoint(0, 12), QStringLiteral("dolce"));
    ASSERT_TRUE(WaitFor([&] { return Has(Words(staff), "dolce"); }));
    const int texts = staff.FreeTrackTextList->Count();

    // Marked with a click of the select tool.
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    const std::optional<QPoint> placed = PixelOver(*view, song, ssm_TrackText);
    ASSERT_TRUE(placed.has_value());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *placed);
    ASSERT_EQ(view->MarkedObjects().Count(), 1);
    const auto *mark = dynamic_cast<const TMarkedStringObj *>(view->MarkedObjects().Items(0));
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(mark->Kind, mkTrackText);
    const TStrCounter *text = mark->Info.Obj.Text.Get();
    ASSERT_NE(text, nullptr);
    const std::string before = text->Text;
    ASSERT_EQ(DecodeFontText(before).Plain, "dolce");

    // The right click inside the text's frame: its properties are offered.
    QMenu *menu = OpenObjectMenuOver(*view, *form, mark->Box);
    ASSERT_NE(menu, nullptr);
    auto entry = [&](const char *name) { return menu->findChild<QAction *>(QLatin1String(name)); };
    EXPECT_TRUE(entry("EigenschaftenMenu")->isEnabled());
    EXPECT_TRUE(entry("DeleteMenu")->isEnabled());
    EXPECT_FALSE(entry("NachvornMenu")->isEnabled());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreTrackTextObjectMenu")).isEmpty());

    QString shown;
    bool wasBold = true;
    AnswerNextDialog([&, this](QWidget *dialog) {
        auto *texts = qobject_cast<TGlobalSymbDlg *>(dialog);
        ASSERT_NE(texts, nullptr);
        shown = texts->OutText->toPlainText();
        wasBold = texts->FettBtn->isChecked();
        texts->OutText->setPlainText(QStringLiteral("espressivo"));
        QTest::mouseClick(texts->FettBtn, Qt::LeftButton);
        SaveScreenshot(QStringLiteral("ScoreTrackTextDialog"));
        PressButton(QStringLiteral("OK"))(dialog);
    });
    menu->hide();
    entry("EigenschaftenMenu")->trigger();
    EXPECT_EQ(shown, QStringLiteral("dolce"));
    EXPECT_FALSE(wasBold);
    ASSERT_TRUE(WaitFor([&] { return Has(Words(staff), "espressivo"); }));
    EXPECT_FALSE(Has(Words(staff), "dolce"));
    EXPECT_EQ(staff.FreeTrackTextList->Count(), texts) << "changed in place";
    for (const auto &t : *staff.FreeTrackTextList)
        if (DecodeFontText(t->Text).Plain == "espressivo") {
            EXPECT_TRUE(DecodeFontText(t->Text).Flag1) << "bold";
        }
    EXPECT_EQ(view->MarkedObjects().Count(), 1) << "the text stays marked";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreTrackTextChanged")).isEmpty());

    // Ctrl+Z takes the change back, and only the change.
    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    // The dialogs had the keyboard last.
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Has(Words(staff), "dolce"); }));
    EXPECT_FALSE(Has(Words(staff), "espressivo"));
    EXPECT_EQ(staff.FreeTrackTextList->Count(), texts);
    bool same = false;
    for (const auto &t : *staff.FreeTrackTextList)
        same = same || t->Text == before;
    EXPECT_TRUE(same) << "the old codes are back";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreTrackTextUndone")).isEmpty());
}

} // namespace score_track_text_gui_test
