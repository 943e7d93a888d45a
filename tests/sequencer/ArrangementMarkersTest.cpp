// The arrangement's marker menu on the ruler: its captions and states for
// the marker nearest to the play position, a marker inserted, edited and
// deleted through the menu with the dialogs answered, each one undo step,
// the ruler's double click, and nothing at all while the song plays.

#include "QuietTapeHost.h"
#include "SequencerSongs.h"
#include "SongSnapshot.h"

#include "actions/UndoAppliers.h"
#include "base/ProgramSettings.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "sequencer/TBarRoll.h"
#include "sequencer/TEventDlg.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TTapeForm.h"
#include "song/TMetaStrCounter.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TUndoContainer.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace arrangement_markers_test {

namespace {

// Stands in for the program around the window: it collects undo steps instead of applying them to
// a list, counts requests to continue playback, and lets a test switch the playing state by hand.
class TMarkerHost : public TQuietTapeHost {
public:
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;
    bool Playing = false;
    int Continued = 0;
    // Ownership of the step passes to this list, until StepOf hands it on.
    void AddUndo(TTapeSong*, std::unique_ptr<TUndoBasisObject> step) override { Steps.push_back(std::move(step)); }
    bool IsPlaying() const override { return Playing; }
    void ContinuePlay() override { ++Continued; }
};

// Answers the next modal dialog once it shows; counts what it saw.
struct TModalAnswer {
    // Must be created before the call that opens the dialog: a modal dialog blocks that call, and
    // only the timer, running in the dialog's own event loop, can still answer. The object has to
    // stay alive meanwhile, as the timer's function uses it.
    int Seen = 0;
    QTimer Timer;
    explicit TModalAnswer(std::function<void(QDialog&)> answer)
    {
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this, answer] {
            // As long as no dialog is up, the timer just tries again 10 ms later.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++Seen;
                // Stopped before answering, so a further tick cannot answer twice and Seen is at
                // most 1.
                Timer.stop();
                answer(*d);
            }
        });
        Timer.start();
    }
};

void AddMarker(TTapeSong& song, int32_t tick, const std::string& text)
{
    // The last argument is the meta type; 6 is the one Markers() picks out.
    auto m = TMetaStrCounter::Create(tick, nullptr, 0, 6);
    m->SetText(text);
    int index = -1;
    song.MetaEvents->InsertSorted(std::move(m), index);
}

// The marker dialog answered with a text.
std::function<void(QDialog&)> MarkerAnswer(const QString& text)
{
    // The text is captured by value, since the answer runs later, from the timer.
    return [text](QDialog& d) {
        ASSERT_NE(CurrentEventDlg(), nullptr);
        CurrentEventDlg()->EditTextChord->setText(text);
        d.accept();
    };
}

// The confirmation is reached through the global pointer to the current message dialog, not
// through the argument, and ended with the result its OK button stands for.
void AnswerYes(QDialog&)
{
    ASSERT_NE(CurrentMessageDlg, nullptr);
    CurrentMessageDlg->done(mrMsgOk);
}

// Gives each marker as "tick text" in list order, so one comparison checks place, text and number;
// other meta events are skipped.
std::vector<std::string> Markers(TTapeSong& song)
{
    std::vector<std::string> out;
    for (const auto& e : *song.MetaEvents)
        if (e->MetaType == 6)
            out.push_back(std::to_string(e->Tick) + " " + e->GetText());
    return out;
}

