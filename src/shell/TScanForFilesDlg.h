#pragma once
// The disk search: the user picks a folder in a tree, searches it and its
// sub-folders for songs, band songs, styles or MIDI files, and chooses
// found files for the recent-file list.  The search runs on a thread of its
// own; the window shows the count as it grows and can cancel it.

#include "shell/FileScan.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <array>
#include <string>
#include <vector>

class TFolderTreeModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QTreeView;
class TC2_RadioBttn;
class TC2_TextBttn;

class TScanForFilesDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int KindCount = 4;

    explicit TScanForFilesDlg(QWidget* parent = nullptr);
    ~TScanForFilesDlg() override;

    // The folder the search starts in, ending in "/"; empty when none.
    QString Folder() const { return FFolder; }
    void SetFolder(const QString& folder);
    // 0 song, 1 band song, 2 style, 3 MIDI file.
    int Kind() const;
    void SetKind(int kind);
    // The selected files in list order.
    std::vector<std::string> SelectedFiles() const;
    bool Scanning() const { return FScanning; }
    const std::vector<std::string>& FoundFiles() const { return FFoundFiles; }

    // Starts the search, or cancels the one running.
    void ScanBttnClick();
    // Placement, tree width, mask, folder and kind into the settings (after OK).
    void StoreSettings();

    QTreeView* FileTreeView = nullptr;
    TFolderTreeModel* TreeModel = nullptr;
    QWidget* Splitter = nullptr;
    QLineEdit* DirEdit = nullptr;
    QLineEdit* MaskEdit = nullptr;
    QLabel* MaskLabel = nullptr;
    QLabel* OptionLabel = nullptr;
    std::array<TC2_RadioBttn*, KindCount> KindButtons{};
    TC2_TextBttn* ScanBttn = nullptr;
    QLabel* nFileFoundLabel = nullptr;
    QListWidget* ListBox = nullptr;
    TC2_TextBttn* OkBttn = nullptr;
    TC2_TextBttn* AbortBttn = nullptr;
    TC2_TextBttn* DeleteBttn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
    void ApplyCaptions();
    void LayoutControls();
    void PollScan();
    void ScanFinished();

    TFileScan FScan;
    QTimer FPoll;
    QString FFolder;
    std::vector<std::string> FFoundFiles;
    QString FSearchingText;
    QString FFoundSuffix;
    QString FNothingText;
    int FTreeWidth = 251;
    bool FScanning = false;
};

// The disk search as the start page opens it: on OK the settings are
// stored and the selected files come back in list order; empty on Cancel.
QStringList RunDiskSearch(QWidget* owner);

// The folder a search starts in for the stored one: itself when it exists,
// else favourite 1101's folder of the browser, else the documents folder.
QString ScanStartFolder(const QString& stored, const QString& favourite, const QString& documents);
