#pragma once
// What the style manager edits: a copy of the installed style list (mode
// 0) or of the favourites (modes 1 and 2, the latter adding the current
// song), held in the order the tree shows it.  The installed styles show in
// list order; the favourites in reverse, so their folders stand above their
// single links.  Nodes are addressed by their top-level index and their
// child index (-1 for the top-level node itself).

#include "base/TStyleDir.h"

#include <memory>
#include <string>

enum TStyleManagerMode : int { smStyles = 0, smFavourites = 1, smAddSong = 2 };

struct TStyleNode {
    int Top = -1;
    int Child = -1;
    bool Valid() const { return Top >= 0; }
    bool operator==(const TStyleNode &) const = default;
};

class TStyleManagerModel {
public:
    TStyleManagerModel(int mode, const TStyleLinkList &list);

    int Mode() const { return FMode; }
    // The entries in tree order.
    const TStyleLinkList &Tree() const { return FTree; }
    // The edited list in its own order, for the caller to take over.
    std::unique_ptr<TStyleLinkList> Result() const;

    bool IsFolder(TStyleNode n) const;
    bool IsLink(TStyleNode n) const;
    bool IsFile(TStyleNode n) const;
    bool Exists(TStyleNode n) const;
    // A folder shows its name; files and links their name, " ->" and path.
    std::string NodeText(TStyleNode n) const;
    std::string NodeName(TStyleNode n) const;
    std::string NodePath(TStyleNode n) const;

    TStyleNode MakeFolder(const std::string &name);
    // A new file in the selected folder (before a selected file); in the
    // favourites a selected link makes the new entry a single link.
    TStyleNode Insert(TStyleNode selected, const std::string &name, const std::string &path);
    TStyleNode Edit(TStyleNode node, const std::string &name, const std::string &path);
    // The standard folder (the first of the installed styles) and its files
    // cannot be deleted.
    bool CanDelete(TStyleNode node) const;
    // Returns the node to select next.
    TStyleNode Delete(TStyleNode node);
    // Dropping onto the empty space below the tree: target invalid.
    bool CanDrop(TStyleNode dragged, TStyleNode target) const;
    TStyleNode Drop(TStyleNode dragged, TStyleNode target);
    // Mode 2: the current song as a favourite.
    TStyleNode AddSong(TStyleNode selected, const std::string &name, const std::string &path);

private:
    TStyleDir *Top(int index) const;
    TStyleNode AppendLink(const std::string &name, const std::string &path);
    TStyleNode InsertFileAt(TStyleDir *folder, int before, TStyleFile file);
    TStyleNode InsertTopBefore(const TStyleDir *target, std::unique_ptr<TStyleDir> entry);
    TStyleNode NodeOf(const TStyleDir *top, const TStyleFile *file = nullptr) const;
    bool Favourites() const { return FMode != smStyles; }

    int FMode;
    TStyleLinkList FTree;
};
