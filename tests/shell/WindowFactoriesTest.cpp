// The factories of the hosted windows: a program built without one stops
// at its start and names it, and a window asked for without its factory is
// a programming error that says which.
#include "QuietTapeHost.h"
#include "ShellTestEnv.h"

#include "engine/TMidiEngine.h"
#include "shell/ProgramMain.h"
#include "shell/ScoreEditorWindow.h"
#include "shell/TScoreForm.h"
#include "shell/TTapeForm.h"
#include "shell/WindowFactories.h"
#include "song/TTapeSong.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace window_factories_test {

namespace {

// Takes the event list's and the score editor's factories away for its
// life; the test program's fakes come back afterwards.
struct TWithoutFactories {
    TWithoutFactories()
    {
        TapeWindowFactories().EventList = nullptr;
        SetScoreEditorFactory({});
    }
    ~TWithoutFactories()
    {
        TapeWindowFactories().EventList = FEventList;
        SetScoreEditorFactory(FScoreEditor);
    }
    const std::function<TEventListWindow*(TTapeForm&)> FEventList = TapeWindowFactories().EventList;
    const TScoreEditorFactory FScoreEditor = ScoreEditorFactory();
};

// The message of the logic error the call throws, empty when it throws none.
template <class TCall>
std::string LogicErrorOf(TCall call)
{
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(WindowFactories, AStartWithoutAFactoryStopsBeforeAnythingAndNamesIt)
{
    ASSERT_EQ(MissingWindowFactories(), std::vector<std::string>{});
    TWithoutFactories without;
    EXPECT_EQ(MissingWindowFactories(), (std::vector<std::string>{"EventList", "ScoreEditor"}));

    TShellUser user;
    TProgramRun run;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run.Start(QString()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.ExitCode(), 70);
    EXPECT_EQ(run.Window(), nullptr);
    EXPECT_NE(said.find("no window factory installed for EventList, ScoreEditor"), std::string::npos) << said;
}

TEST(WindowFactories, AWindowAskedForWithoutItsFactoryIsALogicError)
{
    TStartedProgram program;
    TQuietTapeHost host;
    TTapeForm tape(nullptr, &host);
    TTapeSong song("song");
    tape.SetSong(&song);
    tape.HideEventList(true);
    TWithoutFactories without;
    EXPECT_NE(LogicErrorOf([&] { tape.ShowEventList(true, true); }).find("for EventList"), std::string::npos);
    EXPECT_EQ(tape.EventList(), nullptr);
    EXPECT_NE(LogicErrorOf([] { TScoreForm view(nullptr, emScoreView, nullptr); }).find("for ScoreEditor"),
              std::string::npos);
}

} // namespace window_factories_test
