// The band editor's lead sheet on a 200-bar chord sheet, offscreen: laying
// out the pages (paginate_ms), painting one page (paint_ms) and a chord
// committed in bar 100 with its undo step, new layout and repaint
// (chord_edit_ms).  Goal: paint_ms and chord_edit_ms within one frame, 16 ms.

#include "BenchClock.h"
#include "SongBuilder.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "drawing/NotationFonts.h"
#include "scorelayout/NoteTables.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "styles/TBandSong.h"
#include "styles/ui/TBandEditor.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int SheetBars = 200;
constexpr int EditedBar = 100;
constexpr int Runs = 15;
constexpr int StandardSpacing = 1;
constexpr int BeatsPerBar = 4;

// Stands in for the window around the editor. It takes ownership of each undo step and keeps it to
// the end of the run, so the steps can be counted and their memory is not freed inside a timed
// edit.
class TBenchHost : public TBandEditorHost {
public:
    void EditorActivated() override {}
    void AddBandUndo(std::unique_ptr<TUndoBasisObject> step) override { Steps.push_back(std::move(step)); }
    int AskAppendBars() override { return 7; }
    void PagesChanged() override {}
    void TellUnreadableChord(const std::string &) override {}
    void SelectedBarChanged(int32_t) override {}
    void OpenToolPalette(QPoint) override {}
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;
};

// Gives every bar a chord in slots 0 and 2, taken from a cycle of eight. Bar 100 gets index 4, Em,
// and index 103 % 8 = 7, G7.
void FillSheet(TTapeSong &song)
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    // The count is read again on each pass, so bars the sheet may already hold are kept and
    // numbering goes on from them.
    while (sheet->Bars.Count() < SheetBars)
        sheet->Bars.AddNew<TBandBar>(uint16_t(sheet->Bars.Count() + 1), SheetKind44);
    const char *const chords[] = {"C", "Am7", "Dm7", "G7/B", "Em", "A7", "F/C", "G7"};
    for (int n = 1; n <= SheetBars; ++n) {
        sheet->GetBar(n)->Slots[0].ChordName = chords[n % 8];
        sheet->GetBar(n)->Slots[2].ChordName = chords[(n + 3) % 8];
    }
    // The song owns the sheet from here on; the local pointer is empty afterwards.
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    song.ChordSheetFromFile = true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoadMusicFonts(MusicFontFolder());
    UpdateNoteWidthTable(StandardSpacing, nullptr);
    UpdateDurationTable();
    QTemporaryDir dir;
    // The settings file lies in a fresh temporary folder, so a user's own settings do not change
    // the figures.
    ProgramSettings = std::make_unique<TConfigFile>(dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);

    TSongBuilder builder(96, SheetBars);
    TTapeSong &song = builder.Song();
    FillSheet(song);
    TBenchHost host;
    TBandEditor editor(nullptr, host);
    editor.resize(1000, 700);
    editor.show(); // the chord edit opens on a shown editor only
    editor.SetSong(&song, 0);

    std::vector<double> paginate, paint, edit;
    // Layout and painting are timed apart on the same unchanged sheet, with the clock restarted
    // between them.
    for (int run = 0; run < Runs; ++run) {
        auto start = Clock::now();
        editor.RecomputeLayout();
        paginate.push_back(MsSince(start));
        start = Clock::now();
        const QImage page = editor.RenderImage();
        paint.push_back(MsSince(start));
        if (page.isNull())
            std::fprintf(stderr, "bench_band_editor: no page painted\n");
    }
    const int32_t barTicks = BeatsPerBar * song.ppQTickerRes;
    // Bars count from 1 and ticks from 0: at 96 ticks per quarter bar 100 starts at 99 * 384 =
    // 38016.
    const int32_t editTick = (EditedBar - 1) * barTicks;
    // The page that holds the bar, as a user turns to it.
    QPoint pixel;
    // The position is asked for before each page turn, so the loop stops with the right page still
    // showing. If no page holds the bar, the check after opening the edit ends the run.
    for (int page = 1; page <= editor.PageCount() && !editor.ChordPixel(editTick, pixel); ++page)
        editor.ShowPage(page);
    const long faultsBefore = MinorFaults();
    for (int run = 0; run < Runs; ++run) {
        editor.OpenChordEdit(editTick);
        if (!editor.IsChordEditing()) {
            std::fprintf(stderr, "bench_band_editor: bar %d cannot be edited\n", EditedBar);
            return 1;
        }
        // The two names alternate, so each run commits a chord other than the one the run before
        // left there. Opening the edit and setting its text stay outside the timed span.
        editor.ChordEdit()->setText(run % 2 ? QStringLiteral("Bb7") : QStringLiteral("F#m7b5"));
        const auto start = Clock::now();
        editor.CommitChordEdit();
        editor.CancelChordEdit(); // the edit moved on: leave it
        editor.RenderImage();
        edit.push_back(MsSince(start));
    }
    std::printf("sheet_bars: %d\npages: %d\n", SheetBars, editor.PageCount());
    std::printf("paginate_ms: %.2f\npaint_ms: %.2f\nchord_edit_ms: %.2f\n", Median(paginate), Median(paint),
                Median(edit));
    // Unlike the times, this average also covers opening the edit and setting its text, since the
    // counter was read before the loop.
    std::printf("chord_edit_page_faults: %ld\n", (MinorFaults() - faultsBefore) / Runs);
    std::printf("undo_steps: %zu\n", host.Steps.size());
    return 0;
}
