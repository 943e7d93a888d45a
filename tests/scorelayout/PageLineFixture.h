#pragma once
// Print tracks, line infos and lines of known geometry for the line tests.

#include "base/NotationCodes.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"

#include <memory>
#include <vector>

namespace pagelinetest {

struct TTrackSpacing {
    int trackNr;
    int keyType;
    int32_t yFirst, ySec, yNext, yText, yChord;
};

// Print tracks stacked from y 0 (yPos and TrackH set as the section does).
inline std::unique_ptr<TPrintTrackList> Tracks(const std::vector<TTrackSpacing> &spacings)
{
    auto list = std::make_unique<TPrintTrackList>();
    for (const auto &s : spacings) {
        auto *t = list->AddNew<TPrintTrackObject>();
        t->TrackNr = uint8_t(s.trackNr);
        t->KeyType = uint8_t(s.keyType);
        t->yFirst = s.yFirst;
        t->ySec = s.ySec;
        t->yNext = s.yNext;
        t->yText = s.yText;
        t->yChord = s.yChord;
    }
    list->StackTracks(0);
    return list;
}

// Three treble staves of height 100 + 150 = 250.
inline std::unique_ptr<TPrintTrackList> ThreeTracks()
{
    return Tracks({{2, 0, 100, 0, 150, 60, 40}, {3, 0, 100, 0, 150, 60, 40}, {4, 0, 100, 0, 150, 60, 40}});
}

// One staff entry per track; entry i corrects yFirst by 10 (i + 1).
inline std::unique_ptr<TLineInfoObject> LineInfo(const TPrintTrackList &tracks)
{
    auto info = std::make_unique<TLineInfoObject>();
    for (int i = 0; i < tracks.Count(); ++i) {
        auto *s = info->Singles->AddNew<TSingleLineInfoObject>(tracks[i]->TrackNr);
        s->yFirst = 10 * (i + 1);
    }
    return info;
}

// Bars of 400 layout units side by side, each a 4/4 bar of 384 ticks.
inline std::unique_ptr<TBarInfoColl> Bars(int count, int32_t firstSongBar = 1, int32_t startTick = 0)
{
    auto bars = std::make_unique<TBarInfoColl>(false);
    for (int i = 0; i < count; ++i) {
        auto *b = bars->AddNew<TBarInfoObject>(i, firstSongBar + i);
        b->XStart = 400 * i;
        b->TotalWidth = 400;
        b->StartTick = startTick + 384 * i;
        b->Length = 384;
    }
    return bars;
}

} // namespace pagelinetest
