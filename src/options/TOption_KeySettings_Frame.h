#pragma once
// The key settings page: the single-key shortcuts of the working hot-key
// table, one row per action (entries 0 to 45).  A key is captured after the
// apply button (or a double click) and written by the next press of it.

#include "options/TOptionPage.h"

#include <cstdint>

class QKeyEvent;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class THotKeys;

class TOption_KeySettings_Frame : public TOptionPage {
    Q_OBJECT
public:
    static constexpr int RowHeight = 16;
    static constexpr int NoKey = -1;

    explicit TOption_KeySettings_Frame(QWidget* parent = nullptr);

    void ApplyLanguageTexts() override;
    bool FillsFromOwnData() const override { return true; }
    void ShowPage() override;
    // The dialog hands every key-down to the page while it is shown; true
    // when the page took it (the key then goes no further).
    bool CaptureKey(QKeyEvent* event);
    bool CaptureMode() const { return FCapture; }
    int PendingKey() const { return FPending; }

    void FillKeyList();
    void KeyListBoxClick();
    void SaveHotKeyBttnClick();
    void NoFuncBttnClick();
    void StandardButtonClick();
    void KeyListBoxDblClick();
    // The virtual-key code of a capture; also what tests call.
    void CaptureVirtualKey(uint16_t key);

    QGroupBox* GroupBox = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* TasteLabel = nullptr;
    QLabel* BeschreibungLabel = nullptr;
    QListWidget* KeyListBox = nullptr;
    QPushButton* SaveHotKeyBttn = nullptr;
    QPushButton* NoFuncBttn = nullptr;
    QPushButton* StandardButton = nullptr;

private:
    THotKeys* Keys() const;
    QString RowText(int index) const;
    void ShowEntry(int index, bool red);
    void EndCapture();

    bool FCapture = false;
    int FPending = NoKey;
};
