/*
 * Edits the drawings of one layout page and records enough to take each edit back and repeat it.
 * Each action finds the page's list through DrawingsOf, changes it object by object and adds a
 * record per changed object to one step; ApplyFreeDrawRecord later replays such a record in either
 * direction. An object is either in the list or in a record's Saved, which owns it while it is off
 * the page. Records name an object by its place at the moment of the edit, so the records of a
 * step must be undone from the last to the first.
 */
#include "actions/FreeDrawActions.h"

#include "actions/ActionCodes.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/ScoreLists.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"

#include <cmath>
#include <utility>

namespace {

// Text boxes are broken at this fixed zoom after a stretch, so the result does not hang on the
// zoom of a view.
constexpr double ResizeZoom = 1.0;

// The list stays owned by the page. A missing layout, page or list gives nullptr, which callers
// take as nothing to do.
TFreeDrawList *DrawingsOf(const TTapeSong &song, int32_t layoutIndex, int32_t pageIndex)
{
    const TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    const TPageObject *page = layout ? layout->GetPage(pageIndex) : nullptr;
    return page ? page->FreeDrawList.get() : nullptr;
}

// Fills in only where the object lies. Saved and the two deltas are left to the caller, since
// which of them a record needs depends on its action.
std::unique_ptr<TUndoPageObject> PageRecord(int32_t code, uint8_t action, int32_t layoutIndex, int32_t pageIndex,
                                            int32_t objectIndex)
{
    auto record = std::make_unique<TUndoPageObject>(code, action);
    record->LayoutIndex = layoutIndex;
    record->PageIndex = pageIndex;
    record->ObjectIndex = objectIndex;
    return record;
}

// The object is handed over under its base type, the same type that PutBack and Exchange ask for
// when they take it out again.
TOwnedObject Keep(std::unique_ptr<TFreeDrawMainObject> object) { return TOwnedObject::Own(std::move(object)); }

// Equal as the file stores them, and a text box's lines as drawn: a text
// box's width follows its text, so a stretch can leave it as it was.
bool SameDrawing(const TFreeDrawMainObject &a, const TFreeDrawMainObject &b)
{
    // Both objects are written to memory and compared byte by byte, so a field that WriteTo leaves
    // out does not count as a difference.
    TWriter first, second;
    a.WriteTo(first);
    b.WriteTo(second);
    if (first.Data() != second.Data())
        return false;
    const auto *textA = dynamic_cast<const TFreeDrawTextObject *>(&a);
    const auto *textB = dynamic_cast<const TFreeDrawTextObject *>(&b);
    return !textA || !textB || textA->Lines == textB->Lines;
}

// A step without records would be an undo entry that does nothing, so it is dropped and the caller
// gets nullptr.
std::unique_ptr<TUndoBasisObject> StepOrNull(std::unique_ptr<TUndoBasisObject> step)
{
    return step->Count() > 0 ? std::move(step) : nullptr;
}

void MoveBy(TFreeDrawMainObject &object, int32_t dx, int32_t dy)
{
    object.x = CheckedAdd(object.x, dx);
    object.y = CheckedAdd(object.y, dy);
}

// The record's object goes back into the list at the recorded place (at the
// end when the list has become shorter), and the record keeps that place.
bool PutBack(TFreeDrawList &list, TUndoPageObject &r)
{
    // Taking the object moves it out of the record; TakeOut later relies on Saved being empty
    // again.
    std::unique_ptr<TFreeDrawMainObject> object = r.Saved.Take<TFreeDrawMainObject>();
    if (!object)
        return false;
    // A place equal to the count is valid and appends. With 3 drawings left, a recorded place 5
    // becomes 3.
    const int at = r.ObjectIndex >= 0 && r.ObjectIndex <= list.Count() ? r.ObjectIndex : list.Count();
    list.Insert(at, std::move(object));
    // The place really used is stored, so that the opposite step takes out this object and not a
    // neighbour.
    r.ObjectIndex = at;
    return true;
}

// The object at the recorded place leaves the list and the record keeps it.
bool TakeOut(TFreeDrawList &list, TUndoPageObject &r)
{
    // A record that still holds an object must not take another, or the held one would be
    // overwritten and lost.
    if (!r.Saved.Empty() || r.ObjectIndex < 0 || r.ObjectIndex >= list.Count())
        return false;
    r.Saved = Keep(list.Extract(r.ObjectIndex));
    return true;
}

// Swaps the drawing on the page with the saved one, so the same call serves undo and redo.
// Afterwards a different object stands in the list, and pointers to the former one no longer name
// a drawing of the page.
bool Exchange(TFreeDrawList &list, TUndoPageObject &r)
{
    // All is tested before anything is extracted, so a refusal leaves both the list and the record
    // as they were.
    if (r.ObjectIndex < 0 || r.ObjectIndex >= list.Count() || !r.Saved.Is<TFreeDrawMainObject>())
        return false;
    std::unique_ptr<TFreeDrawMainObject> current = list.Extract(r.ObjectIndex);
    list.Insert(r.ObjectIndex, r.Saved.Take<TFreeDrawMainObject>());
    r.Saved = Keep(std::move(current));
    return true;
}

// Swapping the same two places again restores the order. Callers may pass a place just outside the
// list, such as -1 or the count, and get false.
bool SwapNeighbours(TFreeDrawList &list, int32_t index, int32_t other)
{
    if (index < 0 || other < 0 || index >= list.Count() || other >= list.Count())
        return false;
    list.Exchange(index, other);
    return true;
}

} // namespace

