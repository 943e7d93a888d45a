#pragma once
// Keys of the layout text forms: a line may carry several keys, each value
// ends where the next key begins.

#include <string_view>

// The key and its value up to the next blank; empty when the line lacks it.
inline std::string_view KeyField(std::string_view line, std::string_view key)
{
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t end = line.find(' ', at + key.size());
    return line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}
