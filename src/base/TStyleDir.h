#pragma once
// The link lists of the style folders ("Styles.ini") and of the favourites
// ("Favoriten.ini"): named groups of named paths, and for the favourites
// also single links outside any group.  Plain data, shared by the shell's
// menus and the styles' manager.

#include "base/TQorList.h"

#include <memory>
#include <string>
#include <vector>

class TStyleFile {
public:
    TStyleFile() = default;
    TStyleFile(std::string name, std::string path) : Name(std::move(name)), Path(std::move(path)) {}
    std::string Name;
    std::string Path;
    bool operator==(const TStyleFile &other) const = default;
};

// A group of links, or one link on its own (IsLink: Name and Path are the
// link's, the group is empty).
class TStyleDir : public TQorList<TStyleFile> {
public:
    TStyleDir() = default;
    explicit TStyleDir(std::string name) : Name(std::move(name)) {}
    static std::unique_ptr<TStyleDir> Link(std::string name, std::string path);
    static std::unique_ptr<TStyleDir> CreateCopy(const TStyleDir &source);

    std::string Name;
    std::string Path;
    bool IsLink = false;

    bool SameAs(const TStyleDir &other) const;
};

class TStyleLinkList : public TQorList<TStyleDir> {
public:
    static std::unique_ptr<TStyleLinkList> CreateCopy(const TStyleLinkList &source);
    bool SameAs(const TStyleLinkList &other) const;
};

// The program-wide lists; empty until the start reads their files.
TStyleLinkList &StyleLinkList();
TStyleLinkList &FavouriteList();
void SetStyleLinkList(std::unique_ptr<TStyleLinkList> list);
void SetFavouriteList(std::unique_ptr<TStyleLinkList> list);
