/*
 * Turns palette choices into an armed tool and carries edits from the staff under the pointer to
 * the undo host and the redraw. A tool selector converts its button index to a symbol code or
 * value, stores it in shared fields and usually switches the work mode, whose signal tells the
 * window to show the tool. LocateStaffAt fills the current line, staff, bar and part; for an
 * insert press it may also create a part, whose records wait in FMadePart. Those records either
 * join the placement's step (JoinMadePart) or leave as a step of their own (HandUpMadePart).
 * CommitUndo hands a step on, lays out the bars it touched and then links the marks to the newly
 * drawn notes.
 */
#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/PartActions.h"
#include "actions/UndoTickRange.h"
#include "base/CheckedMath.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// ---- tool tables: palette index to symbol code
struct TToolCode {
    int Index;
    uint8_t Code;
};

// Linear search that returns the first row with the index, or other when no row has it. In
// StaffSymbols, index 4 gives 73, while index 1 has no row and gives the fallback 70.
template <std::size_t N>
uint8_t CodeOf(const std::array<TToolCode, N> &table, int index, uint8_t other)
{
    for (const TToolCode &t : table)
        if (t.Index == index)
            return t.Code;
    return other;
}

// New notes take the head of the palette's buttons 1-11; the last button,
// the head without stem, acts on marked notes only.
constexpr int LastNewNoteHeadButton = 11;
constexpr std::array<TToolCode, 15> StaffSymbols{{{2, 62},
                                                  {3, 72},
                                                  {4, 73},
                                                  {5, 74},
                                                  {6, 67},
                                                  {7, 76},
                                                  {8, 68},
                                                  {9, 77},
                                                  {10, 78},
                                                  {11, 79},
                                                  {12, 69},
                                                  {13, 80},
                                                  {14, 81},
                                                  {15, 82},
                                                  {16, 188}}};
// Reached by button 1, which the table leaves out, and by any index outside 2 to 16.
constexpr uint8_t OtherStaffSymbol = 70;
constexpr int StretchedStaffSymbolIndex = 16;
constexpr std::array<TToolCode, 15> ArrangeSymbols{{{1, 130},
                                                    {2, 126},
                                                    {3, 131},
                                                    {4, 127},
                                                    {5, 132},
                                                    {6, 133},
                                                    {7, 134},
                                                    {8, 135},
                                                    {9, 136},
                                                    {10, 110},
                                                    {11, 111},
                                                    {12, 240},
                                                    {13, 112},
                                                    {14, 113},
                                                    {16, 153}}};
// Button 15 has no row above, so it gets 114 through this fallback, as does any index outside 1 to
// 16.
constexpr uint8_t OtherArrangeSymbol = 114;
constexpr uint8_t FirstDynamic = 138;
constexpr int LastPlainDynamicIndex = 9;
constexpr int CrescendoIndex = 10;
constexpr uint8_t Crescendo = 161, Decrescendo = 162;
constexpr uint8_t BassSymbol = 32;
constexpr uint8_t BassDotBase = 112;

// Voice palette index to voice value.
constexpr std::array<TToolCode, 4> Voices{{{2, 1}, {3, 9}, {4, 2}, {5, 3}}};

// ---- note values: the length and the page view's snap grid of each type
using TLengthField = uint16_t TTickerResolution::*;
// Holds pointers to members instead of tick counts, so the ticks are read from the resolution in
// force when a note value is chosen.
struct TNoteValueRow {
    TLengthField Length;
    TLengthField Snap;
};
constexpr int FirstKeptValue = 16;
// The position in this table is the note type: 8 is the quarter, 14 the sixteenth. Inserting or
// moving a row would change the meaning of every type after it. Row 0 serves all types outside 1
// to 17.
constexpr std::array<TNoteValueRow, 16> NoteValueRows{{
    {&TTickerResolution::Quarter, &TTickerResolution::Eighth}, // other
    {&TTickerResolution::WholeDotted, &TTickerResolution::Eighth},
    {&TTickerResolution::Whole, &TTickerResolution::Eighth},
    {&TTickerResolution::HalfDotted, &TTickerResolution::Eighth},
    {&TTickerResolution::HalfTriplet, &TTickerResolution::QuarterTriplet},
    {&TTickerResolution::Half, &TTickerResolution::Eighth},
    {&TTickerResolution::QuarterDotted, &TTickerResolution::Eighth},
    {&TTickerResolution::QuarterTriplet, &TTickerResolution::EighthTriplet},
    {&TTickerResolution::Quarter, &TTickerResolution::Eighth},
    {&TTickerResolution::EighthDotted, &TTickerResolution::Sixteenth},
    {&TTickerResolution::EighthTriplet, &TTickerResolution::EighthTriplet},
    {&TTickerResolution::Eighth, &TTickerResolution::Sixteenth},
    {&TTickerResolution::SixteenthDotted, &TTickerResolution::ThirtySecond},
    {&TTickerResolution::SixteenthTriplet, &TTickerResolution::SixteenthTriplet},
    {&TTickerResolution::Sixteenth, &TTickerResolution::Sixteenth},
    {&TTickerResolution::ThirtySecond, &TTickerResolution::ThirtySecond},
}};

