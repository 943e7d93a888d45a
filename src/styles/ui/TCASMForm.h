#pragma once
// The style section editor: the tables of the song's CASM section as a
// list; a double-clicked row is edited in the controls below it on a
// working copy that "Save" puts back.  The window works on its own copy of
// the list, which the caller takes on Close and drops on Abort.

#include "styles/TCtabEditor.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabBar;
class TCASM_CtabList;

class TCASMForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 890;
    static constexpr int ClientHeight = 560;

    explicit TCASMForm(QWidget *parent);
    ~TCASMForm() override;

    void SetCtabList(std::unique_ptr<TCASM_CtabList> list);
    std::unique_ptr<TCASM_CtabList> TakeList() { return FEditor->TakeList(); }
    const TCtabEditor &Editor() const { return *FEditor; }
    QListWidget *ListBox() const { return FList; }
    // As a double click on the row; -1 ends the selection.
    void SelectEntry(int index);

private:
    void MakeList();
    void MakeEntryControls();
    void MakeRuleControls();
    void MakeButtons();
    void Connect();
    void BuildTypeLists();
    void FillList();
    void LoadControls();
    void ShowTab();
    void EnableEntryControls(bool on);
    void CommitName();
    void SaveClick();
    void AbortEntryClick();
    void ChangeKindClick();
    void MuteClick(bool chordMode);
    void SetField(TCtabField field, int value);

    std::unique_ptr<TCtabEditor> FEditor;
    bool FLoading = false;

    QListWidget *FList = nullptr;
    QLabel *FTotalLabel = nullptr;
    QLabel *FCtabPanel = nullptr;
    QLabel *FSektionName = nullptr;
    QLineEdit *FNameEdit = nullptr;
    QPushButton *FChangeCtabBttn = nullptr;
    QTabBar *FTabs = nullptr;
    QComboBox *FSourceChn = nullptr;
    QComboBox *FOutChn = nullptr;
    QComboBox *FRoot = nullptr;
    QComboBox *FChordType = nullptr;
    QComboBox *FNTR = nullptr;
    QComboBox *FNTT = nullptr;
    QCheckBox *FBassOn = nullptr;
    QComboBox *FRTR = nullptr;
    QComboBox *FHighestKey = nullptr;
    QSpinBox *FHighLimit = nullptr;
    QSpinBox *FLowLimit = nullptr;
    std::array<QSpinBox *, 4> FBytes{};
    QSpinBox *FCtb2Lo = nullptr;
    QSpinBox *FCtb2Hi = nullptr;
    QPushButton *FNoteMute = nullptr;
    QPushButton *FChordMute = nullptr;
    QCheckBox *FAutostart = nullptr;
    QCheckBox *FEditable = nullptr;
    QSpinBox *FCntt = nullptr;
    QPushButton *FSave = nullptr;
    QPushButton *FAbortEntry = nullptr;
    // The labels that come and go with the kind and the tab.
    QLabel *FNTRLabel = nullptr, *FNTTLabel = nullptr, *FRTRLabel = nullptr, *FHighestKeyLabel = nullptr;
    QLabel *FHighLimitLabel = nullptr, *FLowLimitLabel = nullptr, *FCtb2LoLabel = nullptr, *FCtb2HiLabel = nullptr;
    std::array<QLabel *, 4> FByteLabels{};
};
