// The chord naming changed on the chord page of the score options, opened
// from the tape view's notation panel: the event list beside it shows the
// new names at once, not after a click, even when the score options are
// then cancelled (the chord page writes the program's naming at its OK).
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TD_ExtendetOptions.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreOption_Chords_Frame.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "sequencer/TEventRowView.h"
#include "shell/TScorePanel.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace chord_naming_gui_test {

namespace {

constexpr int TrackOptionsButton = 3;

// What the X server shows of the widget: no repaint is asked for.
QImage OnScreen(QWidget *w)
{
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, topLeft.x(), topLeft.y(), w->width(), w->height()).toImage();
}

int RowNamed(const TEventForm &list, const std::string &name)
{
    for (int i = 0; i < list.RowCount(); ++i)
        if (list.Rows()[std::size_t(i)].Kind == rkChord && list.RowTexts(i).Value1 == name)
            return i;
    return -1;
}

} // namespace

TEST_F(TGuiTest, TheChordPageRenamesTheChordsOfTheOpenViewsAtOnce)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    TTapeForm *tape = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tape = Tape(song)) && Arrangement(song); }));
    TEventForm *list = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (list = OpenEventList(song)) != nullptr; }));
    ProgramSettings->SetBoolean(Setting::ChordGermanNames.Id, true);
    song->Song()->ChordList->AddText(0, 1, false, "H7");
    tape->RefreshAfterChordEdit(edNone);
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*list, "H7") >= 0; }));
    list->ListBox()->scrollToTop();

    ClickButton(Arrangement(song)->ShowScoreBttn);
    TScoreEditorForm *form = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        auto *panel = dynamic_cast<TScorePanel *>(tape->ScorePanel());
        form = panel ? dynamic_cast<TScoreEditorForm *>(panel->Editor()) : nullptr;
        return form && form->isVisible();
    }));
    QWidget *rows = list->ListBox()->viewport();
    ASSERT_TRUE(WaitFor([&] { return rows->isVisible(); }));
    const QImage before = OnScreen(rows);

    bool chordPage = false;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *options = qobject_cast<TScoreOptionsDlg *>(dialog);
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(options->SpurFrame->isVisible());
        AnswerNextDialog([&](QWidget *inner) {
            auto *chords = qobject_cast<TD_ExtendetOptions *>(inner);
            ASSERT_NE(chords, nullptr);
            chordPage = true;
            // On its box: the check box reaches across the page, its
            // caption does not.
            QCheckBox *h = chords->ChordsFrame->hCheck;
            ASSERT_TRUE(h->isChecked());
            QTest::mouseClick(h, Qt::LeftButton, Qt::NoModifier, QPoint(8, h->height() / 2));
            ASSERT_FALSE(h->isChecked());
            PressOk()(inner);
        });
        ClickButton(options->SpurFrame->AkkordExtBtn);
        PressButton(QStringLiteral("Abbrechen"))(dialog);
    });
    ClickButton(*form->LeftTool()->Bttn_Eigenschaften, TrackOptionsButton);
    ASSERT_TRUE(chordPage);
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::ChordGermanNames));
    EXPECT_GE(RowNamed(*list, "B7"), 0);
    EXPECT_TRUE(WaitFor([&] { return OnScreen(rows) != before; }))
        << "the event list shows B7 without being clicked";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ChordNamingAfterTheChordPage")).isEmpty());
}

} // namespace chord_naming_gui_test
