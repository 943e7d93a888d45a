/*
 * Holds the process-wide score editor factory and dialog table, both created empty on first use
 * and shared by reference.
 */
#include "shell/ScoreEditorWindow.h"

namespace {

TScoreEditorFactory &Factory()
{
    static TScoreEditorFactory factory;
    return factory;
}

} // namespace

void SetScoreEditorFactory(TScoreEditorFactory factory) { Factory() = std::move(factory); }

const TScoreEditorFactory &ScoreEditorFactory() { return Factory(); }

TScoreDialogs &ScoreDialogs()
{
    static TScoreDialogs dialogs;
    return dialogs;
}
