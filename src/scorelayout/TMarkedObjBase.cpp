#include "scorelayout/TMarkedObjBase.h"

#include "scorelayout/TNoteItem.h"
#include "song/TGraficCharCounter.h"
#include "song/TStrCounter.h"

#include <algorithm>

namespace {

// Unset slur parameters, so that a fresh note mark carries no slur of the
// note it was hit on.
constexpr int32_t NoSlurValue = -1;

// Two records name one notated note: the item against the other record's
// item by tick, key and notated key, and both records by voice and list.
bool SameNote(const TNoteItem &item, const TSymbolMsgInfos &own, const TSymbolMsgInfos &other)
{
    const TNoteItem *theirs = other.Note.Get();
    return theirs && item.Tick == theirs->Tick && item.Key == theirs->Key && item.Key2 == theirs->Key2 &&
           own.Voice == other.Voice && own.EventList == other.EventList;
}

} // namespace

bool TMarkedObjBase::GetBounds(TMarkEdges &) const { return false; }

bool TMarkedObjBase::HitTest(int32_t, int32_t) const { return false; }

void SetObjectMarkedFlag(const TScoreObjRef &obj, uint8_t marked)
{
    if (TStrCounter *text = obj.Text.Get())
        text->Marked = marked;
    if (TGraficCharCounter *symbol = obj.Symbol.Get())
        symbol->Marked = marked;
}

TMarkedEventKey CaptureEventKey(const TScoreObjRef &obj)
{
    TMarkedEventKey key;
    if (const TStrCounter *text = obj.Text.Get()) {
        key.Tick = text->Tick;
        key.Text = text->Text;
        key.Pos = text->Pos;
        key.xDelta = text->xDelta;
        key.Verse = text->Verse;
    } else if (const TGraficCharCounter *symbol = obj.Symbol.Get()) {
        key.Tick = symbol->Tick;
        key.Char = symbol->Char;
        key.Data = symbol->Data;
    }
    return key;
}

TMarkedNotenObj::TMarkedNotenObj(TSymbolMsgInfos &info)
    : TMarkedObjBase(mkNote, info.Tick), Info(info), TiedNotes(std::move(info.TiedNotes)), ItemTick(info.ItemTick)
{
    info.TiedNotes.clear();
    Info.TiedNotes.clear();
    Info.Bow1 = {};
    Info.Bow2 = {};
    Info.BowParams.fill(NoSlurValue);
    Info.BowExtra.fill(NoSlurValue);
    if (const TNoteItem *item = Info.Note.Get(); item && item->Event)
        Key = item->Event->Data1;
    TickBefore = Info.Tick;
    KeyBefore = Key;
}

bool TMarkedNotenObj::GetBounds(TMarkEdges &box) const
{
    // The box is filled from the note's event when the marked notes are
    // copied; before that it means nothing.
    if (MidiNote.Empty())
        return false;
    box = Box;
    return true;
}

void TMarkedNotenObj::SetItemFlags(uint8_t marked)
{
    if (TNoteItem *item = Info.Note.Get())
        item->Marked = marked;
    for (const auto &tied : TiedNotes)
        if (TNoteItem *item = tied.Get())
            item->Marked = marked;
}

void TMarkedNotenObj::ClearMarkFlags() { SetItemFlags(0); }

void TMarkedNotenObj::SetEventFlags(uint8_t value)
{
    if (TNoteItem *item = Info.Note.Get())
        item->EventMarked = value;
}

bool TMarkedNotenObj::MatchesInfo(const TSymbolMsgInfos &other) const
{
    const TNoteItem *item = Info.Note.Get();
    if (!item || !other.Note.Get())
        return false;
    if (SameNote(*item, Info, other))
        return Info.NoteIndex == other.NoteIndex;
    return std::any_of(TiedNotes.begin(), TiedNotes.end(), [&](const TEventRef<TNoteItem> &tied) {
        const TNoteItem *piece = tied.Get();
        return piece && SameNote(*piece, Info, other);
    });
}

TMarkedStringObj::TMarkedStringObj(const TMarkedStringObj &other)
    : TMarkedObjBase(other.Kind, other.Position), Info(other.Info), EventKey(other.EventKey), Box(other.Box)
{}

void TMarkedStringObj::ClearMarkFlags() { SetObjectMarkedFlag(Info.Obj, 0); }

void TMarkedSymbolObj::ClearMarkFlags() { SetObjectMarkedFlag(Info.Obj, 0); }
