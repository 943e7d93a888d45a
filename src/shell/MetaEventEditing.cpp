/*
 * Answers the meta-event editor's questions as functions without state, reading the template
 * library but never changing it.
 */
#include "shell/MetaEventEditing.h"

#include "devices/TMetaLibrary.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string s)
{
    // Taking the character as unsigned char matters: std::tolower is undefined for negative
    // values, which bytes above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool Taken(const TMetaLibrary& library, const std::string& name, const TMetaEvent* renamed)
{
    const std::string wanted = Lower(name);
    for (int i = 0; i < library.Count(); ++i)
        if (library[i] != renamed && Lower(library[i]->Name) == wanted) return true;
    return false;
}

} // namespace

std::string UniqueTemplateName(const TMetaLibrary& library, const std::string& entered, const TMetaEvent* renamed)
{
    std::string name = entered;
    // The number is added to the entered name, not to the last try: with "Solo" and "solo-1"
    // taken, "Solo" becomes "Solo-2".
    for (int n = 1; Taken(library, name, renamed); ++n) name = entered + "-" + std::to_string(n);
    return name;
}

int SelectableByte(int row, int byteCount)
{
    // Must come first, or the clamp below could return a fixed byte. With five bytes, row 1 gives
    // 3 and row 9 gives 4.
    if (byteCount <= FirstDataByte) return -1;
    if (row < FirstDataByte) return FirstDataByte;
    return std::min(row, byteCount - 1);
}

bool ByteSwapAllowed(int from, int to, int byteCount)
{
    return from >= FirstDataByte && to >= FirstDataByte && from < byteCount && to < byteCount;
}

int TypeButtonOf(int metaType)
{
    for (int t : MetaTypeButtons)
        if (t == metaType) return t;
    return -1;
}

bool ShowsCharacter(int value)
{
    return (value >= 33 && value <= 126) || (value >= 161 && value <= 254);
}
