/*
 * Lets tests write bytes as numbers or as text, and ties a temporary folder to a scope.
 */
#pragma once
// Small helpers shared by the base tests: byte fixtures and a scratch folder
// that is removed again.

#include "base/FileIO.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

inline TBytes Bytes(std::initializer_list<int> bytes)
{
    TBytes b;
    for (int v : bytes)
        b.push_back(uint8_t(v));
    return b;
}

// Bytes are taken unchanged, so "\xe9" stays one ANSI byte.
inline TBytes Bytes(std::string_view text)
{
    return TBytes(text.begin(), text.end());
}

class TScratchDir {
public:
    TScratchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mvbase.XXXXXX").string();
        // mkdtemp writes the chosen name over the six X, so it needs a writable buffer.
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        FPath = tmpl + "/";
    }
    ~TScratchDir()
    {
        std::error_code ec;
        // A test may have taken rights away; without them the removal fails. Errors go to ec, as a
        // destructor must not throw.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    // A copy would remove the folder while the other still uses it.
    TScratchDir(const TScratchDir &) = delete;
    TScratchDir &operator=(const TScratchDir &) = delete;
    // Ends with '/'.
    const std::string &Path() const { return FPath; }
    std::string operator/(const std::string &name) const { return FPath + name; }

private:
    std::string FPath;
};
