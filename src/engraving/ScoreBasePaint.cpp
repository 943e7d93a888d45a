// The page painter: one laid-out line onto a surface, staff by staff and
// bar by bar.

#include "engraving/TScoreBase.h"

void TScoreBase::PaintPage(TQOR_Canvas &, int32_t, int32_t, int32_t, bool, bool, bool, TPageLineObject &,
                           const TLineInfoObject *)
{}
void TScoreBase::PaintBarPass(TQOR_Canvas &, const TBarPassInput &) {}
int TScoreBase::FindClosingBarSymbol(const TGraficCollection *) const { return 0; }
void TScoreBase::DrawStaffHeader(TQOR_Canvas &, const TStaffHeaderInput &) {}
void TScoreBase::DrawTimeSignature(TQOR_Canvas &, int32_t, bool, uint16_t, int32_t, uint8_t, const TPrintTrackObject &,
                                   int32_t, int32_t)
{}
