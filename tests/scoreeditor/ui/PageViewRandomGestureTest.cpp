// Random presses, drags and releases in the page view's work modes, with
// arrow keys, Delete, page turns and zoom steps between them, as a user
// trying things out would do: nothing may crash (the sanitizer build runs
// this too), and undoing every step the view handed to its host gives the
// song back as it was.

#include "FakeScoreHost.h"
#include "SongSnapshot.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "song/TUndoContainer.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace page_view_random_gesture_test {

namespace {

constexpr int GesturesPerMode = 60;
constexpr int MaxMovesPerDrag = 4;
constexpr int UndoDepth = 1000;
// One gesture in this many is a key, a page turn or a zoom step instead.
constexpr int OtherActionShare = 6;
// Presses land this far around the view too, where no page is.
constexpr int Outside = 40;
constexpr int DragReach = 120;

struct TUndoHost : TNullScoreHost {
    TUndoContainer Steps{UndoDepth};
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { PushUndoStep(Steps, std::move(step)); }
};

// Modes whose clicks open no dialog: text and page-object frames ask for
// their content, step entry waits for MIDI.
constexpr std::array<TScreenWorkMode, 5> Modes{swm_SelectMode, swm_DeleteMode, swm_InsertMode, swm_AttributMode,
                                               swm_MoveMode};
constexpr std::array<Qt::KeyboardModifiers::Int, 3> Modifiers{Qt::NoModifier, Qt::ShiftModifier,
                                                              Qt::ControlModifier};
constexpr std::array<int, 5> Keys{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete};

struct TGestureRig {
    explicit TGestureRig(unsigned seed) : Rig(12, 2), Random(seed)
    {
        auto layout = Rig.Build.Layout(Rig.Store);
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        View.resize(700, 500);
        View.SetSongAndRestoreTools(&Song(), 0, true);
    }
    TTapeSong &Song() { return Rig.Build.Song(); }
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(Random); }
    QPoint AnyPoint() { return {Pick(-Outside, View.width() + Outside), Pick(-Outside, View.height() + Outside)}; }

    void Gesture()
    {
        const auto mods = Qt::KeyboardModifiers(Modifiers[std::size_t(Pick(0, int(Modifiers.size()) - 1))]);
        const Qt::MouseButton button = Pick(0, 5) == 0 ? Qt::RightButton : Qt::LeftButton;
        QPoint at = AnyPoint();
        View.MouseDown(button, mods, at);
        for (int m = Pick(0, MaxMovesPerDrag); m > 0; --m) {
            at += QPoint(Pick(-DragReach, DragReach), Pick(-DragReach, DragReach));
            View.MouseMove(button, mods, at);
        }
        View.MouseUp(button, mods, at);
    }

    void OtherAction()
    {
        switch (Pick(0, 3)) {
        case 0: View.KeyDown(Keys[std::size_t(Pick(0, int(Keys.size()) - 1))], Qt::NoModifier); break;
        case 1: View.ShowPageIndex(Pick(0, View.PrintPageCount())); break;
        case 2: View.ZoomIn(); break;
        default: View.ZoomOut(); break;
        }
    }

    TPageViewRig Rig;
    TUndoHost Host;
    TScorePageView View{nullptr, Host};
    std::mt19937 Random;
};

} // namespace

TEST(PageViewRandomGestures, NoCrashAndUndoingEveryStepGivesTheSongBack)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    // A popup or a message that a gesture opens after all is closed again,
    // so that the run never waits for a user.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(20);
    for (const unsigned seed : {1u, 2u, 3u}) {
        TGestureRig rig(seed);
        const TSongSnapshot before = SnapshotSong(rig.Song());
        const int page = rig.View.PageIndex(), zoom = rig.View.ZoomStep();
        const QPoint scroll = rig.View.ScrollUnits();
        for (const TScreenWorkMode mode : Modes) {
            rig.View.SetWorkMode(mode);
            if (mode == swm_InsertMode)
                rig.View.SetNoteValue(rig.Pick(1, 15), false);
            for (int i = 0; i < GesturesPerMode; ++i) {
                if (rig.Pick(1, OtherActionShare) == 1)
                    rig.OtherAction();
                else
                    rig.Gesture();
                rig.View.PageImage();
            }
        }
        const std::size_t steps = std::size_t(rig.Host.Steps.UndoList.Count());
        // The layout keeps the view's page, zoom and scroll: back to the
        // start, they are as they were too.
        rig.View.ShowPageIndex(page);
        while (rig.View.ZoomStep() > zoom)
            rig.View.ZoomOut();
        while (rig.View.ZoomStep() < zoom)
            rig.View.ZoomIn();
        rig.View.SetScroll(scroll.x(), scroll.y());
        rig.View.StoreViewState();
        // The song window's undo path: each step, then the view's relayout.
        for (;;) {
            const TUndoRunResult undone = RunUndoRedo(rig.Song(), rig.Host.Steps, true, ProgramUndoAppliers(), false);
            if (!undone.Ran)
                break;
            rig.View.RelayoutBars(undone.FirstBar, undone.LastBar);
            rig.View.PageImage();
        }
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(rig.Song())), "") << "seed " << seed << ", " << steps
                                                                             << " steps";
        RecordProperty("steps_seed_" + std::to_string(seed), int(steps));
    }
}

} // namespace page_view_random_gesture_test
