/*
 * Each helper starts from a TUIEnables whose buttons and menus are all off and switches on what
 * its state allows, so a newly added field stays disabled until a helper sets it. ComputeUIState
 * picks the helper.
 */
#include "shell/UIState.h"

#include "shell/TTransport.h"

namespace {

TUIEnables Stopped(const TUIContext& c)
{
    TUIEnables e;
    e.Play = e.Continue = e.Record = e.Save = e.Library = e.ZoomOut = e.ZoomIn = e.Tempo = true;
    e.TempoPanelGrey = false;
    e.Start = c.SongsOpen;
    e.New = e.Load = true;
    e.TapeView = e.ScoreView = true;
    e.Print = c.ScoreViewShown || c.BandSong;
    e.FileMenu = e.FavouritesMenu = e.ExtrasMenu = e.HelpMenu = e.MidiSetupMenu = true;
    e.CloseItem = e.SaveItem = e.SaveAsItem = e.PrintItem = true;
    e.ExportItems = true;
    e.StyleExport = c.StyleExportable;
    e.PdfExport = c.StoredScoreView;
    e.EditMenu = e.ToolsMenu = e.NotationMenu = e.ViewMenu = c.SongWindow;
    return e;
}

// The context has no influence here. Undo and Redo are forced off, whereas Stopped leaves them
// unset for the song window to decide.
TUIEnables Running()
{
    TUIEnables e;
    e.Stop = e.Tempo = true;
    e.TempoPanelGrey = false;
    e.Undo = e.Redo = false;
    e.TapeView = e.ScoreView = true;
    return e;
}

TUIEnables NoSong(const TUIContext& c)
{
    TUIEnables e;
    // Start can be on although no song is shown, as long as one is open.
    e.Start = c.SongsOpen;
    e.New = e.Load = e.Library = true;
    e.Undo = e.Redo = false;
    e.FileMenu = e.FavouritesMenu = e.ExtrasMenu = e.HelpMenu = e.MidiSetupMenu = true;
    return e;
}

} // namespace

TUIEnables ComputeUIState(int state, const TUIContext& context)
{
    switch (state) {
    case usStopped: return Stopped(context);
    case usPlaying:
    case usRecording: return Running();
    default: return NoSong(context);
    }
}
