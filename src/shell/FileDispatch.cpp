#include "shell/FileDispatch.h"

#include "base/FileKinds.h"
#include "songfiles/SongFile.h"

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
    if (songName.empty() || untitled)
        return TSaveAction::DialogSong;
    switch (FileKindOfName(songName)) {
    case fkMidi:
    case fkKaraoke: return TSaveAction::DialogMidi;
    case fkStyle:
    case fkMidiStyle: return ProbeMidiFile(songName).Found ? TSaveAction::DialogStyle : TSaveAction::Nothing;
    default: return sourceFormat == SongFileFormatVersion ? TSaveAction::OwnName : TSaveAction::DialogSong;
    }
}

std::string WithSaveKindExt(const std::string& name, int saveKind)
{
    const uint8_t kind = saveKind == skMidi       ? fkMidi
                         : saveKind == skStyle    ? fkStyle
                         : saveKind == skBandSong ? fkBandSong
                                                  : fkSong;
    return ChangeExtToKind(name, kind);
}

bool IsMidiFileName(const std::string& name)
{
    const uint8_t kind = FileKindOfName(name);
    return kind == fkMidi || kind == fkKaraoke;
}

bool IsBandSongFileName(const std::string& name) { return FileKindOfName(name) == fkBandSong; }

bool IsStyleFileName(const std::string& name) { return FileKindOfName(name) == fkStyle; }

std::string SaveDialogName(const std::string& path) { return RemoveShortExtension(FileNamePart(path)); }