// ---- layers and audition
constexpr uint8_t GreyLayer = 2;
constexpr uint32_t GreyNotation = 0x808080, BlackNotation = 0;
constexpr uint8_t FreeObjectMarkKind = 1;
constexpr uint8_t NoteMarkKind = 2;
constexpr uint8_t KaraokeMarkKind = 5;
constexpr int ClickedVelocity = 110, OtherVelocity = 75;
constexpr uint8_t PreviewOffVelocity = 64;
constexpr int PreviewMs = 150;
constexpr int MaxTrack = 64;
constexpr int MaxKey = 127;
// Lies above MaxKey, so it can't be confused with a key; it equals TPlayMIDIMsgInfos::NoKey.
constexpr uint8_t NoPlayKey = 255;

} // namespace

// The two lengths depend on the ticker resolution and so are set here, not in the class. They
// match the initial note value 8: a quarter, on an eighth grid.
TScoreEditorBase::TScoreEditorBase(QWidget *parent, IScoreEditorHost &host) : QWidget(parent), FEditorHost(host)
{
    setObjectName(QStringLiteral("ScoreEditorBase"));
    FNoteLength = TickerResolution().Quarter;
    FSnapTicks = TickerResolution().Eighth;
    ResetEditRecord();
}

TScoreEditorBase::~TScoreEditorBase()
{
    FMarked.ResetMidiMarkFlags();
    FMarked.UnmarkAll();
}

// Song and layout are borrowed, not owned. The pointers to line, staff, bar and part lead into the
// former pair, so they go before anything can follow them. The marks are not touched here;
// ResetMarks clears those.
void TScoreEditorBase::BindBase(TTapeSong *song, TScoreData *layout)
{
    FSong = song;
    FLayout = layout;
    FCurLine = nullptr;
    FCurStaff = nullptr;
    FCurBar = nullptr;
    FCurPart = nullptr;
    ResetEditRecord();
}

void TScoreEditorBase::ResetEditRecord()
{
    // Start from an empty record, then put -1 where 0 could be taken for a real tick, voice or
    // index. The order matters: the assignment would wipe the -1 values if it came last.
    FEditRecord = TSymbolMsgInfos{};
    FEditRecord.Tick = -1;
    FEditRecord.Voice = -1;
    FEditRecord.Track = -1;
    FEditRecord.PartIndex = -1;
    FEditRecord.PageLine = -1;
    FAnchorShown = false;
}

// ---- modes ------------------------------------------------------------------

void TScoreEditorBase::EraseGhost()
{
    // Only a visible ghost costs a repaint. The position is forgotten either way, so a caller that
    // wants the ghost back has to save it first, as SetNoteValue and SelectFingeringTool do.
    if (FGhostShown) {
        FGhostShown = false;
        update();
    }
    FGhostPos = {-1, -1};
}

void TScoreEditorBase::SetWorkMode(TScreenWorkMode mode)
{
    EraseGhost();
    FWorkMode = mode;
    if (mode == swm_InsertMode)
        UnmarkAll(true);
    // Emitted even when the mode stays the same, because a new tool within insert mode is
    // announced this way too.
    emit WorkModeChanged();
}

