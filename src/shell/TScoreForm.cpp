#include "shell/TScoreForm.h"

#include "shell/TUsedTrackList.h"

TScoreForm::TScoreForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreForm"));
    FList = new TUsedTrackList(this);
}

void TScoreForm::SetSong(TTapeSong* song, bool)
{
    FSong = song;
    FList->ShowSong(song);
}

void TScoreForm::ApplyLanguage() { FList->ApplyCaptions(); }

void TScoreForm::MouseWheel(int delta, QPoint globalPos) { FList->RouteWheel(delta, globalPos); }

void TScoreForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FList->setGeometry(rect());
}
