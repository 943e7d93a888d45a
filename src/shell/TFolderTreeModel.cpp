/*
 * Serves a folder tree that is read piece by piece to Qt's views. Read fills a node once and
 * starts watching it; a change signal puts the path into FPending, and when the timer fires,
 * Reread compares the node's children with a fresh listing and announces the differences row by
 * row. An index carries a pointer to its TNode, so parent, data and filePath need no search, while
 * lookups by path walk down from FRoot. Children must stay sorted by Key and then Name, and Row
 * must match the place in Children.
 */
#include "shell/TFolderTreeModel.h"

#include "shell/LoadDlgEntries.h"
#include "shell/ShellPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <utility>

struct TFolderTreeModel::TNode {
    std::string Name;
    std::string Key; // the folded name the folders are sorted by, then the name
    QString Path;
    TNode* Parent = nullptr;
    // The place in the parent's Children. IndexOf builds model indexes from it, so Renumber must
    // run after an insertion or removal.
    int Row = 0;
    bool IsRead = false;
    std::vector<std::unique_ptr<TNode>> Children;

    // The same order as comparing (Key, Name) pairs, which the binary_search in Reread depends on.
    // Name decides between names that fold to the same key.
    bool Before(const std::string& key, const std::string& name) const
    {
        return Key != key ? Key < key : Name < name;
    }
    // The child of the name, else null.
    TNode* Child(const std::string& name) const
    {
        const std::string key = FoldedName(name);
        auto it = std::lower_bound(Children.begin(), Children.end(), nullptr,
                                   [&](const std::unique_ptr<TNode>& c, std::nullptr_t) { return c->Before(key, name); });
        // lower_bound gives the first child not before the name, which may be another folder, so
        // the name itself is compared.
        return it != Children.end() && (*it)->Name == name ? it->get() : nullptr;
    }
    std::unique_ptr<TNode> MakeChild(const std::string& name)
    {
        auto child = std::make_unique<TNode>();
        child->Name = name;
        child->Key = FoldedName(name);
        // The root's path already is the slash, so its children add none: "/" gives "/home", and
        // that gives "/home/songs".
        child->Path = (Parent ? Path + QLatin1Char('/') : Path) + QString::fromStdString(name);
        child->Parent = this;
        return child;
    }
    void Renumber(std::size_t from)
    {
        for (std::size_t i = from; i < Children.size(); ++i)
            Children[i]->Row = int(i);
    }
};

namespace {

const QString RootPath = QStringLiteral("/");

} // namespace

TFolderTreeModel::TFolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), FRoot(std::make_unique<TNode>()),
      FFolderIcon(ShellPicture(QStringLiteral("BROWSER_FOLDER"))), FWatcher(new QFileSystemWatcher(this)),
      FRereadTimer(new QTimer(this))
{
    FRoot->Name.push_back('/'); // gcc 12 warns falsely of an overlap in assigning a literal here
    FRoot->Path = RootPath;
    FRereadTimer->setSingleShot(true);
    FRereadTimer->setInterval(RereadDelayMs);
    // The first change starts the wait; changes during it join it, so a
    // folder written to all the time is read again a few times a second.
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        FPending.insert(path);
        if (!FRereadTimer->isActive())
            FRereadTimer->start();
    });
    connect(FRereadTimer, &QTimer::timeout, this, &TFolderTreeModel::RereadPending);
}

TFolderTreeModel::~TFolderTreeModel() = default;

