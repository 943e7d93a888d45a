/*
 * Reads two line-based text formats, a list of styles and a genre file of character grids, and
 * builds a band style from one list entry and one genre. ReadLines serves both, dropping comments
 * and blank lines. ReadGenre collects the grids, AddDrums and AddTonal choose a grid for each
 * pattern code with "main" as the fallback, and FillPattern turns its cells into note events. The
 * list entry supplies the name, tempo and sounds; the genre supplies meter, beat style and notes.
 */
#include "BandStyleText.h"

#include "styles/BandPartFill.h"
#include "styles/TStyleObject.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int PatternQuarter = 96;
constexpr uint8_t HitVelocity = 96;
constexpr uint8_t AccentVelocity = 118;
constexpr uint8_t GhostVelocity = 56;
// Note-on flags, set by the letters v, n and u behind a row's key. They must fit the 16 bits that
// FillPattern casts them to.
constexpr int VoicingFlag = 1 << 10;
constexpr int NextChordFlag = 1 << 11;
constexpr int UnmappedFlag = 1 << 13;
constexpr uint8_t AllRhythms = 3; // classes 0-2
constexpr uint8_t SlashOffset = 5;
constexpr uint8_t ToFineOffset = 9;
constexpr uint8_t DrumRangeEvery = 0;
constexpr uint8_t DrumRangeToPart = 6;
constexpr uint8_t DrumRangeToFine = 11;

std::string Trim(const std::string &s)
{
    const auto a = s.find_first_not_of(" \t\r");
    const auto b = s.find_last_not_of(" \t\r");
    // Text of blanks alone gives an empty string. "\r" counts as blank, so files with Windows line
    // ends read the same.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<TTextLine> ReadLines(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    std::vector<TTextLine> lines;
    std::string line;
    // Counts before anything is skipped, so errors name the line as it stands in the file.
    for (int n = 1; std::getline(in, line); ++n) {
        // A "#" starts a comment anywhere in a line, so no name or field can contain one.
        const auto hash = line.find('#');
        line = Trim(hash == std::string::npos ? line : line.substr(0, hash));
        if (!line.empty())
            lines.push_back({n, line});
    }
    return lines;
}

[[noreturn]] void Fail(const std::string &path, const TTextLine &line, const std::string &why)
{
    throw std::runtime_error(path + ":" + std::to_string(line.Number) + ": " + why);
}

std::vector<std::string> SplitBar(const std::string &line)
{
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string field;
    // An empty field in the middle is kept, but one after the last bar is not: "a||b" gives three
    // fields, "a|b|" gives two.
    while (std::getline(ss, field, '|'))
        fields.push_back(Trim(field));
    return fields;
}

// One grid pattern of a genre file.
struct TGrid {
    std::string Instrument;
    std::string Role;
    std::vector<std::pair<std::string, std::string>> Rows; // key text, grid
    int Line = 0;
};

// The initial values hold for a genre file without "meter" or "beat" lines.
struct TGenre {
    uint8_t MeterCode = 4;
    uint8_t BeatStyle = 2;
    std::vector<TGrid> Grids;

    // The first match wins. The pointer goes into Grids and is valid only while that vector does
    // not grow.
    const TGrid *Find(const std::string &instrument, const std::string &role) const
    {
        for (const TGrid &g : Grids)
            if (g.Instrument == instrument && g.Role == role)
                return &g;
        return nullptr;
    }
};

TGenre ReadGenre(const std::string &path)
{
    TGenre genre;
    TGrid *current = nullptr;
    for (const TTextLine &line : ReadLines(path)) {
        std::stringstream ss(line.Text);
        std::string first, second;
        // Takes the first two words of the line, so the cells of a grid row must be written
        // without blanks between them.
        ss >> first >> second;
        if (first == "meter") {
            genre.MeterCode = uint8_t(std::stoi(second));
        } else if (first == "beat") {
            genre.BeatStyle = uint8_t(std::stoi(second));
        } else if (first == "drums" || first == "bass" || first == "chords" || first == "lead") {
            genre.Grids.push_back({first, second, {}, line.Number});
            // Set again after each push_back, which may move the grids and leave the old pointer
            // dangling.
            current = &genre.Grids.back();
        } else if (current && !second.empty()) {
            // A row belongs to the last pattern header above it. A row before the first header, or
            // a lone word, ends in the error below.
            current->Rows.push_back({first, second});
        } else {
            Fail(path, line, "neither a setting, a pattern nor a grid row");
        }
    }
    return genre;
}

