/*
 * Reads accordion layouts from two text formats and collects them in a library that other code
 * reaches through one shared pointer. The first line of the text decides the format: with the
 * version mark, tagged blocks are read by CreateFromTextV2, otherwise bracketed sections by
 * CreateFromTextV1. Both parsers share a line index with their caller, which continues where they
 * stop. Rows and bass buttons carry no position of their own, so the order of the lines in the
 * text fixes their place in the layout. Numbers are read leniently: missing or unreadable fields
 * become 0 and large ones saturate.
 */
#include "scorelayout/THarmonicaLibrary.h"

#include "base/AnsiText.h"
#include "base/QorErrors.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// Searched for anywhere in the first line, so bytes in front of it, such as a byte order mark, do
// not hide it.
constexpr const char *Version2Mark = "// Version 2 //";

// Changes byte by byte and keeps the length, so a key length measured on the result also fits the
// original line. The cast is needed because toupper is undefined for negative char values.
std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

std::string Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return std::string(s.substr(a, b - a));
}

// Digits only; a field without digits is 0.  Values too large for the
// field saturate instead of overflowing.
int32_t DigitsValue(std::string_view s, bool allowMinus = false)
{
    // The cap is applied after each digit, so v * 10 + 9 stays far inside 64 bits however long the
    // field is, and negating the result still fits int32_t.
    int64_t v = 0;
    bool any = false;
    // Other characters are skipped, not treated as an end: "1a2" gives 12.
    for (char c : s)
        if (c >= '0' && c <= '9') {
            any = true;
            v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);
        }
    if (!any)
        return 0;
    // A minus counts only as the very first character, so text with leading blanks must be trimmed
    // first. "-12" gives -12 with allowMinus and 12 without it.
    const bool negative = allowMinus && !s.empty() && s.front() == '-';
    return int32_t(negative ? -v : v);
}

// The result has at least one field, even for empty input, so callers may use fields[0] unchecked.
// Empty fields are kept to hold the positions: "a,,b" gives three.
std::vector<std::string> CommaFields(std::string_view s)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto p = s.find(',', start);
        if (p == std::string_view::npos) {
            fields.emplace_back(s.substr(start));
            break;
        }
        fields.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
    return fields;
}

// A line with too few fields reads as if the rest were 0.
int32_t FieldNumber(const std::vector<std::string> &fields, std::size_t i)
{
    return i < fields.size() ? DigitsValue(fields[i]) : 0;
}

// Version-1 number: the first comma field, digits only.
int32_t V1Number(std::string_view value) { return DigitsValue(CommaFields(value)[0]); }

// Clamps instead of wrapping: 300 becomes 255 and -1 becomes 0.
uint8_t ToByte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

// "Name=" must not be found inside "SubName=".
std::size_t FindKey(const std::string &line, std::string_view key)
{
    std::size_t p = line.find(key);
    // In "SubName=" the key is found at position 3 with "Sub" before it, so the search goes on
    // behind that hit.
    if (key == "Name=")
        while (p != std::string::npos && p >= 3 && line.compare(p - 3, 3, "Sub") == 0)
            p = line.find(key, p + 1);
    return p;
}

// Assigns a whole new object, so nothing from an earlier read survives in a reused layout.
void InitTextLayout(THarmonicaLayout &l)
{
    l = THarmonicaLayout("Name");
    l.Basschannel = 2;
    l.Chordchannel = 1;
    l.Velocitybase = 100;
}

} // namespace

