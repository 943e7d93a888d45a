#pragma once
// Help lines: guide lines drawn over the score on screen, fixed on the page
// or repeated on every staff.  Named layouts of them live in one library
// read from "helplines.ini".

#include "base/TQorList.h"
#include "scorelayout/LayoutColours.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr const char *HelpLinesFileName = "helplines.ini";

using THelpTextLines = std::vector<std::string>;

enum THelpLineType : int32_t { hltPage = 0, hltStaff = 1 };
enum THelpLineAlignment : int32_t { hlaHorizontal = 0, hlaVertical = 1 };

class THelpLine {
public:
    static std::unique_ptr<THelpLine> CreateCopy(const THelpLine &source)
    {
        return std::make_unique<THelpLine>(source);
    }
    std::string DescriptionText() const;
    // The lines after the index up to one starting with "<>".
    void ReadText(const THelpTextLines &lines, std::size_t &index);
    void WriteText(THelpTextLines &lines) const;

    int32_t type = hltPage;
    int32_t alignment = hlaHorizontal;
    int32_t pos = 0;
    int32_t spare = 0; // copied, never stored
    TLayoutColour color = LayoutSilver;
};

class THelpLineLayout : public TQorList<THelpLine> {
public:
    explicit THelpLineLayout(std::string name) : Name(std::move(name)) {}
    static std::unique_ptr<THelpLineLayout> CreateCopy(const THelpLineLayout &source);
    // The lines after the index up to one starting with "{}".
    void ReadText(const THelpTextLines &lines, std::size_t &index);
    void WriteText(THelpTextLines &lines) const;

    std::string Name;
    bool orientation = false; // portrait paper
    int32_t layoutidx = 2;
    int32_t width = 1000;
    int32_t height = 1400;
    int32_t spare = 0;
};

class THelpLineLibrary : public TQorList<THelpLineLayout> {
public:
    explicit THelpLineLibrary(std::string fileName = {}) : FileName(std::move(fileName)) {}
    static std::unique_ptr<THelpLineLibrary> CreateCopy(const THelpLineLibrary &source);
    // A missing file or one without the version line leaves the library
    // empty; EFileError when an existing file cannot be read.
    void LoadFromFile(const std::string &fileName);
    void LoadFromLines(const THelpTextLines &lines);
    void SaveToFile() const;
    THelpTextLines ToLines() const;
    // nullptr for an index outside the library.
    THelpLineLayout *GetLayout(int index) const;

    std::string FileName;
    bool Changed = false;
};

bool IsHelpLineFile(const std::string &fileName);

// The shipped layouts carry names in the language of the copy they came
// from.  A layout still named as the layout at some place of one shipped
// copy takes the name at that place in the copy of the interface language
// (ownNames); names the user gave stay.  Answers whether a name changed.
bool FollowShippedLayoutNames(THelpLineLibrary &library, const std::vector<std::vector<std::string>> &shippedNames,
                              const std::vector<std::string> &ownNames);

// The program-wide library; nullptr until the main window loads it.
THelpLineLibrary *ProgramHelpLineLibrary();
void SetProgramHelpLineLibrary(std::unique_ptr<THelpLineLibrary> library);
