// A song whose system is higher than the page: the score view says once
// that it shrinks the notes, not again at every return from the sequencer,
// also while the song plays.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "base/LanguageTexts.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TSongForm.h"
#include "songfiles/SongFile.h"

namespace shrunk_system_notice_gui_test {

namespace {

constexpr int ShrunkSystemText = 14540;
constexpr int Tracks = 40;

// Counts the shrink notices; every box is answered with its OK (Yes).
TDialogAnswer CountShrinkNotices(int* notices)
{
    return [notices](QWidget* dialog) {
        if (DialogText(dialog).contains(QString::fromStdString(GetLangText(ShrunkSystemText, "?"))))
            ++*notices;
        PressOk()(dialog);
        AnswerNextDialog(CountShrinkNotices(notices));
    };
}

} // namespace

TEST_F(TGuiTest, TheShrunkSystemIsSaidOncePerLayoutNotAtEveryReturnToTheScore)
{
    TSongBuilder song(96, 4);
    for (int nr = 1; nr <= Tracks; ++nr)
        song.Track(nr, "Staff " + std::to_string(nr)).Note(0, 96 * 4 * 64, uint8_t(48 + nr));
    const QString path = UserFile(QStringLiteral("tall.tsn"));
    song.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), song.Song());

    int notices = 0;
    OpenWithFileMenu(path, {CountShrinkNotices(&notices)});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    if (!SongWindow()->HasScoreView())
        Trigger(QStringLiteral("ShowScoreButton"));
    ASSERT_NE(WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView")), nullptr);
    ASSERT_TRUE(WaitFor([&] { return notices == 1; })) << notices;
    Trigger(QStringLiteral("PlayBttn"));
    for (int round = 0; round < 2; ++round) {
        Trigger(QStringLiteral("ShowTapeBttn"));
        ASSERT_TRUE(WaitFor([&] { return !SongWindow()->HasScoreView(); }));
        Trigger(QStringLiteral("ShowScoreButton"));
        ASSERT_NE(WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView")), nullptr);
        // The notice would come from the event loop's next round.
        EXPECT_FALSE(WaitFor([&] { return notices > 1; }, 500)) << "said again at return " << round + 1;
    }
    Trigger(QStringLiteral("StopBttn"));
    ForgetDialogAnswers();
}

} // namespace shrunk_system_notice_gui_test
