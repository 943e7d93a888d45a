// The tempo view: strokes thinned into tempo changes (the last point of a
// stroke always kept, tempos held within 30..240), an erased stretch, the
// fade's entries, and each change one replacement step of the tape view.
#include "QuietTapeHost.h"
#include "sequencer/TCtrlRoll.h"
#include "sequencer/TGlobalCtrlForm.h"
#include "sequencer/TTempoFunktDlg.h"
#include "sequencer/TempoEdits.h"
#include "SequencerSongs.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/qor_scl.h"
#include "shell/TTapeForm.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TUndoContainer.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace global_pane_tempo_test {

using Tempo::TEntries;

namespace {

// Turns the entries into plain pairs, which the tests can compare with a literal list in one step.
std::vector<std::pair<int32_t, int32_t>> Pairs(const TEntries& e)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& v : e)
        out.emplace_back(v.Tick, v.Value);
    return out;
}

using TPairs = std::vector<std::pair<int32_t, int32_t>>;

} // namespace

TEST(TempoEdits, StrokesKeepTheirEnds)
{
    // One pixel per BPM, ten ticks per column.
    struct TCase {
        const char* Name;
        TMyPointList Points;
        TPairs Expected;
    } cases[] = {
        {"a horizontal line: its two ends", {{0, 100}, {1, 100}, {2, 100}, {3, 100}}, {{0, 100}, {30, 100}}},
        {"a rising line", {{0, 100}, {1, 101}, {2, 101}, {3, 103}}, {{0, 100}, {10, 101}, {30, 103}}},
        {"the baseline is held at 30", {{0, 0}, {1, 50}}, {{0, 30}, {10, 50}}},
        {"above the lane is held at 240", {{0, 300}}, {{0, 240}}},
    };
    // The stroke starts at tick 0. In the rising line the point in column 2 repeats 101 and is
    // dropped, while column 3 becomes tick 3 * 10 = 30.
    for (const TCase& c : cases)
        EXPECT_EQ(Pairs(Tempo::ThinDrawnTempo(c.Points, 0, 1.0, 10.0)), c.Expected) << c.Name;
    // Two points 3 ticks apart: the second is the stroke's end and stays.
    EXPECT_EQ(Pairs(Tempo::ThinDrawnTempo({{0, 100}, {1, 120}}, 1000, 1.0, 3.0)), (TPairs{{1000, 100}, {1003, 120}}));
    // A middle point closer than 4 ticks is dropped.
    EXPECT_EQ(Pairs(Tempo::ThinDrawnTempo({{0, 100}, {1, 120}, {2, 121}, {3, 140}}, 0, 1.0, 3.0)),
              (TPairs{{0, 100}, {6, 121}, {9, 140}}));
    // Only the first and last column count, not the heights: 96 + 2 * 2.5 = 101 and 96 + 10 * 2.5
    // = 121. The two entries with value 0 mark the ends of the stretch.
    EXPECT_EQ(Pairs(Tempo::ErasedTempoRange({{2, 0}, {3, 5}, {10, 9}}, 96, 2.5)), (TPairs{{101, 0}, {121, 0}}));
}

TEST(TempoEdits, FadesEndOnTheEndTempo)
{
    // A difference of 20 in steps of 5 makes 4 steps, each 1536 / 4 = 384 ticks long.
    EXPECT_EQ(Pairs(Tempo::TempoFade(0, 1536, 120, 100, 5)),
              (TPairs{{0, 120}, {384, 115}, {768, 110}, {1152, 105}, {1536, 100}}));
    // 20 / 3 gives 6 whole steps of 1000 / 6 = 166 ticks, which end at tick 996 with 118. A last
    // entry at tick 1000 then brings the end tempo itself.
    EXPECT_EQ(Pairs(Tempo::TempoFade(0, 1000, 100, 120, 3)),
              (TPairs{{0, 100}, {166, 103}, {332, 106}, {498, 109}, {664, 112}, {830, 115}, {996, 118}, {1000, 120}}));
    // The difference of 2 is smaller than one step, so only the two ends remain.
    EXPECT_EQ(Pairs(Tempo::TempoFade(0, 960, 100, 102, 5)), (TPairs{{0, 100}, {960, 102}}));
    EXPECT_TRUE(Tempo::TempoFade(0, 960, 100, 100, 1).empty());
    // 40 steps within 3 ticks leave less than one tick for each, and the fade gives no entries at
    // all.
    EXPECT_TRUE(Tempo::TempoFade(0, 3, 100, 140, 1).empty());
}

