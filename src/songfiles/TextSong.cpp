/*
 * Reads a text song line by line with a small state machine: it waits for the song mark, then for
 * the data block, applies the block's lines through ParseDataLine, and then looks for tagged
 * sections. A section's reader gets the shared cursor and moves it past the lines it used. Steps
 * that depend on the tempo and the resolution run after the last line, when both values are final.
 * Values that cannot stand raise EReadError, which leaves the song partly filled.
 */
#include "songfiles/TextSong.h"

#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/OverfullParts.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayoutDefaults.h"
#include "songfiles/TRegisterCollection.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

namespace {

// Each of these fits in 16 bits, so a value that passed CheckedResolution survives the uint16_t
// casts at the end of ReadTextSongLines unchanged.
constexpr std::array<int32_t, 8> SongResolutions = {96, 192, 384, 480, 768, 960, 1536, 1920};

// The states are passed in this order and never go back, so a second data block after the first is
// not read as song values.
enum class TReadState { BeforeSong, BeforeData, InData, Sections };

using TSectionReader =
    std::function<void(TTapeSong &, const TTextLines &, std::size_t &, const TLayoutDefaults &)>;

struct TSection {
    std::string_view StartTag;
    TSectionReader Read;
};

// Readers that count lines with an int take the start line's index and
// stop on their end tag.
void ReadMeters(TTapeSong &song, const TTextLines &lines, std::size_t &cursor, const TLayoutDefaults &)
{
    int index = int(cursor);
    song.TaktArtList->ReadText(lines, index, "</TaktArtList>");
    cursor = std::size_t(index);
}

void ReadKeys(TTapeSong &song, const TTextLines &lines, std::size_t &cursor, const TLayoutDefaults &)
{
    int index = int(cursor);
    song.TuneList->ReadText(lines, index, "</TuneList>");
    cursor = std::size_t(index);
}

// Built once, on the first call. ReadSectionAt takes the first entry whose tag is found in the
// line; a new kind of section needs only a new row here.
const std::array<TSection, 9> &Sections()
{
    static const std::array<TSection, 9> sections = {{
        {"<TaktArtList>", ReadMeters},
        {"<TuneList>", ReadKeys},
        {"<MetaEvents>",
         [](TTapeSong &s, const TTextLines &l, std::size_t &c, const TLayoutDefaults &) { s.MetaEvents->ReadText(l, c, "</MetaEvents>"); }},
        {"<KaraokeList>",
         [](TTapeSong &s, const TTextLines &l, std::size_t &c, const TLayoutDefaults &) { s.KaraokeList->ReadText(l, c, "</KaraokeList>"); }},
        {"<ChordList>",
         [](TTapeSong &s, const TTextLines &l, std::size_t &c, const TLayoutDefaults &) { s.ChordList->ReadText(l, c, "</ChordList>"); }},
        {"<SysExColl>",
         [](TTapeSong &s, const TTextLines &l, std::size_t &c, const TLayoutDefaults &) { s.SysExColl->ReadText(l, c, "</SysExColl>"); }},
        {"<GlobalCtrlColl>",
         [](TTapeSong &s, const TTextLines &l, std::size_t &c, const TLayoutDefaults &) {
             s.GlobalCtrlColl->ReadText(l, c, "</GlobalCtrlColl>");
         }},
        {"<TrackList>",
         [](TTapeSong &s, const TTextLines &l, std::size_t &c, const TLayoutDefaults &) { ReadTrackListText(s.TrackList, l, c, "</TrackList>"); }},
        {"<ArrangeList>",
         [](TTapeSong &s, const TTextLines &l, std::size_t &c, const TLayoutDefaults &d) {
             // The only reader that uses the layout defaults; the others share the signature so
             // that one table can hold them all.
             ReadArrangeListText(EnsureArrangeList(s), l, c, "</ArrangeList>", d);
         }},
    }};
    return sections;
}

// Reads the section starting at the cursor, if any; the cursor then stands
// where its reader left it, never before the next line.
bool ReadSectionAt(TTapeSong &song, const TTextLines &lines, std::size_t &cursor, const TLayoutDefaults &defaults)
{
    for (const auto &section : Sections())
        if (LineHas(lines[cursor], section.StartTag)) {
            const std::size_t start = cursor;
            section.Read(song, lines, cursor, defaults);
            // ReadTextSongLines does not advance the cursor after a section, so a reader that left
            // it at its start line, say 12, would be called there forever; this moves it to 13.
            cursor = std::max(cursor, start + 1);
            return true;
        }
    return false;
}

int32_t CheckedResolution(int32_t value)
{
    if (std::find(SongResolutions.begin(), SongResolutions.end(), value) == SongResolutions.end())
        throw EReadError("text song: ticks per quarter must be one of the song resolutions");
    return value;
}

int32_t CheckedMasterTempo(int32_t value)
{
    if (value < 1)
        throw EReadError("text song: master tempo below 1");
    return value;
}

} // namespace

