// Standard MIDI Files: (a) a format-1 file of 32 track chunks, about 3.8
// million events and 17 MB, generated in memory, read into a song and
// written back (with MV_BENCH_OUT naming a folder, the file is saved there
// as generated.mid); (b) with file paths as arguments, each file read into a song
// and, when MV_BENCH_OUT names a folder, written there under its own name.
// Prints the bytes, the events, the milliseconds of reading and writing and
// the pages the read touched first (read_faults, and per megabyte of file).
// (c) --import-dialog FILE: the file's plain read_ms, then the same file
// imported through the import dialog as its start button does, log and
// gauge included (dialog_import_ms).  --import-dialog FILE --cancel-after MS
// presses Cancel that long after the start instead (cancel_ms, the memory
// before and after).
#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/TSMFReader.h"
#include "songfiles/TSaveSMFObject.h"

#include "BenchClock.h"
#ifdef MV_BENCH_IMPORT_DIALOG
#include "SmfImportDialogRun.h"
#endif

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int Tracks = 32;
constexpr int NotesPerTrack = 59375; // two events each
constexpr int Division = 480;
constexpr int NoteLength = 240;

void PutVarLen(TBytes &b, uint32_t v)
{
    if (v >= 0x80)
        b.push_back(uint8_t(0x80 | (v >> 7)));
    b.push_back(uint8_t(v & 0x7F));
}

TBytes GenerateFile()
{
    TBytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, Tracks, Division >> 8, Division & 0xFF};
    file.reserve(18 * 1024 * 1024);
    for (int t = 0; t < Tracks; ++t) {
        file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
        const std::size_t start = file.size();
        const uint8_t channel = uint8_t(t % 16);
        if (t == 0)
            file.insert(file.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8});
        for (int n = 0; n < NotesPerTrack; ++n) {
            const uint8_t key = uint8_t(36 + (n * 7 + t) % 60);
            PutVarLen(file, 0);
            file.insert(file.end(), {uint8_t(0x90 | channel), key, uint8_t(40 + n % 80)});
            PutVarLen(file, NoteLength);
            file.insert(file.end(), {uint8_t(0x80 | channel), key, 64});
        }
        file.insert(file.end(), {0x00, 0xFF, 0x2F, 0x00});
        const uint32_t length = uint32_t(file.size() - start);
        for (int i = 0; i < 4; ++i)
            file[start - 4 + std::size_t(i)] = uint8_t(length >> (24 - 8 * i));
    }
    return file;
}

std::size_t CountEvents(const TTapeSong &song)
{
    std::size_t n = 0;
    for (int t = 1; t <= TrackSlotCount; ++t)
        for (const auto &part : *song.Track(t)->PartList) {
            for (const auto &e : *part->Notes)
                n += std::size_t(e.Messages.Count());
            for (const auto &e : *part->Ctrls)
                n += std::size_t(e.Messages.Count());
        }
    return n;
}

struct TTimes {
    double Wall = 0;
    double Cpu = 0;
    long Faults = 0;
};

// Karaoke files are read as the import reads them: their texts are lyrics.
bool IsKaraokeName(const std::string &name)
{
    const std::string ext = std::filesystem::path(name).extension().string();
    return ext.size() == 4 && (ext[1] | 0x20) == 'k' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 'r';
}

// Reads the bytes into a new song.
TTimes ReadInto(TTapeSong &song, const TBytes &bytes, const std::string &name)
{
    const long faults = MinorFaults();
    const auto start = Clock::now();
    const double cpu = CpuMs();
    TSMFReader reader(song, TSMFReadOptions{});
    reader.SetKaraoke(IsKaraokeName(name));
    reader.ReadFromBytes(bytes.data(), bytes.size(), name);
    return {MsSince(start), CpuMs() - cpu, MinorFaults() - faults};
}

// Writes the song as a format-1 file in memory; the time in milliseconds.
double WriteToMemory(TTapeSong &song, TBytes &out)
{
    const auto start = Clock::now();
    TSaveSMFObject writer;
    writer.SetSong(&song);
    writer.SetLibrary(nullptr);
    out = writer.BuildFile(1, false);
    return MsSince(start);
}

// The plain read of the file the dialog then imports, for comparison.
int ReadThenImportDialog(int argc, char **argv, const std::string &path)
{
    try {
        const TBytes bytes = ReadWholeFile(path);
        TTapeSong song(path);
        const TTimes t = ReadInto(song, bytes, path);
        std::printf("bytes: %zu\nread_ms: %.0f\nread_cpu_ms: %.0f\n", bytes.size(), t.Wall, t.Cpu);
    } catch (const EQorError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
#ifdef MV_BENCH_IMPORT_DIALOG
    return RunImportDialog(argc, argv, path);
#else
    std::fprintf(stderr, "--import-dialog needs the build with its windows\n");
    return 1;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--import-dialog")
        return ReadThenImportDialog(argc, argv, argv[2]);
    if (argc == 5 && std::string(argv[1]) == "--import-dialog" && std::string(argv[3]) == "--cancel-after") {
#ifdef MV_BENCH_IMPORT_DIALOG
        return RunImportDialog(argc, argv, argv[2], std::atoi(argv[4]));
#else
        std::fprintf(stderr, "--import-dialog needs the build with its windows\n");
        return 1;
#endif
    }
    if (argc < 2) {
        const TBytes file = GenerateFile();
        // Kept for other readers to be timed on the same bytes.
        if (const char *out = std::getenv("MV_BENCH_OUT"))
            WriteFileAtomically((std::filesystem::path(out) / "generated.mid").string(), file);
        TTapeSong song("bench");
        const TTimes read = ReadInto(song, file, "generated.mid");
        TBytes written;
        const double writeMs = WriteToMemory(song, written);
        std::printf("bytes %zu\nevents %zu\nread_ms %.0f\nread_cpu_ms %.0f\nread_faults %ld\n"
                    "read_faults_per_mb %.0f\nwrite_ms %.0f\n",
                    file.size(), CountEvents(song), read.Wall, read.Cpu, read.Faults,
                    double(read.Faults) * double(1 << 20) / double(file.size()), writeMs);
        return 0;
    }
    std::size_t files = 0, events = 0, bytesRead = 0;
    TTimes read;
    double writeMs = 0;
    const char *outFolder = std::getenv("MV_BENCH_OUT");
    for (int i = 1; i < argc; ++i) {
        try {
            const TBytes bytes = ReadWholeFile(argv[i]);
            TTapeSong song(argv[i]);
            const TTimes t = ReadInto(song, bytes, argv[i]);
            read.Wall += t.Wall;
            read.Cpu += t.Cpu;
            read.Faults += t.Faults;
            bytesRead += bytes.size();
            events += CountEvents(song);
            if (outFolder) {
                TBytes written;
                writeMs += WriteToMemory(song, written);
                WriteFileAtomically(
                    (std::filesystem::path(outFolder) / std::filesystem::path(argv[i]).filename()).string(), written);
            }
            ++files;
        } catch (const EQorError &e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    std::printf("files: %zu\nevents: %zu\nread_ms: %.0f\nread_cpu_ms: %.0f\nread_faults: %ld\n"
                "read_faults_per_mb: %.0f\nwrite_ms: %.0f\n",
                files, events, read.Wall, read.Cpu, read.Faults,
                bytesRead > 0 ? double(read.Faults) * double(1 << 20) / double(bytesRead) : 0.0, writeMs);
    // A file that could not be read or written fails the run.
    return files == std::size_t(argc - 1) ? 0 : 1;
}
