#include "scorelayout/TNoteItem.h"

#include "song/TAttributeList.h"

#include <new>
#include <vector>

namespace {

// Freed items of this thread, ready for reuse.  Bounded, so that a burst
// of items goes back to the heap afterwards.  A sanitizer build lets every
// item go, so that a use after free is still seen.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t MaxCachedItems = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t MaxCachedItems = 0;
#else
constexpr std::size_t MaxCachedItems = 4096;
#endif
#else
constexpr std::size_t MaxCachedItems = 4096;
#endif

// Set once the thread's cache is gone: items freed later (by objects that
// outlive it at the thread's or the program's end) go straight to the heap.
thread_local bool CacheGone = false;

class TItemCache {
public:
    TItemCache() { FFree.reserve(MaxCachedItems); }
    ~TItemCache()
    {
        CacheGone = true;
        for (void *p : FFree)
            ::operator delete(p);
    }
    TItemCache(const TItemCache &) = delete;
    TItemCache &operator=(const TItemCache &) = delete;

    void *Take()
    {
        if (FFree.empty())
            return nullptr;
        void *p = FFree.back();
        FFree.pop_back();
        return p;
    }
    bool Keep(void *p)
    {
        if (FFree.size() >= MaxCachedItems)
            return false;
        FFree.push_back(p); // within the reserved capacity: no allocation
        return true;
    }

private:
    std::vector<void *> FFree;
};

TItemCache *Cache()
{
    if (CacheGone || MaxCachedItems == 0)
        return nullptr;
    thread_local TItemCache cache;
    return &cache;
}

bool IsShortGraceKind(uint8_t v)
{
    switch (v) {
    case 3: case 4: case 7: case 8: case 19: case 20: return true;
    default: return false;
    }
}

} // namespace

void *TNoteItem::operator new(std::size_t size)
{
    if (size == sizeof(TNoteItem))
        if (TItemCache *cache = Cache())
            if (void *p = cache->Take())
                return p;
    return ::operator new(size);
}

void TNoteItem::operator delete(void *p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (size == sizeof(TNoteItem))
        if (TItemCache *cache = Cache(); cache && cache->Keep(p))
            return;
    ::operator delete(p);
}

void TNoteItem::CacheAttributes(int32_t layoutPart)
{
    NoteAttr = nullptr;
    ArticulationAttr = nullptr;
    SlurStartAttr = SlurEndAttr = MarkAttr = nullptr;
    if (!Event || !Event->Attributes)
        return;
    const TAttributeList &a = *Event->Attributes;
    NoteAttr = a.FindNoteAttribute(layoutPart);
    ArticulationAttr = a.FindArticulationAttribute(layoutPart);
    SlurStartAttr = a.FindForPart(layoutPart, atSlurStart);
    SlurEndAttr = a.FindForPart(layoutPart, atSlurEnd);
    MarkAttr = a.FindForPart(layoutPart, atMark);
}

uint8_t TNoteItem::StemDirChange() const { return NoteAttr ? NoteAttr->ChgDir : 0; }
uint8_t TNoteItem::TupletDirChange() const { return NoteAttr ? NoteAttr->ChgTriDir : 0; }
uint8_t TNoteItem::ArticulationDirChange() const { return NoteAttr ? NoteAttr->ChgArtDir : 0; }
uint8_t TNoteItem::SignValue() const { return NoteAttr ? NoteAttr->Sign : 0; }
bool TNoteItem::IsSingle() const { return NoteAttr && NoteAttr->Single; }
int32_t TNoteItem::XDelta() const { return NoteAttr ? NoteAttr->xDelta : 0; }
uint8_t TNoteItem::TabField() const { return NoteAttr ? NoteAttr->GetTabField() : 0; }
uint8_t TNoteItem::TabHighField() const { return NoteAttr ? NoteAttr->GetTabHighField() : 0; }

uint8_t TNoteItem::HeadKindValue() const
{
    return NoteAttr && NoteAttr->Header ? NoteAttr->Header : HeadKind;
}

uint8_t TNoteItem::ShowSignValue() const
{
    if (!NoteAttr || (Flags & (nfContinued | nfTiedIn)))
        return 0;
    return NoteAttr->ShowSign;
}

uint8_t TNoteItem::VorValue() const
{
    if (!NoteAttr)
        return 0;
    const uint8_t v = NoteAttr->Vor;
    if (IsShortGraceKind(v))
        return (Flags & nfTiedOut) ? 0 : v;
    return (Flags & (nfContinued | nfTiedIn | nfLastPiece | nfNoGrace)) ? 0 : v;
}

bool TNoteItem::HasSlurStart() const
{
    return SlurStartAttr && !(Flags & nfTiedIn);
}

bool TNoteItem::CheckType3Attribute() const
{
    return MarkAttr && (MarkAttr->PartNr == 0 || MarkAttr->DeltaX == 0);
}

uint8_t TNoteItem::ArticulationValue() const
{
    return ArticulationAttr && !(Flags & nfTiedIn) ? ArticulationAttr->Artik : 0;
}
