/*
 * Stands in for the score editor with a plain grey widget that shows a centred label for its mode
 * and records calls as text in Calls. It also holds the process-wide editor factory and the dialog
 * table that other code installs and reads.
 */
#include "shell/ScoreEditorPlaceholder.h"

#include <QPainter>

namespace {

// The function-local static is built on first use, so installing a factory during static
// initialisation is not too early.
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

TScoreEditorPlaceholder::TScoreEditorPlaceholder(QWidget *parent, int mode) : QWidget(parent), FMode(mode)
{
    setObjectName(mode == emScorePanel ? QStringLiteral("ScorePanelPlaceholder")
                                       : QStringLiteral("ScoreEditorPlaceholder"));
}

void TScoreEditorPlaceholder::SetSongAndRestoreTools(TTapeSong *, int layoutIndex, bool)
{
    Log("SetSongAndRestoreTools", layoutIndex);
}

void TScoreEditorPlaceholder::Log(const char *name) { Calls.emplace_back(name); }

// Name and value are joined by one space: layout index 2 is recorded as "SetSongAndRestoreTools
// 2".
void TScoreEditorPlaceholder::Log(const char *name, int64_t value)
{
    Calls.push_back(std::string(name) + ' ' + std::to_string(value));
}

void TScoreEditorPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(224, 222, 216));
    p.setPen(QColor(96, 96, 96));
    p.drawText(rect(), Qt::AlignCenter,
               FMode == emScorePanel ? QStringLiteral("Score panel") : QStringLiteral("Score view"));
}
