#pragma once
// What runs before the main window exists and after it is gone, in one
// order: program objects, settings, the default text font, language texts,
// the undo and redo captions, recent files, hot keys, music fonts, cursors,
// printer metrics, the chord-name style and the print defaults; at the end
// the settings and the recent files are written and everything is freed.

#include <functional>
#include <string>
#include <vector>

// Texts 1101 and 1102: the base captions of Undo and Redo.
extern std::string UndoCaptionText;
extern std::string RedoCaptionText;
// Reads them in the language the texts are loaded in: at the start and
// whenever the user switches the language.
void ReadUndoCaptions();

// The folders must be fixed before (InitGlobalFolders).  Returns what the
// user should be told (a damaged settings or language file).
// beforeFirstFont runs just before the first font is asked for (the music
// fonts), after the settings and the language texts.
std::vector<std::string> StartProgramBase(const std::function<void()>& beforeFirstFont = {});
// Saves the settings and the recent files and frees the program objects.
std::vector<std::string> EndProgramBase();
