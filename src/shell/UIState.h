#pragma once
// Which buttons and menus the main window enables in each user interface
// state (no song shown, stopped, playing, recording), as data, so the rules
// are tested without the window.

#include <optional>

struct TUIContext {
    bool SongWindow = false;      // a song window exists
    bool SongsOpen = false;       // at least one song is open
    bool ScoreViewShown = false;  // the song window shows the score view
    bool BandSong = false;        // the song is a chord-sheet (band) song
    bool StyleExportable = false; // the song holds style data and its style flag
    bool StoredScoreView = false; // the song's stored view is the score view
};

struct TUIEnables {
    // Buttons.
    bool New = false, Load = false, Save = false, Start = false, Library = false;
    bool Play = false, Continue = false, Record = false, Stop = false;
    bool ZoomOut = false, ZoomIn = false, Tempo = false, Print = false;
    bool TapeView = false, ScoreView = false;
    // Unset: the song window keeps its own undo state.
    std::optional<bool> Undo, Redo;
    bool TempoPanelGrey = true;
    // Menus.
    bool FileMenu = false, FavouritesMenu = false, ExtrasMenu = false, HelpMenu = false, MidiSetupMenu = false;
    bool CloseItem = false, SaveItem = false, SaveAsItem = false, PrintItem = false;
    bool ExportItems = false, StyleExport = false, PdfExport = false;
    bool EditMenu = false, ToolsMenu = false, NotationMenu = false, ViewMenu = false;

    bool operator==(const TUIEnables&) const = default;
};

TUIEnables ComputeUIState(int state, const TUIContext& context);
