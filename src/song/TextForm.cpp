#include "song/TextForm.h"

#include <cctype>
#include <limits>

bool LineHas(std::string_view line, std::string_view key)
{
    return line.find(key) != std::string_view::npos;
}

std::string_view KeyRest(std::string_view line, std::string_view key)
{
    const auto p = line.find(key);
    if (p == std::string_view::npos)
        return {};
    return line.substr(p + key.size());
}

int32_t KeyInt(std::string_view line, std::string_view key)
{
    std::string_view rest = KeyRest(line, key);
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '"'))
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) {
        negative = rest[i] == '-';
        ++i;
    }
    int64_t v = 0;
    bool any = false;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) {
        v = v * 10 + (rest[i] - '0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max())
        return 0;
    return int32_t(v);
}

int32_t KeyRanged(std::string_view line, std::string_view key, int32_t lo, int32_t hi)
{
    const int32_t v = KeyInt(line, key);
    return v < lo || v > hi ? 0 : v;
}

bool KeyBool(std::string_view line, std::string_view key)
{
    std::string_view rest = KeyRest(line, key);
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '"'))
        ++i;
    std::string_view v = rest.substr(i);
    if (v.size() < 4)
        return false;
    for (std::size_t k = 0; k < 4; ++k)
        if (std::toupper(static_cast<unsigned char>(v[k])) != "TRUE"[k])
            return false;
    return v.size() == 4 || !std::isalnum(static_cast<unsigned char>(v[4]));
}

std::string KeyText(std::string_view line, std::string_view key)
{
    std::string_view rest = KeyRest(line, key);
    const auto open = rest.find('"');
    if (open == std::string_view::npos)
        return std::string(rest);
    const auto close = rest.rfind('"');
    if (close == open)
        return std::string(rest.substr(open + 1));
    return std::string(rest.substr(open + 1, close - open - 1));
}
