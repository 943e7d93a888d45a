/*
 * Builds language texts by filling their marks from left to right and by adding dots to captions
 * that have none.
 */
#include "base/TextMarks.h"

std::string FillXxxMarkers(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string result;
    auto value = values.begin();
    for (auto p = text.find("xxx"); p != std::string_view::npos && value != values.end(); p = text.find("xxx")) {
        // The search goes on behind the mark just filled, so an "xxx" inside a value is never
        // taken for a mark.
        result.append(text.substr(0, p)).append(*value++);
        text.remove_prefix(p + 3);
    }
    return result.append(text);
}

std::string WithEllipsis(std::string_view text)
{
    constexpr std::string_view dots = "...";
    constexpr std::string_view ellipsis = "\xE2\x80\xA6"; // U+2026 in UTF-8
    if (text.ends_with(dots) || text.ends_with(ellipsis))
        return std::string(text);
    return std::string(text) + std::string(dots);
}