// Only "[]" or the end of the lines finishes a section; another bracket line before that just
// renames the same layout. Each call with lines left consumes at least one, which lets
// CreateFromBytes loop until the index reaches the end.
std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateFromTextV1(const std::vector<std::string> &lines,
                                                                    std::size_t &index, bool &found)
{
    auto p = std::make_unique<THarmonicaLayout>("Name");
    THarmonicaLayout &l = *p;
    l.Basschannel = 2;
    l.Chordchannel = 1;
    l.Velocitybase = 100;
    found = false;

    // Must be upper case, since they are compared with the upper-cased line. The first entry found
    // wins, so a new key must not be contained in another one.
    static const char *const keys[] = {
        "NDISKANTROW=",   "DRUCK=",          "ZUG=",           "NBASSROW=",      "NBASS1=",
        "NBASS2=",        "BASSDELTA=",      "BASSBTTN1=",     "BASSBTTN2=",     "DISKANTVOLUME=",
        "AKKORDVOLUME=",  "BASSVOLUME=",     "TAKTSTRICHE=",   "PAUSEN=",        "SPEZHEADER=",
        "ALTERNATESCORE=", "CAPITELLETTERDOWN=", "DISKANTDEVICE=", "DISKANTFAMILY=", "DISKANTINSTR=",
        "CHORDDEVICE=",   "CHORDFAMILY=",    "CHORDINSTR=",    "BASSDEVICE=",    "BASSFAMILY=",
        "BASSINSTR=",     "BASSCHANNEL=",    "CHORDCHANNEL=",  "VELOCITYBASE=",  "SUBNAME=",
        "MICHLBAUER=",    "SPACEBASSCHORD=", "BASS1TEXTEXT=",  "BASS2TEXTEXT=",
    };

    // Count the repeated lines: the second "Druck=" line is push row 2, the third "BassBttn1="
    // line is button 3 of bass row 1. Index 0 of bassButtons stays unused.
    int pushRows = 0, pullRows = 0;
    int bassButtons[3] = {0, 0, 0};

    while (index < lines.size()) {
        const std::string &line = lines[index++];
        if (line.empty())
            continue;
        // Has to come before the test for '[', or the end mark would start a section with an empty
        // name.
        if (line.find("[]") != std::string::npos)
            break;
        if (line[0] == '[') {
            found = true;
            // Drops the first and last character: "[Club]" gives "Club". A lone "[" gives an empty
            // name.
            l.Name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            continue;
        }
        // Text ahead of the first section, such as the "NoMap" line of a new file, is skipped.
        if (!found)
            continue;
        const std::string upper = Upper(line);
        std::string_view key;
        for (const char *k : keys)
            if (upper.find(k) != std::string::npos) {
                key = k;
                break;
            }
        if (key.empty())
            continue;
        // Cut from the original line, not the upper-cased one, so names keep their case. The cut
        // is by key length, so the key is expected at the start of the line.
        const std::string value = line.size() > key.size() ? line.substr(key.size()) : std::string();
        // Computed for every key but used only by the switches; here a switch is on for the number
        // 1, while version 2 spells it "True".
        const bool flag = V1Number(value) == 1;

        if (key == "NDISKANTROW=") {
            l.nDiskantRow = std::max(V1Number(value), 1);
        } else if (key == "DRUCK=" || key == "ZUG=") {
            int &counter = key == "DRUCK=" ? pushRows : pullRows;
            // Further lines are ignored once all five rows are filled, which keeps the index
            // inside the table.
            if (counter >= HarmonicaTrebleRows)
                continue;
            ++counter;
            auto &row = (key == "DRUCK=" ? l.Druck : l.Zug)[counter];
            const auto fields = CommaFields(value);
            // Field 0 goes to button 1. Fifteen buttons are read per line, and absent ones are set
            // to 0.
            for (int b = 1; b <= 15; ++b)
                row[b] = FieldNumber(fields, std::size_t(b - 1));
        } else if (key == "NBASSROW=") {
            l.nBassRow = std::max(V1Number(value), 1);
        } else if (key == "NBASS1=") {
            l.nBass[1] = V1Number(value);
        } else if (key == "NBASS2=") {
            l.nBass[2] = V1Number(value);
        } else if (key == "BASSDELTA=") {
            l.BassDelta = V1Number(value);
            // The reading has no sign, so only 0, 1 and 2 remain possible.
            if (l.BassDelta > 2)
                l.BassDelta = 1;
        } else if (key == "BASSBTTN1=" || key == "BASSBTTN2=") {
            const int row = key == "BASSBTTN1=" ? 1 : 2;
            if (bassButtons[row] >= HarmonicaBassButtons)
                continue;
            const int b = ++bassButtons[row];
            const auto fields = CommaFields(value);
            std::size_t next;
            // With a sign, "+,C,48,52,55,0,43,47,50,0" is a chord button labelled C; next is 2, so
            // push notes come from fields 2 to 5 and pull notes from 6 to 9.
            if (fields[0] == "+" || fields[0] == "-") {
                l.BassIsChord[row][b] = fields[0] == "+";
                l.BassLabel[row][b] = fields.size() > 1 ? fields[1] : std::string();
                next = 2;
            } else {
                // Without a sign the first field is passed over, the label becomes "?" and the
                // notes start at field 1.
                l.BassLabel[row][b] = "?";
                next = 1;
            }
            for (int n = 1; n <= HarmonicaBassNotes; ++n)
                l.BassPush[row][n][b] = FieldNumber(fields, next + std::size_t(n - 1));
            // Pull notes follow four push fields, so unused push notes need a placeholder such as
            // 0 to keep the pull notes in place.
            for (int n = 1; n <= HarmonicaBassNotes; ++n)
                l.BassPull[row][n][b] = FieldNumber(fields, next + 4 + std::size_t(n - 1));
        } else if (key == "DISKANTVOLUME=") {
            l.DiskantVolume = V1Number(value);
        } else if (key == "AKKORDVOLUME=") {
            l.AkkordVolume = V1Number(value);
        } else if (key == "BASSVOLUME=") {
            l.BassVolume = V1Number(value);
        } else if (key == "TAKTSTRICHE=") {
            l.Taktstriche = flag;
        } else if (key == "PAUSEN=") {
            l.Pausen = flag;
        } else if (key == "SPEZHEADER=") {
            l.ShowSpezHeader = flag;
        } else if (key == "ALTERNATESCORE=") {
            l.AlternateScore = flag;
        } else if (key == "CAPITELLETTERDOWN=") {
            l.CapitelLetterDown = flag;
        } else if (key == "DISKANTDEVICE=") {
            // Device, family and instrument names are taken as they stand, including commas and
            // blanks.
            l.Device[0] = value;
        } else if (key == "DISKANTFAMILY=") {
            l.Family[0] = value;
        } else if (key == "DISKANTINSTR=") {
            l.Instr[0] = value;
        } else if (key == "CHORDDEVICE=") {
            l.Device[1] = value;
        } else if (key == "CHORDFAMILY=") {
            l.Family[1] = value;
        } else if (key == "CHORDINSTR=") {
            l.Instr[1] = value;
        } else if (key == "BASSDEVICE=") {
            l.Device[2] = value;
        } else if (key == "BASSFAMILY=") {
            l.Family[2] = value;
        } else if (key == "BASSINSTR=") {
            l.Instr[2] = value;
        } else if (key == "BASSCHANNEL=") {
            l.Basschannel = ToByte(V1Number(value));
        } else if (key == "CHORDCHANNEL=") {
            l.Chordchannel = ToByte(V1Number(value));
        } else if (key == "VELOCITYBASE=") {
            l.Velocitybase = ToByte(V1Number(value));
        } else if (key == "SUBNAME=") {
            l.SubName = value;
        } else if (key == "MICHLBAUER=") {
            l.Michlbauer = flag;
        } else if (key == "SPACEBASSCHORD=") {
            l.SpaceBassChord = V1Number(value);
        } else if (key == "BASS1TEXTEXT=" || key == "BASS2TEXTEXT=") {
            const int row = key == "BASS1TEXTEXT=" ? 1 : 2;
            // The text belongs to the button read last in that row, so it must follow its button
            // line; before the first button it is dropped.
            if (bassButtons[row] > 0)
                l.BassTextExt[row][bassButtons[row]] = value;
        }
    }
    // Runs after the loop so that it sees the final field values, whatever the order of the lines.
    l.UpdateVelocityCodes();
    return p;
}