void FillPattern(TPattern &pattern, const TGrid &grid, int32_t barTicks, const std::string &path)
{
    for (const auto &[keyText, cells] : grid.Rows) {
        std::size_t used = 0;
        // Parsing stops at the first character after the digits, and used marks where the letters
        // start: "60vn" gives key 60 and flags 1024 + 2048 = 3072.
        const int key = std::stoi(keyText, &used);
        int flags = 0;
        for (char f : keyText.substr(used))
            flags |= f == 'v' ? VoicingFlag : f == 'n' ? NextChordFlag : f == 'u' ? UnmappedFlag : 0;
        // The test for empty cells also protects the division below. Rows keep no line number, so
        // the error names the line of the pattern header.
        if (key < 0 || key > 127 || cells.empty())
            throw std::runtime_error(path + ":" + std::to_string(grid.Line) + ": bad row " + keyText);
        const int32_t step = barTicks / int32_t(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const char c = cells[i];
            // Starts a note at x, X or g. Other characters start nothing; "-" counts only as the
            // tail of a note.
            if (c != 'x' && c != 'X' && c != 'g')
                continue;
            // Becomes the first cell after the note: "x--." at cell 0 gives 3.
            std::size_t held = i + 1;
            while (held < cells.size() && cells[held] == '-')
                ++held;
            const uint8_t velocity = c == 'X' ? AccentVelocity : c == 'g' ? GhostVelocity : HitVelocity;
            const int32_t on = int32_t(i) * step;
            // Releases an eighth of a step early, so the key is free before the next hit. With
            // steps of 24, "x--" at cell 0 ends at 72 - 3 = 69. A note held to the last cell ends
            // one tick before the bar does, 383 in a bar of 384.
            const int32_t off = int32_t(held) * step - (held == cells.size() ? 1 : step / 8);
            pattern.Notes->InsertEvent(on, 0x90, uint8_t(key), velocity, uint16_t(flags));
            // Keeps a note at least one tick long: with a step of 1, a hit in the last cell would
            // otherwise end on its own start.
            pattern.Notes->InsertEvent(std::max(off, on + 1), 0x80, uint8_t(key), 0);
        }
    }
}

// For drums, range is the section and use the place in the part; for tonal patterns they are the
// group with its offset and the rhythm class.
void Add(TStyleInstr &instrument, uint8_t family, uint8_t range, uint8_t use, const TGrid &grid, int32_t barTicks,
         const std::string &path)
{
    TPattern &p = *instrument.Patterns.Add(std::make_unique<TPattern>(family, range, use, 0, DefaultPatternPriority));
    FillPattern(p, grid, barTicks, path);
}

// Makes seven patterns: every bar and the way into a part for three sections, plus one ending.
// Only "main" is required, as it stands in for the others.
void AddDrums(TStyleInstr &drums, const TGenre &genre, int32_t barTicks, const std::string &path)
{
    const TGrid *main = genre.Find("drums", "main");
    if (!main)
        throw std::runtime_error(path + ": no main drum pattern");
    const TGrid *intro = genre.Find("drums", "intro");
    const TGrid *repeat = genre.Find("drums", "repeat");
    const TGrid *fill = genre.Find("drums", "fill");
    const TGrid *ending = genre.Find("drums", "ending");
    Add(drums, PatternFamilyDrum, DrumRangeIntro, DrumRangeEvery, intro ? *intro : *main, barTicks, path);
    Add(drums, PatternFamilyDrum, DrumRangeFirst, DrumRangeEvery, *main, barTicks, path);
    Add(drums, PatternFamilyDrum, DrumRangeRepeat, DrumRangeEvery, repeat ? *repeat : *main, barTicks, path);
    // One fill serves all three sections, the intro included.
    for (uint8_t section : {DrumRangeIntro, DrumRangeFirst, DrumRangeRepeat})
        Add(drums, PatternFamilyDrum, section, DrumRangeToPart, fill ? *fill : *main, barTicks, path);
    Add(drums, PatternFamilyDrum, DrumRangeFirst, DrumRangeToFine, ending ? *ending : *main, barTicks, path);
}

