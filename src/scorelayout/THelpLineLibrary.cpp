/*
 * Loads, saves and renames named sets of guide lines kept in a line-based text format. Reading
 * passes one shared index down the levels: the library finds a layout header, the layout reads its
 * fields and hands each "<" line to a new help line. Each reader starts on its opening line and
 * stops on its closing line, so the caller's next increment steps past the block. Writing walks
 * the same levels and emits what the readers accept.
 */
#include "scorelayout/THelpLineLibrary.h"

#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "base/IniFileLines.h"
#include "song/ProgramGlobals.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view VersionLine = "<!helpline version=1!>";
constexpr std::string_view VersionKey = "<!helpline version=";
constexpr std::string_view LayoutStart = "{helpline-layout=";
constexpr std::string_view LayoutEnd = "{}";
constexpr std::string_view LineStart = "<";
constexpr std::string_view LineEnd = "<>";

// Strips spaces only, so a tab still counts as text; a line of nothing but spaces comes back empty
// and the readers skip it.
std::string WithoutLeadingBlanks(const std::string &line)
{
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : line.substr(at);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The value after the key, cut from the line as written: the key is found in
// the upper-case copy so any spelling matches, while names keep their case.
std::string ValueAfter(const std::string &line, const std::string &upper, std::string_view key)
{
    // The position found in the upper-case copy is used to cut the original, so both strings must
    // match character for character in length.
    const std::size_t at = upper.find(key);
    return at == std::string::npos ? std::string() : line.substr(at + key.size());
}

// A whole number; 0 for any other text.
int32_t WholeNumber(const std::string &text)
{
    const std::string_view t(text);
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return 0;
    int32_t v = 0;
    // The number must fill the rest of the text apart from trailing spaces: "12 " gives 12, while
    // "12x", "+5" and a value too large for 32 bits give 0.
    const auto [end, ec] = std::from_chars(t.data() + first, t.data() + t.size(), v);
    return ec == std::errc() && t.find_first_not_of(' ', std::size_t(end - t.data())) == std::string_view::npos ? v : 0;
}

} // namespace

std::string THelpLine::DescriptionText() const
{
    // Type 1, alignment 1 and pos 20 give "line note/vert  20 ", with two spaces before the
    // number.
    return std::string("line ") + (type != 0 ? "note/" : "page/") + (alignment != 0 ? "vert " : "horz ") + " " +
           std::to_string(pos) + " ";
}

void THelpLine::ReadText(const THelpTextLines &lines, std::size_t &index)
{
    // The index arrives on the opening line, so it is raised before the first read. The first test
    // keeps it from growing past the end when the closing line is missing.
    while (index < lines.size() && ++index < lines.size()) {
        const std::string line = WithoutLeadingBlanks(lines[index]);
        if (line.empty())
            continue;
        if (StartsWith(line, LineEnd))
            return;
        const std::string upper = IniUpper(line);
        if (upper.find("TYPE=") != std::string::npos) {
            // The value keeps its case and trailing spaces, so only an exact "p" selects the page;
            // any other value selects the staff. The alignment below treats "h" the same way.
            type = ValueAfter(line, upper, "TYPE=") == "p" ? hltPage : hltStaff;
        } else if (upper.find("ALIGNMENT=") != std::string::npos) {
            alignment = ValueAfter(line, upper, "ALIGNMENT=") == "h" ? hlaHorizontal : hlaVertical;
        } else {
            if (upper.find("POS=") != std::string::npos)
                pos = WholeNumber(ValueAfter(line, upper, "POS="));
            // A colour that cannot be read leaves the current one in place.
            if (upper.find("COLOR=") != std::string::npos)
                color = ColourFromText(ValueAfter(line, upper, "COLOR=")).value_or(color);
        }
    }
}

void THelpLine::WriteText(THelpTextLines &lines) const
{
    lines.push_back("  <line>");
    lines.push_back(type != 0 ? "    type=n" : "    type=p");
    lines.push_back(alignment != 0 ? "    alignment=v" : "    alignment=h");
    lines.push_back("    pos=" + std::to_string(pos));
    lines.push_back("    color=" + ColourToText(color));
    lines.push_back("  <>");
}

std::unique_ptr<THelpLineLayout> THelpLineLayout::CreateCopy(const THelpLineLayout &source)
{
    // The lines are duplicated one by one, so the copy owns its own and can be edited without
    // touching the source.
    auto c = std::make_unique<THelpLineLayout>(source.Name);
    c->orientation = source.orientation;
    c->layoutidx = source.layoutidx;
    c->width = source.width;
    c->height = source.height;
    c->spare = source.spare;
    for (const auto &l : source)
        c->Add(THelpLine::CreateCopy(*l));
    return c;
}

void THelpLineLayout::ReadText(const THelpTextLines &lines, std::size_t &index)
{
    while (index < lines.size() && ++index < lines.size()) {
        const std::string line = WithoutLeadingBlanks(lines[index]);
        if (line.empty())
            continue;
        if (StartsWith(line, LayoutEnd))
            return;
        // Tested after the closing "{}" and before the fields. The nested reader moves the shared
        // index to its "<>" line, so the loop goes on behind it.
        if (StartsWith(line, LineStart)) {
            AddNew<THelpLine>()->ReadText(lines, index);
            continue;
        }
        const std::string upper = IniUpper(line);
        if (upper.find("ORIENTATION=") != std::string::npos)
            orientation = IniUpper(ValueAfter(line, upper, "ORIENTATION=")) == "TRUE";
        if (upper.find("LAYOUTIDX=") != std::string::npos)
            layoutidx = WholeNumber(ValueAfter(line, upper, "LAYOUTIDX="));
        if (upper.find("WIDTH=") != std::string::npos)
            width = WholeNumber(ValueAfter(line, upper, "WIDTH="));
        if (upper.find("HEIGHT=") != std::string::npos)
            height = WholeNumber(ValueAfter(line, upper, "HEIGHT="));
    }
}

