/*
 * Checks how ComputeUIState turns a transport state and a TUIContext into the enables of buttons
 * and menus. A table covers stopped, playing, recording and no song; two shorter tests cover undo
 * and redo and the export entries, where the context or the state changes between calls.
 */
#include "shell/TTransport.h"
#include "shell/UIState.h"

#include <gtest/gtest.h>

namespace ui_state_test {

TEST(UIStateTest, EnablesPerState)
{
    TUIContext songOpen;
    songOpen.SongWindow = true;
    songOpen.SongsOpen = true;

    struct Case {
        const char* What;
        int State;
        TUIContext Context;
        // One column can stand for several controls that must agree: Play also for Continue and
        // Record, New for Load, File for the favourites menu and Edit for the view menu.
        bool Play, Stop, Save, Start, New, Library, Tempo, TempoGrey, Print, File, Midi, Edit;
    };
    // Each variant copies songOpen and changes one field, so a differing result comes from that
    // field: here and for the band song, Print turns on.
    TUIContext score = songOpen;
    score.ScoreViewShown = true;
    TUIContext band = songOpen;
    band.BandSong = true;
    TUIContext none;
    // Songs are open but no song window is shown. Compared with none, only Start differs.
    TUIContext openButHidden;
    openButHidden.SongsOpen = true;
    const Case cases[] = {
        {"stopped, tape view", usStopped, songOpen, true, false, true, true, true, true, true, false, false, true, true, true},
        {"stopped, score view prints", usStopped, score, true, false, true, true, true, true, true, false, true, true, true, true},
        {"stopped, band song prints", usStopped, band, true, false, true, true, true, true, true, false, true, true, true, true},
        {"playing", usPlaying, songOpen, false, true, false, false, false, false, true, false, false, false, false, false},
        {"recording", usRecording, songOpen, false, true, false, false, false, false, true, false, false, false, false, false},
        {"no song, none open", usNoSong, none, false, false, false, false, true, true, false, true, false, true, true, false},
        {"no song, songs open", usNoSong, openButHidden, false, false, false, true, true, true, false, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TUIEnables e = ComputeUIState(c.State, c.Context);
        EXPECT_EQ(e.Play, c.Play);
        EXPECT_EQ(e.Continue, c.Play);
        EXPECT_EQ(e.Record, c.Play);
        EXPECT_EQ(e.Stop, c.Stop);
        EXPECT_EQ(e.Save, c.Save);
        EXPECT_EQ(e.Start, c.Start);
        EXPECT_EQ(e.New, c.New);
        EXPECT_EQ(e.Load, c.New);
        EXPECT_EQ(e.Library, c.Library);
        EXPECT_EQ(e.Tempo, c.Tempo);
        EXPECT_EQ(e.TempoPanelGrey, c.TempoGrey);
        EXPECT_EQ(e.Print, c.Print);
        EXPECT_EQ(e.FileMenu, c.File);
        EXPECT_EQ(e.FavouritesMenu, c.File);
        EXPECT_EQ(e.MidiSetupMenu, c.Midi);
        EXPECT_EQ(e.EditMenu, c.Edit);
        EXPECT_EQ(e.ViewMenu, c.Edit);
    }
}

TEST(UIStateTest, UndoIsLeftToTheSongWindowWhenStopped)
{
    TUIContext c;
    c.SongWindow = true;
    // An empty value means no decision, which leaves undo to the song window; false means
    // disabled. An empty optional is not equal to false, so the two checks below also prove that a
    // value is set.
    EXPECT_FALSE(ComputeUIState(usStopped, c).Undo.has_value());
    EXPECT_EQ(ComputeUIState(usPlaying, c).Undo, false);
    EXPECT_EQ(ComputeUIState(usNoSong, c).Redo, false);
}

TEST(UIStateTest, ExportEntriesFollowTheSong)
{
    TUIContext c;
    c.SongWindow = true;
    // A song window alone enables the general export entries; style and PDF export wait for the
    // flags set below.
    TUIEnables e = ComputeUIState(usStopped, c);
    EXPECT_TRUE(e.ExportItems);
    EXPECT_FALSE(e.StyleExport);
    EXPECT_FALSE(e.PdfExport);
    c.StyleExportable = true;
    c.StoredScoreView = true;
    e = ComputeUIState(usStopped, c);
    EXPECT_TRUE(e.StyleExport);
    EXPECT_TRUE(e.PdfExport);
    // The context keeps its flags and only the state changes, so usNoSong must override them all.
    e = ComputeUIState(usNoSong, c);
    EXPECT_FALSE(e.ExportItems || e.StyleExport || e.PdfExport || e.CloseItem || e.SaveItem);
}

} // namespace ui_state_test
