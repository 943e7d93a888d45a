#pragma once
// The program options dialog: a tree of pages on the left, the page of the
// chosen node on the right.  The pages edit working copies of the settings
// store, the hot-key table and the note-map list (the help-line page keeps a
// copy of the help-line library of its own); OK swaps the copies in whole,
// Cancel and Escape leave the program-wide objects as they were.

#include <QDialog>

#include <map>
#include <set>
#include <memory>

class QGridLayout;
class QLabel;
class QScrollArea;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TConfigFile;
class TMidiEngine;
class THostedPage;
class THotKeys;
class TNotenMapList;
class TOptionPage;
class TOption_General_Frame;
class TOption_Helpline_Frame;
class TOption_KeySettings_Frame;

// Page ids of the tree (the node data).
enum TOptionPageId : int {
    opGeneralTop = 1,
    opGeneral = 2,
    opKaraokeTop = 10,
    opKaraoke = 11,
    opGrid = 12,
    opScoreTop = 20,
    opScoreFonts = 21,
    opChordNames = 22,
    opPageLayout = 23,
    opStaffSystem = 24,
    opNoteDisplay = 25,
    opExtNotation = 26,
    opTitles = 27,
    opDrumMaps = 28,
    opNoteSpacing = 29,
    opGlobalGraphics = 30,
    opHelpLines = 31,
    opKeys = 40,
};

// The dialog's answer to Escape: treated like Cancel by every opener.
constexpr int OptionsAbortResult = 3;

class TOptionenDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 743;
    static constexpr int ClientHeight = 540;
    static constexpr int NodeCount = 18;

    explicit TOptionenDialog(QWidget* owner = nullptr);
    ~TOptionenDialog() override;

    void SelectPage(int pageId);
    int CurrentPageId() const { return FCurrentId; }
    bool LanguageChanged() const;
    // Relabels the tree, the buttons and every page in the new language.
    void ApplyLanguageTexts(bool withTree);
    // The OK steps without closing (OK runs them, then closes).
    void CommitChanges();

    // The working copies the pages edit.
    TConfigFile& WorkingSettings() { return *FSettings; }
    THotKeys& WorkingHotKeys() { return *FHotKeys; }
    TNotenMapList& WorkingNoteMaps() { return *FNoteMaps; }
    // The page whose own id this is (2, 11, 12, 21 ... 40), or null.
    TOptionPage* Page(int ownId) const;
    // The engine the drum map page auditions on; none in tests.
    TMidiEngine* Engine = nullptr;
    QTreeWidget* TreeView = nullptr;
    QLabel* OptionTitel = nullptr;
    QWidget* MainPanel = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* LoadOptionsBtn = nullptr;
    QPushButton* SaveOptionsBtn = nullptr;

public slots:
    void accept() override; // OK and Enter
    void reject() override; // Cancel and the close box

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPageTree();
    void CreatePages();
    void FitToPages();
    void FitTreeToTexts();
    void TreeViewChange(QTreeWidgetItem* node);
    void SwitchPage();
    void HelpBtnClick();
    QTreeWidgetItem* NodeOfId(int pageId) const;
    TOptionPage* VisiblePage() const;
    void FitHostedPage(THostedPage& page);
    bool KeysPageCapturing() const;

    std::unique_ptr<TConfigFile> FSettings;
    std::unique_ptr<THotKeys> FHotKeys;
    std::unique_ptr<TNotenMapList> FNoteMaps;
    std::map<int, TOptionPage*> FPages;
    QScrollArea* FPanel = nullptr;
    QGridLayout* FPageLayout = nullptr;
    TOption_General_Frame* FGeneral = nullptr;
    TOption_Helpline_Frame* FHelpLines = nullptr;
    TOption_KeySettings_Frame* FKeys = nullptr;
    int FCurrentId = -1;
    // Hosted pages relabelled while hidden, fitted when next shown.
    std::set<int> FFitOnShow;
    bool FCommitted = false;
};

// Set by the opener while the dialog exists.
extern TOptionenDialog* OptionsDialogRef;