// Each of the two layers keeps its own kind of marks: going to layer 0 drops the marks of page
// objects, going to the grey layer drops all others. An open text field and the bar selection end
// for any layer.
void TScoreEditorBase::SetEditLayer(uint8_t layer)
{
    DiscardInPlaceEdit();
    ClearBarSelection(true);
    if (layer == 0) {
        FMarked.UnmarkKind(FreeObjectMarkKind);
        // Judges the modes as they stand before the caller changes them, since the selectors call
        // this first. With notes as the sub-mode, or in a work mode other than insert and select,
        // the notation keeps its present colour.
        const bool otherThanNotes = (FWorkMode == swm_InsertMode && FSubInsertMode != sum_Noten) ||
                                    (FWorkMode == swm_SelectMode && FSubSelectMode != ssm_Noten);
        if (otherThanNotes)
            SetLayerColours(0, true);
    } else if (layer == GreyLayer) {
        FMarked.UnmarkAllExceptKind(FreeObjectMarkKind);
        SetLayerColours(GreyLayer, true);
    }
    FEditLayer = layer;
}

// Does nothing when the layer's colours are already shown, which saves recolouring and repainting
// on repeated tool choices. Any layer other than the grey one draws black.
void TScoreEditorBase::SetLayerColours(uint8_t layer, bool repaint)
{
    if (FLayerColours == layer)
        return;
    FLayerColours = layer;
    ApplyNotationColour(layer == GreyLayer ? GreyNotation : BlackNotation);
    if (repaint)
        update();
}

void TScoreEditorBase::UnmarkAll(bool repaint)
{
    if (!FMarked.HasMarks())
        return;
    // The field edits a marked text: without its mark it has nothing to edit.
    DiscardInPlaceEdit();
    // The marks take the marked flags off their notes as they go, so the
    // notes are drawn plain again.
    FMarked.UnmarkAll();
    if (repaint)
        RepaintPage();
}

// With stepEntry only the value, length and snap grid change; work mode, tool and ghost stay as
// they are. Otherwise the note tool is armed on layer 0 as well.
void TScoreEditorBase::SetNoteValue(int type, bool stepEntry)
{
    // Saved now because both the mode switch and EraseGhost forget the position; the ghost is
    // drawn again at the end, when the new value is in place.
    const QPoint ghost = FGhostPos;
    const bool ghostShown = FGhostShown;
    // The palettes show the value the view holds when the work mode below
    // is shown: it is the new one already.
    FNoteValue = type;
    if (!stepEntry) {
        // Already inserting on layer 0, the mode needs no switch and no signal is sent; just the
        // old ghost has to go.
        if (FEditLayer != 0 || FWorkMode != swm_InsertMode) {
            SetEditLayer(0);
            SetWorkMode(swm_InsertMode);
        } else {
            EraseGhost();
        }
        FSubInsertMode = sum_Noten;
    }
    FNoteValue = type;
    // Types 16 and 17 change only FNoteValue and keep the length and grid used before. Type 14
    // takes a sixteenth for both; types such as 0, -1 or 18 fall back to row 0, a quarter on an
    // eighth grid.
    if (type < FirstKeptValue || type > FirstKeptValue + 1) {
        const TNoteValueRow &row = NoteValueRows[type >= 1 && type < FirstKeptValue ? std::size_t(type) : 0];
        FNoteLength = TickerResolution().*row.Length;
        // A view that answers false keeps the grid it set through SetSnapTicks.
        if (NoteValueSetsSnap())
            FSnapTicks = TickerResolution().*row.Snap;
    }
    if (!stepEntry && ghostShown)
        DrawGhost(ghost.x(), ghost.y());
}

// Sets the fields itself instead of calling SetWorkMode, so the signal goes out once, after the
// margin kind is stored. Switching off leaves no work mode at all; the earlier mode is not brought
// back.
void TScoreEditorBase::SetMarginMode(TSubMarginMode kind, bool on)
{
    FWorkMode = on ? swm_MarginMode : swm_NoWorkMode;
    UnmarkAll(false);
    FMarginMode = on ? kind : smm_None;
    FGhostShown = false;
    FGhostPos = {-1, -1};
    update();
    emit WorkModeChanged();
}

