#pragma once
// Windows virtual-key codes stay in the settings and files; they are mapped
// to Qt keys here, at the edge.

#include <cstdint>

// 0 for a code without a Qt key.
int VirtualKeyToQtKey(uint16_t vk);
// 0 for a Qt key without a virtual-key code.
uint16_t QtKeyToVirtualKey(int qtKey);
