#pragma once
// The tape view's windows as a GUI test reaches them from a song window.

#include "GuiDriver.h"

#include "sequencer/TEventForm.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "sequencer/TTrackRoll.h"

#include <QCoreApplication>
#include <QMouseEvent>

inline TTapeForm* Tape(TSongForm* song) { return song ? song->TapeView() : nullptr; }

// The arrangement window, once the tape view shows it (not its placeholder).
inline TSequenzerForm* Arrangement(TSongForm* song)
{
    TTapeForm* tape = Tape(song);
    return tape ? dynamic_cast<TSequenzerForm*>(tape->Arrangement()) : nullptr;
}

// The event list, opened with the arrangement's button when the tape view
// does not show it yet; nullptr while only its placeholder shows.
inline TEventForm* OpenEventList(TSongForm* song)
{
    TTapeForm* tape = Tape(song);
    TSequenzerForm* arrangement = Arrangement(song);
    if (!tape || !arrangement)
        return nullptr;
    if (!tape->EventList())
        ClickButton(arrangement->OpenEventBtn);
    return dynamic_cast<TEventForm*>(tape->EventList());
}

// A click on a track's row of the arrangement's track list, x pixels from
// its left (a right click on the name opens the track palette).
inline void ClickTrackRow(TSongForm* song, int track, int x, Qt::MouseButton button = Qt::LeftButton)
{
    TTrackRoll* list = Arrangement(song)->TrackRoll();
    ASSERT_TRUE(list->ListsTrack(track)) << track;
    const QPoint at(x, (track - list->GetFirstRow()) * TTrackRoll::RowPixels + 9);
    QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &release);
}
