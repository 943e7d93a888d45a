#pragma once
// The library of free-text styles, "FreeTrackText.ini": one section per style.

#include "base/TQorList.h"
#include "song/TFreeTextObject.h"

#include <memory>
#include <string>
#include <vector>

using TFreeTextStyleList = TQorList<TFreeTextObject>;

constexpr const char *FreeTextStylesFileName = "FreeTrackText.ini";

// Key lines before the first section belong to no style and are passed over.
std::unique_ptr<TFreeTextStyleList> ReadFreeTextStyles(const std::vector<std::string> &lines);
std::vector<std::string> FreeTextStylesToLines(const TFreeTextStyleList &styles);
// A missing file gives an empty list; EFileError when it cannot be read.
std::unique_ptr<TFreeTextStyleList> LoadFreeTextStylesFile(const std::string &path);
// Written safely (temporary file and rename); EFileError on failure.
void SaveFreeTextStylesFile(const std::string &path, const TFreeTextStyleList &styles);

// The program-wide styles; nullptr until the main window loads them.  Their
// modified flag is ProgramGlobals().FreeTrackTextsModified.
TFreeTextStyleList *ProgramFreeTextStyles();
void SetProgramFreeTextStyles(std::unique_ptr<TFreeTextStyleList> styles);
