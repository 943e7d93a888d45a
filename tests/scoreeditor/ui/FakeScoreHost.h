#pragma once
// A score view host that records what the view asks of it, and a song with
// two layouts in its registers: the song's own and one of a single staff.

#include "PageViewRig.h"

#include "actions/UndoCycle.h"
#include "scoreeditor/ui/TNullScoreHost.h"
#include "song/TUndoContainer.h"
#include "songfiles/TRegisterCollection.h"

#include <memory>
#include <vector>

struct TFakeHost : TNullScoreHost {
    int ArrangeMenus = 0;
    int Deletable = -1;
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;
    int BeatMenus = -1;
    int32_t Sought = -1;
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { Steps.push_back(std::move(step)); }
    void EnableBeatMenus(bool on) override { BeatMenus = on; }
    void SeekTo(int32_t tick) override { Sought = tick; }
    void OpenArrangeMenu(QPoint) override { ++ArrangeMenus; }
    void UpdateLayoutMenus(int, bool deletable) override { Deletable = deletable; }
};

// The newest of the steps the host recorded, undone as the song window does it.
inline bool UndoLast(TTapeSong &song, std::vector<std::unique_ptr<TUndoBasisObject>> &steps)
{
    if (steps.empty())
        return false;
    TUndoContainer container(9);
    container.Push(std::move(steps.back()));
    steps.pop_back();
    return RunUndoRedo(song, container, true, ProgramUndoAppliers(), false).Ran;
}

// A song whose register 0 holds its layout, and a second layout of one staff.
struct TLayoutSong {
    explicit TLayoutSong(int32_t bars, int tracks = 2) : Rig(bars, tracks)
    {
        auto layout = Rig.Build.Layout(Rig.Store);
        auto second = TScoreData::CreateCopy(*layout);
        second->PrintSection->PrintTrackList->DeleteAndFree(0);
        TRegisterCollection &r = EnsureArrangeList(Song());
        r.Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        r.Add(std::make_unique<TRegisterObject>("Part", std::move(second), rtScoreLayout));
    }
    TTapeSong &Song() { return Rig.Build.Song(); }
    TPageViewRig Rig;
};
