#pragma once
// The tool window at the left of the score window: the page view's view
// and work-mode buttons and the display buttons.  It does no work itself:
// each press goes to the owner as a button message with its group.

#include "controls/D_ToolFormBase.h"

class TC2_MultiToolBttn;
class TQORMenuToolBox;

class TScoreLeftToolDlg : public TToolFormBaseDlg {
    Q_OBJECT
public:
    // Button-message groups.
    static constexpr int WorkModeGroup = 0;
    static constexpr int DisplayGroup = 1;
    static constexpr int ViewGroup = 3;

    explicit TScoreLeftToolDlg(QWidget *owner);

    void SetCaptions();
    // The line view's tools: its two work buttons in a lower work box, and
    // six display buttons (the score options' pages) in a lower display
    // box right below it.
    void SetUpForLineView();
    // Stacks the visible boxes from the top and fits the window to them.
    void ArrangeTools();
    // Docked: a plain child of the owner's panel; floating: a tool window
    // above the owner.
    void SetDocked(bool docked);
    bool Docked() const { return FDocked; }

    TQORMenuToolBox *WorkModeTool = nullptr;
    TQORMenuToolBox *DarstellungsTool = nullptr;
    TQORMenuToolBox *EventTool = nullptr; // hidden
    TC2_MultiToolBttn *ScoreEditorViewTool = nullptr;
    TC2_MultiToolBttn *ScoreEditorTool = nullptr;
    TC2_MultiToolBttn *LineEditorTool = nullptr;
    TC2_MultiToolBttn *Bttn_Eigenschaften = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    TQORMenuToolBox *NewBox(int openHeight);
    TC2_MultiToolBttn *NewGrid(QWidget *box, QRect bounds, int buttons, int columns, int group,
                               const char *name);

    bool FDocked = true;
};
