// The way back from the sequencer to the score: the score view left there
// shows again with its layout while the song is as it was, and is built
// anew over a song edited in the meantime (its layout held the old notes).

#include "GuiDriver.h"

#include "FixtureNames.h"
#include "actions/NoteActions.h"
#include "shell/TScoreForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TNoteMsg.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <memory>

namespace score_view_switch_gui_test {

constexpr int KeyEditorKind = 1;

std::unique_ptr<TNoteEditList> OneNote(int32_t start)
{
    auto notes = std::make_unique<TNoteEditList>();
    notes->push_back(std::make_unique<TNoteMsg>(uint8_t(72), -1, nullptr, 0u, 48, start, uint8_t(0), uint8_t(64)));
    return notes;
}

// The work a switch queued (the deferred pages, repaints) done.
void Drain()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

struct TTrackPart {
    int Nr = 0;
    TPart* Part = nullptr;
};

TTrackPart FirstPart(TTapeSong& song)
{
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        if (TTrackHeader* track = song.Track(nr); track && track->PartList->Count() > 0)
            return {nr, track->PartList->Items(0)};
    return {};
}

struct TSwitchCase {
    const char* Name;
    std::function<void(TSongForm&)> InSequencer;
    bool SameView;
};

TEST_F(TGuiTest, TheScoreViewComesBackAsItWasUnlessTheSongChanged)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr && SongWindow()->Song(); }));
    TSongForm& window = *SongWindow();
    const auto addNote = [](TSongForm& w) {
        TTapeSong& song = *w.Song();
        const TTrackPart at = FirstPart(song);
        ASSERT_NE(at.Part, nullptr);
        w.EditTrackEvents(KeyEditorKind, neInsert, &song, at.Part, at.Nr, OneNote(96));
    };
    const TSwitchCase cases[] = {
        {"nothing done", [](TSongForm&) {}, true},
        {"a note added", addNote, false},
        {"a note added and undone", [&](TSongForm& w) { addNote(w); w.UndoRedo(true); }, false},
        // No undo step: the content tells.
        {"a track renamed", [](TSongForm& w) { w.Song()->Track(FirstPart(*w.Song()).Nr)->TrackName = "Renamed"; }, false},
    };
    for (const TSwitchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Trigger(QStringLiteral("NotationsblattMenu"));
        ASSERT_TRUE(WaitFor([&] { return window.ScoreView() && window.ScoreView()->isVisible(); }));
        Drain();
        QPointer<TScoreForm> before = window.ScoreView();
        Trigger(QStringLiteral("SequenzerMenu"));
        ASSERT_TRUE(WaitFor([&] { return window.TapeView() && window.TapeView()->isVisible(); }));
        Drain();
        c.InSequencer(window);
        Drain();
        Trigger(QStringLiteral("NotationsblattMenu"));
        ASSERT_TRUE(WaitFor([&] { return window.ScoreView() && window.ScoreView()->isVisible(); }));
        EXPECT_EQ(window.ScoreView() == before.data(), c.SameView);
        EXPECT_EQ(before.isNull(), !c.SameView);
        Trigger(QStringLiteral("SequenzerMenu"));
        ASSERT_TRUE(WaitFor([&] { return window.TapeView() != nullptr; }));
    }
}

} // namespace score_view_switch_gui_test
