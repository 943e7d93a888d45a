/*
 * Turns the lines of a macro library file into groups of macros, each macro holding settings and
 * drawing items. Load fetches the lines and LoadLines checks the mark, then hands them to a reader
 * whose group, macro and item steps are nested and share one line index. Each step stops on its
 * own closing line, and the step above moves on from there. The functions at the end choose the
 * program's library file and put the loaded library into the program globals.
 */
#include "song/TGraficLibrary.h"

#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/IniFileLines.h"
#include "song/ProgramGlobals.h"

namespace {

constexpr std::string_view GroupStart = "{macrogroup=";
constexpr std::string_view GroupEnd = "{}";
constexpr std::string_view MacroStart = "[";
constexpr std::string_view MacroEnd = "[]";
constexpr std::string_view ItemStart = "<";
constexpr std::string_view ItemEnd = "<>";

std::string_view TrimLeft(std::string_view line)
{
    const auto p = line.find_first_not_of(" \t");
    return p == std::string_view::npos ? std::string_view{} : line.substr(p);
}

// The rest of the line after its opening text, less the first closing
// character.
std::string NameOf(std::string_view line, std::size_t openLength, char close)
{
    // "{macrogroup=Dynamics}" less its 12 opening characters is "Dynamics}", which becomes
    // "Dynamics". Only the one closing character goes, so text behind it stays: "[a]b" gives "ab".
    std::string name(line.substr(openLength));
    const auto p = name.find(close);
    if (p != std::string::npos)
        name.erase(p, 1);
    return name;
}

// An empty name, a missing file and an EQorError while reading all give an empty list, so callers
// need only one test. Other exceptions pass through.
std::vector<std::string> ReadLinesOrNone(const std::string &fileName)
{
    if (fileName.empty() || !FileExists(fileName))
        return {};
    try {
        return ReadIniFileLines(fileName);
    } catch (const EQorError &) {
        return {};
    }
}

bool HasMark(const std::vector<std::string> &lines)
{
    return !lines.empty() && lines.front().find(TGraficLibrary::FileMark) != std::string::npos;
}

class TLibraryReader {
public:
    // Keeps a reference, so the lines must outlive the reader.
    explicit TLibraryReader(const std::vector<std::string> &lines) : FLines(lines) {}

    void ReadInto(TGraficLibrary &library)
    {
        for (FIndex = 1; FIndex < FLines.size(); ++FIndex) {
            const std::string &line = FLines[FIndex];
            // This line is tested untrimmed, so an indented group start is skipped, while lines
            // inside a group may be indented.
            if (!line.starts_with(GroupStart))
                continue;
            auto group = std::make_unique<TMacroGroup>();
            group->Name = NameOf(line, GroupStart.size(), '}');
            ReadGroup(*group);
            library.Groups.push_back(std::move(group));
        }
    }

private:
    const std::vector<std::string> &FLines;
    std::size_t FIndex = 0;

    void ReadGroup(TMacroGroup &group)
    {
        // Stepping first leaves the opening line behind. Without a "{}" the group runs on to the
        // end of the file, and a further group start is skipped, so its macros join this group.
        while (++FIndex < FLines.size()) {
            const std::string_view line = TrimLeft(FLines[FIndex]);
            if (line.starts_with(GroupEnd))
                return;
            if (!line.starts_with(MacroStart))
                continue;
            auto macro = std::make_unique<TMacroObject>();
            macro->SetName(NameOf(line, MacroStart.size(), ']'));
            ReadMacro(*macro);
            group.Macros.push_back(std::move(macro));
        }
    }

    void ReadMacro(TMacroObject &macro)
    {
        while (++FIndex < FLines.size()) {
            const std::string_view line = TrimLeft(FLines[FIndex]);
            if (line.starts_with(MacroEnd))
                return;
            if (line.starts_with(ItemStart))
                ReadItem(macro, line);
            else
                macro.ReadSetting(line, TKeyPlace::Anywhere);
        }
    }

    // The item's first line is the one holding "<"; it may carry the tag.
    void ReadItem(TMacroObject &macro, std::string_view line)
    {
        auto item = std::make_unique<TGraficItem>();
        for (;;) {
            if (line.starts_with(ItemEnd))
                break;
            // Until a line yields a kind, each line is tried as the tag and its keys are not read.
            // A stray "<>" ends the loop at once with no kind.
            if (item->Kind == gkNone)
                item->Kind = GraficKindOfTagLine(line);
            else
                item->ReadKey(line, TKeyPlace::Anywhere);
            if (++FIndex >= FLines.size())
                break;
            line = TrimLeft(FLines[FIndex]);
        }
        // A tag-less item draws and writes nothing; it is not kept.
        if (item->Kind != gkNone)
            macro.Items.push_back(std::move(item));
    }
};

} // namespace

void TGraficLibrary::Load(const std::string &fileName)
{
    Groups.clear();
    FFileName = fileName;
    LoadLines(ReadLinesOrNone(fileName));
}

void TGraficLibrary::LoadLines(const std::vector<std::string> &lines)
{
    Groups.clear();
    if (HasMark(lines))
        TLibraryReader(lines).ReadInto(*this);
}

const TMacroObject *TGraficLibrary::GetMacro(int groupIndex, int macroIndex) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (groupIndex < 0 || std::size_t(groupIndex) >= Groups.size())
        return nullptr;
    const auto &macros = Groups[std::size_t(groupIndex)]->Macros;
    if (macroIndex < 0 || std::size_t(macroIndex) >= macros.size())
        return nullptr;
    return macros[std::size_t(macroIndex)].get();
}

bool IsMacroLibraryFile(const std::string &fileName) { return HasMark(ReadLinesOrNone(fileName)); }

std::string MacroLibraryFileName(TConfigFile &settings, const std::string &folder)
{
    std::string name = GetSetting(settings, Setting::MacroLibraryFile);
    if (name.empty())
        name = folder + std::string(MacroLibraryDefaultName);
    return name;
}

bool LoadProgramMacroLibrary(TConfigFile &settings, const std::string &folder)
{
    const std::string fileName = MacroLibraryFileName(settings, folder);
    if (!IsMacroLibraryFile(fileName))
        return false;
    // The new library is filled before it replaces the one in the globals, so an exception while
    // loading leaves the old one in place.
    auto library = std::make_unique<TGraficLibrary>();
    library->Load(fileName);
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(std::move(library));
    return true;
}

TGraficLibrary *ProgramMacroLibrary() { return ProgramGlobals().GraficLibrary.Get<TGraficLibrary>(); }
