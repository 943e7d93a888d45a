// Moving and copying marked chords, karaoke syllables, lyrics, symbols,
// staff texts and macros by dragging one of them: the marks that travel
// with the grabbed kind go by the tick and height the pointer moved between
// the press and the release, as one undo step (with Ctrl a copy).

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/PartTextActions.h"
#include "actions/ScoreSymbolActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "song/TStrCounterColl.h"
#include "song/TUndoContainer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int32_t MoveStepText = 13303;
constexpr uint8_t DragMarkedKind = 29, DragMarkedCopyKind = 30;
constexpr int32_t NoGrid = 1;

bool TravelsWith(TSubSelectMode grabbed, uint8_t kind)
{
    switch (grabbed) {
    case ssm_Chord: return kind == mkChord;
    case ssm_Karaoke: return kind == mkKaraoke;
    case ssm_Lyric: return kind == mkLyric;
    case ssm_Symbol:
    case ssm_FreeText: return kind == mkSymbol || kind == mkTrackText || kind == mkMacro;
    case ssm_TrackSymbol:
    case ssm_MacroSymbol:
    case ssm_TrackText: return kind == mkSymbol || kind == mkTrackSymbol || kind == mkTrackText || kind == mkMacro;
    default: return false;
    }
}

} // namespace

bool TScoreEditorBase::MovesMarks() const
{
    return (FDragKind == DragMarkedKind || FDragKind == DragMarkedCopyKind) && FSubSelectMode != ssm_Noten;
}

void TScoreEditorBase::DragMarkedObjects(bool located, bool ctrl)
{
    if (!MovesMarks())
        return;
    FDragKind = ctrl ? DragMarkedCopyKind : DragMarkedKind;
    // Off every staff the drop would land nowhere.
    FDropValid = located;
}

bool TScoreEditorBase::SnappedTickAt(int32_t x, int32_t y, int32_t &tick)
{
    if (LocateStaffAt(x, y, true, false, 0, nullptr) != 1 || !FCurBar || !FCurLine || FZoom <= 0)
        return false;
    FCurBar->SnapX(RoundHalfEven((x - FCurLine->Left) / FZoom), tick);
    return true;
}

bool TScoreEditorBase::DropMarkedObjects(int32_t x, int32_t y, bool copy)
{
    const TSubSelectMode grabbed = FSubSelectMode;
    int32_t pressTick = 0, dropTick = 0;
    if (!FSong || !FLayout || !MovesMarks() || !FDropValid ||
        !SnappedTickAt(FPressPoint.x(), FPressPoint.y(), pressTick) || !SnappedTickAt(x, y, dropTick))
        return false;
    for (int i = FMarked.Count() - 1; i >= 0; --i)
        if (!TravelsWith(grabbed, FMarked.Items(i)->Kind))
            FMarked.UnmarkAt(i);
    const int32_t tickDifference = CheckedSub(dropTick, pressTick);
    const int32_t heightDifference = FZoom > 0 ? RoundHalfEven((y - FPressPoint.y()) / FZoom) : 0;
    if (tickDifference == 0 && heightDifference == 0)
        return false;
    auto step = TUndoBasisObject::CreateStep(MoveStepText);
    const int32_t layout = LayoutIndex();
    // Chords and karaoke syllables: copies at the new tick; unless copying,
    // the marked ones leave first, in the step's first records.
    std::vector<std::pair<uint8_t, std::unique_ptr<TStrCounter>>> copies;
    for (const uint8_t kind : {mkChord, mkKaraoke})
        for (TMarkedObjBase *m : FMarked.CollectObjectsOfKind(kind))
            if (const TStrCounter *text = static_cast<TMarkedStringObj *>(m)->Info.Obj.Text.Get()) {
                auto moved = TStrCounter::CreateCopy(*text);
                moved->Tick = std::max(0, CheckedAdd(moved->Tick, tickDifference));
                copies.emplace_back(kind, std::move(moved));
            }
    if (!copies.empty() && !copy) {
        bool layoutChanged = false;
        for (int i = FMarked.Count() - 1; i >= 0; --i)
            if (FMarked.Items(i)->Kind != mkChord && FMarked.Items(i)->Kind != mkKaraoke)
                FMarked.UnmarkAt(i);
        if (auto removed = DeleteMarkedObjects(layout, layoutChanged)) {
            removed->DescriptionId = MoveStepText;
            step = std::move(removed);
        }
    }
    for (const auto &[kind, moved] : copies) {
        if (kind == mkChord)
            step->AddRecord(DoChordSymbolInsert(*FSong, *moved));
        else
            step->AddRecord(DoLyricInsert(*FSong, *moved));
    }
    if (auto marks = FMarked.CollectObjectsOfKind(mkSymbol); !marks.empty())
        DoMarkedSymbolsMove(*step, *FSong, *FLayout, heightDifference, tickDifference, copy, false, marks);
    if (auto marks = FMarked.CollectObjectsOfKind(mkTrackSymbol); !marks.empty())
        DoScoreSymbolsMove(*step, *FSong, layout, NoGrid, heightDifference, tickDifference, copy, false, marks);
    auto texts = FMarked.CollectObjectsOfKind(mkTrackText);
    const auto macros = FMarked.CollectObjectsOfKind(mkMacro);
    texts.insert(texts.end(), macros.begin(), macros.end());
    if (!texts.empty())
        DoScoreTextsMove(*step, *FSong, layout, NoGrid, heightDifference, tickDifference, copy, false, texts);
    // Lyrics keep to their syllable order: they move, never copy.
    if (auto lyrics = FMarked.CollectObjectsOfKind(mkLyric); !lyrics.empty() && !copy && tickDifference != 0)
        DoMarkedLyricsMove(*step, *FSong, *FLayout, tickDifference, lyrics);
    CommitUndo(std::move(step), true);
    FMarked.UpdateBounds();
    return true;
}
