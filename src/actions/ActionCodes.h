#pragma once
// Action codes of the edit actions.  A code is a language text id: the
// description of a step and of its records is " - " and that text, so the
// Undo and Redo captions name what they take back.  Several operations may
// share one code.

#include <cstdint>

enum TActionCode : int32_t {
    // Tempo, keys, whole-song transposition.
    acTempoInsert = 13200, // also the insert half of a tempo move
    acTempoDelete = 13201, // also a tick range; the delete half of a move
    acTempoMove = 13202,
    acTempoSet = 13203,
    acSongTranspose = 13204,
    acKeyInsert = 13205,
    acKeyDelete = 13206, // also the delete half of a key move
    acKeyChange = 13207,
    acKeyMove = 13208,
    // Time signatures and bars of the whole song.
    acMeterChange = 13210,
    acBarsDelete = 13211,
    acRangeGlobalsDelete = 13212,
    acBarClipPaste = 13213,
    // Chords, lyrics, meta texts.
    acChordInsert = 13220,
    acChordDelete = 13221,
    acChordChange = 13222,
    acSongAnalysis = 14361, // the song analyser's chord symbols replace the old ones
    acLyricInsert = 13223,
    acLyricDelete = 13224,
    acLyricChange = 13225,
    acLyricReplace = 13226,
    acMetaInsert = 13230,
    acMetaDelete = 13231,
    acMetaReplace = 13232,
    acMetaChange = 13233,
    // Score layouts.
    acScoreMarginStep = 13234,
    acScoreMarginRecord = 13236,
    acLineBottomLimit = 13237,
    acBarsHide = 13238,
    acBarsShow = 13239,
    acScoreSymbolChange = 13240,
    acScoreSymbolsDrag = 13241,
    acPartSymbolsDrag = 13242,
    acScoreRangePaste = 13243,
    acLineTextInsert = 13244,
    acLineTextsMove = 13245,
    acLineTextDelete = 13246,
    acPartSymbolTextsDelete = 13248,
    acDrawingAdd = 13250,
    acDrawingsDelete = 13251,
    acDrawingsMove = 13252,
    acDrawingChange = 13253,
    acScoreSymbolsMoveStep = 13254,
    acScoreSymbolsMoveRecord = 13255,
    acScoreSymbolsRangeDelete = 13256,
    // Time inserted and removed.
    acEmptyBarsInsert = 13260,
    acGlobalTimeRemove = 13261,
    acGlobalTimeInsert = 13262,
    acScoreTimeInsert = 13263,
    acScoreTimeRemove = 13264,
    // Tracks.
    acTrackDelete = 13270,
    acTrackSnapshot = 13271,
    acTrackCopy = 13272,
    acTrackTool3 = 13273,
    acTrackTool2 = 13274,
    acTrackToolTranspose = 13275,
    acTrackImport = 13276,
    acStyleRecord = 14851, // the style player's recording taken in as tracks
    acStyleSectionEdit = 15100, // the style section tables replaced by the edited list
    acMasterDelta = 13277,
    // Parts.
    acPartCreate = 13280,
    acPartsDelete = 13281,
    acPartsShift = 13282,
    acPartJoin = 13283,
    acPartsCopyMove = 13284,
    acPartsReplace = 13285,
    acPartsSplit = 13286,
    acPartLengthBars = 13287,
    acPartShorten = 13288,
    acPartsTranspose = 13290,
    acPartNames = 13291,
    acPartContentMove = 13292,
    acTrackControllerSet = 13295,
    // Notes.
    acSlurRelink = 13303,
    acNoteListEdit = 13310,
    acNotesInsert = 13312,
    acNotesDelete = 13313,
    acNotesChange = 13314,
    acNotesSplit = 13315,
    acNoteMapTexts = 13325,
    // Controllers and system-exclusive events.
    acControllersInsert = 13340,
    acControllersDelete = 13341,
    acControllersChange = 13342,
    acControllerListEdit = 13343,
    acSysexInsert = 13350,
    acSysexDelete = 13351,
    acSysexChange = 13352,
    acSysexReplace = 13353,
    // Print sections and score registers.
    acPrintTrackGlobalMark = 13400,
    acScoreRegisterDelete = 1191,
    // Bar and song commands of the song window.
    acBeatsInsertTracks = 13265,
    acPartRangeClear = 13294,
    acTrackRangeDelete = 13300,
    acTrackBarsInsert = 13301,
    acNoteMapLabels = 13324,
};