void THelpLineLayout::WriteText(THelpTextLines &lines) const
{
    // The name goes out unescaped right before the brace, which is why loading removes braces from
    // names.
    lines.push_back(std::string(LayoutStart) + Name + "}");
    lines.push_back(std::string("  orientation=") + (orientation ? "TRUE" : "FALSE"));
    lines.push_back("  layoutidx=" + std::to_string(layoutidx));
    lines.push_back("  width=" + std::to_string(width));
    lines.push_back("  height=" + std::to_string(height));
    for (const auto &l : *this)
        l->WriteText(lines);
    lines.push_back(std::string(LayoutEnd));
}

std::unique_ptr<THelpLineLibrary> THelpLineLibrary::CreateCopy(const THelpLineLibrary &source)
{
    // Changed is not taken over; the copy starts with it false.
    auto c = std::make_unique<THelpLineLibrary>(source.FileName);
    for (const auto &l : source)
        c->Add(THelpLineLayout::CreateCopy(*l));
    return c;
}

void THelpLineLibrary::LoadFromFile(const std::string &fileName)
{
    // The name is stored and the old layouts dropped before the file is looked for, so a missing
    // file gives an empty library that still saves to this path. A read error also leaves it
    // empty.
    FileName = fileName;
    Changed = false;
    FreeItems();
    if (!FileExists(fileName))
        return;
    LoadFromLines(ReadIniFileLines(fileName));
}

void THelpLineLibrary::LoadFromLines(const THelpTextLines &lines)
{
    Changed = false;
    FreeItems();
    // The key stops before the number, so a first line with any version is accepted.
    if (lines.empty() || lines[0].find(VersionKey) == std::string::npos)
        return;
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::string &line = lines[index];
        // Unlike the lines inside a layout, the header is matched as written: no leading spaces,
        // and lower case only.
        if (!StartsWith(line, LayoutStart))
            continue;
        // A name cannot hold the closing brace: it would not read back.
        std::string name = line.substr(LayoutStart.size());
        std::erase(name, '}');
        // "{helpline-layout=A4}" has become "A4" here. The call moves the loop's own index to the
        // closing "{}", and the loop's increment then passes it.
        AddNew<THelpLineLayout>(std::move(name))->ReadText(lines, index);
    }
}

THelpTextLines THelpLineLibrary::ToLines() const
{
    THelpTextLines lines{std::string(VersionLine)};
    for (const auto &l : *this)
        l->WriteText(lines);
    return lines;
}

// Being const, this leaves Changed as it was; resetting it is up to the caller.
void THelpLineLibrary::SaveToFile() const { WriteIniFileLines(FileName, ToLines()); }

THelpLineLayout *THelpLineLibrary::GetLayout(int index) const
{
    return (index >= 0 && index < Count()) ? Items(index) : nullptr;
}

bool IsHelpLineFile(const std::string &fileName)
{
    if (!FileExists(fileName))
        return false;
    // A file that exists but cannot be read answers false here instead of throwing as LoadFromFile
    // does.
    try {
        const THelpTextLines lines = ReadIniFileLines(fileName);
        return !lines.empty() && lines[0].find(VersionKey) != std::string::npos;
    } catch (const std::exception &) {
        return false;
    }
}

bool FollowShippedLayoutNames(THelpLineLibrary &library, const std::vector<std::vector<std::string>> &shippedNames,
                              const std::vector<std::string> &ownNames)
{
    bool changed = false;
    for (int i = 0; i < library.Count(); ++i) {
        THelpLineLayout &layout = *library.Items(i);
        for (const std::vector<std::string> &names : shippedNames) {
            const auto at = std::find(names.begin(), names.end(), layout.Name);
            const auto place = std::size_t(at - names.begin());
            // A place with no counterpart in ownNames is passed over, and the next shipped copy is
            // tried.
            if (at == names.end() || place >= ownNames.size())
                continue;
            // Compared before the assignment, since afterwards the names would always be equal.
            // With shipped names {"Page", "Staff"} and own names {"Seite", "System"}, "Staff" at
            // place 1 becomes "System".
            changed = changed || layout.Name != ownNames[place];
            layout.Name = ownNames[place];
            // Stops at the first match, as the new name could otherwise be found at another place
            // in a later copy and be replaced again.
            break;
        }
    }
    return changed;
}

THelpLineLibrary *ProgramHelpLineLibrary() { return ProgramGlobals().HelpLineLibrary.Get<THelpLineLibrary>(); }

void SetProgramHelpLineLibrary(std::unique_ptr<THelpLineLibrary> library)
{
    // Ownership passes to the program globals; ProgramHelpLineLibrary only lends out a plain
    // pointer.
    ProgramGlobals().HelpLineLibrary = TOwnedObject::Own(std::move(library));
}
