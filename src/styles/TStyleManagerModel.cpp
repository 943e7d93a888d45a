/*
 * Edits a list of style folders and single links in the order a tree shows it, and turns it back
 * into the list's own order at the end. The constructor works on a copy, reversed for the
 * favourites, and Result undoes the reversal on a second copy, so the caller's list stays
 * untouched meanwhile. An edit checks its node against the tree, changes the tree and returns the
 * node to select afterwards. Nodes are plain indices and go stale when entries move, so steps that
 * take out and put back hold the entries by pointer and ask NodeOf for the index last.
 */
#include "styles/TStyleManagerModel.h"

#include <algorithm>
#include <cctype>

namespace {

// Each byte passes as unsigned char because std::tolower is undefined for negative values other
// than EOF, which a plain char may hold from 0x80 up.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

const char *const PathSeparatorText = " ->";

} // namespace

TStyleManagerModel::TStyleManagerModel(int mode, const TStyleLinkList &list) : FMode(mode)
{
    auto copy = TStyleLinkList::CreateCopy(list);
    auto items = copy->ExtractAll();
    if (Favourites())
        std::reverse(items.begin(), items.end());
    for (auto &item : items)
        FTree.Add(std::move(item));
}

std::unique_ptr<TStyleLinkList> TStyleManagerModel::Result() const
{
    auto copy = TStyleLinkList::CreateCopy(FTree);
    if (!Favourites())
        return copy;
    // FTree itself keeps the tree order, so Result can be called again while editing goes on.
    auto items = copy->ExtractAll();
    std::reverse(items.begin(), items.end());
    for (auto &item : items)
        copy->Add(std::move(item));
    return copy;
}

TStyleDir *TStyleManagerModel::Top(int index) const
{
    // Null for an index outside the list, which is how Exists recognises an empty or stale node.
    return index >= 0 && index < FTree.Count() ? FTree.Items(index) : nullptr;
}

bool TStyleManagerModel::Exists(TStyleNode n) const
{
    const TStyleDir *top = Top(n.Top);
    return top && (n.Child < 0 || n.Child < top->Count());
}

bool TStyleManagerModel::IsFolder(TStyleNode n) const { return Exists(n) && n.Child < 0 && !Top(n.Top)->IsLink; }
bool TStyleManagerModel::IsLink(TStyleNode n) const { return Exists(n) && n.Child < 0 && Top(n.Top)->IsLink; }
bool TStyleManagerModel::IsFile(TStyleNode n) const { return Exists(n) && n.Child >= 0; }

std::string TStyleManagerModel::NodeName(TStyleNode n) const
{
    if (!Exists(n))
        return {};
    return n.Child < 0 ? Top(n.Top)->Name : Top(n.Top)->Items(n.Child)->Name;
}

std::string TStyleManagerModel::NodePath(TStyleNode n) const
{
    if (!Exists(n))
        return {};
    return n.Child < 0 ? Top(n.Top)->Path : Top(n.Top)->Items(n.Child)->Path;
}

std::string TStyleManagerModel::NodeText(TStyleNode n) const
{
    if (IsFolder(n))
        return NodeName(n);
    return NodeName(n) + PathSeparatorText + NodePath(n);
}

TStyleNode TStyleManagerModel::NodeOf(const TStyleDir *top, const TStyleFile *file) const
{
    // An entry that is not in the tree gives -1 for both indices, the invalid node.
    const int t = FTree.IndexOf(top);
    return {t, file && t >= 0 ? top->IndexOf(file) : -1};
}

TStyleNode TStyleManagerModel::AppendLink(const std::string &name, const std::string &path)
{
    // The link goes last in the tree, which for the favourites means first in the list Result
    // returns.
    return NodeOf(FTree.Add(TStyleDir::Link(name, path)));
}

TStyleNode TStyleManagerModel::InsertFileAt(TStyleDir *folder, int before, TStyleFile file)
{
    // A selected folder has child index -1, which means append here, so Insert can pass its
    // selection on unchanged.
    if (before < 0 || before > folder->Count())
        before = folder->Count();
    TStyleFile *added = folder->Insert(before, std::make_unique<TStyleFile>(std::move(file)));
    return NodeOf(folder, added);
}

TStyleNode TStyleManagerModel::InsertTopBefore(const TStyleDir *target, std::unique_ptr<TStyleDir> entry)
{
    const int at = target ? FTree.IndexOf(target) : -1;
    TStyleDir *added = FTree.Insert(at < 0 ? FTree.Count() : at, std::move(entry));
    return NodeOf(added);
}

TStyleNode TStyleManagerModel::MakeFolder(const std::string &name)
{
    auto folder = std::make_unique<TStyleDir>(name);
    // A folder's path repeats its name, and Edit keeps the two equal when it renames one.
    folder->Path = name;
    if (!Favourites())
        return NodeOf(FTree.Add(std::move(folder)));
    // Folders stay above the single links.
    const TStyleDir *firstLink = nullptr;
    for (const auto &entry : FTree)
        if (entry->IsLink) {
            firstLink = entry.get();
            break;
        }
    return InsertTopBefore(firstLink, std::move(folder));
}

