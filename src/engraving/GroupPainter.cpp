// Beam and tuplet groups of a voice.
#include "engraving/GroupPainter.h"
#include "engraving/TScoreBase.h"

void TScoreBase::DrawBeamGroup(TQOR_Canvas &canvas, TVoiceItemArgs &args)
{
    (void)canvas;
    (void)args;
}

void TScoreBase::DrawTupletGroup(TQOR_Canvas &canvas, TVoiceItemArgs &args)
{
    (void)canvas;
    (void)args;
}
