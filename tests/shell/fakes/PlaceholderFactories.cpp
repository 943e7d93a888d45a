/*
 * Fills the tape view's factory table and sets the score editor factory, so that windows asked for
 * later are placeholders.
 */
#include "fakes/PlaceholderFactories.h"

#include "fakes/ScoreEditorPlaceholder.h"
#include "fakes/TArrangementPlaceholder.h"
#include "fakes/TTapePlaceholder.h"
#include "shell/TTapeForm.h"

namespace {

// The placeholder of one tape view window, named as the real one.
template <class TWindow, class TPlaceholder>
std::function<TWindow*(TTapeForm&)> Placeholder(const char* name)
{
    // The lambda keeps only the pointer to the name, so the text must outlive the factory, as the
    // string literals below do.
    return [name](TTapeForm& tape) -> TWindow* { return new TPlaceholder(QLatin1String(name), &tape); };
}

} // namespace

void InstallPlaceholderFactories()
{
    // A reference, so that the assignments reach the shared table.
    TTapeWindowFactories& f = TapeWindowFactories();
    f.Arrangement = [](TTapeForm& tape) -> TArrangementWindow* { return new TArrangementPlaceholder(tape); };
    f.EventList = Placeholder<TEventListWindow, TEventListPlaceholder>("EventForm");
    f.GlobalPane = Placeholder<TGlobalPaneWindow, TGlobalPanePlaceholder>("GlobalCtrlForm");
    f.KeyEditor = Placeholder<TKeyEditorWindow, TKeyEditorPlaceholder>("EditorForm");
    f.ScorePanel = Placeholder<TScorePanelWindow, TScorePanelPlaceholder>("ScoreForm");
    f.BandForm = Placeholder<TBandWindow, TBandPlaceholder>("BandForm");
    // The host is ignored: this placeholder never calls back.
    SetScoreEditorFactory([](QWidget* parent, IScoreEditorHost&, int mode) -> std::unique_ptr<IScoreEditorWindow> {
        return std::make_unique<TScoreEditorPlaceholder>(parent, mode);
    });
}
