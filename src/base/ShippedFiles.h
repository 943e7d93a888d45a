#pragma once
// The library files shipped with the program (ProgramDataFolder + "ini/")
// are the defaults of the user's own copies in the documents folder: a user
// without a copy gets the shipped one, which is then the user's to change.

#include <string>
#include <string_view>
#include <vector>

// The shipped file in the interface language's own folder ("ini/d/" for
// German) when it has one, else the one for every language.
std::string ShippedLibraryFile(std::string_view fileName);

// Every shipped copy of that name: the one for every language first, then
// those of the language folders (in name order), each only when it exists.
std::vector<std::string> ShippedLibraryCopies(std::string_view fileName);

// Copies the shipped file of that name to userPath when userPath does not
// exist and the shipped file does.  Answers whether userPath exists
// afterwards; EFileError when the copy cannot be read or written.
bool SeedFromShippedFile(const std::string &userPath, std::string_view fileName);