int32_t SnapDeltaToItself(int32_t value, int32_t delta)
{
    // Guards the division below.
    if (delta == 0)
        return 0;
    // The sum is formed in 64 bits so that it cannot overflow. Value 7 with delta 5 gives 12 / 5 =
    // 2.4, rounded to 2, so the target is 10 and the result 3. The target lies at most half a
    // delta from value + delta, so a delta other than 0 never snaps to 0.
    const double target = std::nearbyint(double(int64_t(value) + delta) / delta) * double(delta);
    return RoundHalfEven(target - double(value));
}

// The object is taken over in any case: when the page is missing it is destroyed with the
// parameter. The record keeps only the place, as the list owns the object until an undo takes it
// out.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectAdd(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                      std::unique_ptr<TFreeDrawMainObject> object)
{
    TFreeDrawList *list = DrawingsOf(song, layoutIndex, pageIndex);
    if (!list || !object)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acDrawingAdd);
    const int index = list->AddObject(std::move(object));
    step->AddRecord(PageRecord(acDrawingAdd, srDrawingAdded, layoutIndex, pageIndex, index));
    song.Modified = true;
    return step;
}

std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsDelete(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                          const std::vector<TFreeDrawMainObject *> &objects)
{
    TFreeDrawList *list = DrawingsOf(song, layoutIndex, pageIndex);
    if (!list)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acDrawingsDelete);
    for (TFreeDrawMainObject *object : objects) {
        // The place is looked up after the earlier removals. Deleting B and C from A B C records
        // place 1 twice; undone in reverse, C goes back to 1 and then B to 1, which gives A B C
        // again.
        const int index = list->IndexOf(object);
        if (index < 0)
            continue;
        auto record = PageRecord(acDrawingsDelete, srDrawingDeleted, layoutIndex, pageIndex, index);
        record->Saved = Keep(list->Extract(index));
        step->AddRecord(std::move(record));
        song.Modified = true;
    }
    return StepOrNull(std::move(step));
}

// Note the order of the parameters: deltaY comes before deltaX.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsMove(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                        int32_t deltaY, int32_t deltaX, bool snap,
                                                        const std::vector<TFreeDrawMainObject *> &objects)
{
    TFreeDrawList *list = DrawingsOf(song, layoutIndex, pageIndex);
    if (!list)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acDrawingsMove);
    for (TFreeDrawMainObject *object : objects) {
        const int index = list->IndexOf(object);
        if (index < 0)
            continue;
        if (snap) {
            // The parameters themselves are overwritten. With deltaX 10 and objects at x 4 and 23,
            // the first takes 6 and lands on 10; the second is then snapped with 6, takes 7 and
            // lands on 30.
            deltaX = SnapDeltaToItself(object->x, deltaX);
            deltaY = SnapDeltaToItself(object->y, deltaY);
        }
        MoveBy(*object, deltaX, deltaY);
        auto record = PageRecord(acDrawingsMove, srDrawingMoved, layoutIndex, pageIndex, index);
        // The deltas really applied to this object are stored, so undo needs no snapping of its
        // own.
        record->Delta1 = deltaX;
        record->Delta2 = deltaY;
        step->AddRecord(std::move(record));
        song.Modified = true;
    }
    return StepOrNull(std::move(step));
}

// Copies are recorded as plain additions, so undo takes them out like any added drawing. As they
// are appended, the places of the originals do not shift.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsDuplicate(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                             int32_t deltaY, int32_t deltaX,
                                                             const std::vector<TFreeDrawMainObject *> &objects)
{
    TFreeDrawList *list = DrawingsOf(song, layoutIndex, pageIndex);
    if (!list)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acDrawingAdd);
    for (TFreeDrawMainObject *object : objects) {
        if (list->IndexOf(object) < 0)
            continue;
        auto copy = object->CreateCopy();
        MoveBy(*copy, deltaX, deltaY);
        const int index = list->AddObject(std::move(copy));
        step->AddRecord(PageRecord(acDrawingAdd, srDrawingAdded, layoutIndex, pageIndex, index));
        song.Modified = true;
    }
    return StepOrNull(std::move(step));
}

