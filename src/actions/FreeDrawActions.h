#pragma once
// Free drawings on the pages of a score layout with undo: adding, deleting,
// moving, duplicating, changing, resizing and reordering them.  A page is
// named by the layout's register index and its page index, an object by its
// place in the page's drawing order.  Every action gives nullptr when the
// layout or the page does not exist; objects of a list that are not on the
// page are passed over.  The applier of their records (kind 11 actions
// 6-11) is here as well.

#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TFreeDrawMainObject;
class TTextMetrics;

// The delta that brings value to the nearest multiple of the delta itself
// (halves to even); 0 stays 0.
int32_t SnapDeltaToItself(int32_t value, int32_t delta);

// The page takes the object (appended, on top of the others).
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectAdd(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                      std::unique_ptr<TFreeDrawMainObject> object);
// The objects leave the page; their records keep them and where they lay,
// so that undo lays them back in the same order.  nullptr when none was on
// the page.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsDelete(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                          const std::vector<TFreeDrawMainObject *> &objects);
// With snap each object takes the deltas that bring it to the nearest
// multiple of the deltas, and these carry over to the next object.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsMove(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                        int32_t deltaY, int32_t deltaX, bool snap,
                                                        const std::vector<TFreeDrawMainObject *> &objects);
// Copies moved by the deltas, appended to the page.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsDuplicate(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                             int32_t deltaY, int32_t deltaX,
                                                             const std::vector<TFreeDrawMainObject *> &objects);
// The caller has changed the object; previous is its state from before.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectChange(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                         TFreeDrawMainObject *object,
                                                         std::unique_ptr<TFreeDrawMainObject> previous);
// Each object is stretched by the factors about the fixed point (a factor
// 0 keeps that axis); text boxes break their lines again with the metrics.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsResize(TTapeSong &song, const TTextMetrics &metrics,
                                                          int32_t layoutIndex, double factorX, double factorY,
                                                          int32_t fixedX, int32_t fixedY,
                                                          const std::vector<TFreeDrawMainObject *> &objects,
                                                          int32_t pageIndex);
// Direction >= 1 brings each object one place forward (on top of the next),
// else one place back.  nullptr when none can move.
std::unique_ptr<TUndoBasisObject> DoPageFreeObjectsReorder(TTapeSong &song, int32_t layoutIndex, int32_t pageIndex,
                                                           int direction,
                                                           const std::vector<TFreeDrawMainObject *> &objects);

uint32_t ApplyFreeDrawRecord(TTapeSong &song, TUndoBasisObject &record, bool undo);
