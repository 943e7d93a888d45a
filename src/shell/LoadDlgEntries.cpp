/*
 * Lists folders for a file dialog, sorts the entries and turns names, sizes and permission bits
 * into text. ListShellFolder collects names, stats them and fills in Group and NameKey, on which
 * SortShellItems depends. For the kind column the sort passes the files to TKindWalk, which builds
 * the order by insertion, so the result depends on the order in which the files arrive. The rename
 * and kind helpers at the end mostly work on names; ChosenKindOfFile also probes style files.
 */
#include "shell/LoadDlgEntries.h"

#include "base/FileKinds.h"
#include "base/FileUtils.h"
#include "base/TextHelpers.h"

#include <QString>

#include <algorithm>
#include <numeric>
#include <random>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr std::size_t ExtensionChars = 4;
constexpr uint64_t BytesPerKb = 1024;
constexpr int64_t NsPerSecond = 1000000000;
// Drops the file type from st_mode and keeps the rwx, set-id and sticky bits.
constexpr uint32_t PermissionBits = 07777;

std::string UpperExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    // The length counts the dot, so three letters remain: "x.midi" gives ".MID" and falls into
    // sgMidi.
    std::string ext = name.substr(dot, ExtensionChars);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return ext;
}

// Expects the upper-case form with its dot that UpperExtension makes; -1 means the file is not
// listed.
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

// Compares the folded keys byte by byte, so NameKey must be filled in before any sort.
bool NameBefore(const TMyShellItem& a, const TMyShellItem& b) { return a.NameKey < b.NameKey; }

// The kind column's placement: each file goes before the first placed file
// of a higher group or a greater name.  That rule is no ordering, so the
// walk itself is kept; an implicit treap whose nodes know the highest group
// and name below them finds the first such file in logarithmic time, so a
// folder already in name order does not cost a square of its size.
class TKindWalk {
public:
    explicit TKindWalk(std::size_t n)
    {
        // Node 0 is a placeholder, which lets index 0 mean "no child"; real nodes start at 1.
        FNodes.reserve(n + 1);
        FNodes.push_back({});
    }

    // Two files can each be above the other, so the later one goes first. Take A with group 2,
    // rank 0 and B with group 1, rank 1: inserting A then B gives B, A, because A's group is
    // higher; inserting B then A gives A, B, because B's rank is higher.
    void Insert(int item, int group, int rank)
    {
        // The values follow TNode's field order, so moving a field there means changing this line.
        // A single node has size 1 and is its own maximum.
        FNodes.push_back({item, group, rank, group, rank, uint32_t(FRandom()), 1, 0, 0});
        const int node = int(FNodes.size()) - 1;
        const int at = FirstAbove(FRoot, group, rank);
        int left = 0;
        int right = 0;
        // With nothing above the new file the split takes the whole tree to the left, and the node
        // lands at the end.
        Split(FRoot, at < 0 ? Size(FRoot) : at, left, right);
        FRoot = Merge(Merge(left, node), right);
    }

