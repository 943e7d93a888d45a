// Placing a staff symbol of the palette (a dynamic, fingering, mark or
// clef change) with the mouse: the press puts it into the part of the
// staff under the pointer, snapped to the bar's spacing, so the score shows
// it at once; the release makes it an undo step and marks it.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "base/CheckedMath.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <cmath>

namespace {

constexpr uint32_t DefaultSymbolData = 43;
constexpr uint8_t SubCodeSymbol = 32, ArrowMark = 74, ClefChange = 157, ClefChangeLower = 158;

struct TSymbolShift {
    int32_t Dx = 0;
    int32_t Dy = 0; // in pixels at the note size
};

// Where a symbol sits against the pointer, by its code.
TSymbolShift ShiftOfCode(uint8_t code)
{
    if ((code >= 38 && code <= 41) || (code >= 210 && code <= 214))
        return {-10, 10};
    if (code == ArrowMark)
        return {16, 10};
    if (code >= 225 && code <= 234)
        return {0, 6};
    return {};
}

} // namespace

int32_t TScoreEditorBase::Px(int32_t pixels) const { return FZoom > 0 ? TruncToInt(pixels / FZoom) : pixels; }

bool TScoreEditorBase::BeginSymbolInsert(int32_t x, int32_t y, int32_t length)
{
    ResetEditRecord();
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FCurPart->Grafics || FZoom <= 0)
        return false;
    const int32_t lx = RoundHalfEven((x - FCurLine->Left) / FZoom);
    const int32_t ly = RoundHalfEven((y - FCurStaff->StaffTop) / FZoom) - FCurStaff->yFirst;
    const bool secondSystem = FCurStaff->SecondStaff > FCurStaff->FirstLine && y > FCurStaff->SecondStaff;
    int32_t tick = 0;
    const int32_t snapped = FCurBar->SnapX(lx, tick);
    const uint8_t code = FGraficSymbol;
    const TSymbolShift shift = ShiftOfCode(code);
    int32_t ox = lx - Px(2) + Px(shift.Dx), oy = ly - Px(6) + Px(shift.Dy);
    uint32_t data = DefaultSymbolData, val2 = 0;
    if (code == SubCodeSymbol)
        val2 = FSymbolSubCode;
    if (code == ClefChange || code == ClefChangeLower) {
        oy = 0;
        data = code == ClefChange ? 0 : 2;
        val2 = secondSystem ? 1 : 0;
    }
    TGraficCharCounter *symbol = FCurPart->Grafics->InsertSorted(CheckedSub(tick, FCurPart->PartStart), oy, data, code,
                                                                 length, ox - snapped, val2);
    if (!symbol)
        return false;
    FEditRecord.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
    FEditRecord.Tick = tick;
    FEditRecord.Text = std::string(1, char(code));
    FEditRecord.Track = FCurStaff->Track;
    const TTrackHeader *header = FSong ? FSong->Track(FCurStaff->Track) : nullptr;
    FEditRecord.PartIndex = header && header->PartList ? header->PartList->IndexOf(FCurPart) : -1;
    FEditRecord.AnchorX = FCurLine->Left;
    FEditRecord.AnchorY = FCurStaff->StaffTop;
    FEditRecord.OffsetX = ox;
    FEditRecord.OffsetY = FCurStaff->yFirst + oy;
    FSubSelectMode = ssm_Symbol;
    DrawCurrentLine();
    return true;
}

bool TScoreEditorBase::FinishSymbolInsert()
{
    if (FEditRecord.Obj.Symbol.Empty())
        return false;
    CommitSymbolInsert();
    MarkEditObject(true);
    RepaintPage();
    return true;
}