class ArrangementMarkersTest : public ::testing::Test {
protected:
    ArrangementMarkersTest()
    {
        ProgramSettings = std::make_unique<TConfigFile>(Dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
        RegisterUndoAppliers(Appliers);
        B.Track(2, "Melody").Part(1, 4).Note(B.BarTick(1), 96, 60);
        MatchResolution(B, 96);
        // The menu tests expect just "Verse" in the captions, while the song keeps the whole text
        // "Verse@2".
        AddMarker(B.Song(), 300, "Verse@2");
        Tape = std::make_unique<TTapeForm>(nullptr, &Host);
        Tape->SetSong(&B.Song());
        Tape->resize(1000, 500);
        Form = new TSequenzerForm(*Tape);
        Form->resize(1000, 400);
        Form->SetSong(&B.Song());
        Tape->show();
    }
    ~ArrangementMarkersTest() override
    {
        // The windows go before the settings, the reverse of their creation. Form is not deleted
        // here and must not be used after this. Song and host are members and outlive the windows.
        Tape.reset();
        ProgramSettings.reset();
    }
    // The step of the one edit the call makes, null when it made none.
    std::unique_ptr<TUndoBasisObject> StepOf(const std::function<void()>& call)
    {
        // Steps left by earlier calls must not count towards this one.
        Host.Steps.clear();
        call();
        EXPECT_LE(Host.Steps.size(), 1u);
        return Host.Steps.empty() ? nullptr : std::move(Host.Steps.back());
    }
    // As the user does: the ruler's menu, then one of its items.
    void Choose(QAction* item)
    {
        // Opening the menu first brings captions and states up to date with the nearest marker,
        // which the triggered item then works on.
        Form->ShowMetaMarkerMenu(40, 10);
        EXPECT_TRUE(Form->MetaMarkerMenu->isVisible());
        Form->MetaMarkerMenu->hide();
        item->trigger();
    }
    // The ruler's lower band, where the marker lines stand.
    int LowerBandY() const { return 30 - Form->Ruler()->y(); }

    QTemporaryDir Dir;
    TSongBuilder B{96, 16};
    TMarkerHost Host;
    TUndoAppliers Appliers;
    std::unique_ptr<TTapeForm> Tape;
    TSequenzerForm* Form = nullptr;
};

} // namespace

TEST_F(ArrangementMarkersTest, TheMenuNamesTheNearestMarkerAndInsertsOneAtThePlayPosition)
{
    Form->ShowMetaMarkerMenu(40, 10);
    ASSERT_TRUE(Form->MetaMarkerMenu->isVisible());
    EXPECT_TRUE(Form->InsertMetaMarker->isEnabled());
    EXPECT_TRUE(Form->EditMetaMarker->isEnabled());
    EXPECT_TRUE(Form->DeleteMetaMarker->isEnabled());
    // Only the endings are compared, which leaves the wording in front of the marker's name open.
    EXPECT_TRUE(Form->EditMetaMarker->text().endsWith(QStringLiteral(" \"Verse\"...")));
    EXPECT_TRUE(Form->DeleteMetaMarker->text().endsWith(QStringLiteral(" \"Verse\" ...")));
    EXPECT_TRUE(Form->InsertMetaMarker->text().endsWith(QStringLiteral(" (MetaEvent)...")));
    Form->MetaMarkerMenu->hide();

    // The play position is 0 without an engine: the marker goes there.
    const std::string cycle = CheckUndoRedoCycle(
        B.Song(),
        [&](TTapeSong&) {
            // The cycle needs the undo step of the edit, so the whole dialog run is wrapped in
            // StepOf and its step passed on.
            return StepOf([&] {
                TModalAnswer answer(MarkerAnswer(QStringLiteral("Intro")));
                Choose(Form->InsertMetaMarker);
                EXPECT_EQ(answer.Seen, 1);
                // The new marker at tick 0 sorts before the one at 300.
                EXPECT_EQ(Markers(B.Song()), (std::vector<std::string>{"0 Intro", "300 Verse@2"}));
            });
        },
        Appliers);
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(Markers(B.Song()), (std::vector<std::string>{"300 Verse@2"})) << "the cycle ends undone";

    // With a marker exactly at the position there is nothing to insert.
    AddMarker(B.Song(), 0, "Intro");
    Form->ShowMetaMarkerMenu(40, 10);
    EXPECT_FALSE(Form->InsertMetaMarker->isEnabled());
    // The marker at distance 0 now beats "Verse", 300 ticks away, as the nearest.
    EXPECT_TRUE(Form->EditMetaMarker->text().endsWith(QStringLiteral(" \"Intro\"...")));
    Form->MetaMarkerMenu->hide();
}

TEST_F(ArrangementMarkersTest, WithoutMarkersOnlyInsertIsOfferedAndCancelChangesNothing)
{
    // Takes out the marker the fixture put in.
    B.Song().MetaEvents->FreeItems();
    Form->ShowMetaMarkerMenu(40, 10);
    EXPECT_TRUE(Form->InsertMetaMarker->isEnabled());
    EXPECT_FALSE(Form->EditMetaMarker->isEnabled());
    EXPECT_FALSE(Form->DeleteMetaMarker->isEnabled());
    EXPECT_TRUE(Form->DeleteMetaMarker->text().endsWith(QStringLiteral("...")));
    EXPECT_FALSE(Form->DeleteMetaMarker->text().contains(QLatin1Char('"')));
    Form->MetaMarkerMenu->hide();
    auto step = StepOf([&] {
        TModalAnswer answer([](QDialog& d) { d.reject(); });
        Choose(Form->InsertMetaMarker);
        // The dialog did open, so the missing step comes from the cancel and not from a menu item
        // that did nothing.
        EXPECT_EQ(answer.Seen, 1);
    });
    EXPECT_EQ(step, nullptr);
    EXPECT_TRUE(Markers(B.Song()).empty());
}

