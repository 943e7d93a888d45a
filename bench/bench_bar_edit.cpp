// Bars of a 64-track song with 500,000 events (notes and controllers in 8
// parts per track), a chord and a syllable every bar, tempo and key
// changes, and one score layout with print-track symbols: 8 bars deleted
// at bar 100, then undone and redone; 8 empty bars inserted there, then
// undone and redone.  Then the edit menu's Cut and Paste of 8 bars through
// the bar commands, with the refreshes going to recording views.  Prints
// delete_ms, delete_undo_ms, delete_redo_ms, insert_ms, insert_undo_ms,
// insert_redo_ms, cut_ms and paste_ms (medians of several runs).

#include "BenchClock.h"
#include "SongBuilder.h"

#include "actions/BarActions.h"
#include "actions/ScoreLists.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "shell/TBarCommands.h"
#include "song/ProgramGlobals.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Tracks = 64;
constexpr int PartsPerTrack = 8;
constexpr int BarsPerPart = 20;
constexpr int SongBars = PartsPerTrack * BarsPerPart;
constexpr int32_t BarTicks = 384;
constexpr int Events = 500000;
constexpr int Runs = 5;
constexpr int EditBar = 100;
constexpr int EditBars = 8;

// The share of part n is the difference of two rounded-down running totals, so the shares add up
// to exactly 500,000 over the 512 parts. Part 0 gets 976 events and part 1 gets 1953 - 976 = 977.
int EventsOfPart(int n)
{
    constexpr int parts = Tracks * PartsPerTrack;
    return int(int64_t(Events) * (n + 1) / parts - int64_t(Events) * n / parts);
}

void FillTracks(TTapeSong &song)
{
    // The fixed seed gives the same keys and controller values in every run of the program, so
    // figures can be compared.
    std::mt19937 rng(1);
    const int32_t partTicks = BarsPerPart * BarTicks;
    for (int nr = 1; nr <= Tracks; ++nr) {
        TTrackHeader *t = song.Track(nr);
        t->Setup("Track", 2, uint8_t((nr - 1) % 16), 0, 100, 0, nullptr, nr <= 2);
        for (int p = 0; p < PartsPerTrack; ++p) {
            const int32_t start = p * partTicks;
            TPart *part = t->CreatePartSorted("P", start, p * BarsPerPart, BarsPerPart, 2, start + partTicks - 1);
            const int wanted = EventsOfPart((nr - 1) * PartsPerTrack + p);
            // Ten notes make 21 events: ten on, ten off and one controller. A share of 976 gives
            // 464 + 2 = 466 notes, which could make 979 events, so the loop reaches the share
            // before it runs out of notes.
            const int notes = wanted * 10 / 21 + 2;
            // With 7680 ticks in a part and 466 notes the step is 16, and the notes spread over
            // nearly the whole part.
            const int32_t step = std::max(2, partTicks / notes);
            int made = 0;
            for (int i = 0; i < notes && made < wanted; ++i) {
                const int32_t tick = (i * step) % partTicks;
                const uint8_t key = uint8_t(36 + rng() % 48);
                part->Notes->InsertEvent(tick, 0x90, key, 100);
                ++made;
                if (made < wanted) {
                    // The note ends one tick before the next one starts, and never beyond the last
                    // tick of the part.
                    part->Notes->InsertEvent(std::min(partTicks - 1, tick + step - 1), 0x80, key, 0);
                    ++made;
                }
                if (i % 10 == 0 && made < wanted) {
                    part->Ctrls->InsertEvent(tick, 0xB0, 1, uint8_t(rng() % 128));
                    ++made;
                }
            }
        }
    }
}

// Fills the lists that belong to the song as a whole, so that a bar edit has to move them along
// with the tracks. Tempos fall on bars 1, 9, 17 and so on, symbols on bars 1, 5, 9.
void FillSongLists(TSongBuilder &build)
{
    TTapeSong &song = build.Song();
    static const char *const chords[] = {"C", "Am", "F", "G7"};
    for (int bar = 1; bar <= SongBars; ++bar) {
        const int32_t tick = build.BarTick(bar);
        build.ChordSymbol(tick, chords[bar % 4]);
        build.Lyric(tick + 96, "la");
        if (bar % 8 == 1)
            song.GlobalCtrlColl->InsertTempo(tick, uint16_t(100 + bar % 40));
        // Key changes start at bar 33, with key 33 / 32 = 1; bar 1 is left out.
        if (bar % 32 == 1 && bar > 1)
            build.Key(bar, uint8_t(bar / 32 % 12));
        if (bar % 4 == 1)
            build.GlobalSymbol(tick, 110);
    }
}

