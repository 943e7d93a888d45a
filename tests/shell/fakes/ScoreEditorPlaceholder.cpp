/*
 * Gives the score editor placeholder its object name, its two ways of logging and a painted
 * caption; the mode chooses both name and caption.
 */
#include "fakes/ScoreEditorPlaceholder.h"

#include <QPainter>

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

void TScoreEditorPlaceholder::Log(const char *name, int64_t value)
{
    // Name and number are joined by one blank: ShowLayout with 2 becomes "ShowLayout 2", and a
    // bool becomes 0 or 1.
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