TEST_F(ArrangementMarkersTest, EditAndDeleteAreOneUndoStepEach)
{
    const std::string edit = CheckUndoRedoCycle(
        B.Song(),
        [&](TTapeSong&) {
            return StepOf([&] {
                TModalAnswer answer(MarkerAnswer(QStringLiteral("Chorus")));
                Choose(Form->EditMetaMarker);
                // The dialog's text replaces the stored one as a whole, "@2" included.
                EXPECT_EQ(Markers(B.Song()), (std::vector<std::string>{"300 Chorus"}));
            });
        },
        Appliers);
    EXPECT_EQ(edit, "");
    // The same text back at the same tick is no edit.
    auto none = StepOf([&] {
        // The cycle above ended undone, so the marker reads "Verse@2" again and this answer really
        // is the same text.
        TModalAnswer answer(MarkerAnswer(QStringLiteral("Verse@2")));
        Choose(Form->EditMetaMarker);
    });
    EXPECT_EQ(none, nullptr);

    const std::string erase = CheckUndoRedoCycle(
        B.Song(),
        [&](TTapeSong&) {
            return StepOf([&] {
                // Deleting asks first, in a message box instead of the marker dialog.
                TModalAnswer answer(AnswerYes);
                Choose(Form->DeleteMetaMarker);
                EXPECT_EQ(answer.Seen, 1);
                EXPECT_TRUE(Markers(B.Song()).empty());
            });
        },
        Appliers);
    EXPECT_EQ(erase, "");
}

TEST_F(ArrangementMarkersTest, DoubleClickEditsAMarkerLessThanAWholeNoteAwayOrContinuesPlayback)
{
    struct TCase {
        int32_t Tick;
        bool Edited;
    };
    // A whole note is 384 ticks at 96 ticks per quarter.
    for (const TCase& c : std::vector<TCase>{{300, true}, {383, true}, {384, false}}) {
        // Each case has a single marker, whose tick is also its distance from the play position 0:
        // 383 is still under 384, while 384 itself is too far.
        B.Song().MetaEvents->FreeItems();
        AddMarker(B.Song(), c.Tick, "Verse");
        // Cancelling is enough, since only the opening of the dialog is being checked.
        TModalAnswer answer([](QDialog& d) { d.reject(); });
        Form->RulerDoubleClick(40, LowerBandY());
        QApplication::processEvents();
        EXPECT_EQ(answer.Seen == 1, c.Edited) << c.Tick;
    }
    // The marker at 384 opened no dialog, yet a click in the lower band did not continue playback
    // either.
    EXPECT_EQ(Host.Continued, 0);
    // Five pixels higher is above the marker band, and there the double click continues playback.
    Form->RulerDoubleClick(40, 25 - Form->Ruler()->y());
    EXPECT_EQ(Host.Continued, 1);
}

TEST_F(ArrangementMarkersTest, NothingHappensWhilePlaying)
{
    // The items were offered before the song started.
    Form->ShowMetaMarkerMenu(40, 10);
    // This first opening leaves the items enabled, so the triggers below reach the form's own
    // check for playing.
    Form->MetaMarkerMenu->hide();
    Host.Playing = true;
    const TSongSnapshot before = SnapshotSong(B.Song());
    Form->ShowMetaMarkerMenu(40, 10);
    EXPECT_FALSE(Form->MetaMarkerMenu->isVisible());
    // Should a dialog open after all, it is closed and counted, so the test fails instead of
    // hanging.
    TModalAnswer answer([](QDialog& d) { d.reject(); });
    auto step = StepOf([&] {
        // Triggered directly, because Choose() expects the menu to become visible.
        Form->InsertMetaMarker->trigger();
        Form->EditMetaMarker->trigger();
        Form->DeleteMetaMarker->trigger();
        // Both bands of the ruler are tried: the one that edits markers and the one that continues
        // playback.
        Form->RulerDoubleClick(40, LowerBandY());
        Form->RulerDoubleClick(40, 0);
    });
    EXPECT_EQ(step, nullptr);
    EXPECT_EQ(answer.Seen, 0);
    EXPECT_EQ(Host.Continued, 0);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(B.Song())), "");
}

} // namespace arrangement_markers_test
