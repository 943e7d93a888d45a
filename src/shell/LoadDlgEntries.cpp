#include "shell/LoadDlgEntries.h"

#include "base/FileKinds.h"
#include "base/FileUtils.h"
#include "base/TextHelpers.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t ExtensionChars = 4;
constexpr uint64_t BytesPerKb = 1024;

std::string UpperExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    std::string ext = name.substr(dot, ExtensionChars);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return ext;
}

int GroupOfExtension(const std::string& ext)
{
    if (ext == ".TSN")
        return sgSong;
    if (ext == ".BSN")
        return sgBandSong;
    if (ext == ".MID" || ext == ".KAR" || ext == ".STY")
        return sgMidi;
    return -1;
}

std::string FoldedName(const std::string& name)
{
    return QString::fromStdString(name).toCaseFolded().toStdString();
}

bool NameBefore(const TMyShellItem& a, const TMyShellItem& b) { return a.NameKey < b.NameKey; }

// The kind column's placement: each file goes before the first placed file
// of a higher group or a greater name.  That rule is no ordering, so the
// walk itself is kept; an implicit treap whose nodes know the highest group
// and name below them finds the first such file in logarithmic time, so a
// folder already in name order does not cost a square of its size.
class TKindWalk {
public:
    explicit TKindWalk(std::size_t n) { FNodes.reserve(n + 1); FNodes.push_back({}); }

    void Insert(int item, int group, int rank)
    {
        FNodes.push_back({item, group, rank, group, rank, uint32_t(FRandom()), 1, 0, 0});
        const int node = int(FNodes.size()) - 1;
        const int at = FirstAbove(FRoot, group, rank);
        int left = 0;
        int right = 0;
        Split(FRoot, at < 0 ? Size(FRoot) : at, left, right);
        FRoot = Merge(Merge(left, node), right);
    }

    std::vector<int> Order() const
    {
        std::vector<int> out;
        out.reserve(FNodes.size());
        std::vector<int> stack;
        int t = FRoot;
        while (t || !stack.empty()) {
            while (t) {
                stack.push_back(t);
                t = FNodes[std::size_t(t)].Left;
            }
            t = stack.back();
            stack.pop_back();
            out.push_back(FNodes[std::size_t(t)].Item);
            t = FNodes[std::size_t(t)].Right;
        }
        return out;
    }

private:
    struct TNode {
        int Item = 0, Group = 0, Rank = 0, MaxGroup = -1, MaxRank = -1;
        uint32_t Priority = 0;
        int Size = 0, Left = 0, Right = 0;
    };

    int Size(int t) const { return t ? FNodes[std::size_t(t)].Size : 0; }
    bool Above(int t, int group, int rank) const
    {
        const TNode& n = FNodes[std::size_t(t)];
        return n.MaxGroup > group || n.MaxRank > rank;
    }
    void Update(int t)
    {
        TNode& n = FNodes[std::size_t(t)];
        n.Size = 1 + Size(n.Left) + Size(n.Right);
        n.MaxGroup = n.Group;
        n.MaxRank = n.Rank;
        for (int c : {n.Left, n.Right})
            if (c) {
                n.MaxGroup = std::max(n.MaxGroup, FNodes[std::size_t(c)].MaxGroup);
                n.MaxRank = std::max(n.MaxRank, FNodes[std::size_t(c)].MaxRank);
            }
    }
    // The position of the first node above (group, rank), -1 for none.
    int FirstAbove(int t, int group, int rank) const
    {
        int offset = 0;
        while (t && Above(t, group, rank)) {
            const TNode& n = FNodes[std::size_t(t)];
            if (n.Left && Above(n.Left, group, rank)) {
                t = n.Left;
                continue;
            }
            if (n.Group > group || n.Rank > rank)
                return offset + Size(n.Left);
            offset += Size(n.Left) + 1;
            t = n.Right;
        }
        return -1;
    }
    void Split(int t, int count, int& left, int& right)
    {
        if (!t) {
            left = right = 0;
            return;
        }
        TNode& n = FNodes[std::size_t(t)];
        if (Size(n.Left) < count) {
            int l = 0;
            Split(n.Right, count - Size(n.Left) - 1, l, right);
            FNodes[std::size_t(t)].Right = l;
            left = t;
        } else {
            int r = 0;
            Split(n.Left, count, left, r);
            FNodes[std::size_t(t)].Left = r;
            right = t;
        }
        Update(t);
    }
    int Merge(int a, int b)
    {
        if (!a || !b)
            return a ? a : b;
        if (FNodes[std::size_t(a)].Priority > FNodes[std::size_t(b)].Priority) {
            FNodes[std::size_t(a)].Right = Merge(FNodes[std::size_t(a)].Right, b);
            Update(a);
            return a;
        }
        FNodes[std::size_t(b)].Left = Merge(a, FNodes[std::size_t(b)].Left);
        Update(b);
        return b;
    }