void TScoreEditorBase::SelectInsertTool(TSubInsertMode mode, uint8_t symbol)
{
    // Comes before the tool is stored, because SetEditLayer chooses the colours by the tool armed
    // until now.
    SetEditLayer(0);
    // The tool first: the palettes, shown anew with the mode, show it.
    FSubInsertMode = mode;
    FGraficSymbol = symbol;
    SetWorkMode(swm_InsertMode);
}

void TScoreEditorBase::SelectNoteHeadTool(int index)
{
    SetEditLayer(0);
    SetWorkMode(swm_InsertMode);
    // Button 12 and any index outside 1 to 11 store 0, which adds no head to new notes.
    FNoteHeadKind = index >= 1 && index <= LastNewNoteHeadButton ? NoteHeadKindOfButton(index) : 0;
}

void TScoreEditorBase::SelectVorTool(int index)
{
    SetWorkMode(swm_SelectMode);
    FSubInsertMode = sum_Noten;
    // Button 1 and anything below give 0, meaning no value; button 4 gives 3.
    FVorValue = uint8_t(std::max(index - 1, 0));
}

void TScoreEditorBase::SelectArticulationTool(int index)
{
    constexpr int First = 2, Last = 23;
    SetEditLayer(0);
    SetWorkMode(swm_SelectMode);
    FSubInsertMode = sum_Noten;
    // Buttons 2 to 23 become codes 1 to 22. All others store 0, for which
    // MakeArticulationAttribute returns nothing.
    FArticulationCode = index >= First && index <= Last ? uint8_t(index - 1) : 0;
}

void TScoreEditorBase::SelectStaffSymbolTool(int index)
{
    SelectInsertTool(index == StretchedStaffSymbolIndex ? sum_GraficInsertSymbole : sum_GraficSymbole,
                     CodeOf(StaffSymbols, index, OtherStaffSymbol));
}

void TScoreEditorBase::SelectArrangeTool(int index)
{
    SelectInsertTool(sum_ArrangeSymbole, CodeOf(ArrangeSymbols, index, OtherArrangeSymbol));
}

void TScoreEditorBase::SelectDynamicsTool(int index)
{
    // Buttons 0 to 9 give the codes 138 to 147 as plain symbols. Button 10 gives 161 and higher
    // ones 162, both as stretched symbols; a negative index gives 162 as a plain one.
    if (index >= 0 && index <= LastPlainDynamicIndex)
        SelectInsertTool(sum_GraficSymbole, uint8_t(FirstDynamic + index));
    else
        SelectInsertTool(index > LastPlainDynamicIndex ? sum_GraficInsertSymbole : sum_GraficSymbole,
                         index == CrescendoIndex ? Crescendo : Decrescendo);
}

void TScoreEditorBase::SelectFingeringTool(int index)
{
    // SelectInsertTool erases the ghost through SetWorkMode, so its place is kept here to show the
    // new symbol at the same spot.
    const QPoint ghost = FGhostPos;
    const bool shown = FGhostShown;
    // The default for buttons outside the ranges below: 14 gives 164. Within them, 3 to 7 give 215
    // to 219 and 8 to 13 give 225 to 230.
    uint8_t code = uint8_t(index + 150);
    if (index == 1)
        code = 120;
    else if (index == 2)
        code = 119;
    else if (index >= 3 && index <= 7)
        code = uint8_t(index + 212);
    else if (index >= 8 && index <= 13)
        code = uint8_t(index + 217);
    SelectInsertTool(sum_GraficSymbole, code);
    if (shown)
        DrawGhost(ghost.x(), ghost.y());
}

void TScoreEditorBase::SelectLineSymbolTool(int index)
{
    // An index outside 1 to 19 keeps the symbol armed before, but still arms it as a stretched
    // one. Examples of the ranges: 6 gives 185, 10 gives 200, 19 gives 209.
    uint8_t code = FGraficSymbol;
    if (index >= 1 && index <= 6)
        code = uint8_t(179 + index);
    else if (index == 7)
        code = 195;
    else if (index == 8)
        code = 198;
    else if (index == 9)
        code = 196;
    else if (index >= 10 && index <= 19)
        code = uint8_t(190 + index);
    SelectInsertTool(sum_GraficInsertSymbole, code);
}

