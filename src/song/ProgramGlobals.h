#pragma once
// The program-wide objects: made at start, right after the folders are
// fixed, and freed at the very end, in one place and in one order.  Code
// reaches them through ProgramGlobals(); a test installs its own set with
// SetProgramGlobals and gets the previous one back.

#include "base/FontSettings.h"
#include "song/TGitiStyle.h"
#include "song/TNotenMap.h"
#include "song/TPart.h"
#include "song/TTapeClip.h"
#include "song/TTrackHeader.h"
#include "song/TVentilMap.h"

#include "song/TOwnedObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The print dialog's choices, kept between openings.
struct TPrintRange {
    bool AllPages = true;
    int32_t FirstPage = -1;
    int32_t LastPage = -1;
    int32_t Copies = 1;
    bool Collate = true;
};

struct TProgramGlobals {
    // Created at start.
    std::unique_ptr<TPartClip> PartClipboard;
    std::unique_ptr<TTapeClip> SongBarsClipboard;
    std::unique_ptr<TTapeClip> InsertBarsClipboard;
    // Absent until the first copy.
    std::unique_ptr<TTrackHeader> TrackClipboard;
    int32_t TrackClipboardResolution = 96; // ticks per quarter of the song it came from
    std::unique_ptr<TInPartClip> InPartClipboard;
    // Libraries their own modules load on first use; absent at start.
    std::unique_ptr<TGitiStyleList> GuitarStyles;
    std::unique_ptr<TVentilMapList> ValveMaps;
    std::unique_ptr<TNotenMapList> NoteMapList;
    // Objects of the score layout and the styles, absent at start; their
    // modules put them here and the end frees them.
    TOwnedObject CurrentBandStyle;
    TOwnedObject GraficLibrary;
    TOwnedObject HelpLineLibrary;
    TOwnedObject FreeTrackTexts;
    // The chord-sheet clipboard, made at start by the factory the styles
    // module installs (empty until it does).
    TOwnedObject BandClipboard;
    std::vector<std::string> ScoreTextToolText;
    bool NewsPending = true;
    TPrintRange PrintRange;
    bool FreeTrackTextsModified = false;
};

// Makes the band clipboard (TBandClip) at start; installed by the styles
// module before the start variables are made.
extern std::function<TOwnedObject()> BandClipboardFactory;

TProgramGlobals &ProgramGlobals();
// Replaces the set (tests); returns the previous one.
std::unique_ptr<TProgramGlobals> SetProgramGlobals(std::unique_ptr<TProgramGlobals> globals);

// The base library's step after the folders: settings and language texts
// absent, the recent-file list empty, the music font records filled.
void InitGlobalObjects();
// The start-variables module: the clipboards and the start values.
std::unique_ptr<TProgramGlobals> CreateStartVariables();
void InitStartVariables();
// Its end: frees the program-wide objects, the clipboards first.
void FreeStartVariables();
// The base library's end: settings and language texts freed without
// saving, the recent files saved and freed, the texts cleared.  A failed
// save of the history does not stop the end; its message is returned.
std::string FreeGlobals();

// The whole order, for the program's start and end.  The main window saves
// the settings before ShutdownProgramObjects runs.
void StartupProgramObjects();
std::string ShutdownProgramObjects();
