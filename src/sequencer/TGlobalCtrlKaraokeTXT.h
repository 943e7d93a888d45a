#pragma once
// The karaoke text window: a floating tool window with the song's words as
// plain text lines (optionally with chord lines above them), editable but
// never written back, a chords switch, Save and Close.  Its buttons go to
// the pane that opened it through the tool window's button event (codes:
// 0 rebuild, 1 save); Close and Escape ask the pane to free it.

#include "controls/D_ToolFormBase.h"

class QPlainTextEdit;
class QPushButton;
class TGlobalCtrlForm;

class TGlobalCtrlKaraokeTXT : public TToolFormBaseDlg {
    Q_OBJECT
public:
    enum : int { ButtonRebuild = 0, ButtonSave = 1, ButtonClose = 2 };

    explicit TGlobalCtrlKaraokeTXT(QWidget* owner);

    void FitToButtons();
    void SetCaptions();

    QPlainTextEdit* TextMemo = nullptr;
    QPushButton* WriteChordsBttn = nullptr;
    QPushButton* SaveTxtBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    TGlobalCtrlForm* Pane = nullptr;

    void WriteChordsBttnClick();
    void SaveTxtBtnClick();
    void CloseBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The open window, none while closed.
extern TGlobalCtrlKaraokeTXT* GlobalCtrlKaraokeTXT;