std::unique_ptr<TUndoBasisObject> DoPageFreeObjectChange(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                         TFreeDrawMainObject *object,
                                                         std::unique_ptr<TFreeDrawMainObject> previous)
{
    TFreeDrawList *list = DrawingsOf(song, layoutIndex, pageIndex);
    // The object must still be the one in the list, as it is found by its pointer; previous
    // becomes the state that Exchange swaps in on undo.
    const int index = list ? list->IndexOf(object) : -1;
    if (index < 0 || !previous)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acDrawingChange);
    auto record = PageRecord(acDrawingChange, srDrawingChanged, layoutIndex, pageIndex, index);
    record->Saved = Keep(std::move(previous));
    step->AddRecord(std::move(record));
    song.Modified = true;
    return step;
}

std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsResize(TTapeSong &song, const TTextMetrics &metrics,
                                                          int32_t layoutIndex, double factorX, double factorY,
                                                          int32_t fixedX, int32_t fixedY,
                                                          const std::vector<TFreeDrawMainObject *> &objects,
                                                          int32_t pageIndex)
{
    TFreeDrawList *list = DrawingsOf(song, layoutIndex, pageIndex);
    if (!list)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acDrawingChange);
    for (TFreeDrawMainObject *object : objects) {
        const int index = list->IndexOf(object);
        if (index < 0)
            continue;
        // The copy is made before the stretch, because rounding and new line breaks cannot be
        // computed backwards.
        std::unique_ptr<TFreeDrawMainObject> before = object->CreateCopy();
        object->Stretch(factorX, factorY, fixedX, fixedY);
        if (auto *text = dynamic_cast<TFreeDrawTextObject *>(object))
            text->BreakLines(metrics, ResizeZoom);
        // Compared only after the lines are broken again, since that step can change a text box
        // too. An unchanged object gets no record.
        if (SameDrawing(*object, *before))
            continue;
        auto record = PageRecord(acDrawingChange, srDrawingChanged, layoutIndex, pageIndex, index);
        record->Saved = Keep(std::move(before));
        step->AddRecord(std::move(record));
        song.Modified = true;
    }
    return StepOrNull(std::move(step));
}

// The order of the objects counts. In A B C, bringing A and then B forward ends at A B C again,
// while B and then A gives C A B.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsReorder(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                           int direction,
                                                           const std::vector<TFreeDrawMainObject *> &objects)
{
    TFreeDrawList *list = DrawingsOf(song, layoutIndex, pageIndex);
    if (!list)
        return nullptr;
    const bool forward = direction >= 1;
    auto step = TUndoBasisObject::CreateStep(acDrawingChange);
    for (TFreeDrawMainObject *object : objects) {
        const int index = list->IndexOf(object);
        const int target = forward ? index + 1 : index - 1;
        if (index < 0 || !SwapNeighbours(*list, index, target))
            continue;
        // The record names the way back from the new place: an object brought from 2 to 3 is
        // recorded as srDrawingBack at 3, which swaps 3 and 2. Redo swaps the same pair.
        step->AddRecord(
            PageRecord(acDrawingChange, forward ? srDrawingBack : srDrawingForward, layoutIndex, pageIndex, target));
        song.Modified = true;
    }
    return StepOrNull(std::move(step));
}

uint32_t ApplyFreeDrawRecord(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *r = dynamic_cast<TUndoPageObject *>(&record);
    TFreeDrawList *list = r ? DrawingsOf(song, r->LayoutIndex, r->PageIndex) : nullptr;
    if (!list)
        return rfNothing;
    bool applied = false;
    // Only added and deleted drawings look at undo. The other actions reverse themselves at each
    // call, so undo and redo of a record must alternate.
    switch (record.Action) {
    case srDrawingAdded: applied = undo ? TakeOut(*list, *r) : PutBack(*list, *r); break;
    case srDrawingDeleted: applied = undo ? PutBack(*list, *r) : TakeOut(*list, *r); break;
    case srDrawingChanged: applied = Exchange(*list, *r); break;
    case srDrawingMoved:
        if (r->ObjectIndex >= 0 && r->ObjectIndex < list->Count()) {
            // A stored delta of 6 moves the object by -6 and becomes -6, so the next call moves it
            // by 6 again. CheckedSub is used because INT32_MIN has no positive counterpart.
            MoveBy(*list->Items(r->ObjectIndex), CheckedSub(0, r->Delta1), CheckedSub(0, r->Delta2));
            r->Delta1 = CheckedSub(0, r->Delta1);
            r->Delta2 = CheckedSub(0, r->Delta2);
            applied = true;
        }
        break;
    case srDrawingBack: applied = SwapNeighbours(*list, r->ObjectIndex, r->ObjectIndex - 1); break;
    case srDrawingForward: applied = SwapNeighbours(*list, r->ObjectIndex, r->ObjectIndex + 1); break;
    default: break;
    }
    // A record that no longer fits the page neither marks the song as modified nor asks for a
    // redraw.
    if (!applied)
        return rfNothing;
    song.Modified = true;
    return rfScorePane;
}
