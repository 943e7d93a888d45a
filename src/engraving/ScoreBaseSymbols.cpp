// Score symbols, line symbols, range markers and the lyric and chord rows
// of the bar pass.

#include "engraving/ScoreSymbols.h"
#include "engraving/TScoreBase.h"

void TScoreBase::PaintSymbolList(TQOR_Canvas &, const TGraficCollection *, int, bool, bool) {}
void TScoreBase::PaintBeatSlashes(TQOR_Canvas &, const TGraficCollection *) {}
void TScoreBase::PaintVerses(TQOR_Canvas &, const TStrCounterColl *, int32_t) {}
void TScoreBase::PaintFreeTexts(TQOR_Canvas &, const TStrCounterColl *, bool, int32_t, int32_t, int32_t, int32_t) {}
void TScoreBase::DrawPartSymbols(TQOR_Canvas &, const TGraficCollection *, uint8_t) {}
void TScoreBase::DrawLineSymbol(TQOR_Canvas &, int32_t, int32_t, double, int32_t, TGraficCharCounter &, int32_t,
                                int32_t)
{}
void TScoreBase::DrawRangeMarker(TQOR_Canvas &, int32_t, int, bool, int32_t) {}
void TScoreBase::DrawBeatSlashes(TQOR_Canvas &) {}
bool TScoreBase::BarHidesTextRows(const TGraficCollection *) const { return false; }
void TScoreBase::DrawTextRow(TQOR_Canvas &, const TStrCounterColl *, int32_t, int32_t, int) {}
int32_t TScoreBase::ClampToLine(int32_t tick) const { return tick; }
void TScoreBase::DrawLineArrowHead(TQOR_Canvas &, int32_t, int32_t, bool, TColor) {}
int32_t TScoreBase::DrawDashedLine(TQOR_Canvas &, int32_t x1, int32_t, int32_t, bool, bool, bool, TColor) { return x1; }
void TScoreBase::SlideTextOffset(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t &dx, int32_t &dy)
{
    dx = 0;
    dy = 0;
}
void TScoreBase::DrawVibratoLine(TQOR_Canvas &, int32_t, int32_t, int32_t, int32_t) {}
void TScoreBase::UseSectionTextFont(TQOR_Canvas &) {}
void TScoreBase::DrawBend(TQOR_Canvas &, uint8_t, int32_t, int32_t, int32_t, TColor) {}
void TScoreBase::DrawBendCurve(TQOR_Canvas &, int32_t, int32_t, int32_t, int32_t, bool) {}
int TScoreBase::FirstEventInBar(const TStrCounterColl &, int32_t, int32_t) const { return -1; }
bool TScoreBase::HasPlainNeighbour(const TStrCounterColl &, int) const { return false; }

void DrawScoreSymbol(TQOR_Canvas &, const TGlyphContext &, const TGraficCharCounter &, const TFontSetting &, int, int,
                     double, bool, TColor)
{}
void DrawFingeringSymbol(TQOR_Canvas &, const TGlyphContext &, const TGraficCharCounter &, const QString &, uint8_t,
                         int, int, int, double, bool, TColor)
{}
void DrawBarRepeatSign(TQOR_Canvas &, int, int, double) {}
void DrawRepeatSignLeft(TQOR_Canvas &, int, int, double) {}
void DrawRepeatSignRight(TQOR_Canvas &, int, int, double) {}
void DrawArrowHead(TQOR_Canvas &, int, int, bool, double, TColor) {}
void DrawWaveLine(TQOR_Canvas &, const TGlyphContext &, const TFontSetting &, int, int, int, bool, int, double, bool,
                  TColor)
{}