void TScoreEditorBase::SelectMarkTool(int index)
{
    // An index outside 1 to 20 keeps the former symbol and arms it as a plain one. Examples of the
    // ranges: 5 gives 189, 12 gives 210, 17 gives 38.
    uint8_t code = FGraficSymbol;
    if (index == 1)
        code = 186;
    else if (index == 2)
        code = 187;
    else if (index == 3)
        code = 157;
    else if (index == 4)
        code = 158;
    else if (index >= 5 && index <= 10)
        code = uint8_t(184 + index);
    else if (index == 11)
        code = 156;
    else if (index >= 12 && index <= 16)
        code = uint8_t(198 + index);
    else if (index >= 17 && index <= 20)
        code = uint8_t(21 + index);
    const bool stretched = index == 1 || index == 2 || (index >= 5 && index <= 11);
    // The mark tools keep the notation layer.
    FSubInsertMode = stretched ? sum_GraficInsertSymbole : sum_GraficSymbole;
    FGraficSymbol = code;
    SetWorkMode(swm_InsertMode);
}

void TScoreEditorBase::SelectBassSymbolTool(int index)
{
    SelectInsertTool(sum_GraficSymbole, BassSymbol);
    // The symbol code is the same for every bass button; the button shows only in this sub-code,
    // so button 1 gives 113.
    FSymbolSubCode = uint8_t(BassDotBase + index);
}

// Buttons 2, 3, 4 and 5 give the voices 1, 9, 2 and 3, any other gives 0. The voice goes into
// FPlayInfo too, as the note attribute takes its voice from the play record and not from
// FVoiceValue.
void TScoreEditorBase::SelectVoiceTool(int index)
{
    SelectInsertTool(sum_Noten, FGraficSymbol);
    FVoiceValue = CodeOf(Voices, index, 0);
    FPlayInfo.Voice = FVoiceValue;
}

void TScoreEditorBase::SetPushPull(int value)
{
    // SetAccordionFlags takes both flags in the palettes' coding, so the unchanged tab flag is
    // passed back as 2 for on and 1 for off.
    SetAccordionFlags(value, FTabMark ? 2 : 1);
    // Arming the insert tool would drop the marks, so it is left out while marked notes or
    // syllables are there for the flag to act on.
    if (!FMarked.HasKind(NoteMarkKind) && !FMarked.HasKind(KaraokeMarkKind))
        SelectInsertTool(sum_Noten, FGraficSymbol);
}

void TScoreEditorBase::SetTabMark(int value)
{
    // The push flag goes back in its own coding, 1 for on and 2 for off, the reverse of the tab
    // flag.
    SetAccordionFlags(FPushPull ? 1 : 2, value);
    if (!FMarked.HasKind(NoteMarkKind))
        SelectInsertTool(sum_Noten, FGraficSymbol);
}

// The two codings run opposite ways: pushPull is on only at 1, tabMark is off only at 1.
void TScoreEditorBase::SetAccordionFlags(int pushPull, int tabMark)
{
    FPushPull = pushPull == 1;
    FPlayInfo.PushPull = FPushPull;
    FTabMark = tabMark != 1;
}

void TScoreEditorBase::SelectFreeObjectTool()
{
    SetEditLayer(GreyLayer);
    SetWorkMode(swm_SelectMode);
}

void TScoreEditorBase::SetTextMode(TSubTextMode mode, const std::string &syllable)
{
    SetWorkMode(swm_TextMode);
    FTextMode = mode;
    FSyllable = syllable;
}

// ---- note attributes ----------------------------------------------------------

std::unique_ptr<TMainAttribut> TScoreEditorBase::MakeNoteAttribute(int32_t layoutIndex,
                                                                   const TPlayMIDIMsgInfos &play) const
{
    // A note that needs none of these values gets no attribute. Head and Vor come from the armed
    // tools; voice, bellows direction and tab come from the note's own play record.
    if (FVorValue == 0 && FNoteHeadKind == 0 && play.Voice == 0 && !play.PushPull && play.Tab == 0)
        return nullptr;
    auto note = std::make_unique<TNotenAttribut>(layoutIndex);
    note->Header = FNoteHeadKind;
    note->Vor = FVorValue;
    note->Voice = play.Voice;
    note->ChgPress = play.PushPull ? 1 : 0;
    note->Tab = play.Tab;
    return note;
}