TStyleNode TStyleManagerModel::Insert(TStyleNode selected, const std::string &name, const std::string &path)
{
    if (!Exists(selected))
        return {};
    if (IsLink(selected))
        return Favourites() ? AppendLink(name, path) : TStyleNode{};
    return InsertFileAt(Top(selected.Top), selected.Child, TStyleFile(name, path));
}

TStyleNode TStyleManagerModel::AddSong(TStyleNode selected, const std::string &name, const std::string &path)
{
    if (!Exists(selected) || IsLink(selected))
        return AppendLink(name, path);
    return Insert(selected, name, path);
}

TStyleNode TStyleManagerModel::Edit(TStyleNode node, const std::string &name, const std::string &path)
{
    if (!Exists(node))
        return {};
    TStyleDir *top = Top(node.Top);
    if (node.Child >= 0) {
        TStyleFile *file = top->Items(node.Child);
        file->Name = name;
        file->Path = path;
    } else if (top->IsLink) {
        // A link among the installed styles is not editable; its node comes back so that the
        // selection stays.
        if (!Favourites())
            return node;
        top->Name = name;
        top->Path = path;
    } else {
        top->Name = name;
        top->Path = name;
    }
    return node;
}

bool TStyleManagerModel::CanDelete(TStyleNode node) const { return Exists(node) && (Favourites() || node.Top != 0); }

TStyleNode TStyleManagerModel::Delete(TStyleNode node)
{
    if (!CanDelete(node))
        return node;
    TStyleDir *top = Top(node.Top);
    if (node.Child >= 0) {
        top->DeleteAndFree(node.Child);
        // The next file has moved up into the freed index. Without one the selection goes to the
        // next top-level entry, else backwards: deleting the third file of the last folder selects
        // child 1, deleting its only file selects the folder.
        if (node.Child < top->Count())
            return node;
        if (node.Top + 1 < FTree.Count())
            return {node.Top + 1, -1};
        return {node.Top, node.Child > 0 ? node.Child - 1 : -1};
    }
    FTree.DeleteAndFree(node.Top);
    if (node.Top < FTree.Count())
        return {node.Top, -1};
    return FTree.Count() > 0 ? TStyleNode{FTree.Count() - 1, -1} : TStyleNode{};
}

bool TStyleManagerModel::CanDrop(TStyleNode dragged, TStyleNode target) const
{
    if (!Exists(dragged) || (target.Valid() && !Exists(target)))
        return false;
    if (Favourites())
        return true;
    // The standard folder stays first and keeps its files; folders do not
    // go into folders.
    if (!target.Valid() || dragged == TStyleNode{0, -1} || target == TStyleNode{0, -1})
        return false;
    // Files cannot leave the standard folder, but a file or link from elsewhere may be dropped on
    // one of them and lands before it.
    if (dragged.Top == 0 && dragged.Child >= 0)
        return false;
    return !(IsFolder(dragged) && IsFile(target));
}

TStyleNode TStyleManagerModel::Drop(TStyleNode dragged, TStyleNode target)
{
    if (!CanDrop(dragged, target) || dragged == target)
        return dragged;
    // Where the drop lands, held by address: the indices move when the
    // dragged entry is taken out.
    TStyleDir *targetTop = target.Valid() ? Top(target.Top) : nullptr;
    TStyleFile *targetFile = target.Valid() && target.Child >= 0 ? targetTop->Items(target.Child) : nullptr;
    TStyleDir *draggedTop = Top(dragged.Top);

    if (IsFolder(dragged) || IsLink(dragged)) {
        // A folder dropped on one of its own files stays put; once extracted, it could not be
        // found as its own target.
        if (targetTop == draggedTop)
            return dragged;
        const bool isLink = draggedTop->IsLink;
        auto entry = FTree.Extract(dragged.Top);
        if (isLink && targetTop && !targetTop->IsLink) {
            // A link dropped on a folder or a file becomes a file there.
            return InsertFileAt(targetTop, targetFile ? targetTop->IndexOf(targetFile) : -1,
                                TStyleFile(entry->Name, Lower(entry->Path)));
        }
        return InsertTopBefore(targetTop, std::move(entry));
    }

    // A file.
    const TStyleFile moved = *draggedTop->Items(dragged.Child);
    if (targetFile == draggedTop->Items(dragged.Child))
        return dragged;
    // The copy in moved outlives this delete, and the target's index is looked up only afterwards.
    // Dragging A onto C in A, B, C leaves B, C, finds C at 1 and gives B, A, C.
    draggedTop->DeleteAndFree(dragged.Child);
    // Outside a folder a file cannot stand alone, so it becomes a single link, before the target
    // link or at the end.
    if (!targetTop || targetTop->IsLink)
        return InsertTopBefore(targetTop, TStyleDir::Link(moved.Name, moved.Path));
    return InsertFileAt(targetTop, targetFile ? targetTop->IndexOf(targetFile) : -1, moved);
}
