/*
 * Points each mark at the event that now stands for its object and drops the mark when there is
 * none. The kind of mark decides which list is searched: one of the song, of a part, of a layout
 * track or of the layout itself. Notes are found by tick and key, texts and symbols by reference
 * or else by the values kept in EventKey. Rebinding a text or symbol also moves its marked flag
 * and takes the key anew, so that the next relinking compares with current values.
 */
#include "actions/MarkedRelink.h"

#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"

namespace {

// The verse counts only for lyrics; the callers for the other texts pass false.
bool SameText(const TStrCounter &text, const TMarkedEventKey &key, bool withVerse)
{
    return text.Tick == key.Tick && text.Text == key.Text && text.Pos == key.Pos && text.xDelta == key.xDelta &&
           (!withVerse || text.Verse == key.Verse);
}

bool SameSymbol(const TGraficCharCounter &symbol, const TMarkedEventKey &key)
{
    return symbol.Tick == key.Tick && symbol.Char == key.Char && symbol.Data == key.Data;
}

// The list's own event when the mark's event is still in it, else the first
// event equal to the remembered one; nullptr when neither is there.
template <class L, class T, class Same>
T *FindAgain(const L *list, const TEventRef<T> &ref, Same same)
{
    if (!list)
        return nullptr;
    T *own = ref.Get();
    T *equal = nullptr;
    for (int i = 0; i < list->Count(); ++i) {
        T *event = list->Items(i);
        if (event == own)
            return own;
        // The search goes on after an equal event because the mark's own may stand further on:
        // with two equal texts and the mark on the second, the second is returned.
        if (!equal && same(*event))
            equal = event;
    }
    return equal;
}

// The part of the track holding the mark's part: the part at the mark's
// index when it still spans the tick, else the part of the track that does.
TPart *PartOfMark(const TTapeSong &song, TSymbolMsgInfos &info)
{
    // Both ends of a part count as inside. On a tick where one part ends and the next begins, the
    // part at the stored index is preferred, then the first one in the track.
    if (TPart *part = song.GetPart(info.Track, info.PartIndex);
        part && info.Tick >= part->PartStart && info.Tick <= part->PartEnd)
        return part;
    const TTrackHeader *track = song.Track(info.Track);
    if (!track || !track->PartList)
        return nullptr;
    for (int i = 0; i < track->PartList->Count(); ++i) {
        TPart *part = track->PartList->Items(i);
        if (info.Tick >= part->PartStart && info.Tick <= part->PartEnd) {
            // The mark's index is corrected as well, so that it names the part returned.
            info.PartIndex = i;
            return part;
        }
    }
    return nullptr;
}

TPrintTrackObject *PrintTrackOfMark(const TScoreData *score, const TSymbolMsgInfos &info)
{
    if (!score || !score->PrintSection || !score->PrintSection->PrintTrackList)
        return nullptr;
    return score->PrintSection->PrintTrackList->FindTrack(info.Track);
}

bool RelinkNote(const TTapeSong &song, TMarkedNotenObj &mark, const TRelinkViewHooks &hooks)
{
    TPart *part = PartOfMark(song, mark.Info);
    if (!part || !part->Notes)
        return false;
    int32_t onTick = 0;
    int32_t offTick = 0;
    TMidiMsg *on = nullptr;
    TMidiMsg *off = nullptr;
    // The list's ticks count from the part's start. The mark is given up unless the note is found
    // with both its on and its off.
    if (part->Notes->FindNoteStartingAt(mark.Info.Tick - part->PartStart, mark.Key, onTick, &on, offTick, &off) != 1 ||
        !on || !off)
        return false;
    mark.Info.Length = offTick - onTick;
    // CopyNotesWithoutMarked compares this pointer with the part's list, so it has to follow when
    // the list was replaced.
    mark.Info.EventList = part->Notes.get();
    if (hooks.FindDrawnNote)
        mark.Info.Note = TEventRef<TNoteItem>(hooks.FindDrawnNote(mark));
    return true;
}

// The marked flag moves with the mark: the notation paints the new event
// marked, and an old one kept by an undo record comes back unmarked.
template <class T>
void Rebind(TEventRef<T> &ref, T *event)
{
    // The old event is read before the reference is replaced. The new event must not be null; the
    // callers check that.
    if (T *old = ref.Get(); old && old != event)
        old->Marked = 0;
    ref = TEventRef<T>(event);
    event->Marked = 1;
}

// The key is captured after the reference has changed, as it is read from the event the reference
// now names.
void Rebind(TMarkedStringObj &mark, TStrCounter *text)
{
    Rebind(mark.Info.Obj.Text, text);
    mark.EventKey = CaptureEventKey(mark.Info.Obj);
}

void Rebind(TMarkedSymbolObj &mark, TGraficCharCounter *symbol)
{
    Rebind(mark.Info.Obj.Symbol, symbol);
    mark.EventKey = CaptureEventKey(mark.Info.Obj);
}

bool RelinkText(TMarkedStringObj &mark, const TStrCounterColl *list, bool withVerse)
{
    TStrCounter *text = FindAgain(list, mark.Info.Obj.Text,
                                  [&](const TStrCounter &t) { return SameText(t, mark.EventKey, withVerse); });
    if (text)
        Rebind(mark, text);
    return text != nullptr;
}

bool RelinkSymbol(TMarkedSymbolObj &mark, const TGraficCollection *list)
{
    TGraficCharCounter *symbol = FindAgain(list, mark.Info.Obj.Symbol,
                                           [&](const TGraficCharCounter &s) { return SameSymbol(s, mark.EventKey); });
    if (symbol)
        Rebind(mark, symbol);
    return symbol != nullptr;
}

bool RelinkPartSymbol(const TTapeSong &song, TMarkedSymbolObj &mark, double zoom, const TRelinkViewHooks &hooks)
{
    TPart *part = PartOfMark(song, mark.Info);
    // The symbol is relinked first because PlaceSymbol is given the event the mark then refers to.
    // Its result is not used: a symbol that could not be placed keeps its mark.
    if (!part || !RelinkSymbol(mark, part->Grafics.get()))
        return false;
    if (hooks.PlaceSymbol)
        hooks.PlaceSymbol(mark, *mark.Info.Obj.Symbol.Get(), zoom, mark.Box);
    return true;
}

bool RelinkTextMark(const TTapeSong &song, const TScoreData *score, TMarkedStringObj &mark)
{
    switch (mark.Kind) {
    case mkChord: return RelinkText(mark, song.ChordList.get(), false);
    case mkKaraoke: return RelinkText(mark, song.KaraokeList.get(), false);
    case mkLyric: {
        // Lyrics belong to a part, so a mark whose tick no part of the track spans any more is
        // lost even before the texts are compared.
        TPart *part = PartOfMark(song, mark.Info);
        return part && RelinkText(mark, part->Lyrics.get(), true);
    }
    case mkTrackText:
    case mkMacro: {
        // These texts live in the layout's track, so without a layout, or with the track no longer
        // shown in it, the mark is dropped.
        const TPrintTrackObject *track = PrintTrackOfMark(score, mark.Info);
        return track && RelinkText(mark, track->FreeTrackTextList.get(), false);
    }
    // True keeps the mark, so a kind not handled here stays marked unchanged.
    default: return true;
    }
}

bool RelinkSymbolMark(const TTapeSong &song, const TScoreData *score, TMarkedSymbolObj &mark, double zoom,
                      const TRelinkViewHooks &hooks)
{
    switch (mark.Kind) {
    case mkSymbol: return RelinkPartSymbol(song, mark, zoom, hooks);
    case mkTrackSymbol: {
        const TPrintTrackObject *track = PrintTrackOfMark(score, mark.Info);
        return track && RelinkSymbol(mark, track->TrackGraficList.get());
    }
    case mkGlobalSymbol: return score && RelinkSymbol(mark, score->GlobalGraficList.get());
    default: return true;
    }
}

bool RelinkMark(const TTapeSong &song, const TScoreData *score, TMarkedObjBase &mark, double zoom,
                const TRelinkViewHooks &hooks)
{
    if (auto *note = dynamic_cast<TMarkedNotenObj *>(&mark))
        return RelinkNote(song, *note, hooks);
    if (auto *text = dynamic_cast<TMarkedStringObj *>(&mark))
        return RelinkTextMark(song, score, *text);
    if (auto *symbol = dynamic_cast<TMarkedSymbolObj *>(&mark))
        return RelinkSymbolMark(song, score, *symbol, zoom, hooks);
    // A free drawing is not searched by value: its mark stays only while the page list still holds
    // that object.
    if (auto *object = dynamic_cast<TMarkedFreeGlobalObj *>(&mark))
        return score && score->PageList && score->PageList->HoldsFreeDrawing(object->PageObject);
    // Marks of the grids follow their events by reference.
    return true;
}

} // namespace

void RelinkMarkedObjects(const TTapeSong &song, const TScoreData *score, TMarkedList &marked, double zoom,
                         const TRelinkViewHooks &hooks)
{
    // Runs backwards, so that removing a mark does not shift the ones still to be checked.
    for (int i = marked.Count() - 1; i >= 0; --i)
        if (!RelinkMark(song, score, *marked.Items(i), zoom, hooks))
            marked.UnmarkAt(i);
}
