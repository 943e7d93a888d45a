/*
 * Decides by a name's file kind what opening or saving does, and probes the content where a style
 * name alone does not settle it. The save dialog's helpers compare extensions through
 * SaveKindExtensions, without regard to case. Two of them complete a name: WithSaveKindExt may
 * replace an extension, while TypedSaveName appends.
 */
#include "shell/FileDispatch.h"

#include "base/FileKinds.h"
#include "songfiles/SongFile.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

TOpenAction OpenActionOfFile(const std::string& path)
{
    switch (FileKindOfName(path)) {
    case fkBandSong: return TOpenAction::BandSong;
    case fkSong: return TOpenAction::SongFile;
    case fkLibrary: return TOpenAction::Library;
    case fkMidi:
    case fkKaraoke: return TOpenAction::MidiImport;
    case fkStyle: return ProbeMidiFile(path).Found ? TOpenAction::MidiImport : TOpenAction::Nothing;
    default: return TOpenAction::Nothing;
    }
}

TSaveAction SaveActionOfSong(const std::string& songName, bool untitled, int32_t sourceFormat)
{
    // Tested before the kind, so an unnamed or untitled song is not probed on disk.
    if (songName.empty() || untitled)
        return TSaveAction::DialogSong;
    switch (FileKindOfName(songName)) {
    case fkMidi:
    case fkKaraoke: return TSaveAction::DialogSong;
    case fkStyle:
    case fkMidiStyle: return ProbeMidiFile(songName).Found ? TSaveAction::DialogStyle : TSaveAction::Nothing;
    // Any other format number, lower or higher, goes to the dialog, so the file is not rewritten
    // in a different format under its own name.
    default: return sourceFormat == SongFileFormatVersion ? TSaveAction::OwnName : TSaveAction::DialogSong;
    }
}

namespace {

// The extensions a file of a save kind is written with, the first one
// given to a name without any of them.
std::vector<std::string_view> SaveKindExtensions(int saveKind)
{
    switch (saveKind) {
    case skMidi: return {"mid", "midi", "kar"};
    case skStyle: return {"sty"};
    case skBandSong: return {"bsn"};
    default: return {"tsn"};
    }
}

// The name's last extension in lower case, "" without one.
std::string LastExtension(const std::string& name)
{
    const std::string_view file = FileNamePart(name);
    const auto dot = file.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".mid" gives "", "Take.v2.MID" gives
    // "mid".
    if (dot == std::string_view::npos || dot == 0)
        return {};
    std::string ext(file.substr(dot + 1));
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool HasExtensionOf(const std::string& name, int saveKind)
{
    const std::string ext = LastExtension(name);
    const auto exts = SaveKindExtensions(saveKind);
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

} // namespace

std::string WithSaveKindExt(const std::string& name, int saveKind)
{
    // Checked first so that a second spelling survives: "x.midi" stays as it is and does not
    // become "x.mid".
    if (HasExtensionOf(name, saveKind))
        return name;
    const uint8_t kind = saveKind == skMidi       ? fkMidi
                         : saveKind == skStyle    ? fkStyle
                         : saveKind == skBandSong ? fkBandSong
                                                  : fkSong;
    return ChangeExtToKind(name, kind);
}

int SaveKindOfTypedName(const std::string& name, int chosenKind)
{
    // The chord sheet is not among the kinds tried: "x.bsn" with skSong chosen stays skSong, and
    // TypedSaveName then makes it "x.bsn.tsn".
    for (int kind : {skSong, skMidi, skStyle})
        if (HasExtensionOf(name, kind))
            return kind;
    return chosenKind;
}

std::string SaveKindExtension(int saveKind) { return std::string(SaveKindExtensions(saveKind).front()); }

std::string TypedSaveName(const std::string& name, int saveKind)
{
    if (HasExtensionOf(name, saveKind))
        return name;
    return name + "." + SaveKindExtension(saveKind);
}

bool IsMidiFileName(const std::string& name)
{
    const uint8_t kind = FileKindOfName(name);
    return kind == fkMidi || kind == fkKaraoke;
}

bool IsBandSongFileName(const std::string& name) { return FileKindOfName(name) == fkBandSong; }

bool IsStyleFileName(const std::string& name) { return FileKindOfName(name) == fkStyle; }

std::string SaveDialogName(const std::string& path) { return RemoveShortExtension(FileNamePart(path)); }