std::unique_ptr<TMainAttribut> TScoreEditorBase::MakeArticulationAttribute(int32_t layoutIndex) const
{
    if (FArticulationCode == 0)
        return nullptr;
    auto articulation = std::make_unique<TNotenArtikulationAttribut>(layoutIndex);
    articulation->Artik = FArticulationCode;
    return articulation;
}

std::unique_ptr<TAttributeList> TScoreEditorBase::MakeNoteAttributes(int32_t layoutIndex,
                                                                     const TPlayMIDIMsgInfos &play) const
{
    auto note = MakeNoteAttribute(layoutIndex, play);
    auto articulation = MakeArticulationAttribute(layoutIndex);
    if (!note && !articulation)
        return nullptr;
    // Made only once there is something to put in, so callers get either null or a list with one
    // or two entries.
    auto list = std::make_unique<TAttributeList>();
    if (note)
        list->Add(std::move(note));
    if (articulation)
        list->Add(std::move(articulation));
    return list;
}

// ---- under the mouse ------------------------------------------------------------

void TScoreEditorBase::SetCurrent(TPageLineObject *line, TPageLineTrackObject *staff, TBarInfoObject *bar)
{
    FCurLine = line;
    FCurStaff = staff;
    FCurBar = bar;
    // Cleared before the checks, so an early return can't leave the part of the former staff
    // behind. It also stays null when the track has no part at the bar.
    FCurPart = nullptr;
    if (!FSong || !staff || !bar)
        return;
    if (const TTrackHeader *track = TTapeSong::ValidTrack(staff->Track) ? FSong->Track(staff->Track) : nullptr)
        FCurPart = track->PartAtBar(bar->BarNumber);
}

int TScoreEditorBase::LocateStaffAt(int32_t x, int32_t y, bool, bool insertHit, int hitMode, TPageLineObject *line)
{
    // The search starts from the current line when a staff is known there, else from the line
    // passed in. HitTestLine takes line, bar and staff by reference and may replace them.
    TPageLineObject *at = FCurLine && FCurStaff ? FCurLine : line;
    TBarInfoObject *bar = FCurBar;
    TPageLineTrackObject *staff = FCurStaff;
    if (!HitTestLine(x, y, insertHit, hitMode, at, bar, staff) || !at || !bar || !staff) {
        // A miss clears all four together, so no later command works on a staff the pointer has
        // left.
        FCurLine = nullptr;
        FCurStaff = nullptr;
        FCurBar = nullptr;
        FCurPart = nullptr;
        return 0;
    }
    SetCurrent(at, staff, bar);
    // Only an insert press creates a part; plain pointing never changes the song.
    if (insertHit && !FCurPart)
        MakePartAtCurrentBar();
    return 1;
}

void TScoreEditorBase::MakePartAtCurrentBar()
{
    if (!FSong || !FLayout || !FLayout->FieldList || !FCurStaff || !FCurBar || !TTapeSong::ValidTrack(FCurStaff->Track))
        return;
    // The part spans the layout's bars, or reaches from the part before up
    // to the bar (or from the bar up to the part after).
    const TFieldCollection &fields = *FLayout->FieldList;
    std::unique_ptr<TUndoBasisObject> made;
    DoEnsurePartAtBar(made, *FSong, FCurStaff->Track, fields.SongBarEnd() + 1, fields.FirstSongBar() + 1,
                      FCurBar->BarNumber);
    // No record means that the bar needed no change to the track's parts, so there is nothing to
    // undo or announce.
    if (!made)
        return;
    FPartMadeNotice = true;
    FMadePartTrack = FCurStaff->Track;
    // Records pile up in the order they were made until a step takes them or HandUpMadePart sends
    // them off.
    if (!FMadePart)
        FMadePart = std::move(made);
    else
        for (auto &item : made->Items)
            FMadePart->Items.push_back(std::move(item));
    // The current part was looked up before this one existed, so it is looked up again.
    SetCurrent(FCurLine, FCurStaff, FCurBar);
}

