/*
 * Rescales a layout and, when it has them, its separately held texts.
 */
#include "songfiles/SongLayoutForms.h"

#include "scorelayout/TScoreData.h"

void ScaleScoreDataTicks(TScoreData &layout, double factor)
{
    layout.ScaleTicks(factor);
    if (layout.ScoreTexts)
        layout.ScoreTexts->ScaleTicks(factor);
}
