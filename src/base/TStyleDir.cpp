/*
 * Builds, copies and compares groups of style links and holds the two program-wide lists. Copies
 * are deep: a list copies each group through TStyleDir::CreateCopy, and a group copies each file
 * entry, so a copy can be changed without touching its source. Each program-wide list sits behind
 * a unique pointer in a function-local static, which the setters replace whole.
 */
#include "base/TStyleDir.h"

std::unique_ptr<TStyleDir> TStyleDir::Link(std::string name, std::string path)
{
    auto link = std::make_unique<TStyleDir>(std::move(name));
    link->Path = std::move(path);
    link->IsLink = true;
    return link;
}

std::unique_ptr<TStyleDir> TStyleDir::CreateCopy(const TStyleDir &source)
{
    auto copy = std::make_unique<TStyleDir>(source.Name);
    copy->Path = source.Path;
    copy->IsLink = source.IsLink;
    // Entries are dereferenced, so the source must hold no null ones.
    for (int i = 0; i < source.Count(); ++i)
        copy->AddNew<TStyleFile>(*source.Items(i));
    return copy;
}

bool TStyleDir::SameAs(const TStyleDir &other) const
{
    // Path counts only for links. Equal counts also keep the index of the loop below valid for
    // both groups.
    if (Name != other.Name || IsLink != other.IsLink || (IsLink && Path != other.Path) || Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!(*Items(i) == *other.Items(i)))
            return false;
    return true;
}

std::unique_ptr<TStyleLinkList> TStyleLinkList::CreateCopy(const TStyleLinkList &source)
{
    auto copy = std::make_unique<TStyleLinkList>();
    for (int i = 0; i < source.Count(); ++i)
        copy->Add(TStyleDir::CreateCopy(*source.Items(i)));
    return copy;
}

bool TStyleLinkList::SameAs(const TStyleLinkList &other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->SameAs(*other.Items(i)))
            return false;
    return true;
}

namespace {

std::unique_ptr<TStyleLinkList> &StyleLinks()
{
    // Made on the first call, so the list exists whenever it is asked for.
    static std::unique_ptr<TStyleLinkList> list = std::make_unique<TStyleLinkList>();
    return list;
}

std::unique_ptr<TStyleLinkList> &Favourites()
{
    static std::unique_ptr<TStyleLinkList> list = std::make_unique<TStyleLinkList>();
    return list;
}

} // namespace

TStyleLinkList &StyleLinkList() { return *StyleLinks(); }
TStyleLinkList &FavouriteList() { return *Favourites(); }

void SetStyleLinkList(std::unique_ptr<TStyleLinkList> list)
{
    // Null installs an empty list, so StyleLinkList can dereference without a test. The old list
    // is destroyed here, which ends references obtained from StyleLinkList before.
    StyleLinks() = list ? std::move(list) : std::make_unique<TStyleLinkList>();
}

void SetFavouriteList(std::unique_ptr<TStyleLinkList> list)
{
    Favourites() = list ? std::move(list) : std::make_unique<TStyleLinkList>();
}