void THarmonicaLayout::CreateFromTextV2(const std::vector<std::string> &lines, std::size_t &index,
                                        std::string_view endTag)
{
    InitTextLayout(*this);
    int pushRows = 0, pullRows = 0;
    int bassButtons[3] = {0, 0, 0};

    // Begins on the line at index itself, which may be the opening tag, and leaves index on the
    // end tag instead of behind it.
    for (; index < lines.size(); ++index) {
        const std::string &line = lines[index];
        if (line.find(endTag) != std::string::npos)
            break;
        // Finds the key anywhere in the line, so indented lines work. When it returns false, out
        // is unchanged and the field keeps its initial value.
        auto after = [&](std::string_view key, std::string &out) {
            const auto p = FindKey(line, key);
            if (p == std::string::npos)
                return false;
            out = line.substr(p + key.size());
            return true;
        };
        std::string v;
        // A key that is present but has no digits sets the field to 0. Trimming comes first so
        // that a minus sign is the first character.
        auto integer = [&](std::string_view key, auto &field) {
            if (after(key, v))
                field = static_cast<std::remove_reference_t<decltype(field)>>(DigitsValue(Trim(v), true));
        };
        // Separate from integer because a plain cast would wrap: 300 would become 44, here it
        // becomes 255.
        auto byteKey = [&](std::string_view key, uint8_t &field) {
            if (after(key, v))
                field = ToByte(DigitsValue(Trim(v), true));
        };
        // Upper or lower case does not matter; text other than "true" switches the field off,
        // including "1".
        auto flagKey = [&](std::string_view key, bool &field) {
            if (after(key, v))
                field = Upper(Trim(v)) == "TRUE";
        };
        auto quoted = [&](std::string_view key, std::string &field) {
            if (after(key, v)) {
                // Only the line end's blanks go; the quotes themselves mark the text.
                while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
                    v.pop_back();
                // Removes one character at each end without checking that it is a quote, which is
                // why trailing blanks had to go first. Fewer than two characters give an empty
                // text.
                field = v.size() >= 2 ? v.substr(1, v.size() - 2) : std::string();
            }
        };

        quoted("Name=", Name);
        integer("nDiskantRow=", nDiskantRow);
        integer("DiskantVolume=", DiskantVolume);
        integer("AkkordVolume=", AkkordVolume);
        integer("BassVolume=", BassVolume);
        flagKey("Taktstriche=", Taktstriche);
        flagKey("Pausen=", Pausen);
        flagKey("Michlbauer=", Michlbauer);
        flagKey("AlternateScore=", AlternateScore);
        flagKey("ShowSpezHeader=", ShowSpezHeader);
        flagKey("CapitelLetterDown=", CapitelLetterDown);
        integer("SpaceBassChord=", SpaceBassChord);
        quoted("DiskantDevice=", Device[0]);
        quoted("DiskantFamily=", Family[0]);
        quoted("DiskantInstr=", Instr[0]);
        quoted("ChordDevice=", Device[1]);
        quoted("ChordFamily=", Family[1]);
        quoted("ChordInstr=", Instr[1]);
        quoted("BassDevice=", Device[2]);
        quoted("BassFamily=", Family[2]);
        quoted("BassInstr=", Instr[2]);
        quoted("SubName=", SubName);
        byteKey("Basschannel=", Basschannel);
        byteKey("Chordchannel=", Chordchannel);
        byteKey("Velocitybase=", Velocitybase);
        integer("nBassRow=", nBassRow);
        integer("nBass1=", nBass[1]);
        integer("nBass2=", nBass[2]);
        integer("BassDelta=", BassDelta);

        for (int side = 0; side < 2; ++side) {
            const std::string_view key = side == 0 ? "Druck=" : "Zug=";
            const auto p = line.find(key);
            if (p == std::string::npos)
                continue;
            int &counter = side == 0 ? pushRows : pullRows;
            if (counter >= HarmonicaTrebleRows)
                continue;
            ++counter;
            std::string rest = line;
            // Only the key is cut out, so the indentation stays in field 0: "  Druck=60,62" leaves
            // "  60", which still reads as 60.
            rest.erase(p, key.size());
            const auto fields = CommaFields(rest);
            auto &row = (side == 0 ? Druck : Zug)[counter];
            for (int b = 1; b <= 15; ++b)
                row[b] = FieldNumber(fields, std::size_t(b - 1));
        }

        for (int row = 1; row <= 2; ++row) {
            const std::string base = "BassBttn" + std::to_string(row) + "=";
            // Sign and comma are part of the searched key, so the rest starts with the label. For
            // "BassBttn1=-,F,41,0,0,0,36" field 0 is F, push notes are fields 1 to 4 and pull
            // notes 5 to 8; the absent ones become 0.
            for (const char *sign : {"+,", "-,"}) {
                std::string rest;
                if (!after(base + sign, rest))
                    continue;
                if (bassButtons[row] >= HarmonicaBassButtons)
                    continue;
                const int b = ++bassButtons[row];
                const auto fields = CommaFields(rest);
                BassIsChord[row][b] = sign[0] == '+';
                BassLabel[row][b] = fields[0];
                for (int n = 1; n <= HarmonicaBassNotes; ++n)
                    BassPush[row][n][b] = FieldNumber(fields, std::size_t(n));
                for (int n = 1; n <= HarmonicaBassNotes; ++n)
                    BassPull[row][n][b] = FieldNumber(fields, std::size_t(4 + n));
            }
            std::string ext;
            const std::string extKey = "Bass" + std::to_string(row) + "TextExt=";
            // The counter must be above 0, because the text goes to the latest button of the row
            // and index 0 is never used.
            if (line.find(extKey) != std::string::npos && bassButtons[row] > 0)
                quoted(extKey, BassTextExt[row][bassButtons[row]]);
        }
    }
    UpdateVelocityCodes();
}

