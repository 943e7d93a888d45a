// The track palette follows the track list: when the list is refreshed,
// the palette shows what the first selected track allows.

#include "QuietTapeHost.h"
#include "SequencerSongs.h"

#include "base/ProgramSettings.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TTapeForm.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace arrangement_palettes_test {

TEST(ArrangementPalettes, RefreshingTheTrackListUpdatesTheTrackPalette)
{
    QTemporaryDir dir;
    ProgramSettings = std::make_unique<TConfigFile>(dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
    {
        TSongBuilder b(96, 16);
        b.Track(2, "Melody").Part(1, 4).Note(b.BarTick(1), 96, 60);
        MatchResolution(b, 96);
        TQuietTapeHost host;
        TTapeForm tape(nullptr, &host);
        tape.SetSong(&b.Song());
        auto* form = new TSequenzerForm(tape);
        form->SetSong(&b.Song());
        tape.show();
        b.Song().Track(2)->Selected = true;
        form->ShowTrackTool(0, 0, 2);
        TSeqTrackToolDlg* palette = form->TrackTool();
        ASSERT_NE(palette, nullptr);
        ASSERT_TRUE(palette->TTool_ExportBttn->isEnabled());

        // The selection moves to an unused slot behind the list's back.
        b.Song().Track(2)->Selected = false;
        b.Song().Track(9)->Selected = true;
        form->RefreshTrackList();
        EXPECT_FALSE(palette->TTool_ExportBttn->isEnabled());
        EXPECT_TRUE(palette->TTool_ImportBttn->isEnabled());

        b.Song().Track(9)->Selected = false;
        b.Song().Track(2)->Selected = true;
        form->RefreshTrackList();
        EXPECT_TRUE(palette->TTool_ExportBttn->isEnabled());
        EXPECT_FALSE(palette->TTool_ImportBttn->isEnabled());
    }
    ProgramSettings.reset();
}

} // namespace arrangement_palettes_test
