/*
 * Builds songs in memory for tests that need data in many of a song's lists. RichTestSong sets up
 * two tracks, passes the part of each through FillPart, stores two layouts from TestLayout as
 * registers and lastly has BuildScoreLayout add the sequencer layout. TTempFolder gives a test a
 * directory that lives as long as the object.
 */
#pragma once
// Songs for the song-file tests: a small one with an event of every kind in
// parts and song-wide lists, two score layouts with staves and the
// sequencer layout.

#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TScoreData.h"
#include "song/TSysexMsg.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

inline std::unique_ptr<TScoreData> TestLayout(std::initializer_list<int> trackNrs)
{
    // Both statics are built on the first call and shared by the layouts of later calls.
    static TConfigFile store("unused", 1);
    static const TPrintInfos infos = DefaultPrintInfosStart();
    auto layout = TScoreData::CreateDefault(stSongLayout, infos, store);
    for (int nr : trackNrs)
        layout->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = uint8_t(nr);
    return layout;
}

inline void FillPart(TPart &part)
{
    part.Notes->AddNotePair(0, 60, 96, 100, 1, 0, 0);
    part.Notes->AddNotePair(96, 64, 48, 90, 2, 0, 0);
    part.Ctrls->InsertEvent(0, 0xB0, 7, 100);
    part.Ctrls->InsertEvent(48, 0xE0, 0, 64);
    part.Grafics->InsertSorted(24, 10, 0, 'p', 0, 0, 0);
    const uint8_t sysex[] = {0x41, 0x10, 0x42, 0xF7};
    // The array leaves out the leading F0 but keeps the closing F7.
    part.Sysex->InsertAt(12, TSysexMsg::CreateWithF0(sysex, sizeof sysex), false);
    part.Strings->AddText(0, 1, false, "part text");
    part.Lyrics->AddText(0, 1, false, "la");
    const uint8_t name[] = {'P', 'i', 'a', 'n', 'o'};
    int index = -1;
    part.Meta->InsertSorted(TMetaStrCounter::Create(0, name, sizeof name, 3), index);
}

// A song at 480 ticks per quarter with two layouts.
inline std::unique_ptr<TTapeSong> RichTestSong(const std::string &name = "/tmp/rich.tsn")
{
    auto song = std::make_unique<TTapeSong>(name);
    song->ppQTickerRes = 480;
    song->TaktArtList->MergeEqualFields(); // as a loaded meter list stands
    // The resolution is set first, because the meter list is then recalculated for the same 480
    // ticks.
    song->TaktArtList->RecalcForResolution(480);
    song->MasterTempo = 132;
    song->SwingType = 1;
    song->SwingOne = 1;
    song->MasterDelta = 17;
    song->NotenMin = 3;
    song->NotenIdeal = 2;
    for (int nr : {2, 3}) {
        TTrackHeader &t = *song->Track(nr);
        t.Setup(nr == 2 ? "Melodie" : "Bass", 0, uint8_t(nr - 1), 0, 90, 0, nullptr, true);
        // The end tick is inclusive: four 4/4 bars of 4 * 480 ticks end at 7679.
        TPart *p = t.CreatePartSorted("A", 0, 0, 4, 2, 4 * 4 * 480 - 1);
        FillPart(*p);
    }
    song->KaraokeList->AddText(0, 1, false, "Hal");
    song->ChordList->AddText(480, 1, false, "Am7");
    const uint8_t marker[] = {'I', 'n', 't', 'r', 'o'};
    int index = -1;
    song->MetaEvents->InsertSorted(TMetaStrCounter::Create(0, marker, sizeof marker, 6), index);
    const uint8_t reset[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    song->SysExColl->InsertAt(0, TSysexMsg::CreateWithF0(reset, sizeof reset), false);
    // Bar 3 begins after two 4/4 bars, at tick 3840, so bar number and tick must be changed
    // together.
    song->TuneList->SetKeyAtBar(3, 2 * 4 * 480, 9);
    song->GlobalCtrlColl->InsertTempo(1920, 100);
    auto &registers = EnsureArrangeList(*song);
    registers.Add(std::make_unique<TRegisterObject>("Partitur", TestLayout({2, 3}), rtScoreLayout));
    registers.Add(std::make_unique<TRegisterObject>("Bass allein", TestLayout({3}), rtScoreLayout));
    // Every loaded song has its sequencer layout.
    BuildScoreLayout(*song, true);
    return song;
}

// A folder of its own under the system's temporary folder, removed at the end.
struct TTempFolder {
    std::filesystem::path Path;
    TTempFolder()
    {
        // The process id keeps test programs running side by side apart, the counter the folders
        // within one process.
        Path = std::filesystem::temp_directory_path() /
               ("mv_songfiles_" + std::to_string(::getpid()) + "_" + std::to_string(Counter()++));
        std::filesystem::create_directories(Path);
    }
    ~TTempFolder()
    {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string operator/(const std::string &name) const { return (Path / name).string(); }
    std::string Folder() const { return Path.string() + "/"; }
    // A static inside an inline function is one object for the whole program, so files including
    // this header share the count.
    static int &Counter()
    {
        static int n = 0;
        return n;
    }
};
