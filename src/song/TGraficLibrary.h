#pragma once
// The symbol macro library: named macros in named groups, read from the
// line file "Macros.ini", whose first line carries the mark
// "<!macro version=".  A group starts at "{macrogroup=name}" and ends at
// "{}", a macro starts at "[name]" and ends at "[]", an item starts at a tag
// line ("<line>" ...) and ends at "<>"; key lines ("x=", "mw=" ...) between.

#include "base/TConfigFile.h"
#include "song/TMacroObject.h"

#include <memory>
#include <string>
#include <vector>

class TMacroGroup {
public:
    std::string Name;
    std::vector<std::unique_ptr<TMacroObject>> Macros;
};

class TGraficLibrary {
public:
    static constexpr std::string_view FileMark = "<!macro version=";

    // Empties the library and keeps the file name; reads the file when it
    // exists and carries the mark.  A missing or unreadable file, or one
    // without the mark, leaves the library empty without a message.
    void Load(const std::string &fileName);
    void LoadLines(const std::vector<std::string> &lines);
    // nullptr when either index lies outside its list.
    const TMacroObject *GetMacro(int groupIndex, int macroIndex) const;

    const std::string &FileName() const { return FFileName; }
    std::vector<std::unique_ptr<TMacroGroup>> Groups;

private:
    std::string FFileName;
};

// True when the file exists, has a line and its first line carries the mark.
bool IsMacroLibraryFile(const std::string &fileName);

constexpr std::string_view MacroLibraryDefaultName = "Macros.ini";

// The library file the program uses: setting 1446, else "Macros.ini" in the
// given folder.
std::string MacroLibraryFileName(TConfigFile &settings, const std::string &folder);
// Loads the program-wide library into the program's globals when the file
// answers IsMacroLibraryFile; otherwise the globals stay as they are.
// Answers whether it loaded.
bool LoadProgramMacroLibrary(TConfigFile &settings, const std::string &folder);
// The program-wide library, nullptr before it is loaded.
TGraficLibrary *ProgramMacroLibrary();
