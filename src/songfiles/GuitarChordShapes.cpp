/*
 * Gives each chord symbol of a song a fingering from the guitar chord library, stored behind "@"
 * in the same text. AttachGuitarChordShapes finds the library file, loads its table, looks up the
 * parsed chords one by one and frees the table at the end. ChordCodeText and ChordCodeBytes
 * convert the code between raw bytes and the UTF-8 of the text.
 */
#include "songfiles/GuitarChordShapes.h"

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TGitiLibrary.h"
#include "song/TTapeSong.h"

#include <algorithm>

std::string ExistingGuitarChordLibrary(const std::string &settingPath)
{
    const std::string path = GuitarChordLibraryPath(settingPath);
    return FileExists(path) ? path : std::string();
}

std::string ChordCodeBytes(const std::string &codeText) { return Utf8ToAnsi(codeText); }
std::string ChordCodeText(const std::string &codeBytes) { return AnsiToUtf8(codeBytes); }

bool AttachGuitarChordShapes(TTapeSong &song, bool german, const std::string &settingPath)
{
    const std::string path = ExistingGuitarChordLibrary(settingPath);
    if (path.empty())
        return false;
    song.Modified = true;
    TGuitarChordTable table;
    LoadGuitarChordTable(path, table);
    for (const auto &chord : *song.ChordList) {
        // An earlier code is cut off first, so a second run replaces the fingering instead of
        // adding another.
        std::string name = StripChordVariantSuffix(chord->Text);
        std::erase_if(name, [](char c) { return c == ' ' || c == '.'; });
        ChordRecord record;
        // The parser gets its own copy, because name is still needed whole for the new text.
        std::string root = name;
        if (!ParseChordName(record, root, german) || record.NoChord || root.empty())
            continue;
        // A chord without a shape in the table keeps its text, including any code it already had.
        if (const TGitiObject *shape = FindGuitarChordForRecord(record, table))
            chord->Text = name + "@" + ChordCodeText(shape->ChordCode());
    }
    FreeGuitarChordTable(table);
    return true;
}
