/*
 * Loads valve maps from a text file, each map holding one text per MIDI key. When the file is
 * missing, a default one is written first and then read back, so defaults and edited files take
 * the same path through ReadValveMaps. EntryLine writes the format that ReadValveMaps and
 * DecodeValue take apart, so a change to quoting or to the dollar codes must be made on both
 * sides.
 */
#include "song/TVentilMap.h"

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/IniFileLines.h"
#include "song/MapTextKeys.h"

#include <cctype>

TVentilMap::TVentilMap(std::string name)
    : Name(std::move(name))
{
    // Keys without a line in their section keep this dash.
    Texts.fill("-");
}

namespace {

// "$" and a number stands for the character of that code (so a double quote
// can be written as "$34"); a lone "$" stays itself.
std::string DecodeValue(const std::string &value)
{
    if (value.size() < 2 || value[0] != '$')
        return value;
    int code = 0;
    bool any = false;
    // Characters other than digits are skipped, so "$3x4" also gives 34.
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9') {
            code = code * 10 + (c - '0');
            any = true;
            // Testing inside the loop keeps code from overflowing on long digit strings: it never
            // passes 2559. "$256" comes back as written.
            if (code > 255)
                return value; // no character of the 8-bit set: keep the text
        }
    }
    if (!any)
        return value;
    // The code is a Windows-1252 character.
    const char ch = char(code);
    // The result can be longer than one byte: "$228" is an a-umlaut, which takes two bytes in
    // UTF-8.
    return AnsiToUtf8(std::string_view(&ch, 1));
}

} // namespace

std::unique_ptr<TVentilMapList> ReadValveMaps(const std::vector<std::string> &lines)
{
    auto list = std::make_unique<TVentilMapList>();
    TVentilMap *current = nullptr;
    for (const std::string &line : lines) {
        if (!line.empty() && line[0] == '[') {
            const std::string name = line.size() > 1 ? line.substr(1, line.size() - 2) : std::string();
            // The list owns the map and current only points to it. A repeated header starts
            // another map and does not continue the earlier one.
            current = list->AddNew<TVentilMap>(name);
            continue;
        }
        const std::size_t eq = line.find('=');
        // Blank lines, other lines without an equals sign and entries before the first header are
        // dropped.
        if (eq == std::string::npos || !current)
            continue;
        const std::string keyText = line.substr(0, eq);
        // Negative keys and keys of 128 and above name no MIDI key.
        const int64_t key = maptext::IntegerTextValue(keyText);
        if (key < 0 || key > 127)
            continue;
        std::string value;
        // The value is what stands between the first two quotes, so the note comment after it is
        // ignored: 54="123" followed by // F# gives 123. With no closing quote the rest of the
        // line counts; with no quotes at all the text becomes empty, not a dash.
        const std::size_t q1 = line.find('"');
        if (q1 != std::string::npos) {
            const std::size_t q2 = line.find('"', q1 + 1);
            value = line.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
        }
        current->Texts[std::size_t(key)] = DecodeValue(value);
    }
    return list;
}

namespace {

// German naming, where H is the note below C and Bb the one below H. The index is key % 12, so key
// 60 gives C. The names are also the values of the [Notation] section, so changing them changes
// that map too.
const char *const GermanNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "H"};

std::string NoteComment(int key)
{
    return GermanNames[key % 12];
}

std::string EntryLine(int key, const std::string &value)
{
    std::string line = std::to_string(key) + "=\"" + value + "\"";
    // Pads to column 12 so the comments line up: 54="123" has 8 characters and gets 4 spaces.
    // Longer entries get one space.
    line.append(line.size() < 12 ? 12 - line.size() : 1, ' ');
    return line + "// " + NoteComment(key);
}

void AddSection(std::vector<std::string> &out, const std::string &header, int firstKey,
                const std::vector<std::string> &values)
{
    // The separating blank line is left out before the first section.
    if (!out.empty())
        out.emplace_back();
    out.push_back(header);
    // Keys run on without gaps, so a key without a value needs a placeholder such as "-" in the
    // list.
    for (std::size_t i = 0; i < values.size(); ++i)
        out.push_back(EntryLine(firstKey + int(i), values[i]));
}

std::vector<std::string> Split(const std::string &csv)
{
    std::vector<std::string> r;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = csv.find(',', start);
        // At the last field comma is npos, and substr cuts the oversized length at the end of the
        // text.
        r.push_back(csv.substr(start, comma - start));
        if (comma == std::string::npos)
            return r;
        start = comma + 1;
    }
}

} // namespace

std::vector<std::string> DefaultValveMapLines()
{
    std::vector<std::string> out;
    // 31 values from key 54 on, so this map covers keys 54 to 84.
    AddSection(out, "[Trompet Bb]", 54,
               Split("123,13,23,12,1,2,0,123,13,23,12,1,2,0,23,12,1,2,0,12,1,2,0,1,2,0,23,12,1,2,0"));
    AddSection(out, "[Trombone Violin] Bb-Notiert", 42,
               Split("7,6,5,4,3,2,1,7,6,5,4,3,2,1,5,4,3,2,1,4,3,2,1,3,2,1,3,2,-,-,-"));
    AddSection(out, "[Trombone Bass] C-Notiert", 41,
               Split("6,5,4,3,2,1,7,6,5,4,3,2,1,5,4,3,2,1,4,3,2,1,3,2,1,3,2,-,-"));
    std::vector<std::string> names;
    for (int key = 41; key <= 91; ++key)
        names.push_back(GermanNames[key % 12]);
    AddSection(out, "[Notation] C-Notiert", 41, names);

    // The chromatic harmonica in C: single characters of the harmonica
    // symbol font; key 69 has none.
    out.emplace_back();
    out.push_back("[C chrom. Mundharmonika] C-Notiert");
    // Key 65 has to be written as "$34", since a bare quote would end the value when read. The
    // lone "$" of key 71 needs no code.
    const std::vector<std::string> harp = {"1", "a", "!", "A", "2", "$34", "S", "3", "b", "",
                                           "D", "$", "5", "g", "%", "G",  "6", "&", "H", "7",
                                           "j", "/", "J", "(", "9", "l",  ")", "L", "0", "=",
                                           "B", "o", "n", "O", "N", "P",  "p", "M"};
    for (std::size_t i = 0; i < harp.size(); ++i) {
        const int key = 60 + int(i);
        // AddSection would write an empty value here, which reads back as an empty text; leaving
        // the line out keeps the dash.
        if (key == 69)
            continue;
        out.push_back(EntryLine(key, harp[i]));
    }
    return out;
}

void WriteDefaultValveMapFile(const std::string &fileName)
{
    WriteIniFileLines(fileName, DefaultValveMapLines());
}

// The old list is freed at once, so pointers to its maps are invalid after the call, even if
// reading fails.
void LoadValveMapsFile(const std::string &documentsFolder, std::unique_ptr<TVentilMapList> &list)
{
    // A file that cannot be read leaves an empty list behind the error.
    list = std::make_unique<TVentilMapList>();
    const std::string path = documentsFolder + ValveMapsFileName;
    // An existing file is never overwritten, which keeps the user's changes; deleting it brings
    // the defaults back.
    if (!FileExists(path))
        WriteDefaultValveMapFile(path);
    list = ReadValveMaps(ReadIniFileLines(path));
}

void LoadValveMapsFile(std::unique_ptr<TVentilMapList> &list)
{
    LoadValveMapsFile(DocumentsFolder, list);
}
