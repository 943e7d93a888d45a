// Edits while a song of 44 tracks and about 1,000,000 events plays: the
// whole program (its parts as main() installs them, MIDI on the loopback
// ports) offscreen, the song opened in the tape view and playing.  Each
// step is timed from the user's action to the end of the work it queued
// (the program idle again): note_ms, a note added to a part as the key
// editor adds it (undo step, schedule, views); delete_ms, that note taken
// out again; view_ms, the score view shown and the tape view back.
// Prints the median of the runs and the pages first touched (faults) over
// the same stretches.  Goal: one frame, 16 ms, for note_ms and delete_ms.
//
//     bench_playback_edit [runs] [--display]
//
// Offscreen unless --display, which leaves the platform to the environment:
// the offscreen screen (800 x 600) is smaller than the main window's least
// size, and the window's resizes to it cost every step a repaint of the
// whole window; under an X server of a real size (xvfb-run -s "-screen 0
// 1366x768x24") the figures are a user's.

#include "BenchClock.h"
#include "BenchSongTracks.h"

#include "app/ProgramParts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "options/TOptionenDialog.h"
#include "shell/ProgramMain.h"
#include "shell/TGuardedApplication.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/ToolbarLayout.h"
#include "actions/NoteActions.h"
#include "song/TNoteMsg.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "songfiles/SongFile.h"

#include <QAction>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Tracks = 44;
constexpr int NotesPerTrack = 10000;
constexpr int CtrlsPerTrack = 2700;
constexpr int Length = 20;
constexpr int TapeView = 2;
constexpr const char *DisplayOption = "--display";
constexpr int DefaultRuns = 15;
constexpr int ViewRuns = 3;
constexpr int StepLimitMs = 60000;
constexpr int EditTrack = 7;
constexpr int KeyEditorKind = 1;

std::string WriteSong()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_playback_edit_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const std::string path = (folder / "big.tsn").string();
    TTapeSong song(path);
    for (int nr = 1; nr <= Tracks; ++nr)
        FillBenchTrack(song, nr, {NotesPerTrack, CtrlsPerTrack, 0});
    SaveSongFile(path, song);
    return path;
}

bool WaitFor(const std::function<bool()> &condition)
{
    const auto start = Clock::now();
    while (!condition()) {
        if (MsSince(start) > StepLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The work an action queued (deferred refreshes, repaints) done.
void Drain()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct TTimes {
    std::vector<double> Ms, Cpu, Faults;
};

template <class F>
void Timed(TTimes &t, F &&step)
{
    const long f0 = MinorFaults();
    const auto t0 = Clock::now();
    const double c0 = CpuMs();
    step();
    Drain();
    t.Ms.push_back(MsSince(t0));
    t.Cpu.push_back(CpuMs() - c0);
    t.Faults.push_back(double(MinorFaults() - f0));
}

void Print(const char *name, TTimes &t)
{
    std::printf("%s_ms: %.2f\n", name, t.Ms.empty() ? -1.0 : Median(t.Ms));
    std::printf("%s_cpu_ms: %.2f\n", name, t.Cpu.empty() ? -1.0 : Median(t.Cpu));
    std::printf("%s_faults: %.0f\n", name, t.Faults.empty() ? -1.0 : Median(t.Faults));
}

std::unique_ptr<TNoteEditList> OneNote(int32_t start)
{
    auto notes = std::make_unique<TNoteEditList>();
    notes->push_back(std::make_unique<TNoteMsg>(uint8_t(90), -1, nullptr, 0u, Length, start, uint8_t(0), uint8_t(64)));
    return notes;
}

bool Trigger(TMV &main, const char *item)
{
    QAction *action = main.MenuItem(QLatin1String(item));
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = DefaultRuns;
    bool display = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], DisplayOption) == 0)
            display = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    const std::string path = WriteSong();
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A program the user runs must not be handed this run's start.
    qputenv("XDG_RUNTIME_DIR", std::filesystem::path(path).parent_path().string().c_str());
    TGuardedApplication app(argc, argv);
    SetUpApplication();
    InstallProgramParts();
    OptionsDialogHooks().FirstStart = nullptr;
    SetMessagesUnattended(true);
    TProgramRun run([] { return std::make_unique<TMidiEngine>(TLoopbackBackend::CreateDefault()); });
    if (!run.Start(QString()))
        return 1;
    ProgramSettings->SetInteger(Setting::SongOpenView.Id, TapeView);
    TMV &main = *run.Window();
    main.OpenFile(QString::fromStdString(path), 0, 0);
    TSongForm *form = nullptr;
    if (!WaitFor([&] { return (form = main.SongWindow()) && form->Song() && form->TapeView(); })) {
        std::fprintf(stderr, "the song did not open\n");
        return 1;
    }
    Drain();
    TTapeSong &song = *form->Song();
    std::printf("events: %ld\n", long(Tracks) * (2 * NotesPerTrack + CtrlsPerTrack));
    main.Button(tbPlay)->click();
    if (!WaitFor([&] { return form->Playing; })) {
        std::fprintf(stderr, "playback did not start\n");
        return 1;
    }
    TPart *part = song.Track(EditTrack)->PartList->Items(0);
    TTimes note, remove, view;
    for (int r = 0; r < runs && form->Playing; ++r) {
        const int32_t at = 1000 + r * 384 + 7;
        Timed(note, [&] { form->EditTrackEvents(KeyEditorKind, neInsert, &song, part, EditTrack, OneNote(at)); });
        Timed(remove, [&] { form->EditTrackEvents(KeyEditorKind, neDelete, &song, part, EditTrack, OneNote(at)); });
    }
    for (int r = 0; r < std::min(runs, ViewRuns) && form->Playing; ++r)
        Timed(view, [&] { Trigger(main, "NotationsblattMenu") && (Drain(), Trigger(main, "SequenzerMenu")); });
    Print("note", note);
    Print("delete", remove);
    Print("view", view);
    std::printf("still_playing: %s\n", form->Playing ? "yes" : "no");
    main.Button(tbStop)->click();
    Drain();
    run.End();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    return 0;
}
