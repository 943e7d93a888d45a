/*
 * Puts the score view into the tape view as a panel: the factory builds it on request, and
 * selections are reported in the tape view's terms.
 */
#include "shell/TScorePanel.h"

#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"

TScorePanel::TScorePanel(TTapeForm &tape)
    : TScoreForm(&tape, emScorePanel, dynamic_cast<TSongForm *>(tape.Host()), &tape)
{
    setObjectName(QStringLiteral("ScoreForm"));
}

void TScorePanel::SetSong(TTapeSong *song) { TScoreForm::SetSong(song, false); }

void TScorePanel::GetSelection(int &first, int &last, int &lines, int &line) const
{
    const TScoreSelection s = TScoreForm::GetSelection();
    first = s.FirstBar;
    last = s.LastBar;
    // With no bar selected lines is 0; one staff gives 1, two or more give 2.
    lines = s.FirstBar < 0 ? 0 : (s.StaffCount > 1 ? 2 : 1);
    line = s.StaffIndex;
}

void InstallScorePanel()
{
    TapeWindowFactories().ScorePanel = [](TTapeForm &tape) -> TScorePanelWindow * { return new TScorePanel(tape); };
}
