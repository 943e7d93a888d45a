#pragma once
// The style manager: the installed style folders (mode 0), the favourites
// (mode 1) or the current song added to the favourites (mode 2), edited as
// a tree on a copy that the caller takes over on OK.

#include "styles/TStyleManagerModel.h"

#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TStVerwChngNameDlg;

// The tree: drops go to the model, which says what they do.
class TStyleTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TStyleTree(QWidget *parent);
    std::function<bool(TStyleNode dragged, TStyleNode target)> CanDrop;
    std::function<void(TStyleNode dragged, TStyleNode target)> Dropped;
    static TStyleNode NodeOf(const QTreeWidgetItem *item);
    TStyleNode TargetAt(const QPoint &pos) const;

    // Public, so that a drag can be played to them without a drag session.
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class TStyleVerwaltungDlg : public QDialog {
    Q_OBJECT
public:
    TStyleVerwaltungDlg(QWidget *parent, int mode);
    ~TStyleVerwaltungDlg() override;

    void LoadListCopy(const TStyleLinkList &list);
    // Mode 2: the song's full path; its file name without extension is
    // the proposed name.
    void SetSongPath(const std::string &path);
    std::unique_ptr<TStyleLinkList> StoreListCopy() const;

    TStyleManagerModel &Model() { return *FModel; }
    TStyleTree *Tree() const { return FTree; }
    QTreeWidgetItem *ItemOf(TStyleNode node) const;
    void Select(TStyleNode node);
    TStyleNode Selected() const;

    // The name dialog runs through this, so tests can answer it.
    std::function<int(TStVerwChngNameDlg &)> RunNameDialog;

    void MakeOrdnerClick();
    void InsertStyleClick();
    void ChangeSelClick();
    void DelSelectedClick();
    void OKBtnClick();

private:
    void FormShow();
    void FillTree();
    void SelectionChanged();
    int AskName(TStVerwChngNameDlg &dlg, const QString &caption, bool withPath);

    int FMode;
    std::unique_ptr<TStyleManagerModel> FModel;
    std::string FSongPath;
    TStyleTree *FTree = nullptr;
    QLineEdit *FFavoritText = nullptr;
    QPushButton *FMakeOrdner = nullptr;
    QPushButton *FInsertStyle = nullptr;
    QPushButton *FDelSelected = nullptr;
    QPushButton *FChangeSel = nullptr;
};
