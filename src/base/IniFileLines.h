#pragma once
// The line files of the ini libraries: Windows-1252 text on disk, UTF-8 lines
// in memory.  Line ends are CR LF when written; CR LF, LF and a lone CR are
// taken when read.

#include "base/FileIO.h"

#include <string>
#include <vector>

std::vector<std::string> SplitIniLines(const TBytes &data);
TBytes JoinIniLines(const std::vector<std::string> &lines);
std::vector<std::string> ReadIniFileLines(const std::string &path);
// Written safely (temporary file and rename); EFileError on failure.
void WriteIniFileLines(const std::string &path, const std::vector<std::string> &lines);
// Upper case of the ASCII letters.
std::string IniUpper(std::string text);