bool TScoreEditorBase::MadePartLabelled() const
{
    if (!FLayout || !FLayout->PrintSection || !FLayout->PrintSection->PrintTrackList)
        return false;
    // A staff counts when it has GlobSymb without FromMeta and either of its two track numbers is
    // that of the made part.
    for (const auto &staff : *FLayout->PrintSection->PrintTrackList)
        if (staff->GlobSymb && !staff->FromMeta &&
            (staff->TrackNr == FMadePartTrack || staff->SecTrackNr == FMadePartTrack))
            return true;
    return false;
}

void TScoreEditorBase::JoinMadePart(TUndoBasisObject &step)
{
    if (!FMadePart)
        return;
    // Undo runs the records from the last to the first: what was placed in
    // the part goes before the part does.
    step.Items.insert(step.Items.begin(), std::make_move_iterator(FMadePart->Items.begin()),
                      std::make_move_iterator(FMadePart->Items.end()));
    // The items have been moved out, and an empty FMadePart tells HandUpMadePart that nothing is
    // left to hand up.
    FMadePart.reset();
}

void TScoreEditorBase::HandUpMadePart()
{
    if (!FMadePart)
        return;
    // Nothing was placed in the part made for the press: it is a step of
    // its own.
    std::unique_ptr<TUndoBasisObject> step = std::move(FMadePart);
    // The redraw below still reads the step after it has moved to the host, so the host has to
    // keep the object alive through this call. FMadePart is already empty here, so JoinMadePart
    // would find nothing to add to this same step.
    TUndoBasisObject &kept = *step;
    if (FViewHost)
        FViewHost->AddUndo(std::move(step));
    RedrawUndoRange(kept);
    update();
}

// ---- undo -----------------------------------------------------------------------

void TScoreEditorBase::SongBarsToLayoutBars(int32_t &first, int32_t &last) const
{
    if (!FLayout || !FLayout->FieldList)
        return;
    first = FLayout->FieldList->SongBarToLayoutBar(first);
    last = FLayout->FieldList->SongBarToLayoutBar(last);
}

void TScoreEditorBase::CommitUndo(std::unique_ptr<TUndoBasisObject> step, bool handUp)
{
    // An empty step leaves no undo entry and causes no redraw. A part made for the press then
    // stays in FMadePart for HandUpMadePart.
    if (!step || step->Count() == 0)
        return;
    // A part made for what is placed draws nothing of its own, unless a
    // staff labels it: the bars laid out again are those of what is placed.
    const bool quietPart = handUp && FViewHost && FMadePart && FSong && !MadePartLabelled();
    int32_t first = 0, last = 0;
    // Measured before the hand-up, while the step holds only what was placed; once the part's
    // records have joined, the range would take in the part's bars too.
    const int kind = quietPart ? GetUndoTickRange(*FSong, *step, first, last) : urNothing;
    // Kept because the pointer is empty after the move, while RedrawUndoRange still needs the
    // records.
    TUndoBasisObject &kept = *step;
    if (handUp && FViewHost)
        FViewHost->AddUndo(std::move(step));
    // Without a host the step is applied already and goes with this call.
    if (quietPart)
        RedrawRangeOfKind(kind, first, last);
    else
        RedrawUndoRange(kept);
    // Has to follow the redraw: the marked notes are looked up among the items the new layout has
    // drawn.
    RefreshMarks();
    update();
}

void TScoreEditorBase::RedrawUndoRange(TUndoBasisObject &step)
{
    if (!FSong)
        return;
    int32_t first = 0, last = 0;
    const int kind = GetUndoTickRange(*FSong, step, first, last);
    RedrawRangeOfKind(kind, first, last);
}

void TScoreEditorBase::RedrawRangeOfKind(int kind, int32_t first, int32_t last)
{
    // A change that can't be narrowed to bars lays everything out again; urNothing falls through
    // both tests and draws nothing.
    if (kind == urWhole) {
        RelayoutLine(true);
        return;
    }
    if (kind != urBars)
        return;
    SongBarsToLayoutBars(first, last);
    // A range with a negative end is skipped. The ends may come in either order: 9 and 4 redraw
    // bars 4 to 9.
    if (first >= 0 && last >= 0)
        RedrawBars(std::min(first, last), std::max(first, last));
}

