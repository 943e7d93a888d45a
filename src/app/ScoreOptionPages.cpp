/*
 * Registers a factory for each score option page under its page id. A factory makes its frame when
 * it is called with a parent, and Hosted wraps the frame in the callbacks through which the dialog
 * sets texts, loads and stores.
 */
#include "app/ScoreOptionPages.h"

#include "options/TOptionPage.h"
#include "options/TOptionenDialog.h"
#include "scoreeditor/ui/TScoreOption_Abstand_Frame.h"
#include "scoreeditor/ui/TScoreOption_Chords_Frame.h"
#include "scoreeditor/ui/TScoreOption_ExtNotation_Frame.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/TScoreOption_Page_Frame.h"
#include "scoreeditor/ui/TScoreOption_Schriften_Frame.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"

namespace {

// The callbacks hold the bare frame pointer, so they may be called only while the frame exists.
THostedOptionPage Hosted(TScoreOptionsPage *frame)
{
    return THostedOptionPage{frame, [frame] { frame->SetupTexts(); },
                             [frame](TConfigFile &s) { frame->LoadSettings(s); },
                             [frame](TConfigFile &s) { frame->StoreSettings(s); }};
}

template <class TFrame>
void Register(int pageId)
{
    RegisterOptionPage(pageId, [](QWidget *parent) { return Hosted(new TFrame(parent)); });
}

} // namespace

void InstallScoreOptionPages()
{
    Register<TScoreOption_Schriften_Frame>(opScoreFonts);
    Register<TScoreOption_Chords_Frame>(opChordNames);
    Register<TScoreOption_Page_Frame>(opPageLayout);
    Register<TScoreOption_ExtNotation_Frame>(opExtNotation);
    Register<TScoreOption_Titel_Frame>(opTitles);
    Register<TScoreOption_Abstand_Frame>(opNoteSpacing);
    // The notes page's detail buttons lead to the extended notation and
    // spacing pages of the dialog it sits in.
    RegisterOptionPage(opNoteDisplay, [](QWidget *parent) {
        auto *frame = new TScoreOption_Noten_Frame(parent);
        // The notes page needs this extra link, so it does not go through Register. The window is
        // looked up at the call, when the frame sits in its final place; in a window that is no
        // TOptionenDialog the cast gives null and nothing happens.
        frame->SelectOptionsPage = [frame](int pageId) {
            if (auto *dlg = qobject_cast<TOptionenDialog *>(frame->window()))
                dlg->SelectPage(pageId);
        };
        return Hosted(frame);
    });
}
