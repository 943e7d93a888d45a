#pragma once
// A GUI test that works the layouts fixture in the score window, opened as a
// new user does it: File > Open, then View > Score sheet.

#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TSymbolMsgInfos.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TSongForm.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

// The object menu a right click on the middle of a mark's frame opens, once
// it shows, or nullptr.
inline QMenu *OpenObjectMenuOver(TScorePageView &view, TScoreEditorForm &form, const TMarkArea &box)
{
    const QPoint framed = PixelOf(view, {box.X + box.Width / 2, box.Y + box.Height / 2});
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, framed, view.mapToGlobal(framed));
    QApplication::sendEvent(&view, &rightClick);
    auto *menu = form.findChild<QMenu *>(QStringLiteral("EigenschaftenPopup"));
    return menu && WaitFor([&] { return menu->isVisible(); }) ? menu : nullptr;
}

// The text palette's free text, typed into the text dialog as `words` and
// placed by a click at `at`.
inline void PlaceFreeText(TScoreEditorForm &form, TScorePageView &view, const QPoint &at, const QString &words)
{
    constexpr int FreeTextPaletteButton = 7;
    ClickButton(*form.Grid(pgText), FreeTextPaletteButton);
    EXPECT_EQ(view.ScreenSubInsertMode(), sum_FreeTextMode);
    AnswerNextDialog([words](QWidget *dialog) {
        auto *texts = qobject_cast<TGlobalSymbDlg *>(dialog);
        ASSERT_NE(texts, nullptr);
        texts->OutText->setPlainText(words);
        PressButton(QStringLiteral("OK"))(dialog);
    });
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
}

class TScoreSheetGuiTest : public TGuiTest {
protected:
    // File > Save As under the name in the user's folder, the song closed
    // and opened again in the score view: its page view once it shows a
    // laid-out page, or nullptr (the test has failed).
    TScorePageView *SaveAsAndOpenAgain(const QString &name)
    {
        const QString saved = UserFile(name);
        AnswerNextDialog(ChooseFile(saved));
        Trigger(QStringLiteral("SaveAsMenu"));
        if (!QFile::exists(saved)) {
            ADD_FAILURE() << "Save As wrote no " << saved.toStdString();
            return nullptr;
        }
        Trigger(QStringLiteral("Songschliessen"));
        if (!WaitFor([&] { return SongWindow() == nullptr; })) {
            ADD_FAILURE() << "the song did not close";
            return nullptr;
        }
        TScorePageView *view = OpenInScoreView(saved);
        return view && WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }) ? view : nullptr;
    }
    // The page view once it shows a laid-out page, or nullptr.
    TScorePageView *OpenScoreWindow(TScoreEditorForm *&form)
    {
        OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
        if (!WaitFor([&] { return SongWindow() != nullptr; }))
            return nullptr;
        if (SongWindow()->HasScoreView())
            Trigger(QStringLiteral("ShowTapeBttn"));
        Trigger(QStringLiteral("NotationsblattMenu"));
        form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
        if (!form)
            return nullptr;
        TScorePageView *view = form->PageView();
        return WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }) ? view : nullptr;
    }
};
