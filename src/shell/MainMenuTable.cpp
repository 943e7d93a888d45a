/*
 * Holds the fixed texts of the main window's menus and toolbar as three compile-time tables and
 * hands them out as read-only views. A menu item is tied to its menu, and a sub-menu entry to its
 * owner item, by equal name strings; a toolbar row is tied to its button by the item value. The
 * compiler cannot check the strings, so a renamed menu or owner item has to be changed in every
 * row that refers to it. Nothing here builds a widget or reads a language file: the rows carry
 * text ids and fallback texts for the code that does.
 */
#include "shell/MainMenuTable.h"

#include "shell/ToolbarLayout.h"

namespace {

// The fallback shared by the rows that bring no wording of their own. A row that has one, such as
// "Datei" or "Song schliessen", spells it out in place of this constant.
constexpr const char* E = ".E.";

// The order here differs from the order of the item groups below: FavoritenMenu stands eighth in
// this table, while its items come second, right after those of DateiMenu. Items must therefore be
// matched to a menu by name and not by position. Each Name is the key that the item rows repeat in
// their first field.
constexpr TMenuDef Menus[] = {
    {"DateiMenu", 1002, "Datei"}, {"BearbeitenMenu", 5500, E},
    {"AnsichtMenu", 1160, E},     {"NotationsMenu", 1145, E},
    {"ToolsMenu", 1130, E},       {"MIDISetupMenu", 1168, E},
    {"ExtrasMenu", 1021, E},      {"FavoritenMenu", 1018, "Favoriten"},
    {"HilfeMenu", 1037, E},
};

// Fields are filled by position, so a row that names a Parent must also write out Checkable, even
// when it is false. ExportPDF, for example, reads: in DateiMenu, text 1013 followed by dots,
// "drucken als PDF-Datei" as fallback, ready, not checkable, inside Exportals. An owner item
// stands before its sub-menu's rows, and a separator with a Parent belongs to that sub-menu.
// Separators are told by the null Name and not by TextId 0, which UndoMenu and RedoMenu have as
// well. Rows follow their place in the menu, not their ids: 1013 comes after 1014.
constexpr TMenuItemDef Items[] = {
    // File.
    {"DateiMenu", "neuerSong", 1003, true, "neuer Song", true},
    {"DateiMenu", "ShowStartDlg", 1088, true, E, true},
    {"DateiMenu", "Songschliessen", 1004, false, "Song schliessen", true},
    {"DateiMenu", nullptr, 0, false, nullptr, true},
    {"DateiMenu", "LadenMenu", 1005, true, "laden", true},
    {"DateiMenu", "SaveMenu", 1006, false, "speichern", true},
    {"DateiMenu", "SaveAsMenu", 1007, true, "speichern als", true},
    {"DateiMenu", "InsertSong", 1008, true, E, false},
    {"DateiMenu", nullptr, 0, false, nullptr, true},
    {"DateiMenu", "Exportals", 1009, true, "Export als", true},
    {"DateiMenu", "ExportMIDIMenu", 1010, true, "Export als MIDI-Datei", true, false, "Exportals"},
    {"DateiMenu", "ExportAsYamahaSTY", 1011, true, "Export als Yamaha-STY", false, false, "Exportals"},
    {"DateiMenu", "ExportOtherMenu", 1012, true, E, false, false, "Exportals"},
    {"DateiMenu", "ExportFurtherMenu", 1014, true, E, false, false, "Exportals"},
    {"DateiMenu", "ExportPDF", 1013, true, "drucken als PDF-Datei", true, false, "Exportals"},
    {"DateiMenu", "MenuDrucken", 1015, true, "drucken", true},
    {"DateiMenu", "DruckerEinstellung", 1016, true, "Drucker Einstellung", true},
    {"DateiMenu", nullptr, 0, false, nullptr, true},
    {"DateiMenu", "Programmverlassen", 1017, false, "Programm verlassen", true},
    // Favourites.
    {"FavoritenMenu", "zudenFavoritenhinzufgen", 1019, true, "zu den Favoriten hinzufügen", true},
    {"FavoritenMenu", "Favoritenverwalten", 1020, true, "Favoriten verwalten", true},
    {"FavoritenMenu", nullptr, 0, false, nullptr, true}, // the favourites follow
    // Edit.
    {"BearbeitenMenu", "UndoMenu", 0, false, E, true},
    {"BearbeitenMenu", "RedoMenu", 0, false, E, true},
    {"BearbeitenMenu", nullptr, 0, false, nullptr, true},
    {"BearbeitenMenu", "CopyMenu", 1104, true, E, true},
    {"BearbeitenMenu", "DeleteCopyMenu", 1105, true, E, true},
    {"BearbeitenMenu", "InsertMenu", 1106, true, E, true},
    {"BearbeitenMenu", "DeleteBarsMenu", 1107, true, E, true},
    {"BearbeitenMenu", "InsertEmptyBarsMenu", 1108, true, E, true},
    {"BearbeitenMenu", "ChangeBarStyleMenu", 1109, true, E, true},
    {"BearbeitenMenu", "InsertBeatsMenu", 1110, true, E, true},
    {"BearbeitenMenu", "DeleteBeatsMenu", 1111, true, E, true},
    {"BearbeitenMenu", nullptr, 0, false, nullptr, true},
    {"BearbeitenMenu", "Tonart", 1114, true, E, true},
    {"BearbeitenMenu", "TonartInsert", 1115, true, E, true},
    {"BearbeitenMenu", "TonartDelete", 1116, true, E, true},
    {"BearbeitenMenu", "GlobalesTranspose", 1117, true, E, true},
    // View.
    {"AnsichtMenu", "SequenzerMenu", 1161, false, E, true, true},
    {"AnsichtMenu", "NotationsblattMenu", 1162, false, E, true, true},
    {"AnsichtMenu", nullptr, 0, false, nullptr, true},
    {"AnsichtMenu", "ViewMainMenuShowMargin", 1210, false, E, true, true},
    {"AnsichtMenu", "ViewMainMenuShowHelpLine", 1211, false, E, true, true},
    {"AnsichtMenu", "HelpLineSubNone", 1212, false, E, true, true, "ViewMainMenuShowHelpLine"},
    // The help-line layouts follow "none".
    {"AnsichtMenu", nullptr, 0, false, nullptr, true, false, "ViewMainMenuShowHelpLine"},
    {"AnsichtMenu", "HelpLineSubEditHelpLine", 1213, true, E, true, false, "ViewMainMenuShowHelpLine"},
    {"AnsichtMenu", "ViewMenuMainBttn", 1163, false, E, true, true},
    {"AnsichtMenu", "ViewMenuToolTop", 1164, false, E, true, true},
    {"AnsichtMenu", "ViewMenuToolLeft", 1165, false, E, true, true},
    {"AnsichtMenu", nullptr, 0, false, nullptr, true},
    {"AnsichtMenu", "Zoom1", 1166, false, E, true},
    {"AnsichtMenu", "Zoom2", 1167, false, E, true},
    // Notation.
    {"NotationsMenu", "KeyTransponieren", 1146, true, E, true},
    {"NotationsMenu", "Notendarstellung", 1147, true, E, true},
    {"NotationsMenu", "Spureinstellungen", 1148, true, E, true},
    {"NotationsMenu", "Seiteneinstellungen", 1149, true, E, true},
    {"NotationsMenu", "TitelTexte", 1150, true, E, true},
    {"NotationsMenu", "Einstellungen", 1153, true, E, true},
    {"NotationsMenu", nullptr, 0, false, nullptr, true},
    {"NotationsMenu", "NeuePartiturMenu", 1154, true, E, true},
    {"NotationsMenu", "Layoutkopieren", 1155, true, E, true},
    {"NotationsMenu", "LayoutDelete", 1156, true, E, true},
    // Tools.
    {"ToolsMenu", "Songanalyser", 1131, true, E, true},
    {"ToolsMenu", "Guitarchords", 1132, true, E, true},
    {"ToolsMenu", "CASMEditor", 1140, true, E, true},
    {"ToolsMenu", "CASMPlayer", 1141, true, E, true},
    {"ToolsMenu", "ChordSheetScan", 1138, true, E, true},
    {"ToolsMenu", "MIDIAnalyserMenu", 13500, true, E, true}, // the analyser's title
    {"ToolsMenu", "Change_ppQ_Menu", 1143, true, E, true},
    // MIDI setup.
    {"MIDISetupMenu", "MIDIIn", 7830, true, E, true},   // the MIDI-in dialog's caption
    {"MIDISetupMenu", "MIDIOut", 12800, true, E, true}, // the output dialog's caption
    {"MIDISetupMenu", "MIDIThru", 1169, false, E, true, true},
    {"MIDISetupMenu", "MIDIThruInstument", 1182, true, E, true},
    {"MIDISetupMenu", nullptr, 0, false, nullptr, true},
    {"MIDISetupMenu", "StepRecording", 1170, true, E, true},
    {"MIDISetupMenu", "Metronom", 1171, true, E, true},
    {"MIDISetupMenu", "MetaEvents", 1175, true, E, true},
    {"MIDISetupMenu", "RecordingEinstellungen", 1176, true, E, false},
    {"MIDISetupMenu", nullptr, 0, false, nullptr, true},
    {"MIDISetupMenu", "Volumenaktualisieren", 1172, false, E, true, true},
    {"MIDISetupMenu", "Ctrlaktualisieren", 1173, false, E, true, true},
    {"MIDISetupMenu", "Tempoaktualisieren", 1174, false, E, true, true},
    {"MIDISetupMenu", nullptr, 0, false, nullptr, true},
    {"MIDISetupMenu", "SetupMTC", 1178, true, E, true},
    {"MIDISetupMenu", "MTCReceive", 1179, false, E, true, true},
    {"MIDISetupMenu", "MTCSend", 1180, false, E, true, true},
    {"MIDISetupMenu", "MTCStop", 1181, false, E, true, true},
    // Extras.
    {"ExtrasMenu", "DateiVerknpfung", 1027, true, E, true},
    {"ExtrasMenu", "StyleVerwaltung", 1028, true, E, true},
    {"ExtrasMenu", "NotenMap", 1029, true, E, true},
    {"ExtrasMenu", "HarmonikaMap", 1030, true, E, false},
    {"ExtrasMenu", "FreierText", 1031, true, E, true},
    {"ExtrasMenu", "GrafikRechteck", 1032, true, E, true},
    {"ExtrasMenu", "NoteSpacesMenu", 1033, true, E, true},
    {"ExtrasMenu", "SaveLibMenu", 14900, true, E, true},
    {"ExtrasMenu", nullptr, 0, false, nullptr, true},
    {"ExtrasMenu", "Optionen", 1034, true, E, true},
    // Help.
    {"HilfeMenu", "HilfeInhaltMenu", 1038, false, E, true},
    {"HilfeMenu", "WebSiteMenu", 1001, false, E, true},
    {"HilfeMenu", "ProgrammInfo", 1041, false, E, true},
};

// Each row has two texts: the hint, with its own dots flag, and the caption, which has a fallback
// but no dots flag. The hint has no fallback field, so only its id describes it. tbClose carries 0
// there and thus names no hint text, while its caption still has 1084 and "Close". tbStart uses
// hint id 1088, the same text as the ShowStartDlg menu item, and both rows ask for dots; a change
// to that text shows in both places.
constexpr TToolHintDef Tool[] = {
    {tbNew, 1053, true, 1072, E},       {tbLoad, 1054, true, 1070, E},          {tbSave, 1055, false, 1071, E},
    {tbShowTape, 1056, false, 1081, E}, {tbShowScore, 1057, false, 1082, E},    {tbShowPrint, 1058, true, 1083, E},
    {tbUndo, 1059, false, 1086, E},     {tbRedo, 1060, false, 1085, E},         {tbRecord, 1061, false, 1073, E},
    {tbStop, 1062, false, 1074, E},     {tbPlay, 1063, false, 1075, E},         {tbContinue, 1064, false, 1076, E},
    {tbTempo, 1065, true, 1079, E},     {tbZoomOut, 1066, false, 1078, E},      {tbZoomIn, 1067, false, 1077, E},
    {tbLibrary, 1069, true, 1080, E},   {tbStart, 1088, true, 1089, ".Start."}, {tbClose, 0, false, 1084, "Close"},
};

} // namespace

// The views point into constant arrays that live as long as the program, so callers may keep them.
// Their lengths come from the arrays, and a new row needs no count adjusted.
std::span<const TMenuDef> MainMenus() { return Menus; }
// One flat list for all menus, separators and sub-menu rows included; a reader has to check Name
// for null before using it as a string.
std::span<const TMenuItemDef> MainMenuItems() { return Items; }
std::span<const TToolHintDef> ToolbarTexts() { return Tool; }
