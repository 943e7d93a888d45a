#pragma once
// The song-wide text lists with undo: chord symbols, lyrics (karaoke) and
// meta texts.  The Song... operations change the song and mark it modified;
// the Do... actions record what they change in kind-1 records.

#include "actions/ActionCodes.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMarkedObjBase;
class TTapeSong;
class TStrCounterColl;

// Global record actions of these lists.
enum TGlobalTextAction : uint8_t {
    gaChordsInserted = 11,
    gaChordsDeleted = 12,
    gaChordChanged = 13,
    gaLyricsInserted = 17,
    gaLyricsDeleted = 18,
    gaLyricChanged = 19,
    gaMetaInserted = 21,
    gaMetaDeleted = 22,
    gaMetaChanged = 23,
};

// A saved text event remembers its place among the events of its tick
// (-1: after them), so that it goes back where it stood.
int32_t SavedTickOrdinal(const TStrCounter &saved);
void SetSavedTickOrdinal(TStrCounter &saved, int32_t ordinal);

// ---- chord symbols
// A copy of the symbol (tick, text, Pos, xDelta, flag, verse, attributes)
// after the symbols of its tick, or at the saved ordinal.
void SongInsertChordSymbol(TTapeSong &song, const TStrCounter &symbol);
// The list's own object, else the first symbol with its tick, text, Pos
// and xDelta; nothing when none matches.
void SongDeleteChordSymbol(TTapeSong &song, const TStrCounter &symbol);
// The symbol matching `symbol` takes the text, Pos and flag of `other` and
// exchanges attributes with it; `other` gets the symbol's former text, Pos
// and flag.  False when none matches.
bool SongChangeChordSymbol(TTapeSong &song, const TStrCounter &symbol, TStrCounter &other);
// A copy of the symbol into the list as SongInsertChordSymbol puts it, kept
// by the record with its place among the symbols of its tick: undo takes
// out that very symbol and redo puts it back there, also beside an equal
// one.
void AppendChordSymbolInsert(TUndoGlobalObject &record, TTapeSong &song, const TStrCounter &symbol);

// ---- lyrics
void SongInsertLyric(TTapeSong &song, const TStrCounter &syllable);
void SongDeleteLyric(TTapeSong &song, const TStrCounter &syllable);
bool SongChangeLyric(TTapeSong &song, const TStrCounter &syllable, TStrCounter &other);
// As AppendChordSymbolInsert, into the karaoke list.
void AppendLyricInsert(TUndoGlobalObject &record, TTapeSong &song, const TStrCounter &syllable);

// ---- meta texts; the index is the remembered list index (-1 unknown)
void SongInsertMetaText(TTapeSong &song, const TMetaStrCounter &meta, int32_t &index);
void SongDeleteMetaText(TTapeSong &song, const TMetaStrCounter &meta, int32_t &index);
// The meta text equal to `meta` (at the index or anywhere) takes the data
// and type of `other`.
void SongChangeMetaText(TTapeSong &song, const TMetaStrCounter &meta, const TMetaStrCounter &other, int32_t index);

// ---- actions
std::unique_ptr<TUndoGlobalObject> DoChordSymbolInsert(TTapeSong &song, const TStrCounter &symbol);
void DoChordSymbolReplace(TTapeSong &song, TUndoBasisObject &step, const TStrCounter &oldSymbol,
                          const TStrCounter &newSymbol);
// Kinds 1 insert, 2 delete, 3 change (symbol becomes other), 4 replace;
// other kinds give a step without records.
std::unique_ptr<TUndoBasisObject> DoChordSymbolEdit(TTapeSong &song, int kind, const TStrCounter &symbol,
                                                    const TStrCounter &other);

std::unique_ptr<TUndoGlobalObject> DoLyricInsert(TTapeSong &song, const TStrCounter &syllable);
void DoLyricReplace(TTapeSong &song, TUndoBasisObject &step, const TStrCounter &oldSyllable,
                    const TStrCounter &newSyllable);
// Kinds 1-4 as for chords; kind 1 with a list inserts every syllable of it
// in list order.  The list is the caller's to give away: it is freed here
// whatever the kind.  nullptr for other kinds.
std::unique_ptr<TUndoBasisObject> DoLyricEdit(TTapeSong &song, int kind, const TStrCounter &syllable,
                                              std::unique_ptr<TStrCounterColl> list, const TStrCounter &other);
// Every syllable with first <= tick <= last; nullptr when there is none.
std::unique_ptr<TUndoGlobalObject> DoLyricsDeleteRange(TTapeSong &song, int32_t first, int32_t last);
// The marked karaoke syllables take the flag byte (1 when flag is 1, else
// 0); a step with one change record per syllable found, nullptr when no
// karaoke syllable is marked.
std::unique_ptr<TUndoBasisObject> DoLyricsChange(TTapeSong &song, const std::vector<TMarkedObjBase *> &marks, int flag);
// Copies of the clip's lyrics without their verse suffix, moved by the
// offset, into the song's karaoke list (one insert record, none when the
// clip holds no lyrics).
void PasteClipKaraoke(TUndoBasisObject &step, TTapeSong &song, int32_t offset, const TStrCounterColl &clipLyrics);

// Kinds 1 insert, 2 delete, 3 change (meta becomes other); other kinds
// append nothing.
void AddMetaTextEdit(TTapeSong &song, TUndoBasisObject &step, int kind, int32_t index, const TMetaStrCounter &other,
                     const TMetaStrCounter &meta);
// Kinds 1-3 as AddMetaTextEdit, 4 replace (meta by other); nullptr for
// other kinds.
std::unique_ptr<TUndoBasisObject> DoMetaTextEdit(TTapeSong &song, int kind, const TMetaStrCounter &meta, int32_t index,
                                                 const TMetaStrCounter &other);
