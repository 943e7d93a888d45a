#pragma once
// Lays a song's lines out in order, as pagination and the PDF export do:
// while it lives, each line takes over what the line before it found
// sounding in each part (TScoreBase::BeginSongWalk), so the whole walk reads
// each part once.  The song must not change while it lives.

#include "engraving/TScoreBase.h"

class TSongWalk {
public:
    explicit TSongWalk(TScoreBase &engine) : FEngine(engine) { FEngine.BeginSongWalk(); }
    ~TSongWalk() { FEngine.EndSongWalk(); }
    TSongWalk(const TSongWalk &) = delete;
    TSongWalk &operator=(const TSongWalk &) = delete;

private:
    TScoreBase &FEngine;
};