// Puts a symbol 48 ticks into every odd bar of each print track, 80 per track. The list is reached
// through the layout, so it is filled before the layout is moved into the song's arrange list.
void AddLayout(TSongBuilder &build, TConfigFile &store)
{
    auto layout = build.Layout(store);
    if (TPrintTrackList *tracks = PrintTracksOf(layout.get()))
        for (const auto &pt : *tracks)
            for (int bar = 1; bar <= SongBars; bar += 2)
                pt->TrackGraficList->InsertSorted(build.BarTick(bar) + 48, 0, 0, 61, 0, 0, 0);
    EnsureArrangeList(build.Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
}

// The song window's side of the bar commands: the dialog answers with the
// bars, the step goes on the song's undo list, the views count refreshes.
class TBenchBarHost : public TBarCommandHost {
public:
    explicit TBenchBarHost(TTapeSong &song) : FSong(song) {}
    TBarDialogResult Answer;
    int Refreshes = 0;
    // Returning true stands for a confirmed dialog, so the answer must be filled in before a
    // command runs.
    bool RunBarsDialog(int, const TBarCommandContext &, TBarDialogResult &r) override
    {
        r = Answer;
        return true;
    }
    bool RunBandBarCommand(int) override { return false; }
    void Message(int, int) override {}
    // The step goes on the same list that the undo calls in main take from, which lets them
    // reverse a cut or paste.
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { FSong.Undo->Push(std::move(step)); }
    bool HasTapeView() const override { return true; }
    bool HasScoreView() const override { return false; }
    void RefreshArrangementAndEventList() override { ++Refreshes; }
    void RebuildEventList() override { ++Refreshes; }
    void RefreshTrackListAndKeyEditor() override { ++Refreshes; }
    void RefreshScore() override { ++Refreshes; }
    void RefreshGlobalPane() override { ++Refreshes; }
    void RefreshBandEditor() override { ++Refreshes; }
    void ScoreRefreshAll() override { ++Refreshes; }
    void ScoreShiftDisplayByBars(int) override { ++Refreshes; }

private:
    TTapeSong &FSong;
};

// Runs the callable once and returns the wall-clock milliseconds. Whatever the callable does
// counts, so the delete and insert figures include pushing the step on the undo list.
template <class F>
double Timed(F &&run)
{
    const auto start = Clock::now();
    run();
    return MsSince(start);
}

} // namespace

int main()
{
    TSongBuilder build(96, SongBars);
    TConfigFile store("", ProgramSettingsVersion);
    FillTracks(build.Song());
    FillSongLists(build);
    AddLayout(build, store);
    TTapeSong &song = build.Song();
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    // True undoes the latest step and false redoes it.
    auto undo = [&](bool u) { RunUndoRedo(song, *song.Undo, u, appliers, false); };

    std::vector<double> del, delUndo, delRedo, ins, insUndo, insRedo;
    // Each run needs the full song at its start, and so does the insert. The edit is therefore
    // undone, redone and undone again, and the last undo is not timed.
    for (int run = 0; run < Runs; ++run) {
        del.push_back(
            Timed([&] { song.Undo->Push(DoSongBarsDelete(song, EditBar, EditBars, true, EditBars * BarTicks)); }));
        delUndo.push_back(Timed([&] { undo(true); }));
        delRedo.push_back(Timed([&] { undo(false); }));
        undo(true); // back to the full song
        ins.push_back(Timed([&] {
            song.Undo->Push(DoBarsInsertWithMeter(song, EditBar, EditBars, DefaultMeter, EditBars * BarTicks));
        }));
        insUndo.push_back(Timed([&] { undo(true); }));
        insRedo.push_back(Timed([&] { undo(false); }));
        undo(true);
        // Emptying the list drops the steps of this run, so they do not pile up from run to run.
        song.Undo->Clear();
    }
    auto globals = std::make_unique<TProgramGlobals>();
    globals->PartClipboard = std::make_unique<TPartClip>(2);
    globals->SongBarsClipboard = std::make_unique<TTapeClip>(Tracks);
    globals->InsertBarsClipboard = std::make_unique<TTapeClip>(Tracks);
    // The bar commands get clipboards of their own through the program globals. The previous
    // globals are kept and put back after the last paste.
    auto savedGlobals = SetProgramGlobals(std::move(globals));
    TBenchBarHost host(song);
    TBarCommandContext arrangement;
    arrangement.Code = bcSongBars;
    arrangement.Editor = 1;
    host.Answer.StartBar = EditBar;
    host.Answer.Count = EditBars;
    // The start tick comes from the song's own bar list, while the length is 8 * 384 = 3072 ticks,
    // as all bars here are equally long.
    host.Answer.Start = song.TaktArtList->BarToTick(EditBar);
    host.Answer.Length = EditBars * BarTicks;
    std::vector<double> cut, paste;
    // The cut comes first, so that the paste finds the bars it took. The undo between them brings
    // the full song back, and the one after the paste does so for the next run.
    for (int run = 0; run < Runs; ++run) {
        cut.push_back(Timed([&] { TBarCommands(song, host).Cut(arrangement); }));
        undo(true);
        paste.push_back(Timed([&] { TBarCommands(song, host).Paste(arrangement); }));
        undo(true);
        song.Undo->Clear();
    }
    SetProgramGlobals(std::move(savedGlobals));

    // Of five sorted times the median is the one at index 2, so a single slow run does not shift
    // it.
    std::printf("delete_ms: %.2f\n", Median(del));
    std::printf("delete_undo_ms: %.2f\n", Median(delUndo));
    std::printf("delete_redo_ms: %.2f\n", Median(delRedo));
    std::printf("insert_ms: %.2f\n", Median(ins));
    std::printf("insert_undo_ms: %.2f\n", Median(insUndo));
    std::printf("insert_redo_ms: %.2f\n", Median(insRedo));
    std::printf("cut_ms: %.2f\n", Median(cut));
    std::printf("paste_ms: %.2f\n", Median(paste));
    return 0;
}
