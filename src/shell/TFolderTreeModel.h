#pragma once
// The folders of the file system as a tree for the file browser and the
// disk search: one column, folders only (hidden ones left out), by name.
// A folder's sub-folders are read when it is first opened, from its own
// entries' types, so a tree rooted at "/" costs only the folders the user
// opens.  Opened folders are watched; a change is read again at most a few
// times a second, and only the folder that changed, so another program
// writing files keeps neither the tree nor the window busy.

#include <QAbstractItemModel>
#include <QIcon>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QTimer;

class TFolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // How long changes of a watched folder gather before it is read again.
    static constexpr int RereadDelayMs = 300;

    explicit TFolderTreeModel(QObject* parent = nullptr);
    ~TFolderTreeModel() override;

    // The folder's index, reading the folders along its path as needed;
    // invalid for a path that names no folder shown in the tree.
    QModelIndex index(const QString& path);
    QString filePath(const QModelIndex& index) const;
    // Reads the folder's sub-folders again now (the program made, renamed
    // or deleted one); nothing for a folder not read yet.
    void Reread(const QString& path);
    // The folders whose sub-folders were read (the root among them).
    int ReadFolderCount() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct TNode;

    TNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TNode* node) const;
    // The node of the path among the folders read so far, else null.
    TNode* FindRead(const QString& path) const;
    void Read(TNode* node);
    void Reread(TNode* node);
    void Unwatch(TNode* node);
    void RereadPending();
    static int CountRead(const TNode& node);

    std::unique_ptr<TNode> FRoot; // "/", the one top-level row
    QIcon FFolderIcon;
    QFileSystemWatcher* FWatcher = nullptr;
    QTimer* FRereadTimer = nullptr;
    QSet<QString> FPending;
};