    std::vector<TNode> FNodes;
    int FRoot = 0;
    std::minstd_rand FRandom{20231};
};

void SortByKind(std::vector<TMyShellItem>& files)
{
    // Ranks stand in for the names: equal names share one.
    std::vector<int> byName(files.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
                     [&](int a, int b) { return NameBefore(files[std::size_t(a)], files[std::size_t(b)]); });
    std::vector<int> rank(files.size());
    int r = 0;
    for (std::size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && NameBefore(files[std::size_t(byName[i - 1])], files[std::size_t(byName[i])]))
            ++r;
        rank[std::size_t(byName[i])] = r;
    }
    TKindWalk walk(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        walk.Insert(int(i), files[i].Group, rank[i]);
    std::vector<TMyShellItem> sorted;
    sorted.reserve(files.size());
    for (int i : walk.Order())
        sorted.push_back(std::move(files[std::size_t(i)]));
    files = std::move(sorted);
}

} // namespace

int ShellGroupOfName(const std::string& name) { return GroupOfExtension(UpperExtension(name)); }

std::vector<TMyShellItem> ListShellFolder(const std::string& folder)
{
    std::vector<TMyShellItem> items;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return items;
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code statError;
        const fs::file_status status = entry.status(statError);
        if (statError)
            continue;
        TMyShellItem item;
        if (fs::is_directory(status)) {
            item.Group = sgFolder;
        } else if (fs::is_regular_file(status)) {
            item.Extension = UpperExtension(name);
            item.Group = GroupOfExtension(item.Extension);
            if (item.Group < 0)
                continue;
            item.Size = entry.file_size(statError);
        } else {
            continue;
        }
        item.Time = int64_t(entry.last_write_time(statError).time_since_epoch().count());
        item.Attributes = uint32_t(status.permissions()) & uint32_t(fs::perms::mask);
        item.Path = base + name;
        item.NameKey = FoldedName(name);
        item.Name = std::move(name);
        items.push_back(std::move(item));
    }
    return items;
}

void SortShellItems(std::vector<TMyShellItem>& items, int column, bool descending)
{
    const auto firstFile = std::stable_partition(items.begin(), items.end(),
                                                 [](const TMyShellItem& i) { return i.Group == sgFolder; });
    std::stable_sort(items.begin(), firstFile, NameBefore);
    std::vector<TMyShellItem> files(std::make_move_iterator(firstFile), std::make_move_iterator(items.end()));
    items.erase(firstFile, items.end());
    auto ordered = [&](auto less) {
        if (descending)
            std::stable_sort(files.begin(), files.end(), [&](const auto& a, const auto& b) { return less(b, a); });
        else
            std::stable_sort(files.begin(), files.end(), less);
    };
    switch (column) {
    case 1: ordered(NameBefore); break;
    case 2: ordered([](const TMyShellItem& a, const TMyShellItem& b) { return a.Size < b.Size; }); break;
    case 3: SortByKind(files); break;
    case 4: ordered([](const TMyShellItem& a, const TMyShellItem& b) { return a.Time < b.Time; }); break;
    default: break;
    }
    items.insert(items.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
}

int ChosenKindOfFile(const std::string& path)
{
    const int kind = FileKindOfName(FileNamePart(path));
    if (kind == fkStyle || kind == fkMidiStyle)
        return ProbeMidiFile(path).Found ? fkMidiStyle : fkStyle;
    return kind;
}

bool IsLoadableKind(int kind)
{
    return kind == fkBandSong || kind == fkSong || kind == fkMidi || kind == fkKaraoke || kind == fkMidiStyle;
}

bool IsAcceptableEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string RenamedFileName(const std::string& oldName, const std::string& typed)
{
    if (!IsAcceptableEntryName(typed))
        return {};
    const int kind = FileKindOfName(typed);
    if (kind != fkNone) {
        const std::string stem = StripFileExt(typed);
        return stem.empty() ? std::string() : stem + "." + std::string(FileKindExt[std::size_t(kind)]);
    }
    const auto dot = oldName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return typed;
    return typed + oldName.substr(dot);
}

std::string SizeColumnText(uint64_t bytes)
{
    return FormatThousands(int64_t((bytes + BytesPerKb - 1) / BytesPerKb)) + " KB";
}

std::string PermissionText(uint32_t attributes)
{
    static constexpr char Letters[] = "rwx";
    std::string text(9, '-');
    for (int i = 0; i < 9; ++i)
        if (attributes & (1u << (8 - i)))
            text[std::size_t(i)] = Letters[i % 3];
    return text;
}
