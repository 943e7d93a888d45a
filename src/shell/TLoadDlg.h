#pragma once
// The program's own open dialog for songs and MIDI files: a folder tree, a
// sortable list of the folder's songs, band songs, MIDI files, styles and
// sub-folders, six favourite folders and a preview of the chosen file.  It
// makes, renames and deletes files and folders, but loads nothing: OK hands
// back the folder, the name and the file kind, and the caller opens it.

#include "shell/LoadDlgEntries.h"

#include "controls/C2_CheckedDialog.h"

#include <QPersistentModelIndex>

#include <array>
#include <vector>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QModelIndex;
class QTreeView;
class TC2_ListBoxHeader;
class TC2_QORGroupBox;
class TC2_SpeedBttn;
class TC2_TextBttn;
class TFolderTreeModel;
class TLoadDlgRows;

class TLoadDlg : public TC2_CheckedDialog {
    Q_OBJECT
public:
    static constexpr int FavouriteCount = 6;

    explicit TLoadDlg(QWidget* parent = nullptr);
    ~TLoadDlg() override;

    // The folder to open at show time; empty: the favourite used last.
    void SetInitialFolder(const QString& folder);
    // After OK: the name without folder, the folder ending in "/", the kind.
    QString ChosenName() const { return FChosenName; }
    QString ChosenFolder() const { return FChosenFolder; }
    int GetChosenKind() const { return FChosenKind; }

    // The folder whose entries the list shows, ending in "/".
    QString CurrentFolder() const { return FCurrentFolder; }
    const std::vector<TMyShellItem>& Entries() const { return FEntries; }
    // The favourite's folder (1-6) as its setting gives it, "..." unset.
    QString FavouriteFolder(int n) const;

    // The user's steps, for the window's own handlers and for tests.
    void OpenFolder(const QString& folder);
    void OpenFavourite(int n);
    void SelectEntry(int row);
    void OkBtnClick();
    void SortBy(int column, bool descending);
    void NewFolderClick();
    void RenameClick();
    void DeleteClick();
    void SetFavouriteClick(int n);

    QTreeView* FileTree = nullptr;
    TFolderTreeModel* TreeModel = nullptr;
    TC2_ListBoxHeader* Header = nullptr;
    QListView* FileList = nullptr;
    TC2_QORGroupBox* FavouritesBox = nullptr;
    std::array<TC2_SpeedBttn*, FavouriteCount> FavouriteButtons{};
    TC2_QORGroupBox* InfoBox = nullptr;
    QLabel* FileNameLabel = nullptr;
    QLabel* TypeLabel = nullptr;
    QLabel* CommentLabel = nullptr;
    QLabel* CornerImage = nullptr;
    QWidget* Splitter = nullptr;
    TC2_TextBttn* OkBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;
    QMenu* ListMenu = nullptr;
    QAction* NewFolderItem = nullptr;
    std::array<QAction*, FavouriteCount> FavouriteItems{};
    QAction* RenameItem = nullptr;
    QAction* DeleteItem = nullptr;

protected:
    // A file of a kind the program opens is chosen; OK with nothing chosen,
    // or on a folder, closes as Cancel.
    bool OkChecksPass() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
    void ApplyCaptions();
    void LayoutControls();
    void ShowFavouriteCaptions();
    void ListFolder();
    void RefillList();
    void ClearPreview();
    void StoreListSettings();
    void StorePlacement();
    void HeaderMouseUp();
    void TreeSelectionChanged(const QModelIndex& current);
    void ListDoubleClick(const QModelIndex& index);
    void ShowListMenu(const QPoint& pos);
    void SplitterDragged(int x);
    int SelectedRow() const;
    // The name-entry dialog at the mouse; empty on Cancel.
    QString AskName(int kind, const QString& prompt, const QString& preset, bool selectAll);
    // Opens the tree's branch down to the folder and scrolls it into view.
    void RevealInTree(const QString& path);
    void ShowTreeNameWhole(const QModelIndex& index);
    // The tree's column takes the widest of the new rows into account.
    void WidenTree(const QModelIndex& parent, int first, int last);
    void FitTreeColumn();
    // Folders that appear above the tree's top row (read late, made by
    // another program) leave the rows the user sees where they were.
    void RememberTreeTopRow();
    void KeepTreeTopRow();

    TLoadDlgRows* FRows = nullptr;
    std::vector<TMyShellItem> FEntries;
    QString FInitialFolder;
    QString FCurrentFolder;
    QString FChosenName;
    QString FChosenFolder;
    int FChosenKind = 0;
    int FSortColumn = 1;
    bool FSortDescending = true;
    std::array<int, 4> FBorders{};
    int FSplitterLeft = 0;
    int FTreeWidth = 0;
    QPersistentModelIndex FTreeTopRow;
    int FTreeTopY = 0;
    bool FCreated = false;
};

// The browser while one exists, else null.
extern TLoadDlg* LoadDlg;

// A favourite's folder for its stored value: the value itself when set,
// else the documents folder's "Songs_Midi" (2), "Songs_Band" (3) or
// "Songs" (others).  Ends with "/".
QString FavouriteFolderOf(int n, const QString& stored);
// A folder to open that does not exist falls back to the documents folder.
QString ExistingFolderOr(const QString& folder, const QString& fallback);
