// A 64-track song of 1,000,000 events (notes, controllers and lyrics in the
// parts, tempo and meter changes) with two score layouts, saved as a song
// file to a temporary folder and loaded back.  Prints the event count, the
// file size, the time of the save and of the load (wall-clock, the save's
// sync to the disk included, and processor time), and the pages each
// touched first.
//
// bench_song_file FILE: FILE (a MIDI or karaoke file, or a song file) is
// read as File > Open reads it, saved as a song and reopened; `events` is
// what was read and `events_reopened` what came back, which must be the
// same.
#include "base/FileKinds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSMFReader.h"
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

// Every event of the song: the messages of the note, controller and tempo
// entries, and each entry of the other lists.
long CountEvents(const TTapeSong &song)
{
    const auto messages = [](const TMidiCounterColl &list) {
        long n = 0;
        for (int i = 0; i < list.Count(); ++i)
            n += list.Items(i)->Messages.Count();
        return n;
    };
    long n = messages(*song.GlobalCtrlColl) + song.KaraokeList->Count() + song.ChordList->Count() +
             song.MetaEvents->Count() + song.SysExColl->Count();
    for (const auto &track : song.TrackList)
        for (const auto &part : *track->PartList)
            n += messages(*part->Notes) + messages(*part->Ctrls) + part->Sysex->Count() + part->Grafics->Count() +
                 part->Strings->Count() + part->Lyrics->Count() + part->Meta->Count();
    return n;
}

std::unique_ptr<TTapeSong> ReadAsOpened(const std::string &path)
{
    if (!ProbeMidiFile(path).Found) {
        std::unique_ptr<TTapeSong> song;
        return LoadSongFile(path, song, false) ? std::move(song) : nullptr;
    }
    auto song = std::make_unique<TTapeSong>(path);
    TSMFReader reader(*song, TSMFReadOptions{});
    reader.SetKaraoke(NameHasKindExt(path, fkKaraoke));
    reader.LoadFile(path);
    for (const std::string &note : reader.Notes())
        std::printf("note: %s\n", note.c_str());
    return song;
}

int RunOnFile(const std::string &file, const std::filesystem::path &folder)
{
    const std::string path = (folder / "opened.tsn").string();
    auto t0 = Clock::now();
    auto song = ReadAsOpened(file);
    if (!song) {
        std::fprintf(stderr, "%s: not read\n", file.c_str());
        return 1;
    }
    const double readMs = MsSince(t0);
    const long events = CountEvents(*song);
    t0 = Clock::now();
    SaveSongFile(path, *song);
    const double saveMs = MsSince(t0);
    std::unique_ptr<TTapeSong> reopened;
    t0 = Clock::now();
    const bool ok = LoadSongFile(path, reopened, false);
    const double loadMs = MsSince(t0);
    const long eventsReopened = ok ? CountEvents(*reopened) : 0;
    std::printf("events: %ld\nevents_reopened: %ld\nbytes: %ju\nread_ms: %.1f\nsave_ms: %.1f\nload_ms: %.1f\n",
                events, eventsReopened, std::uintmax_t(std::filesystem::file_size(path)), readMs, saveMs, loadMs);
    return ok && events == eventsReopened ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_song_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    if (argc > 1) {
        int result = 1;
        try {
            result = RunOnFile(argv[1], folder);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        }
        std::filesystem::remove_all(folder);
        return result;
    }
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
