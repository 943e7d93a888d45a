// A 64-track song of 1,000,000 events (notes, controllers and lyrics in the
// parts, tempo and meter changes) with two score layouts, saved as a song
// file to a temporary folder and loaded back.  Prints the event count, the
// file size, the time of the save and of the load (wall-clock, the save's
// sync to the disk included, and processor time), and the pages each
// touched first.
#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include "BenchClock.h"
#include "BenchSongTracks.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr int Tracks = 64;
constexpr int NotesPerTrack = 12000;
constexpr int CtrlsPerTrack = 3000;
constexpr int LyricsPerTrack = 625;
constexpr int TempoChanges = 100;

std::unique_ptr<TScoreData> Layout(int tracks)
{
    static TConfigFile store("unused", 1);
    static const TPrintInfos infos = DefaultPrintInfosStart();
    auto layout = TScoreData::CreateDefault(stSongLayout, infos, store);
    for (int nr = 2; nr < 2 + tracks; ++nr)
        layout->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = uint8_t(nr);
    return layout;
}

std::unique_ptr<TTapeSong> BigSong(const std::string &name)
{
    auto song = std::make_unique<TTapeSong>(name);
    for (int nr = 1; nr <= Tracks; ++nr)
        FillBenchTrack(*song, nr, {NotesPerTrack, CtrlsPerTrack, LyricsPerTrack});
    for (int i = 1; i <= TempoChanges; ++i)
        song->GlobalCtrlColl->InsertTempo(i * 2880, uint16_t(100 + i % 40));
    song->TaktArtList->InsertFieldSorted(std::make_unique<TTaktArtFeld>(0, 0, MakeMeter(3, 4), 101, 200, 0));
    song->TaktArtList->InsertFieldSorted(std::make_unique<TTaktArtFeld>(0, 0, MakeMeter(4, 4), 201, 9999, 0));
    song->TaktArtList->First()->LastNum = 100;
    song->TaktArtList->RecalcForResolution(96);
    auto &registers = EnsureArrangeList(*song);
    registers.Add(std::make_unique<TRegisterObject>("Partitur", Layout(Tracks - 1), rtScoreLayout));
    registers.Add(std::make_unique<TRegisterObject>("Stimmen", Layout(8), rtScoreLayout));
    return song;
}

} // namespace

int main()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_song_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "big.tsn").string();

    auto song = BigSong(path);
    const long events = long(Tracks) * (NotesPerTrack + CtrlsPerTrack + LyricsPerTrack) + TempoChanges + 2;

    long f0 = MinorFaults();
    auto t0 = Clock::now();
    double c0 = CpuMs();
    SaveSongFile(path, *song);
    const double saveMs = MsSince(t0);
    const double saveCpuMs = CpuMs() - c0;
    const long saveFaults = MinorFaults() - f0;

    std::unique_ptr<TTapeSong> loaded;
    f0 = MinorFaults();
    t0 = Clock::now();
    c0 = CpuMs();
    const bool ok = LoadSongFile(path, loaded, false);
    const double loadMs = MsSince(t0);
    const double loadCpuMs = CpuMs() - c0;
    const long loadFaults = MinorFaults() - f0;

    std::printf("events: %ld\nbytes: %ju\nsave_ms: %.1f\nload_ms: %.1f\nsave_cpu_ms: %.1f\nload_cpu_ms: %.1f\n"
                "save_faults: %ld\nload_faults: %ld\n",
                events, std::uintmax_t(std::filesystem::file_size(path)), saveMs, loadMs, saveCpuMs, loadCpuMs,
                saveFaults, loadFaults);
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