void THarmonicaLayout::ReadTextBlock(const std::vector<std::string> &lines, std::size_t &index,
                                     std::string_view endTag)
{
    // Steps off the opening tag. If no line follows, the layout keeps its values.
    ++index;
    if (index < lines.size() && lines[index].find(Version2Mark) == std::string::npos)
        CreateFromTextV2(lines, index, endTag);
}

// The result holds at least one layout, even for empty or unrecognised data.
std::unique_ptr<THarmonicaLibrary> THarmonicaLibrary::CreateFromBytes(const TBytes &data)
{
    auto lib = std::make_unique<THarmonicaLibrary>();
    const auto lines = SplitIniLines(data);
    if (!lines.empty() && lines[0].find(Version2Mark) != std::string::npos) {
        lib->LoadVersion2Lines(lines);
    } else {
        std::size_t index = 0;
        while (index < lines.size()) {
            bool found = false;
            auto layout = THarmonicaLayout::CreateFromTextV1(lines, index, found);
            // Trailing lines without a section header yield a layout with found false, which is
            // thrown away here.
            if (found)
                lib->Add(std::move(layout));
        }
    }
    if (lib->Empty())
        lib->AddNew<THarmonicaLayout>("NewLayout");
    return lib;
}

// A missing file is no error, but a failure to read an existing one is not caught and reaches the
// caller.
std::unique_ptr<THarmonicaLibrary> THarmonicaLibrary::CreateFromFile(const std::string &path)
{
    if (!FileExists(path)) {
        try {
            // The placeholder has neither the version mark nor a section, so later loads take it
            // as version 1 and again end up with the single "NewLayout".
            WriteFileAtomically(path, TBytes{'N', 'o', 'M', 'a', 'p', '\r', '\n'});
        } catch (const EFileError &) {
            // A folder we may not write to still gives a usable library.
        }
        // Parses the same text from memory, so the result does not depend on whether the write
        // worked.
        return CreateFromBytes(TBytes{'N', 'o', 'M', 'a', 'p'});
    }
    return CreateFromBytes(ReadWholeFile(path));
}

