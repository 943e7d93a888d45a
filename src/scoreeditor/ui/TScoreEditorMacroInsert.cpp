// Placing a symbol macro of the program's macro library: the press puts
// the macro as a text of the staff's print track at the pointer, snapped
// to the bar's spacing, the release makes it one undo step and marks it.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/ActionCodes.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreSymbolActions.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficLibrary.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

namespace {

constexpr uint8_t MacroSymbolCode = 241;
constexpr uint8_t TextLayer = 1;
constexpr int32_t ScoreEditorMacroInsertTrackTextStepText = 13247;

} // namespace

void TScoreEditorBase::SelectMacro(int group, int index)
{
    const TGraficLibrary *library = ProgramMacroLibrary();
    const TMacroObject *macro = library ? library->GetMacro(group, index) : nullptr;
    // A macro without a symbol (a library edited by hand) would place an
    // invisible text with an undo step: it is no macro to place.
    if (!macro || macro->Items.empty())
        return;
    // A copy: the library may be read anew while the tool is armed.
    FMacroToPlace = TMacroObject::CreateCopy(*macro);
    FTrackTextStyle.clear();
    SetEditLayer(TextLayer);
    FTextMode = stm_FreeTextMode;
    SetWorkMode(swm_InsertMode);
    FSubInsertMode = sum_MacroGrafic;
    FGraficSymbol = MacroSymbolCode;
}

bool TScoreEditorBase::BeginTrackTextInsert(int32_t x, int32_t y)
{
    ResetEditRecord();
    FEditSymbols = nullptr;
    FEditTexts = nullptr;
    const int printTrack = CurrentPrintTrackIndex();
    if (!FMacroToPlace || !FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FCurStaff->PrintTrack ||
        printTrack < 0 || FZoom <= 0)
        return false;
    const int32_t lx = TruncToInt((x - FCurLine->Left) / FZoom);
    const int32_t ly = TruncToInt((y - FCurStaff->StaffTop) / FZoom);
    int32_t tick = 0;
    const int32_t snapped = FCurBar->SnapX(lx, tick);
    const int32_t xDelta = lx - Px(2) - snapped + Px(6);
    const int32_t pos = StaffTextPosOf(FCurStaff->PrintTrack, ly - FCurStaff->yFirst + Px(4));
    auto event = TStrCounter::Create(tick, false, xDelta, pos, FMacroToPlace->ToText());
    event->Macro = TMacroObject::CreateCopy(*FMacroToPlace);
    TStrCounterColl &list = *FCurStaff->PrintTrack->FreeTrackTextList;
    TStrCounter *placed = list.InsertSorted(std::move(event));
    if (!placed)
        return false;
    FEditTexts = &list;
    FEditPrintTrack = printTrack;
    FSubSelectMode = ssm_MacroSymbol;
    FEditRecord.Obj.Text = TEventRef<TStrCounter>(placed);
    FEditRecord.Tick = tick;
    FEditRecord.Text = placed->Text;
    FEditRecord.Voice = list.IndexOf(placed);
    FEditRecord.Track = FCurStaff->Track;
    FEditRecord.PartIndex = -1;
    FEditRecord.NoteIndex = FCurLine->Staves.IndexOf(FCurStaff);
    FEditRecord.TickX = snapped;
    FEditRecord.OffsetX = CheckedAdd(snapped, placed->xDelta);
    FEditRecord.OffsetY = StaffTextYOffset(*FCurStaff, placed->Pos);
    FEditRecord.TextScale = StaffTextScale(*FCurStaff);
    FEditRecord.AnchorX = FCurLine->Left;
    FEditRecord.AnchorY = FCurStaff->StaffTop;
    DrawCurrentLine();
    return true;
}

bool TScoreEditorBase::CommitTrackTextInsert()
{
    TStrCounter *text = FEditRecord.Obj.Text.Get();
    const int index = text && FEditTexts ? FEditTexts->IndexOf(text) : -1;
    if (!FSong || index < 0 || FEditPrintTrack < 0)
        return false;
    // The edit action puts its own copy into the list: the provisional
    // text makes room for it.
    const std::unique_ptr<TStrCounter> placed = TStrCounter::CreateCopy(*text);
    TStrCounterColl &list = *FEditTexts;
    FEditTexts = nullptr;
    list.DeleteAndFree(index);
    auto record = DoScoreLineTextEdit(*FSong, erLineTextInserted, EditLayoutIndex(), *placed, FEditPrintTrack);
    if (!record) {
        ResetEditRecord();
        return false;
    }
    for (int i = 0; i < list.Count(); ++i) {
        TStrCounter &e = *list.Items(i);
        if (e.Tick == placed->Tick && e.Text == placed->Text && e.Pos == placed->Pos && e.xDelta == placed->xDelta) {
            FEditRecord.Obj.Text = TEventRef<TStrCounter>(&e);
            FEditRecord.Voice = i;
            break;
        }
    }
    auto step = TUndoBasisObject::CreateStep(ScoreEditorMacroInsertTrackTextStepText);
    step->AddRecord(std::move(record));
    FSong->Modified = true;
    if (FViewHost)
        FViewHost->AddUndo(std::move(step));
    FSubSelectMode = ssm_MacroSymbol;
    MarkEditObject(true);
    DrawCurrentLine();
    return true;
}
