/*
 * Maps virtual-key codes to Qt keys and back, by arithmetic for digits, letters and function keys
 * and through one shared table for the rest. The two directions are not exact inverses: where
 * several codes share a Qt key, the way back gives a single code.
 */
#include "base/ui/KeyMapping.h"

#include <Qt>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<uint16_t, int>, 30> Named = {{
    {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},      {13, Qt::Key_Return},   {16, Qt::Key_Shift},
    {17, Qt::Key_Control},  {18, Qt::Key_Alt},     {19, Qt::Key_Pause},    {27, Qt::Key_Escape},
    {32, Qt::Key_Space},    {33, Qt::Key_PageUp},  {34, Qt::Key_PageDown}, {35, Qt::Key_End},
    {36, Qt::Key_Home},     {37, Qt::Key_Left},    {38, Qt::Key_Up},       {39, Qt::Key_Right},
    {40, Qt::Key_Down},     {45, Qt::Key_Insert},  {46, Qt::Key_Delete},
    // The main keyboard's keys come before the number pad's, so that a Qt
    // key maps back to them.
    {186, Qt::Key_Semicolon}, {187, Qt::Key_Equal}, {188, Qt::Key_Comma},  {189, Qt::Key_Minus},
    {190, Qt::Key_Period},  {191, Qt::Key_Slash},  {106, Qt::Key_Asterisk}, {107, Qt::Key_Plus},
    {109, Qt::Key_Minus},   {110, Qt::Key_Period}, {111, Qt::Key_Slash},
}};

} // namespace

int VirtualKeyToQtKey(uint16_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk; // Qt::Key_0.. and Qt::Key_A.. share the codes
    // Code 101 gives Key_0 + 5, which is Key_5; the way back gives 53, the digit on the main
    // keyboard.
    if (vk >= 96 && vk <= 105) // number pad digits
        return Qt::Key_0 + (vk - 96);
    // 24 codes in a row for F1 to F24: 113 gives F2.
    if (vk >= 112 && vk <= 135)
        return Qt::Key_F1 + (vk - 112);
    for (const auto &[code, key] : Named)
        if (code == vk)
            return key;
    return 0;
}

uint16_t QtKeyToVirtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return uint16_t(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return uint16_t(112 + (qtKey - Qt::Key_F1));
    // The number pad's Enter is a key of its own in Qt but shares code 13 with Return.
    if (qtKey == Qt::Key_Enter)
        return 13;
    // Qt reports Shift+Tab as Key_Backtab.
    if (qtKey == Qt::Key_Backtab)
        return 9;
    // The first match wins, so the table's order matters: Key_Minus gives 189, not 109.
    for (const auto &[code, key] : Named)
        if (key == qtKey)
            return code;
    return 0;
}