// An index outside the list, such as -1 for no choice, gives null, so callers must test the
// result.
THarmonicaLayout *THarmonicaLibrary::GetLayout(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return Items(index);
}

// Uses the same first-line test as CreateFromBytes, so both agree on the format. Missing,
// unreadable and empty files count as version 1.
int THarmonicaLibrary::GetVersionOfFile(const std::string &path)
{
    if (!FileExists(path))
        return 1;
    TBytes data;
    try {
        data = ReadWholeFile(path);
    } catch (const EFileError &) {
        return 1;
    }
    const auto lines = SplitIniLines(data);
    return !lines.empty() && lines[0].find(Version2Mark) != std::string::npos ? 2 : 1;
}

// Adds to the layouts already in the library. It neither checks the version mark nor adds a
// default layout when the file holds none.
void THarmonicaLibrary::LoadVersion2(const std::string &path)
{
    LoadVersion2Lines(ReadIniFileLines(path));
}

void THarmonicaLibrary::LoadVersion2Lines(const std::vector<std::string> &lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("<HarmonicaLayout>") == std::string::npos)
            continue;
        auto layout = std::make_unique<THarmonicaLayout>("noName");
        // Moves i to the closing tag, and the loop then steps past it. Without a closing tag the
        // block runs to the end of the lines and the loop ends. The layout is re-initialised
        // first, so the name "noName" does not last.
        layout->CreateFromTextV2(lines, i, "</HarmonicaLayout>");
        Add(std::move(layout));
    }
}

// Returned by reference so that callers can install or replace the library. It is null until that
// happens, and replacing it destroys the previous library.
std::unique_ptr<THarmonicaLibrary> &HarmonicaLibrary()
{
    static std::unique_ptr<THarmonicaLibrary> library;
    return library;
}
