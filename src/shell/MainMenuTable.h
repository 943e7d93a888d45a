#pragma once
// The main window's menus as a table: each item's handler name, its
// language text and whether "..." follows it.  Items whose commands belong
// to parts of the program not built yet are listed with Ready false; the
// window keeps them disabled whatever its enabling rules say
// (CommandReadiness), until their handler is connected and Ready set.

#include <span>

struct TMenuItemDef {
    const char* Menu;    // the menu's name ("DateiMenu")
    const char* Name;    // the item's name; nullptr for a separator
    int TextId;          // 0: the text comes from elsewhere (undo, redo)
    bool Dots;           // "..." follows the text
    const char* Default; // text when the language file has none
    bool Ready;          // the command works today
    bool Checkable = false;
    const char* Parent = nullptr; // a sub-menu's owner item
};

struct TMenuDef {
    const char* Name;
    int TextId;
    const char* Default;
};

std::span<const TMenuDef> MainMenus();
std::span<const TMenuItemDef> MainMenuItems();
// Toolbar hints: button name, text, dots.
struct TToolHintDef {
    int Item; // TToolbarItem
    int HintId;
    bool HintDots;
    int CaptionId;
    const char* CaptionDefault;
};
std::span<const TToolHintDef> ToolbarTexts();

#include "base/ui/CaptionTexts.h"
