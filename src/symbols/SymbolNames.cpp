/*
 * Builds picture names from a prefix and a number, and keeps the list of pictures that exist. The
 * name functions do not consult that list: number 99 gives "FamSymb99", and only HasSymbolPicture
 * tells that there is no such picture. A separate lookup hands out the built-in GM device's bytes
 * by resource name.
 */
#include "symbols/GeneralMidiResource.h"
#include "symbols/SymbolLib.h"

#include <algorithm>

namespace {

std::string DeviceName(const char *prefix, int number)
{
    return number < 0 ? std::string() : prefix + std::to_string(number);
}

std::string PlainName(const char *prefix, int number)
{
    return prefix + std::to_string(number);
}

std::vector<std::string> BuildPictureNames()
{
    std::vector<std::string> names;
    // The last number is included: "FamSymb" with 16 adds 17 names, FamSymb0 to FamSymb16.
    auto add = [&](const char *prefix, int last) {
        for (int i = 0; i <= last; ++i)
            names.push_back(prefix + std::to_string(i));
    };
    add("DevSymb", 12);
    add("GMSymb", 12);
    add("GSSymb", 14);
    add("WavSymb", 0);
    add("FamSymb", 16);
    add("DrumSymb", 4);
    add("WaveFamSymb", 4);
    add("CtrlSymb", 6);
    return names;
}

} // namespace

std::string DevSymbolBitmapName(int number) { return DeviceName("DevSymb", number); }
std::string GMSymbolBitmapName(int number) { return DeviceName("GMSymb", number); }
std::string GSSymbolBitmapName(int number) { return DeviceName("GSSymb", number); }
std::string WavSymbolBitmapName(int number) { return DeviceName("WavSymb", number); }
std::string FamSymbolBitmapName(int number) { return PlainName("FamSymb", number); }
std::string DrumSymbolBitmapName(int number) { return PlainName("DrumSymb", number); }
std::string WaveFamSymbolBitmapName(int number) { return PlainName("WaveFamSymb", number); }
std::string CtrlSymbolBitmapName(int number) { return PlainName("CtrlSymb", number); }

// Types other than 1 to 3 fall back to the general device pictures: type 2 with number 3 gives
// "GSSymb3", type 9 gives "DevSymb3". A negative number gives an empty text for each type.
std::string DeviceSymbolBitmapName(uint8_t devType, int number)
{
    switch (devType) {
    case 1:
        return GMSymbolBitmapName(number);
    case 2:
        return GSSymbolBitmapName(number);
    case 3:
        return WavSymbolBitmapName(number);
    default:
        return DevSymbolBitmapName(number);
    }
}

const std::vector<std::string> &SymbolPictureNames()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> names = BuildPictureNames();
    return names;
}

bool HasSymbolPicture(std::string_view name)
{
    const auto &names = SymbolPictureNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string SymbolPictureFileName(std::string_view name)
{
    return std::string(name) + ".png";
}

std::span<const uint8_t> FindSymbolResource(std::string_view name)
{
    if (name == GeneralMidiDeviceResource)
        return GeneralMidiDeviceBytes();
    return {};
}
