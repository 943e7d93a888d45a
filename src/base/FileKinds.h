#pragma once
// File kinds and their extensions, extension helpers, and the probe that
// recognises Standard MIDI Files (also wrapped in RIFF).  Extensions are
// looked for in the file name only (after the last '/'), so a dotted folder
// name never decides the kind of a file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TFileKind : uint8_t {
    fkNone = 0,
    fkBandSong = 1,  // bsn
    fkBandStyle = 2, // ust
    fkStp = 3,
    fkSong = 4,  // tsn
    fkTrack = 5, // trk
    fkPrt = 6,
    fkPat = 7,
    fkLibrary = 8,   // lbr
    fkDevice = 9,    // dev
    fkMidi = 10,     // mid
    fkStyle = 11,    // sty
    fkChordLib = 12, // glb
    fkKaraoke = 13,  // kar
    fkWaveFile = 14,
    fkVideo = 15,
    fkMdi = 16,
    fkPdf = 17,
    fkSvg = 18,
    fkMidiStyle = 19, // sty (a Standard MIDI File)
    fkTsnv = 20,
    fkTemplate = 21, // lot
    fkXml = 22,
    fkLast = 23,
};

constexpr int FileKindCount = 24;
// The extension of each kind, lower case, without the dot.
extern const std::array<std::string_view, FileKindCount> FileKindExt;

// The part after the last '/' (the whole text when there is none).
std::string_view FileNamePart(std::string_view path);

// The kind named by the file name's extension, searched for anywhere in the
// name in the order tsnv, tsn, bsn, mid, ust, kar, lbr, sty, lot, xml
// ("a.midi" is a MIDI file); 0 when none is found.
uint8_t FileKindOfName(std::string_view name);
// True when the file name contains "." and that kind's extension (any case).
bool NameHasKindExt(std::string_view name, uint8_t kind);

// Removes the last extension of the file name when it has 3 or 4 characters.
std::string RemoveShortExtension(std::string_view name);
// Replaces the last extension of the file name when it is as long as the
// kind's, else appends "." and the kind's extension.
std::string ChangeExtToKind(std::string_view name, uint8_t kind);

int FileExistsFlag(const std::string &name);

constexpr uint32_t SwapBytes32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

struct TMidiProbe {
    bool Found = false;
    uint8_t Format = 0;
    uint32_t FileSize = 0;
    uint16_t TrackCount = 0;
    uint16_t Division = 0;
};

// Reads the MThd chunk of a Standard MIDI File, also inside an "RMID" RIFF
// wrapper.  Not found for a missing or unreadable file or any other content.
TMidiProbe ProbeMidiFile(const std::string &name);
TMidiProbe ProbeMidiBytes(const uint8_t *data, std::size_t size);
