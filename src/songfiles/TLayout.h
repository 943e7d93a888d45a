#pragma once
// Whole-song templates (".lot"): a new song described as a whole - title,
// meter, key, tempo, resolution, page settings and the instrument tracks
// with their mixer and notation settings - kept in a settings-store file.
// The file's integer keys are its own, not program settings.

#include "devices/TInstrLib.h"
#include "songfiles/SongLayoutDefaults.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t TemplateFileVersion = 12012;
constexpr const char *TemplateFileExt = ".lot";
// Template track n becomes song track n + 7; the song's last track is 64.
constexpr int TemplateFirstSongTrack = 7;
constexpr int TemplateMaxTracks = 64 - TemplateFirstSongTrack + 1;

class TConfigFile;
class TTapeSong;

class TLayoutTrackObject {
public:
    // A new track of the wizard, numbered from 1.
    explicit TLayoutTrackObject(int number, const std::string &name = {});

    std::string Name;
    std::unique_ptr<TInstrDef> Instrument;
    int32_t KeyType = 0;
    int32_t MapIndex = 0;
    int32_t Value11 = 5;
    bool Flag4 = false;
    bool Flag3 = false;
    uint8_t Channel = 0;
    bool NormalNotes = true;
    bool ToNextFlag = false;
    uint8_t Value12 = 1;
    int32_t Volume = 100;
    int32_t Pan = 64;
    int32_t Reverb = 0;
    int32_t Transposition = 0;
};

class TLayout {
public:
    // The defaults, then the file folder + name + ".lot"; afterwards the
    // font, font flags, resolution, page size and bar count are the
    // program's again.  EReadError for a damaged file.
    static std::unique_ptr<TLayout> Create(const std::string &folder, const std::string &name,
                                           const TLayoutDefaults &defaults = ProgramLayoutDefaults());

    std::string Folder; // with its closing "/"
    std::string Name;
    std::string Titel = "Titel";
    bool FileExists = false;
    uint8_t MeterNum = 4;
    uint8_t MeterDen = 4;
    int32_t Grouping = 0;
    int32_t LayoutFlag = 0;
    int32_t Key = 0;
    int32_t Tempo = 120;
    int32_t Bars = 32;
    std::vector<std::unique_ptr<TLayoutTrackObject>> Tracks;
    int32_t Scale = 104;
    uint8_t Spacing = 1;
    bool ViewFlag2 = false;
    int32_t PageWidth = 4960;
    int32_t PageHeight = 7016;
    int32_t TM = 236, BM = 236, LM = 256, RM = 236;
    int32_t FirstHH = 590;
    int32_t FoodHigh = 236;
    int32_t NextHH = 236;
    bool PageFlag = true;
    int32_t PageValue4 = 2;
    std::string FontName = "Times New Roman";
    bool FontFlag1 = false;
    bool FontFlag2 = false;
    int32_t PPQ = 96;

    std::string FilePath() const { return Folder + Name + TemplateFileExt; }

    // Missing keys and values out of range take the defaults.  EReadError
    // for a damaged file.
    void LoadFromFile(const std::string &path, const TLayoutDefaults &defaults = ProgramLayoutDefaults());
    // Written safely (temporary file and rename); EFileError on failure.
    void SaveToFile(const std::string &path) const;

    // The same on a loaded store (FileExists as it is) and into an emptied one.
    void ReadFromStore(TConfigFile &store, const TLayoutDefaults &defaults = ProgramLayoutDefaults());
    void WriteToStore(TConfigFile &store) const;

    // Turns a new, empty song into the template's song: its meter, key,
    // tempo and resolution, the template tracks from song track 7 on, each
    // with an empty part "A" over Bars bars, and a default score layout
    // with the template's page and staff settings.  Uses the program's
    // instrument and accordion layout libraries when they are loaded.
    void ApplyToSong(TTapeSong &song, const TLayoutDefaults &defaults = ProgramLayoutDefaults()) const;

private:
    void SetDefaults(const TLayoutDefaults &defaults);
};
