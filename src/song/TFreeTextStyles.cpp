/*
 * Turns the style library into lines and back, and connects it to the file and to the program-wide
 * list. A line starting with '[' opens a new style, and the lines after it go to that style until
 * the next header. The list owns the styles, while the reader's current pointer only refers to the
 * latest one.
 */
#include "song/TFreeTextStyles.h"

#include "base/FileIO.h"
#include "base/IniFileLines.h"
#include "song/ProgramGlobals.h"

namespace {

// The line must not be empty, since the name is taken from index 1; ReadFreeTextStyles checks that
// first.
std::string SectionName(const std::string &line)
{
    // The closing bracket is optional: "[Solo]" and "[Solo" both give "Solo", and a lone "[" gives
    // an empty name.
    const bool closed = line.size() > 1 && line.back() == ']';
    return line.substr(1, line.size() - (closed ? 2 : 1));
}

} // namespace

std::unique_ptr<TFreeTextStyleList> ReadFreeTextStyles(const std::vector<std::string> &lines)
{
    auto list = std::make_unique<TFreeTextStyleList>();
    TFreeTextObject *current = nullptr;
    for (const std::string &line : lines) {
        if (!line.empty() && line[0] == '[')
            current = list->AddNew<TFreeTextObject>(SectionName(line));
        else if (current)
            current->ParseLine(line);
    }
    return list;
}

std::vector<std::string> FreeTextStylesToLines(const TFreeTextStyleList &styles)
{
    std::vector<std::string> lines;
    for (int i = 0; i < styles.Count(); ++i)
        styles[i]->WriteSection(lines);
    return lines;
}

std::unique_ptr<TFreeTextStyleList> LoadFreeTextStylesFile(const std::string &path)
{
    if (!FileExists(path))
        return std::make_unique<TFreeTextStyleList>();
    return ReadFreeTextStyles(ReadIniFileLines(path));
}

void SaveFreeTextStylesFile(const std::string &path, const TFreeTextStyleList &styles)
{
    WriteIniFileLines(path, FreeTextStylesToLines(styles));
}

TFreeTextStyleList *ProgramFreeTextStyles() { return ProgramGlobals().FreeTrackTexts.Get<TFreeTextStyleList>(); }

void SetProgramFreeTextStyles(std::unique_ptr<TFreeTextStyleList> styles)
{
    ProgramGlobals().FreeTrackTexts = TOwnedObject::Own(std::move(styles));
}