    // Nodes store no position; the in-order walk is the order. Its own stack takes the place of
    // recursion.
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
    // The two maxima may come from different nodes; that is enough, since a higher group or a
    // greater rank alone puts a node above.
    bool Above(int t, int group, int rank) const
    {
        const TNode& n = FNodes[std::size_t(t)];
        return n.MaxGroup > group || n.MaxRank > rank;
    }
    // Has to run after any change of a node's children, and from the bottom up, because it reads
    // the children's stored sizes and maxima.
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
        // Counts the nodes that lie to the left of subtree t.
        int offset = 0;
        while (t && Above(t, group, rank)) {
            const TNode& n = FNodes[std::size_t(t)];
            // The earliest match is wanted, so the left subtree is tried first, then the node
            // itself. If neither matches, the right subtree must, as the maxima of t promised one.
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
    // Leaves the first count nodes of t in left and the rest in right. For example, with two nodes
    // in the left subtree and a count of 4, the node and its left side go left, and the right
    // subtree is split at 4 - 2 - 1 = 1.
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
    // Joins two trees with all of a placed before all of b. The higher priority becomes the root;
    // as priorities are random, the tree stays shallow even when files arrive already sorted.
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
    // A fixed seed makes each run repeatable. The priorities shape the tree but have no influence
    // on the order it yields.
    std::minstd_rand FRandom{20231};
};

// Reorders the indexes [first, last) of files by the kind walk.
void SortByKind(const std::vector<TMyShellItem>& items, std::vector<int>::iterator first,
                std::vector<int>::iterator last)
{
    // A copy, because the range itself is overwritten at the end; the positions used below count
    // within this copy.
    const std::vector<int> files(first, last);
    auto at = [&](std::size_t k) -> const TMyShellItem& { return items[std::size_t(files[k])]; };
    // Ranks stand in for the names: equal names share one.
    std::vector<int> byName(files.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
                     [&](int a, int b) { return NameBefore(at(std::size_t(a)), at(std::size_t(b))); });
    std::vector<int> rank(files.size());
    int r = 0;
    for (std::size_t i = 0; i < byName.size(); ++i) {
        // The rank grows only where the key does: keys a, a, b get 0, 0, 1. Equal names are then
        // not above each other, and the group alone decides between them.
        if (i > 0 && NameBefore(at(std::size_t(byName[i - 1])), at(std::size_t(byName[i]))))
            ++r;
        rank[std::size_t(byName[i])] = r;
    }
    TKindWalk walk(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        walk.Insert(int(i), at(i).Group, rank[i]);
    for (int k : walk.Order())
        *first++ = files[std::size_t(k)];
}

} // namespace

std::string FoldedName(const std::string& name)
{
    // Most names are plain ASCII: folded here without a detour.
    std::string folded = name;
    for (char& c : folded) {
        // One byte outside ASCII sends the whole original name through Qt, since folding such
        // characters cannot be done byte by byte; the partly folded copy is dropped.
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromStdString(name).toCaseFolded().toStdString();
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

int ShellGroupOfName(const std::string& name) { return GroupOfExtension(UpperExtension(name)); }

namespace {

constexpr std::size_t ParallelStatFrom = 2000;
constexpr unsigned MaxStatThreads = 4;

// Fills in what the folder entry's stat tells; false for an entry that is
// not listed (gone, neither folder nor file, or a file of another kind).
bool StatEntry(int folderFd, TMyShellItem& item)
{
    struct stat st {};
    // Flag 0 follows links: a link to a folder is listed as a folder, and a link whose target is
    // gone fails here and is left out.
    if (fstatat(folderFd, item.Name.c_str(), &st, 0) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        item.Group = sgFolder;
        item.Extension.clear();
    } else if (S_ISREG(st.st_mode)) {
        item.Extension = UpperExtension(item.Name);
        item.Group = GroupOfExtension(item.Extension);
        if (item.Group < 0)
            return false;
        item.Size = uint64_t(st.st_size);
    } else {
        return false;
    }
    item.Time = int64_t(st.st_mtim.tv_sec) * NsPerSecond + st.st_mtim.tv_nsec;
    item.Attributes = uint32_t(st.st_mode) & PermissionBits;
    return true;
}

} // namespace

std::vector<TMyShellItem> ListShellFolder(const std::string& folder)
{
    std::vector<TMyShellItem> items;
    // A folder that cannot be opened gives the same empty list as one without entries.
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return items;
    const int fd = dirfd(dir);
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    // The names first; files of other kinds are passed over by their name
    // alone, without the stat that costs most of a listing.
    while (const dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.' || d->d_name[0] == '\0')
            continue;
        TMyShellItem item;
        item.Name = d->d_name;
        // Dropping by name is right only for an entry known to be a regular file. A folder named
        // "x.old", a link or an entry of unknown type has to reach StatEntry.
        if (d->d_type == DT_REG && ShellGroupOfName(item.Name) < 0)
            continue;
        items.push_back(std::move(item));
    }
    // A folder of thousands of songs is read on a few threads at once.
    std::vector<char> keep(items.size(), 0);
    // Each thread writes to its own range of items and keep. The flags are char because
    // vector<bool> packs them into shared words, where neighbouring writes from two threads would
    // race.
    auto statRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            keep[i] = StatEntry(fd, items[i]);
    };
    // hardware_concurrency may return 0, which the clamp raises to 1, so the division below has a
    // valid divisor.
    const unsigned threads =
        items.size() < ParallelStatFrom ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, MaxStatThreads);
    std::vector<std::thread> workers;
    // Rounded up so that no entry is left over: 2001 entries on 4 threads give chunks of 501, the
    // last one holding 498. The calling thread takes the first chunk itself.
    const std::size_t chunk = (items.size() + threads - 1) / threads;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(statRange, std::min(items.size(), t * chunk), std::min(items.size(), (t + 1) * chunk));
    statRange(0, std::min(items.size(), chunk));
    for (std::thread& w : workers)
        w.join();
    // Closes the descriptor the workers' fstatat calls use, so it has to come after the joins.
    closedir(dir);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!keep[i])
            continue;
        TMyShellItem& item = items[i];
        item.Path = base + item.Name;
        item.NameKey = FoldedName(item.Name);
        // Skips moving an entry onto itself, which could lose its strings.
        if (kept != i)
            items[kept] = std::move(item);
        ++kept;
    }
    items.resize(kept);
    return items;
}

