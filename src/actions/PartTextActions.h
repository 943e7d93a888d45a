#pragma once
// Lyric, text, meta-event and score-symbol actions in parts, and the
// primitives they share with the undo appliers: part lyrics (kind 7),
// part strings (kind 6), part score symbols (kind 8), part meta events
// (kind 9) and the symbols and line texts of print tracks (kind 11).
// Deleting primitives return where the event stood among the events of
// its tick (-1 when not found); inserting ones put it back there.

#include "song/TTapeSong.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMarkedObjBase;
class TScoreData;
class TTapeClip;

enum TEventRecordAction : uint8_t {
    erInserted = 1,
    erDeleted = 2,
    erChanged = 3,
    erMoved = 4,
    erSymbolInserted = 6,
    erSymbolDeleted = 7,
    erSymbolUpdated = 8,
    erLineTextInserted = 13,
    erLineTextDeleted = 14,
    erLineTextChanged = 15,
};

// ---- primitives
// The removed lyric's place among the events of its tick (-1 none found);
// with a place given, an equal lyric standing there is the one removed.
int32_t SongDeletePartLyric(TTapeSong &song, TPart &part, const TStrCounter &event, int32_t place = -1);
// Gives back the place the lyric went in, for the record that takes it out
// again: an equal lyric of the tick may stand before it.
int32_t SongInsertPartLyric(TTapeSong &song, TPart &part, const TStrCounter &event, int32_t place = -1);
// The lyric equal to the event (tick, text, verse, xDelta, Pos) takes the text and position.
// With a place (rank among the events of the tick, -1 none), the equal
// lyric standing there is taken; the place of the changed lyric comes back.
bool SongChangePartLyric(TTapeSong &song, TPart &part, const TStrCounter &event, const std::string &text, int32_t pos,
                         int32_t *place = nullptr);
int32_t SongDeletePartString(TTapeSong &song, TPart &part, const TStrCounter &event);
void SongInsertPartString(TTapeSong &song, TPart &part, const TStrCounter &event, int32_t place = -1);
// The first string at the tick takes the text; its former text is handed back.
bool SongSetPartStringText(TTapeSong &song, TPart &part, int32_t tick, std::string &text);
int32_t SongDeletePartMeta(TTapeSong &song, TPart &part, const TMetaStrCounter &event);
void SongInsertPartMeta(TTapeSong &song, TPart &part, const TMetaStrCounter &event, int32_t place = -1);
// The meta event equal to match takes the other's data and type.
bool SongChangePartMeta(TTapeSong &song, TPart &part, const TMetaStrCounter &match, const TMetaStrCounter &other);
int32_t SongDeleteScoreSymbol(TTapeSong &song, TGraficCollection &list, const TGraficCharCounter &symbol);
void SongInsertScoreSymbol(TTapeSong &song, TGraficCollection &list, const TGraficCharCounter &symbol,
                           int32_t place = -1);
// The matching symbol takes the record's LengthT and Val2.
bool SongUpdateScoreSymbol(TTapeSong &song, TGraficCollection &list, const TGraficCharCounter &symbol);
int32_t SongDeleteLineText(TTapeSong &song, int32_t registerIndex, int32_t printTrack, const TStrCounter &text);
void SongInsertLineText(TTapeSong &song, int32_t registerIndex, int32_t printTrack, const TStrCounter &text,
                        int32_t place = -1);
// The line text at the record's tick and place and the record exchange
// their texts.
bool SongSwapLineText(TTapeSong &song, int32_t registerIndex, int32_t printTrack, TStrCounter &text);

bool SameLyric(const TStrCounter &a, const TStrCounter &b);
bool SameString(const TStrCounter &a, const TStrCounter &b);
bool SameMeta(const TMetaStrCounter &a, const TMetaStrCounter &b);
bool SameSymbol(const TGraficCharCounter &a, const TGraficCharCounter &b);

// ---- actions
// Operation 1 insert, 2 delete, 3 change (the lyric equal to event takes
// the change's text and position).  None for a part index outside the list,
// and for a delete or change that finds no such lyric.
std::unique_ptr<TUndoNotenObject> DoPartTextEdit(TTapeSong &song, int operation, int trackNr, const TStrCounter *change,
                                                 const TStrCounter &event, int partIndex);
std::unique_ptr<TUndoBasisObject> DoPartTextReplace(TTapeSong &song, int trackNr, int partIndex,
                                                    const TStrCounter &newEvent, const TStrCounter &oldEvent);
// Operation 1 insert, 2 delete, 3 change, 4 replace.
std::unique_ptr<TUndoBasisObject> DoPartMetaTextEdit(TTapeSong &song, int operation, int trackNr,
                                                     const TMetaStrCounter *newEvent, const TMetaStrCounter &event,
                                                     TPart *part);
std::unique_ptr<TUndoNotenObject> DoPartLyricsDeleteRange(TTapeSong &song, int trackNr, TPart *part, int32_t verse,
                                                          int32_t length, int32_t start);
// The lyrics of lowestVerse and above with start <= absolute tick < start + length.
std::unique_ptr<TUndoNotenObject> DoPartVersesDeleteRange(TTapeSong &song, int trackNr, TPart *part,
                                                          int32_t lowestVerse, int32_t length, int32_t start);
void DoPartSymbolsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t start,
                              TPart *part);
void DoPartStringsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t start,
                              TPart *part);
// Marked part symbols (kind 6 marks) moved by a tick and a vertical change.
void DoMarkedSymbolsMove(TUndoBasisObject &step, TTapeSong &song, const TScoreData &layout, int32_t verticalChange,
                         int32_t tickChange, bool keepSource, bool snap, const std::vector<TMarkedObjBase *> &marks);
// Marked part lyrics (kind 4 marks) moved by a tick change.
void DoMarkedLyricsMove(TUndoBasisObject &step, TTapeSong &song, const TScoreData &layout, int32_t tickChange,
                        const std::vector<TMarkedObjBase *> &marks);
void PasteClipPartLyrics(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t target,
                         TStrCounterColl &clipLyrics, TPart &part);
// Copies of the clip's lyrics as the verse (-1 means verse 1), placed from
// the absolute target tick on; one insert record, none when nothing went in.
void PasteClipLyrics(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t verse, int32_t target,
                     const TStrCounterColl &clipLyrics, TPart &part);
void PasteClipSymbols(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t target,
                      TGraficCollection &clipSymbols, TPart &part);

// Every symbol and line text of every print track of every score layout
// with a tick in [start, start + length), each list into its own record,
// all in one record (13240) appended to the step.
void DoRangeScoreTrackItemsDelete(TUndoBasisObject &step, TTapeSong &song, int32_t start, int32_t length);
// Every layout's global symbols with first <= tick < end: one record
// (13212) per layout holding symbols, appended to the step.
void DoRangeScoreSymbolsDelete(TUndoBasisObject &step, TTapeSong &song, int32_t first, int32_t end);
