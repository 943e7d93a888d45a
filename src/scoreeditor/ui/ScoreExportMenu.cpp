#include "scoreeditor/ui/ScoreExportMenu.h"

void AddScoreExportItems(QMenu &, TScorePageView &)
{
}