std::vector<std::string> ListSubfolders(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> found; // folded, name
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return {};
    const int fd = dirfd(dir);
    // The entry's own type, where the file system gives it, spares the
    // stat: a folder of ten thousand files is read in a few milliseconds.
    while (const dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.' || d->d_name[0] == '\0')
            continue;
        bool isFolder = d->d_type == DT_DIR;
        // A link needs the stat to learn what it points to, so linked folders are listed too.
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
            struct stat st {};
            isFolder = fstatat(fd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder)
            found.emplace_back(FoldedName(d->d_name), d->d_name);
    }
    closedir(dir);
    // Names that fold alike are ordered by their real spelling, so "ABC" comes before "abc".
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& f : found)
        names.push_back(std::move(f.second));
    return names;
}

// Folders come first and go by name upwards, whatever the column and direction; the files follow,
// sorted by the column. An unknown column leaves the files in the order they came in, and the kind
// column has one direction.
void SortShellItems(std::vector<TMyShellItem>& items, int column, bool descending)
{
    // The sorts move indexes; the entries move once at the end.
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    const auto firstFile = std::stable_partition(order.begin(), order.end(),
                                                 [&](int i) { return items[std::size_t(i)].Group == sgFolder; });
    auto at = [&](int i) -> const TMyShellItem& { return items[std::size_t(i)]; };
    std::stable_sort(order.begin(), firstFile, [&](int a, int b) { return NameBefore(at(a), at(b)); });
    // Descending swaps the arguments instead of reversing the result, so files that compare equal
    // keep their incoming order both ways.
    auto ordered = [&](auto less) {
        if (descending)
            std::stable_sort(firstFile, order.end(), [&](int a, int b) { return less(at(b), at(a)); });
        else
            std::stable_sort(firstFile, order.end(), [&](int a, int b) { return less(at(a), at(b)); });
    };
    switch (column) {
    case 1: ordered(NameBefore); break;
    case 2: ordered([](const TMyShellItem& a, const TMyShellItem& b) { return a.Size < b.Size; }); break;
    case 3: SortByKind(items, firstFile, order.end()); break;
    case 4: ordered([](const TMyShellItem& a, const TMyShellItem& b) { return a.Time < b.Time; }); break;
    default: break;
    }
    std::vector<TMyShellItem> sorted;
    sorted.reserve(items.size());
    for (int i : order)
        sorted.push_back(std::move(items[std::size_t(i)]));
    items = std::move(sorted);
}

int ChosenKindOfFile(const std::string& path)
{
    const int kind = FileKindOfName(FileNamePart(path));
    // Either style kind is settled by the content: with MIDI data inside it becomes fkMidiStyle,
    // otherwise fkStyle, which IsLoadableKind refuses.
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
    // A slash would lead into another folder, and an embedded NUL would cut the name short in the
    // C file calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// An empty result means the typed name is refused. A typed extension of a known kind is rewritten
// in that kind's own spelling; otherwise the old extension is added, so "Lied" typed over
// "Song.tsn" gives "Lied.tsn".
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
    // Rounds up to whole kilobytes: 1 byte shows as 1, 1024 as 1 and 1025 as 2, while an empty
    // file shows 0.
    return FormatThousands(int64_t((bytes + BytesPerKb - 1) / BytesPerKb)) + " KB";
}

std::string PermissionText(uint32_t attributes)
{
    static constexpr char Letters[] = "rwx";
    std::string text(9, '-');
    // Goes from bit 8, the owner's read bit, down to bit 0: 0640 gives "rw-r-----". Set-id and
    // sticky bits are not shown.
    for (int i = 0; i < 9; ++i)
        if (attributes & (1u << (8 - i)))
            text[std::size_t(i)] = Letters[i % 3];
    return text;
}