void TScoreEditorBase::RefreshMarks()
{
    // Marks hold event references: those whose events went resolve to
    // none; the notes' drawn items are found again in the new notation.
    FMarked.ResetMidiMarkFlags();
    RelinkDrawnNotes();
}

// Unlike UnmarkAll it runs even without marks, so an open text field always closes, and it leaves
// the repaint to the caller.
void TScoreEditorBase::ResetMarks()
{
    DiscardInPlaceEdit();
    FMarked.ResetMidiMarkFlags();
    FMarked.UnmarkAll();
}

// ---- audition -------------------------------------------------------------------

void TScoreEditorBase::PreviewNote(int key, int velocity, int track)
{
    // A key outside 0 to 127 is refused, not clamped, since clamping would sound a different
    // pitch. The velocity is clamped further down: 200 plays as 127.
    if (!FSong || track < 1 || track > MaxTrack || key < 0 || key > MaxKey)
        return;
    TTrackHeader *header = FSong->Track(track);
    const TInstrLib *library = DeviceLibrary();
    // A track without an instrument, or whose device the library doesn't know, stays silent.
    if (!header || !library || !header->Instrument)
        return;
    const TOutDevice *device = library->FindOutDevice(header->Instrument->DeviceName);
    if (!device)
        return;
    header->PreviewNote(*library, device->DevPort, uint8_t(key), uint8_t(std::clamp(velocity, 0, MaxKey)),
                        PreviewOffVelocity, PreviewMs);
}

void TScoreEditorBase::SelectThruInstrument(int32_t tick)
{
    const TPrintTrackObject *print = FCurStaff ? FCurStaff->PrintTrack : nullptr;
    if (!FSong || !print || print->TrackNr < 1 || print->TrackNr > MaxTrack)
        return;
    TTrackHeader *header = FSong->Track(print->TrackNr);
    const TInstrLib *library = DeviceLibrary();
    TThruInstr *thru = ThruInstrument();
    // If any of these is absent, MIDI thru keeps the instrument it had.
    if (header && library && thru && header->Instrument)
        header->ApplyToThruInstrument(*library, *thru, tick);
}

// Sounds the notes of the part at the tick together with the key, which is played on its own when
// none of them has it. Without a part nothing sounds, not even the key.
void TScoreEditorBase::PreviewChordAt(int32_t tick, int track, int key, TPart *part)
{
    if (!part || track < 1 || track > MaxTrack)
        return;
    std::vector<std::unique_ptr<TNoteMsg>> sounding;
    // Notes count their ticks from the part's start. One tick is added so that a note starting
    // exactly at the tick has begun: tick 1000 in a part from 960 asks for 41.
    if (part->Notes)
        part->Notes->NotesSoundingAt(tick + 1 - part->PartStart, sounding);
    bool clickedPlayed = false;
    for (const auto &note : sounding) {
        const bool clicked = note->Key == key;
        // A marked note being dragged sounds at its new key only.
        if (!clicked && FMarked.FindNoteMarkByKey(note->Start, note->Key, part->Notes.get()) &&
            FWorkMode == swm_MoveMode)
            continue;
        clickedPlayed = clickedPlayed || clicked;
        PreviewNote(note->Key, clicked ? ClickedVelocity : OtherVelocity, track);
    }
    // Reached with a key no sounding note has, such as the new pitch of a dragged note, or when
    // the part holds no notes.
    if (!clickedPlayed && key != NoPlayKey)
        PreviewNote(key, ClickedVelocity, track);
}

// ---- hit polygons -------------------------------------------------------------

void TScoreEditorBase::RegisterHitPolygon(TNoteItem *item, int32_t, bool, bool secondSlur,
                                          const std::array<TPoint, 4> &points, int32_t, int64_t tick)
{
    // Copies the corners into the point type the marks use. Only the item, the tick cut to 32
    // bits, the points and the second-slur flag are passed on; the other arguments are not used.
    std::array<TSlurPoint, 4> page{};
    for (std::size_t i = 0; i < points.size(); ++i)
        page[i] = {points[i].x, points[i].y};
    FMarked.StoreBowPoints(item, int32_t(tick), 0, 0, 0, page, true, secondSlur);
}
