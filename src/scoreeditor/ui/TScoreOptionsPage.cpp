/*
 * Gives the option pages their common background and remembers which host was loaded last; each
 * load clears the other pointer, so at most one is set.
 */
#include "scoreeditor/ui/TScoreOptionsPage.h"

#include "scoreeditor/ui/ScoreOptionsCommon.h"

TScoreOptionsPage::TScoreOptionsPage(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ScoreOptions::PageColour);
    setPalette(pal);
}

void TScoreOptionsPage::LoadFromArrangement(TScoreOptionsWork &work)
{
    FWork = &work;
    FStore = nullptr;
}

void TScoreOptionsPage::LoadSettings(TConfigFile &store)
{
    FStore = &store;
    FWork = nullptr;
}
