#pragma once
// The single-key shortcuts: 46 actions, each bound to one Windows
// virtual-key code kept in its own integer setting (ids 2000 to 2117).  The
// codes stay Windows codes in the settings; the UI maps them to Qt keys.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class TConfigFile;

constexpr int HotKeyCount = 47;       // index 46 is never bound
constexpr int HotKeyActionCount = 46; // indexes 0 to 45
constexpr int HotKeyNotFound = 47;

struct THotKeyDef {
    int32_t SettingId;
    uint16_t DefaultKey; // 0: none
    int32_t NameText;
};
// The table of actions by index.
extern const std::array<THotKeyDef, HotKeyActionCount> HotKeyTable;

// Windows virtual-key codes used by the defaults.
enum : uint16_t {
    vkSpace = 32, vkPageUp = 33, vkPageDown = 34, vkEnd = 35, vkHome = 36, vkLeft = 37, vkUp = 38,
    vkRight = 39, vkDown = 40, vkInsert = 45, vkDelete = 46, vkF1 = 112, vkF12 = 123,
};

class THotKeys {
public:
    // Reads every key from its setting in the store (missing settings are
    // added with the defaults).
    explicit THotKeys(TConfigFile &settings);
    // Writes every key into its setting, so the table read back from the
    // store is this one.
    void StoreTo(TConfigFile &settings) const;
    std::unique_ptr<THotKeys> CreateCopy() const;

    std::array<uint16_t, HotKeyCount> Keys{};
    // Texts 9900 to 9947.
    std::array<std::string, 48> ActionNames;

    void SetDefaultKeys();
    // 0 for an index outside 0..46.
    uint16_t GetKey(int index) const;
    // An index above 46 is ignored.
    void SetKey(int index, uint16_t key);
    // Lowest action index 0..45 bound to the key; 47 when none is.
    int FindKey(uint16_t key) const;
    // Action name and key name of an index.
    std::pair<std::string, std::string> GetEntryTexts(int index);

private:
    THotKeys() = default;
    void FetchActionNames();
};

constexpr int HotKeysLastIndex() { return 45; }

std::string KeyCodeToName(uint16_t key);

// The program-wide instance; EnsureHotKeys creates it from ProgramSettings.
extern std::unique_ptr<THotKeys> HotKeys;
void EnsureHotKeys();