uint8_t ParseSwingTypeText(std::string_view line, std::string_view key)
{
    const auto at = line.find(key);
    // Without this test the addition below would start from npos and wrap round to a wrong
    // position.
    if (at == std::string_view::npos)
        return 0;
    const std::string_view rest = line.substr(at + key.size());
    if (rest.find("st_none") != std::string_view::npos)
        return 2;
    if (rest.find("st_16tel") != std::string_view::npos)
        return 1;
    return 0;
}

// The first key of the chain that matches decides, and a line with none of the keys is ignored. A
// bad tempo or resolution raises EReadError before the field is assigned.
void ParseDataLine(TTapeSong &song, std::string_view line)
{
    if (LineHas(line, "SongName="))
        song.SongName = KeyText(line, "SongName=");
    else if (LineHas(line, "MasterTempo="))
        song.MasterTempo = CheckedMasterTempo(KeyInt(line, "MasterTempo="));
    else if (LineHas(line, "BeatStyle="))
        song.BeatStyle = ParseBeatStyleText(line, "=");
    else if (LineHas(line, "NotenMin="))
        song.NotenMin = ParseBeatStyleText(line, "=");
    else if (LineHas(line, "NotenIdeal="))
        song.NotenIdeal = ParseBeatStyleText(line, "=");
    else if (LineHas(line, "SwingOne="))
        song.SwingOne = KeyBool(line, "SwingOne=") ? 1 : 0;
    else if (LineHas(line, "SwingType="))
        song.SwingType = ParseSwingTypeText(line, "=");
    else if (LineHas(line, "MasterDelta="))
        song.MasterDelta = KeyInt(line, "MasterDelta=");
    else if (LineHas(line, "ppQTickerRes="))
        song.ppQTickerRes = CheckedResolution(KeyInt(line, "ppQTickerRes="));
}

void ReadTextSongLines(TTapeSong &song, const TTextLines &lines, const TLayoutDefaults &defaults)
{
    song.SourceFormat = 5;
    TReadState state = TReadState::BeforeSong;
    std::size_t cursor = 0;
    while (cursor < lines.size()) {
        const std::string &line = lines[cursor];
        switch (state) {
        case TReadState::BeforeSong:
            if (LineHas(line, TextSongMark))
                state = TReadState::BeforeData;
            break;
        case TReadState::BeforeData:
            if (LineHas(line, "<Data>"))
                state = TReadState::InData;
            break;
        case TReadState::InData:
            if (LineHas(line, "</Data>"))
                state = TReadState::Sections;
            else
                ParseDataLine(song, line);
            break;
        case TReadState::Sections:
            // The cursor already stands behind the section here, so the increment below must be
            // skipped or a line would be lost. Lines outside the known sections are passed over
            // one by one.
            if (ReadSectionAt(song, lines, cursor, defaults))
                continue;
            break;
        }
        ++cursor;
    }
    // These steps wait for the whole file, because the data block may set the tempo and resolution
    // in any order. They also run when the song mark was never found, with the values the song
    // came with.
    song.GlobalCtrlColl->DefaultTempo = song.MasterTempo;
    song.TaktArtList->RecalcForResolution(uint16_t(song.ppQTickerRes));
    TickerResolution().SetResolution(uint16_t(song.ppQTickerRes));
    song.ApplyNotenMin();
    // Parts of a song written by hand or by another program may hold more
    // than a song file stores; they are kept as several parts.
    SplitOverfullParts(song);
}

void ReadTextSong(TTapeSong &song, const TLayoutDefaults &defaults)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(song.SongName, ec))
        return;
    // The lines are read completely before they are applied, since a "SongName=" line replaces the
    // very path they were read from.
    ReadTextSongLines(song, ReadIniFileLines(song.SongName), defaults);
}

void ReadTextSong(TTapeSong &song)
{
    ReadTextSong(song, ProgramLayoutDefaults());
}
