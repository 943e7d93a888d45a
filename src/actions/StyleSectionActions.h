#pragma once
// The song's style section tables replaced by an edited list, as one undo
// step: the record keeps the list it replaced, and applying it exchanges
// that list with the song's, so Undo and Redo alternate the two.

#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>

class TTapeSong;
class TCASM_CtabList;

constexpr uint8_t gaStyleSectionReplaced = 33; // entries: the list before (or none)

// The song holds style section tables (a list with entries).
bool SongHasStyleSection(const TTapeSong &song);

// The list becomes the song's and the song is marked modified; nullptr,
// and nothing changed, when the list equals the song's.
std::unique_ptr<TUndoBasisObject> DoReplaceStyleSection(TTapeSong &song, std::unique_ptr<TCASM_CtabList> list);
void SongExchangeStyleSection(TTapeSong &song, TUndoGlobalObject &record);
