#pragma once
// A GUI test that works the layouts fixture in the score window, opened as a
// new user does it: File > Open, then View > Score sheet.

#include "GuiDriver.h"

#include "FixtureNames.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TSongForm.h"

class TScoreSheetGuiTest : public TGuiTest {
protected:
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
