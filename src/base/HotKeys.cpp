/*
 * Ties each action to a setting id, a default key and a name text, and holds the current bindings.
 * Construction loads the bindings into an array; lookups and changes then work on that array, and
 * only StoreTo carries them back to a settings store. A copy has its own array, so it can be
 * edited without touching the original. Creating the shared instance requires the program settings
 * to exist first.
 */
#include "base/HotKeys.h"

#include "base/AnsiText.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/TConfigFile.h"

std::unique_ptr<THotKeys> HotKeys;

// A row's position is the action index used throughout the class, so moving a row changes which
// action an index means. Setting ids and name texts do not follow that order.
const std::array<THotKeyDef, HotKeyActionCount> HotKeyTable = {{
    {2000, vkSpace, 9900}, {2001, 'W', 9901},     {2107, 'R', 9933},      {2103, 112, 9902},
    {2104, 113, 9903},     {2105, 114, 9904},     {2106, 115, 9905},      {2005, vkInsert, 9908},
    {2101, 'S', 9909},     {2114, 'A', 9942},     {2006, vkDelete, 9910}, {2100, 'Q', 9906},
    {2102, 'B', 9907},     {2117, 'M', 9943},     {2007, '1', 9911},      {2008, 0, 9912},
    {2009, '2', 9913},     {2010, 0, 9914},       {2011, '4', 9915},      {2012, 0, 9916},
    {2013, '8', 9917},     {2014, 0, 9918},       {2015, '6', 9919},      {2016, '3', 9920},
    {2115, 'Z', 9939},     {2116, 'U', 9938},     {2018, 'D', 9922},      {2019, 'T', 9923},
    {2020, vkUp, 9924},    {2021, vkDown, 9925},  {2022, vkRight, 9926},  {2023, vkLeft, 9927},
    {2032, 'V', 9944},     {2033, 'C', 9945},     {2034, 'Y', 9946},      {2035, 'X', 9947},
    {2024, 120, 9928},     {2025, 121, 9929},     {2026, 122, 9930},      {2027, 123, 9931},
    {2108, 'P', 9934},     {2109, 'M', 9935},     {2110, 119, 9936},      {2111, 118, 9937},
    {2112, vkPageUp, 9940}, {2113, vkPageDown, 9941},
}};

THotKeys::THotKeys(TConfigFile &settings)
{
    FetchActionNames();
    for (int i = 0; i < HotKeyActionCount; ++i) {
        const int32_t v = settings.GetInteger(HotKeyTable[std::size_t(i)].SettingId,
                                              HotKeyTable[std::size_t(i)].DefaultKey);
        // A value beyond 16 bits in a settings file binds no key.
        Keys[std::size_t(i)] = (v >= 0 && v <= 0xFFFF) ? uint16_t(v) : 0;
    }
}

void THotKeys::StoreTo(TConfigFile &settings) const
{
    for (int i = 0; i < HotKeyActionCount; ++i)
        settings.SetInteger(HotKeyTable[std::size_t(i)].SettingId, Keys[std::size_t(i)]);
}

std::unique_ptr<THotKeys> THotKeys::CreateCopy() const
{
    // The default constructor is private, which std::make_unique could not call.
    std::unique_ptr<THotKeys> copy(new THotKeys());
    copy->FetchActionNames();
    copy->Keys = Keys;
    return copy;
}

void THotKeys::FetchActionNames()
{
    // Slot i holds text 9900 + i, the offset GetEntryTexts relies on.
    for (std::size_t i = 0; i < ActionNames.size(); ++i)
        ActionNames[i] = GetLangTextOrMarker(9900 + int32_t(i));
}

void THotKeys::SetDefaultKeys()
{
    // Stops at 45, so the extra slot 46 keeps its value.
    for (int i = 0; i < HotKeyActionCount; ++i)
        Keys[std::size_t(i)] = HotKeyTable[std::size_t(i)].DefaultKey;
}

uint16_t THotKeys::GetKey(int index) const
{
    return (index >= 0 && index < HotKeyCount) ? Keys[std::size_t(index)] : 0;
}

void THotKeys::SetKey(int index, uint16_t key)
{
    if (index >= 0 && index < HotKeyCount)
        Keys[std::size_t(index)] = key;
}

int THotKeys::FindKey(uint16_t key) const
{
    // Slot 46 is not searched, even if SetKey has filled it. Key 0 gets no special treatment: with
    // the default bindings it finds index 15, the first action without a key.
    for (int i = 0; i < HotKeyActionCount; ++i)
        if (Keys[std::size_t(i)] == key)
            return i;
    return HotKeyNotFound;
}

std::pair<std::string, std::string> THotKeys::GetEntryTexts(int index)
{
    // Fetched again on each call, so the names follow a language loaded since construction.
    FetchActionNames();
    // Index 2 has name text 9933 and so takes ActionNames[33]. An index without an action takes
    // text 9932, which no table row uses.
    const std::string name = (index >= 0 && index < HotKeyActionCount)
                                 ? ActionNames[std::size_t(HotKeyTable[std::size_t(index)].NameText - 9900)]
                                 : ActionNames[32];
    return {name, KeyCodeToName(GetKey(index))};
}

std::string KeyCodeToName(uint16_t key)
{
    switch (key) {
    case 0: return "None";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 27: return "Escape";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Delete";
    default: break;
    }
    // The function keys have consecutive codes: 115 gives 115 - 112 + 1 = 4, hence "F4".
    if (key >= vkF1 && key <= vkF12)
        return "F" + std::to_string(key - vkF1 + 1);
    // Any other code shows as the character of that code (Windows-1252).
    if (key < 256) {
        return AnsiToUtf8(std::string(1, char(key)));
    }
    return "?";
}

void EnsureHotKeys()
{
    // An existing instance is kept, so bindings changed in memory are not overwritten from the
    // settings.
    if (HotKeys)
        return;
    if (!ProgramSettings)
        throw EQorError("hot keys need the program settings");
    HotKeys = std::make_unique<THotKeys>(*ProgramSettings);
}