// Makes 21 patterns: three groups * three rhythm classes * two codes, then three endings in the
// first group. The same grid is stored for all rhythm classes, so each class finds a pattern.
void AddTonal(TStyleInstr &instrument, const std::string &name, const TGenre &genre, int32_t barTicks,
              const std::string &path)
{
    const TGrid *main = genre.Find(name, "main");
    if (!main)
        throw std::runtime_error(path + ": no main " + name + " pattern");
    const TGrid *intro = genre.Find(name, "intro");
    const TGrid *repeat = genre.Find(name, "repeat");
    const TGrid *ending = genre.Find(name, "ending");
    const std::pair<uint8_t, const TGrid *> groups[] = {
        {TonalGroupIntro, intro ? intro : main}, {TonalGroupFirst, main}, {TonalGroupRepeat, repeat ? repeat : main}};
    for (const auto &[group, grid] : groups)
        for (uint8_t r = 0; r < AllRhythms; ++r) {
            Add(instrument, PatternFamilyTonal, group, r, *grid, barTicks, path);
            // The slash codes lie 5 above the plain ones and get the same notes.
            Add(instrument, PatternFamilyTonal, uint8_t(group + SlashOffset), r, *grid, barTicks, path);
        }
    for (uint8_t r = 0; r < AllRhythms; ++r)
        Add(instrument, PatternFamilyTonal, TonalGroupFirst + ToFineOffset, r, ending ? *ending : *main, barTicks,
            path);
}

void SetSound(TStyleInstr &instrument, const std::string &sound)
{
    // "Bass/Fretless" gives family "Bass" and name "Fretless". Without a slash the whole text
    // serves as both.
    const auto slash = sound.find('/');
    instrument.InstrDef.FamilyName = sound.substr(0, slash);
    instrument.InstrDef.InstrName = slash == std::string::npos ? sound : sound.substr(slash + 1);
}

} // namespace

std::vector<TStyleListEntry> ReadStyleList(const std::string &path)
{
    std::vector<TStyleListEntry> entries;
    for (const TTextLine &line : ReadLines(path)) {
        const std::vector<std::string> f = SplitBar(line.Text);
        // Must come before the indexing below. A line whose last field is blank splits into six
        // and fails here.
        if (f.size() != 7)
            Fail(path, line, "a style line has seven fields");
        // The values are matched by position, so the column order of the list and the member order
        // of the entry must change together.
        entries.push_back({f[0], f[1], f[2], std::stoi(f[3]), f[4], f[5], f[6]});
    }
    return entries;
}

std::unique_ptr<TStyleObject> BuildBandStyle(const TStyleListEntry &entry, const std::string &genreFile)
{
    const TGenre genre = ReadGenre(genreFile);
    auto style = std::make_unique<TStyleObject>(entry.Name, genre.MeterCode, genre.BeatStyle);
    style->Tempo = entry.Tempo;
    // 96 / 4 = 24 ticks a sixteenth, so a bar of 16 sixteenths has 384 ticks.
    const int32_t barTicks = PatternQuarter / 4 * StyleBarSixteenths(genre.MeterCode);
    TStyleInstr &drums = *style->Instruments[0];
    TStyleInstr &bass = *style->Instruments[1];
    TStyleInstr &chords = *style->Instruments[2];
    TStyleInstr &lead = *style->Instruments[3];
    // Empties the slots before the Add calls below, so that no initial pattern stays among the new
    // ones.
    for (TStyleInstr *instrument : {&drums, &bass, &chords, &lead})
        instrument->Patterns.FreeItems();
    drums.InstrDef.InstrName = "Standard";
    AddDrums(drums, genre, barTicks, genreFile);
    SetSound(bass, entry.BassSound);
    AddTonal(bass, "bass", genre, barTicks, genreFile);
    SetSound(chords, entry.ChordSound);
    AddTonal(chords, "chords", genre, barTicks, genreFile);
    // A lead needs both a sound other than "-" and a main grid. Testing for the grid here also
    // keeps AddTonal from throwing; for bass and chords a missing main is an error.
    if (entry.LeadSound != "-" && genre.Find("lead", "main")) {
        SetSound(lead, entry.LeadSound);
        lead.Active = 1;
        AddTonal(lead, "lead", genre, barTicks, genreFile);
    } else {
        // Without a lead the slot gets a single pattern with no notes, so its list is not left
        // empty.
        lead.Patterns.Add(std::make_unique<TPattern>(PatternFamilyTonal, 0, 0, 0, DefaultPatternPriority));
    }
    style->Modified = 0;
    return style;
}