namespace {

// Counts the undo steps and drops the step objects, since the test needs only their number.
class TTempoHost : public TQuietTapeHost {
public:
    int Steps = 0;
    void AddUndo(TTapeSong*, std::unique_ptr<TUndoBasisObject>) override { ++Steps; }
};

// Lists the tempo of every message in the song's global controller list; a tempo entry carries its
// value in Flags.
TPairs SongTempos(TTapeSong& song)
{
    TPairs out;
    for (TMidiCounter& e : *song.GlobalCtrlColl)
        for (TMidiMsg& m : e.Messages)
            out.emplace_back(e.Tick, m.Flags);
    return out;
}

} // namespace

TEST(GlobalPaneTempo, DrawnEraseAndFadeAreOneStepEach)
{
    QTemporaryDir dir;
    ProgramSettings = std::make_unique<TConfigFile>(dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
    // The view has to be stored before the pane is created, because the pane takes its view from
    // this setting.
    ProgramSettings->SetInteger(Setting::GlobalPaneShownView.Id, gvTempo);
    TSongBuilder b(96, 16);
    b.Track(1);
    MatchResolution(b, 96);
    TTapeSong& song = b.Song();
    TTempoHost host;
    {
        TTapeForm tape(nullptr, &host);
        tape.SetSong(&song);
        auto* pane = new TGlobalCtrlForm(tape);
        pane->resize(900, 300);
        pane->SetSong(&song);
        ASSERT_NE(pane->TempoLane(), nullptr);
        ASSERT_NE(pane->TempoScale(), nullptr);

        // A flat stroke replaces the whole drawn stretch.
        song.GlobalCtrlColl->InsertTempo(200, 90);
        // The entries at 200 and 300 lie under the stroke, which covers ticks 0 to 40 * 10 = 400,
        // so both disappear. The middle point adds nothing, having the same tempo as the first.
        song.GlobalCtrlColl->InsertTempo(300, 80);
        pane->ApplyDrawnTempo({{0, 100}, {10, 100}, {40, 100}}, 0, 1.0, 10.0);
        EXPECT_EQ(SongTempos(song), (TPairs{{0, 100}, {400, 100}}));
        EXPECT_EQ(host.Steps, 1);

        pane->EraseTempoRange({{0, 0}, {50, 0}}, 0, 10.0);
        EXPECT_TRUE(SongTempos(song).empty());
        EXPECT_EQ(host.Steps, 2);

        // The fade needs a marked range.
        pane->SetRulerRange(0, 1536);
        // Stands in for running the dialog, which would wait for a user. Returning true accepts
        // it, and row 4 of the list is the step of 5 seen in the result.
        pane->RunFadeDialog = [](TTempoFunktDlg& dlg) {
            dlg.AnfangsTempoScroll->SetValue(120);
            dlg.EndTempoScroll->SetValue(100);
            dlg.PitchDeltaListBox->setCurrentRow(4);
            QImage img(dlg.size(), QImage::Format_RGB32);
            dlg.render(&img);
            img.save(QStringLiteral(MV_BINARY_DIR "/global_pane_fade_dialog.png"));
            return true;
        };
        // Lies inside the marked range, so the fade has to remove it and not just add its own
        // entries.
        song.GlobalCtrlColl->InsertTempo(1500, 70);
        pane->Func_GridBtnClick();
        EXPECT_EQ(SongTempos(song), (TPairs{{0, 120}, {384, 115}, {768, 110}, {1152, 105}, {1536, 100}}));
        EXPECT_EQ(host.Steps, 3);

        QImage img(pane->size(), QImage::Format_RGB32);
        pane->render(&img);
        img.save(QStringLiteral(MV_BINARY_DIR "/global_pane_tempo.png"));
    }
    // The settings go only after the block above has destroyed the tape view.
    ProgramSettings.reset();
}

} // namespace global_pane_tempo_test
