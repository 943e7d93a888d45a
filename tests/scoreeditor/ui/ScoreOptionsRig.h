#pragma once
// A song of three tracks (2, 3, 4) with its layout registered as layout 0,
// and the score options' working copies loaded from it.

#include "PageViewRig.h"

#include "base/ProgramSettings.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "songfiles/TRegisterCollection.h"

#include <memory>

struct TScoreOptionsRig {
    explicit TScoreOptionsRig(int tracks = 3) : Rig(4, tracks)
    {
        auto layout = Rig.Build.Layout(Rig.Store);
        Layout = layout.get();
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        Work.Load(&Song(), Layout, "Arrange", false, &Rig.Store, 0, nullptr);
    }
    TTapeSong &Song() { return Rig.Build.Song(); }
    int Apply(bool &tracksChanged)
    {
        std::string name;
        return Work.Apply(Work.Name, name, tracksChanged);
    }
    TPageViewRig Rig;
    TScoreData *Layout = nullptr;
    TScoreOptionsWork Work;
};

// The program settings replaced by an empty store while it lives.
struct TScopedProgramSettings {
    TScopedProgramSettings() : Keep(std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", 1))) {}
    ~TScopedProgramSettings() { ProgramSettings = std::move(Keep); }
    TConfigFile &Store() { return *ProgramSettings; }
    std::unique_ptr<TConfigFile> Keep;
};
