#pragma once
// The "Styles.ini" a first start writes: the band styles shipped with the
// program, in four groups, and an empty "User" group the style maker fills.

#include "base/TStyleDir.h"

#include <memory>
#include <string>
#include <vector>

// One shipped style: its display name (an "&" marks a menu accelerator) and
// its path below the documents folder.
struct TShippedStyle {
    const char *Group;
    const char *Name;
    const char *RelativePath;
};

// Every shipped style, group by group.
const std::vector<TShippedStyle> &ShippedStyles();
// The group the style maker saves into.
constexpr const char *UserStyleGroup = "User";

// The default list with the paths inside the documents folder (ending in
// '/').
std::unique_ptr<TStyleLinkList> DefaultStyleLinkList(const std::string &documentsFolder);

// Appends a style to the group named exactly "User", which is added (named
// and with the path "User") when the list has none.
void AddUserStyle(TStyleLinkList &list, const std::string &name, const std::string &path);
