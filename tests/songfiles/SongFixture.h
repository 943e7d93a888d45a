#pragma once
// Songs and layout defaults of the song-files tests.

#include "base/TConfigFile.h"
#include "devices/TInstrLib.h"
#include "scorelayout/TPrintInfos.h"
#include "song/TNotenMap.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayoutDefaults.h"

#include <initializer_list>
#include <memory>

struct TTestDefaults {
    TConfigFile Store{"unused", 1};
    TPrintInfos Infos = DefaultPrintInfosStart();
    TNotenMapList Maps;
    TLayoutDefaults Get() { return {&Infos, &Store, &Maps}; }
};

// Puts the program-wide resolution back after a test that changes it.
struct TResolutionGuard {
    uint16_t Saved = TickerResolution().Resolution;
    ~TResolutionGuard() { TickerResolution().SetResolution(Saved); }
};

// A used track with one part over the bars [firstBar, firstBar + bars)
// holding one note per key, a quarter apart.
inline TPart &AddTrackPart(TTapeSong &song, int trackNr, int channel, int32_t firstBar, int32_t bars,
                           std::initializer_list<int> keys = {})
{
    TTrackHeader &t = *song.Track(trackNr);
    if (t.IsUnusedSlot())
        t.Setup("Spur " + std::to_string(trackNr), 0, uint8_t(channel), 0, 100, 0, nullptr, false);
    const int32_t start = song.TaktArtList->BarToTick(firstBar + 1);
    const int32_t end = song.TaktArtList->BarToTick(firstBar + bars + 1) - 1;
    TPart &p = *t.CreatePartSorted("P", start, firstBar, bars, 2, end);
    int32_t tick = 0;
    const int32_t quarter = TickerResolution().Resolution;
    for (int key : keys) {
        p.Notes->Add(TMidiCounter::CreateWithMsg(tick, uint8_t(0x90 | channel), uint8_t(key), 100));
        p.Notes->Add(TMidiCounter::CreateWithMsg(tick + quarter / 2, uint8_t(0x80 | channel), uint8_t(key), 0));
        tick += quarter;
    }
    return p;
}

// The default output device with three instrument families and a drum set.
inline std::unique_ptr<TInstrLib> MakeTestInstrumentLibrary()
{
    auto lib = std::make_unique<TInstrLib>("Test", 1);
    auto device = std::make_unique<TOutDevice>(OutputDeviceName, true, dtGeneralMidi, 0);
    for (const char *family : {"Piano", "Organ", "Strings"}) {
        TInstrFamily *f = device->AddFamily(family, 1, fkInstruments);
        f->AddMember(std::string(family) + " 1");
        f->AddMember(std::string(family) + " 2");
    }
    device->FindFamily("Piano", fkInstruments)->AddMember("acoustic Grand Piano");
    device->AddFamily("GM Drumset", 1, fkDrumSet)->AddMember("Standard");
    std::unique_ptr<TDevice> d = std::move(device);
    lib->AddDevice(d);
    return lib;
}
