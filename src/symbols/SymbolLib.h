#pragma once
// The symbol library of the device lists: the names of the symbol
// pictures (the pictures themselves are PNG files under data/symbols, which
// the user interface embeds), the string table with the General MIDI names,
// and the raw resource "DEV_GENERAL_MIDI", the built-in GM device as a
// binary device file generated at build time.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Picture names: a prefix and a number in decimal.  The four device kinds
// give no name (empty text) for a negative number; the others write it with
// its minus sign.
std::string DevSymbolBitmapName(int number);      // "DevSymb": free devices, input, other types
std::string GMSymbolBitmapName(int number);       // "GMSymb": GM devices
std::string GSSymbolBitmapName(int number);       // "GSSymb": GS devices
std::string WavSymbolBitmapName(int number);      // "WavSymb": wave devices
std::string FamSymbolBitmapName(int number);      // "FamSymb": instrument families
std::string DrumSymbolBitmapName(int number);     // "DrumSymb": drum sets
std::string WaveFamSymbolBitmapName(int number);  // "WaveFamSymb": wave families
std::string CtrlSymbolBitmapName(int number);     // "CtrlSymb": controllers by range
// The device picture for a device type and symbol number.
std::string DeviceSymbolBitmapName(uint8_t devType, int number);

// Every picture the library offers, in a stable order.
const std::vector<std::string> &SymbolPictureNames();
bool HasSymbolPicture(std::string_view name);
// File name of a picture inside data/symbols ("FamSymb3.png").
std::string SymbolPictureFileName(std::string_view name);
// Pixels of this colour in the pictures count as transparent where a caller
// draws with a key colour; our pictures carry alpha and never use it.
constexpr uint32_t SymbolTransparentColor = 0xC0C0C0;

// String table.  Entries:
//   10001-10128  GM instruments in family order: name "=" program number
//   10201-10248  GM drums: name "=" key
//   10300-10315  standard controllers: name "=" controller number
//   10400        default sysex message: name "=" hexadecimal data
//   10500-10515  GM families: name "=" member count "," first program
constexpr int SymStrFirstInstrument = 10001;
constexpr int SymStrFirstDrum = 10201;
constexpr int SymStrDrumCount = 48;
constexpr int SymStrFirstController = 10300;
constexpr int SymStrControllerCount = 16;
constexpr int SymStrDefaultSysex = 10400;
constexpr int SymStrFirstFamily = 10500;
constexpr int SymStrFamilyCount = 16;

// The entry, or an empty text when the table has none.
std::string LoadSymbolString(int id);

// A string-table entry cut at its first "=": the name, and the number read
// from the rest with non-digits dropped (0 when none).
struct TSymbolEntry {
    std::string Name;
    std::string Rest;
    int Number = 0;
};
TSymbolEntry SplitSymbolString(std::string_view entry);

// Raw-data resources by name; an empty span when there is none.
std::span<const uint8_t> FindSymbolResource(std::string_view name);
constexpr const char *GeneralMidiDeviceResource = "DEV_GENERAL_MIDI";