TFolderTreeModel::TNode* TFolderTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TFolderTreeModel::IndexOf(const TNode* node) const
{
    return node ? createIndex(node->Row, 0, const_cast<TNode*>(node)) : QModelIndex();
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TNode* p = NodeOf(parent);
    // An invalid parent means the level above "/", whose one row is the root.
    if (!p)
        return row == 0 ? IndexOf(FRoot.get()) : QModelIndex();
    return row < int(p->Children.size()) ? IndexOf(p->Children[std::size_t(row)].get()) : QModelIndex();
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const
{
    const TNode* n = NodeOf(child);
    return n ? IndexOf(n->Parent) : QModelIndex();
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const
{
    const TNode* p = NodeOf(parent);
    return p ? int(p->Children.size()) : 1;
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const
{
    const TNode* n = NodeOf(index);
    if (!n)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(n->Name);
    if (role == Qt::DecorationRole)
        return FFolderIcon;
    return {};
}

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const TNode* p = NodeOf(parent);
    // A folder not read yet shows that it may be opened, as file managers do.
    return !p || !p->IsRead || !p->Children.empty();
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const TNode* p = NodeOf(parent);
    return p && !p->IsRead;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent)
{
    if (TNode* p = NodeOf(parent))
        Read(p);
}

void TFolderTreeModel::Read(TNode* node)
{
    if (node->IsRead)
        return;
    // Set before rows are announced, so that a view calling canFetchMore or fetchMore from the
    // signals does not start a second read.
    node->IsRead = true;
    // Watched before it is listed, so a folder made between the two steps can still bring a change
    // signal.
    FWatcher->addPath(node->Path);
    const std::vector<std::string> names = ListSubfolders(node->Path.toStdString());
    if (names.empty()) {
        // The view asked whether it may open the folder: now it knows not.
        const QModelIndex i = IndexOf(node);
        emit dataChanged(i, i);
        return;
    }
    beginInsertRows(IndexOf(node), 0, int(names.size()) - 1);
    node->Children.reserve(names.size());
    for (const std::string& name : names)
        node->Children.push_back(node->MakeChild(name));
    node->Renumber(0);
    endInsertRows();
}

void TFolderTreeModel::Reread(const QString& path)
{
    if (TNode* n = FindRead(QDir::cleanPath(path)))
        Reread(n);
}

void TFolderTreeModel::Reread(TNode* node)
{
    if (!node->IsRead)
        return;
    const std::vector<std::string> names = ListSubfolders(node->Path.toStdString());
    std::vector<std::pair<std::string, std::string>> now; // key, name: the children's order
    now.reserve(names.size());
    for (const std::string& name : names)
        now.emplace_back(FoldedName(name), name);
    const QModelIndex parent = IndexOf(node);
    auto& children = node->Children;
    // Backwards, so that removing row i leaves the rows still to be checked at their numbers.
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        TNode& c = *children[std::size_t(i)];
        if (std::binary_search(now.begin(), now.end(), std::make_pair(c.Key, c.Name)))
            continue;
        beginRemoveRows(parent, i, i);
        // Must come before the erase, which destroys the node and the nodes below it whose paths
        // are needed here.
        Unwatch(&c);
        children.erase(children.begin() + i);
        node->Renumber(std::size_t(i));
        endRemoveRows();
    }
    // The children left are a sorted part of the new listing, so one pass is enough: with children
    // a, c and the listing a, b, c, the b is inserted at row 1 and c then matches at row 2.
    std::size_t i = 0;
    for (const auto& [key, name] : now) {
        if (i < children.size() && children[i]->Name == name) {
            ++i;
            continue;
        }
        beginInsertRows(parent, int(i), int(i));
        children.insert(children.begin() + std::ptrdiff_t(i), node->MakeChild(name));
        node->Renumber(i);
        endInsertRows();
        ++i;
    }
}

void TFolderTreeModel::Unwatch(TNode* node)
{
    if (!node->IsRead)
        return;
    FWatcher->removePath(node->Path);
    FPending.remove(node->Path);
    for (const auto& c : node->Children)
        Unwatch(c.get());
}

void TFolderTreeModel::RereadPending()
{
    // Emptied before the work starts, so changes reported meanwhile gather for the next round.
    const QSet<QString> pending = std::exchange(FPending, {});
    for (const QString& path : pending)
        Reread(path);
}

TFolderTreeModel::TNode* TFolderTreeModel::FindRead(const QString& path) const
{
    if (!path.startsWith(RootPath))
        return nullptr;
    TNode* node = FRoot.get();
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        node = node->IsRead ? node->Child(part.toStdString()) : nullptr;
        if (!node)
            return nullptr;
    }
    // The last node may itself be unread; Reread(TNode*) returns at once for such a node.
    return node;
}

QModelIndex TFolderTreeModel::index(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(RootPath))
        return {};
    TNode* node = FRoot.get();
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        Read(node);
        const std::string name = part.toStdString();
        TNode* child = node->Child(name);
        // A folder made since its parent was read.
        if (!child && !part.startsWith(QLatin1Char('.')) &&
            QFileInfo(node->Path + (node == FRoot.get() ? QString() : QStringLiteral("/")) + part).isDir()) {
            // Rereading the parent announces the new row to the views. The child is then looked up
            // again, since the new listing decides whether the folder is shown.
            Reread(node);
            child = node->Child(name);
        }
        if (!child)
            return {};
        node = child;
    }
    return IndexOf(node);
}

QString TFolderTreeModel::filePath(const QModelIndex& index) const
{
    const TNode* n = NodeOf(index);
    return n ? n->Path : QString();
}

int TFolderTreeModel::CountRead(const TNode& node)
{
    // Children are added to read nodes only, so nothing below an unread node is missed.
    if (!node.IsRead)
        return 0;
    int count = 1;
    for (const auto& c : node.Children)
        count += CountRead(*c);
    return count;
}

int TFolderTreeModel::ReadFolderCount() const { return CountRead(*FRoot); }
