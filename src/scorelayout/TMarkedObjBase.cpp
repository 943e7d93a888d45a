/*
 * Implements how marks report their box, answer hit tests, recognise their object and clear its
 * marked flag. Text and symbol marks keep a position and size that is measured elsewhere, and they
 * report it as edges only while their object is alive. Note marks take over the tied items of a
 * hit record, so that flags and comparisons cover the whole tied chain. Page object marks read the
 * rectangle from the object at each call. Objects are reached through references that may have
 * become empty, so they are tested before use.
 */
#include "scorelayout/TMarkedObjBase.h"

#include "scorelayout/MarkGeometry.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TNoteItem.h"
#include "song/TGraficCharCounter.h"
#include "song/TStrCounter.h"

#include <algorithm>
#include <limits>

namespace {

// Unset slur parameters, so that a fresh note mark carries no slur of the
// note it was hit on.
constexpr int32_t NoSlurValue = -1;

// Two records name one notated note: the item against the other record's
// item by tick, key and notated key, and both records by voice and list.
bool SameNote(const TNoteItem &item, const TSymbolMsgInfos &own, const TSymbolMsgInfos &other)
{
    // The comparison uses values, so it also holds when the two records refer to different item
    // objects. A record whose item is gone matches nothing.
    const TNoteItem *theirs = other.Note.Get();
    return theirs && item.Tick == theirs->Tick && item.Key == theirs->Key && item.Key2 == theirs->Key2 &&
           own.Voice == other.Voice && own.EventList == other.EventList;
}

TMarkEdges EdgesOf(const TMarkArea &box)
{
    auto narrow = [](int64_t v) {
        return int32_t(
            std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    return TMarkEdges{box.X, box.Y, narrow(int64_t(box.X) + box.Width), narrow(int64_t(box.Y) + box.Height)};
}

bool BoxHolds(const TMarkArea &box, int32_t x, int32_t y)
{
    // The far edges are added in 64 bits, so a box near the integer limit cannot wrap around and
    // miss the point.
    return InMarkRect(box.X, box.Y, int64_t(box.X) + box.Width, int64_t(box.Y) + box.Height, x, y);
}

} // namespace

bool TMarkedObjBase::GetBounds(TMarkEdges &) const { return false; }

bool TMarkedObjBase::HitTest(int32_t, int32_t) const { return false; }

void SetObjectMarkedFlag(const TScoreObjRef &obj, uint8_t marked)
{
    // Text and symbol are tested independently, and a record that refers to neither is left
    // without effect.
    if (TStrCounter *text = obj.Text.Get())
        text->Marked = marked;
    if (TGraficCharCounter *symbol = obj.Symbol.Get())
        symbol->Marked = marked;
}

TMarkedEventKey CaptureEventKey(const TScoreObjRef &obj)
{
    TMarkedEventKey key;
    // Text takes precedence over a symbol, and fields that do not apply keep their defaults. With
    // neither object present the key stays at its initial values.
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

// The order matters: Info copies the complete record first, then the tied list is moved out of the
// caller's record. Members are initialised in the order of their declaration, so Info must stay
// declared before TiedNotes.
TMarkedNotenObj::TMarkedNotenObj(TSymbolMsgInfos &info)
    : TMarkedObjBase(mkNote, info.Tick), Info(info), TiedNotes(std::move(info.TiedNotes)), ItemTick(info.ItemTick)
{
    info.TiedNotes.clear();
    // The copy in Info still holds the tied items; clearing it leaves the mark's own TiedNotes as
    // their only list here.
    Info.TiedNotes.clear();
    Info.Bow1 = {};
    Info.Bow2 = {};
    Info.BowParams.fill(NoSlurValue);
    Info.BowExtra.fill(NoSlurValue);
    // Without an item or its event the key stays 0, and KeyBefore below takes over the same value.
    if (const TNoteItem *item = Info.Note.Get(); item && item->Event())
        Key = item->Event()->Data1;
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
    // A tied note is drawn as several items, and each must carry the flag for the whole note to
    // appear marked or unmarked.
    for (const auto &tied : TiedNotes)
        if (TNoteItem *item = tied.Get())
            item->Marked = marked;
}

void TMarkedNotenObj::ClearMarkFlags() { SetItemFlags(0); }

// Unlike SetItemFlags, this touches only the first item and leaves the tied continuations alone.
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
    // For the item itself the note index must agree as well. The tied pieces below are compared
    // without it, so a hit on a continuation still finds the mark of the note it belongs to.
    if (SameNote(*item, Info, other))
        return Info.NoteIndex == other.NoteIndex;
    return std::any_of(TiedNotes.begin(), TiedNotes.end(), [&](const TEventRef<TNoteItem> &tied) {
        const TNoteItem *piece = tied.Get();
        return piece && SameNote(*piece, Info, other);
    });
}

// The base class cannot be copied, so it is built anew from kind and position. ListIndex therefore
// starts at -1 instead of taking the other mark's value.
TMarkedStringObj::TMarkedStringObj(const TMarkedStringObj &other)
    : TMarkedObjBase(other.Kind, other.Position), Info(other.Info), EventKey(other.EventKey), Box(other.Box)
{}

void TMarkedStringObj::ClearMarkFlags() { SetObjectMarkedFlag(Info.Obj, 0); }

void TMarkedSymbolObj::ClearMarkFlags() { SetObjectMarkedFlag(Info.Obj, 0); }

bool TMarkedStringObj::GetBounds(TMarkEdges &box) const
{
    if (!Info.Obj.Text.Alive())
        return false;
    box = EdgesOf(Box);
    return true;
}

bool TMarkedStringObj::HitTest(int32_t x, int32_t y) const { return BoxHolds(Box, x, y); }

bool TMarkedSymbolObj::GetBounds(TMarkEdges &box) const
{
    // A symbol mark's record may refer to a text or to a symbol, and either one being alive is
    // enough.
    if (!Info.Obj.Text.Alive() && !Info.Obj.Symbol.Alive())
        return false;
    box = EdgesOf(Box);
    return true;
}

bool TMarkedSymbolObj::HitTest(int32_t x, int32_t y) const { return BoxHolds(Box, x, y); }

bool TMarkedFreeGlobalObj::GetBounds(TMarkEdges &box) const
{
    if (!PageObject)
        return false;
    box = EdgesOf(TMarkArea{PageObject->x, PageObject->y, PageObject->w, PageObject->h});
    return true;
}

bool TMarkedFreeGlobalObj::HitTest(int32_t x, int32_t y) const
{
    if (!PageObject)
        return false;
    const TFreeDrawMainObject &o = *PageObject;
    // An object at x 100 with width 0 is hit from 99 to 101. The sums use 64 bits so that large
    // coordinates do not overflow.
    const int64_t left = int64_t(o.x) - 1, top = int64_t(o.y) - 1;
    const int64_t right = int64_t(o.x) + o.w + 1, bottom = int64_t(o.y) + o.h + 1;
    return left <= x && x <= right && top <= y && y <= bottom;
}
