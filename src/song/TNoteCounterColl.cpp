#include "song/TNoteCounterColl.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "song/TNoteKeyIndex.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace {

// The values of a message, kept while the list changes under it.
struct TMsgValues {
    uint8_t Status, Data1, Data2;
    uint16_t Flags;
    std::unique_ptr<TAttributeList> Attributes;

    explicit TMsgValues(const TMidiMsg &m)
        : Status(m.Status), Data1(m.Data1), Data2(m.Data2), Flags(m.Flags),
          Attributes(m.Attributes ? TAttributeList::CreateCopy(m.Attributes.get()) : nullptr)
    {}
    uint8_t Kind() const { return TMidiMsg(Status, Data1, Data2).EventKind(); }
};

const TTickerResolution &Res() { return TickerResolution(); }

// True when a repair would leave the list as it is: every message valid and
// without flags, no key twice in an entry or both started and ended there,
// each note-off ending an open note of its key, no note-on on an open note
// and none left open.  A sound list (every imported or recorded file that
// pairs its notes) is then not rebuilt.
bool NotePairsAreSound(const TMidiCounterColl &list, int channel)
{
    // Per key: the number of the entry (from 1) that last held a message
    // of it (a key twice in one entry is no sound pair), and whether its
    // note is open.
    struct TKeyState {
        uint32_t Entry = 0;
        bool Open = false;
    };
    std::array<TKeyState, 128> keys{};
    uint32_t entry = 0;
    bool sound = true;
    // Stops the walk: the list is not sound.
    const auto unsound = [&sound] {
        sound = false;
        return true;
    };
    // Block by block: every message of a big file is read here once.
    // A note-on or a note-off of the channel, its bit 4 (on) masked out.
    const uint8_t noteOfChannel = uint8_t(0x80 | channel);
    list.VisitFrom(0, [&](const TMidiCounter &e) {
        ++entry;
        for (const TMidiMsg &m : e.Messages) {
            // Every message read once: its fields are read once, and the
            // checks of a valid, unflagged message are one test.
            const uint8_t status = m.Status, data1 = m.Data1, data2 = m.Data2;
            if (((status ^ 0x80) | data1 | data2) & 0x80 || m.Flags != 0)
                return unsound();
            // Note-ons and note-offs (a note-on of velocity 0 among them)
            // of the channel.
            if ((status & 0xEF) != noteOfChannel)
                continue;
            const bool on = (status & 0x10) && data2 != 0;
            TKeyState &key = keys[data1];
            if (key.Entry == entry || on == key.Open)
                return unsound();
            key.Entry = entry;
            key.Open = on;
        }
        return false;
    });
    return sound && std::none_of(keys.begin(), keys.end(), [](const TKeyState &k) { return k.Open; });
}

} // namespace

std::unique_ptr<TNoteCounterColl> TNoteCounterColl::CreateCopy(const TNoteCounterColl &src)
{
    auto l = std::make_unique<TNoteCounterColl>();
    l->CopyFrom(src);
    return l;
}

std::unique_ptr<TNoteCounterColl> TNoteCounterColl::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TNoteCounterColl>();
    l->LoadFromReader(reader);
    return l;
}

int TNoteCounterColl::EntryIndexAt(int32_t tick)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    switch (FindTick(tick, &e, index)) {
    case 1: return index;
    case 2: Insert(index, TMidiCounter(tick)); return index;
    default: Add(TMidiCounter(tick)); return Count() - 1;
    }
}

void TNoteCounterColl::RemoveMsg(int32_t tick, const TMidiMsg &m)
{
    const uint8_t s = m.Status, d1 = m.Data1, d2 = m.Data2;
    DeleteMsgsAtTick(tick, s, d1, d2);
}

// ---------------------------------------------------------------- maintenance

// The start tick is kept for the callers: a note-off before any note-on of
// its key no longer makes a note from there, it is dropped.
void TNoteCounterColl::RepairNotePairs(int channel, [[maybe_unused]] int32_t startTick, int32_t endTick)
{
    if (NotePairsAreSound(*this, channel))
        return;
    const int32_t minNote = Res().MinNoteTicks;
    const int32_t quarter = Res().Quarter;
    const int32_t smallStep = Res().SmallStep;
    // The entries are rebuilt from the old ones, which the rebuild alone
    // reads: they move out instead of being copied.
    TNoteCounterColl copy;
    std::swap(copy.FItems, FItems);
    // Per key: the tick of the open note-on (-1 when none), the note-offs
    // still owed by strikes of the key while it sounded, and the last such
    // note-off read since.  A key struck again while it sounds ends the
    // sounding note at the new strike; the note-off the file sends for that
    // first note comes later and must not end the new one, which takes the
    // key's last note-off before its next strike.  When the first note's
    // note-off is missing, the new note still ends at its own.
    struct TPendingOff {
        int32_t Tick = -1;
        uint8_t Status = 0, Velocity = 0;
        std::unique_ptr<TAttributeList> Attributes;
    };
    std::array<int32_t, 128> openOn;
    std::array<int32_t, 128> owedOffs{};
    std::array<TPendingOff, 128> pendingOff;
    openOn.fill(-1);
    // Ends the key's sounding note at its pending note-off.
    const auto endAtPendingOff = [&](std::size_t key) {
        TPendingOff &off = pendingOff[key];
        InsertEvent(off.Tick, off.Status, uint8_t(key), off.Velocity, 0, off.Attributes.get());
        off = TPendingOff{};
        openOn[key] = -1;
        owedOffs[key] = 0;
    };
    // The note-offs the repair adds belong to the channel it repairs: a
    // plain $80 would leave the channel's note sounding.
    const uint8_t noteOff = uint8_t(0x80 | channel);
    auto ofChannel = [&](const TMidiMsg &m) {
        const uint8_t k = m.EventKind();
        return (k == 0x90 || k == 0x80) && m.Status < 0xA0 && (m.Status & 0x0F) == channel;
    };

    for (int i = 0; i < copy.Count(); ++i) {
        const int32_t T = copy.Items(i)->Tick;
        TMidiList *list = &copy.Items(i)->Messages;
        // 1. Clean-up within the entry.
        std::bitset<128> seenOn, seenOff;
        for (int k = 0; k < list->Count();) {
            const TMidiMsg &m = *list->Items(k);
            if (!m.IsValidChannelMsg()) {
                list->Delete(k);
                continue;
            }
            if (ofChannel(m)) {
                auto &seen = m.EventKind() == 0x90 ? seenOn : seenOff;
                if (seen.test(m.Data1)) {
                    list->Delete(k);
                    continue;
                }
                seen.set(m.Data1);
            }
            ++k;
        }
        const std::bitset<128> bothSeen = seenOn & seenOff;
        for (int key = 0; bothSeen.any() && key < 128; ++key) {
            if (!bothSeen.test(std::size_t(key)))
                continue;
            // An open note moves its next note-on on; otherwise the
            // note-off follows the note-on.
            const uint8_t moving = openOn[std::size_t(key)] >= 0 ? 0x90 : 0x80;
            int idx = -1;
            for (int k = 0; k < list->Count(); ++k) {
                const TMidiMsg &m = *list->Items(k);
                if (ofChannel(m) && m.Data1 == key && m.EventKind() == moving) {
                    idx = k;
                    break;
                }
            }
            if (idx < 0)
                continue;
            TMidiMsg moved = list->Extract(idx);
            const int32_t target = CheckedAdd(T, minNote);
            int next = i + 1;
            if (next >= copy.Count() || copy.Items(next)->Tick > target)
                copy.Insert(next, TMidiCounter(target));
            list = &copy.Items(i)->Messages;
            copy.Items(next)->Messages.AddUnique(moved.Status, moved.Data1, moved.Data2, moved.Flags);
        }
        // 2. Replay.  The old entries are only read from here on: the
        // messages are replayed as they stand, with their flags dropped.
        for (const TMidiMsg &m : *list) {
            if (!ofChannel(m)) {
                InsertEvent(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
                continue;
            }
            const std::size_t key = m.Data1;
            if (m.EventKind() == 0x80) {
                // A note-off that finds no open note ends nothing.  One read
                // while note-offs are owed waits: the next one, or the next
                // strike, tells whose it is.
                if (openOn[key] < 0)
                    continue;
                if (owedOffs[key] > 0) {
                    --owedOffs[key];
                    pendingOff[key] = {T, m.Status, m.Data2,
                                       m.Attributes ? TAttributeList::CreateCopy(m.Attributes.get()) : nullptr};
                    continue;
                }
                pendingOff[key] = TPendingOff{};
                InsertEvent(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
                openOn[key] = -1;
                continue;
            }
            // The last note-off before a new strike ends the sounding note.
            if (pendingOff[key].Tick >= 0)
                endAtPendingOff(key);
            // A strike of a sounding key: a strike within the shortest note
            // is one with it, a later one ends the sounding note a shortest
            // note before it.  Either way the file's note-off for it is owed.
            if (openOn[key] >= 0) {
                ++owedOffs[key];
                if (CheckedAdd(openOn[key], minNote) >= T)
                    continue;
                InsertEvent(T - minNote, noteOff, m.Data1, 0);
            } else {
                owedOffs[key] = 0;
            }
            InsertEvent(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
            openOn[key] = T;
        }
        // The old entry is never read again: its messages go back to the
        // pool now, where the next entries' new messages find them while
        // they are still in the cache.
        list->Clear();
    }
    // 3. Close the notes still open.  A note-off at or before its note-on
    // would be sent first and leave the note sounding: a note that starts at
    // the end or later closes the shortest note length after it.
    for (std::size_t key = 0; key < 128; ++key) {
        if (pendingOff[key].Tick >= 0)
            endAtPendingOff(key);
        if (openOn[key] < 0)
            continue;
        const int32_t limit = CheckedAdd(openOn[key], quarter);
        const int32_t off = endTick >= limit ? limit - smallStep : endTick;
        InsertEvent(off > openOn[key] ? off : CheckedAdd(openOn[key], minNote), noteOff, uint8_t(key), 0);
    }
}

void TNoteCounterColl::RepairNotePairsOfAllChannels(int32_t startTick, int32_t endTick)
{
    // A channel without notes needs a repair only while a message is
    // invalid or flagged, and the first repair clears those: the scans of
    // the silent channels are left out.
    constexpr int MidiChannelCount = 16;
    bool clean = true;
    std::bitset<MidiChannelCount> noteChannels;
    for (const TMidiCounter &c : FItems)
        for (const TMidiMsg &m : c.Messages) {
            clean = clean && m.IsValidChannelMsg() && m.Flags == 0;
            if (m.Status >= 0x80 && m.Status < 0xA0)
                noteChannels.set(m.Status & 0x0F);
        }
    for (int channel = 0; channel < MidiChannelCount; ++channel) {
        if (clean && !noteChannels.test(std::size_t(channel)))
            continue;
        RepairNotePairs(channel, startTick, endTick);
        clean = true;
    }
}

void TNoteCounterColl::PairNoteOffs()
{
    // Each note-off gets the last earlier message of status note-on on its
    // channel and key (the first of its entry), kept per channel and key in
    // one walk; the pairs are put in tick order and appended, an entry's
    // messages arriving in the order the walk makes them.
    struct TLastOn {
        int32_t Tick = 0;
        const TMidiMsg *Msg = nullptr;
    };
    struct TMade {
        int32_t Tick;
        uint8_t Status, Data1, Data2;
        uint16_t Flags;
        const TAttributeList *Attributes;
    };
    constexpr uint8_t DefaultVelocity = 80;
    std::vector<std::array<TLastOn, 256>> lastOn(16);
    std::vector<TMade> made;
    // Two made per note-off; a recording holds about one message an entry,
    // half of them note-offs.
    made.reserve(2 * FItems.size());
    for (const TMidiCounter &entry : FItems) {
        const int32_t tick = entry.Tick;
        if (tick > 0)
            for (const TMidiMsg &off : entry.Messages) {
                if (off.EventKind() != 0x80)
                    continue;
                const uint8_t c = off.Status & 0x0F;
                const TLastOn &on = lastOn[c][off.Data1];
                if (on.Msg)
                    made.push_back({std::max(on.Tick, 0), uint8_t(0x90 + c), off.Data1, on.Msg->Data2, on.Msg->Flags,
                                    on.Msg->Attributes.get()});
                else
                    made.push_back({0, uint8_t(0x90 + c), off.Data1, DefaultVelocity, 0, nullptr});
                made.push_back({tick, uint8_t(0x80 + c), off.Data1, off.Data2, off.Flags, off.Attributes.get()});
            }
        for (int k = entry.Messages.Count(); k-- > 0;)
            if (const TMidiMsg &m = *entry.Messages.Items(k); (m.Status & 0xF0) == 0x90)
                lastOn[m.Status & 0x0F][m.Data1] = {tick, &m};
    }
    std::stable_sort(made.begin(), made.end(), [](const TMade &a, const TMade &b) { return a.Tick < b.Tick; });
    TNoteCounterColl fresh;
    for (const TMade &m : made)
        fresh.InsertEvent(m.Tick, m.Status, m.Data1, m.Data2, m.Flags, m.Attributes);
    FItems = std::move(fresh.FItems);
}

void TNoteCounterColl::ScaleTicks(double factor, int &lost)
{
    if (factor >= 1) {
        ScaleAllTicks(factor);
        return;
    }
    TNoteCounterColl fresh;
    for (int i = 0; i < Count(); ++i) {
        const int32_t T = Items(i)->Tick;
        std::vector<TMsgValues> ons;
        for (const TMidiMsg &m : Items(i)->Messages)
            if (m.EventKind() == 0x90)
                ons.emplace_back(m);
        for (const TMsgValues &on : ons) {
            int32_t F = 0, N = 0;
            TMidiMsg *off = nullptr, *next = nullptr;
            if (FindMsgFrom(0x80, on.Data1, CheckedAdd(T, int32_t(1)), F, &off) != 1) {
                ++lost;
                continue;
            }
            const TMsgValues offValues(*off);
            const bool hasNext = FindMsgFrom(0x90, on.Data1, T + 1, N, &next) == 1;
            const int32_t t1 = RoundHalfEven(factor * T);
            int32_t t2 = RoundHalfEven(factor * F);
            if (hasNext) {
                if (t2 == t1)
                    t2 = t1 + 1;
                if (t2 == RoundHalfEven(factor * N))
                    --t2;
            }
            if (t1 < t2) {
                fresh.InsertEvent(t1, on.Status, on.Data1, on.Data2, on.Flags, on.Attributes.get());
                fresh.InsertEvent(t2, offValues.Status, offValues.Data1, offValues.Data2, offValues.Flags,
                                  offValues.Attributes.get());
            } else {
                ++lost;
            }
        }
    }
    if (fresh.Empty())
        return;
    FreeItems();
    for (TMidiCounter &c : fresh.FItems)
        MergeCounter(std::move(c));
}

void TNoteCounterColl::RemoveShortNotes(bool use64ths)
{
    const int32_t threshold = use64ths ? Res().SixtyFourth : Res().ThirtySecond;
    struct TOn {
        uint8_t Status, Data1, Data2;
    };
    std::vector<TOn> ons;
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count())
            continue;
        const TMidiList &messages = Items(i)->Messages;
        const int32_t T = Items(i)->Tick;
        ons.clear();
        for (int k = messages.Count() - 1; k >= 0; --k)
            if (const TMidiMsg &m = *messages.Items(k); m.EventKind() == 0x90)
                ons.push_back({m.Status, m.Data1, m.Data2});
        // The note-offs are searched from the next entry on instead of
        // searching the whole list for the tick after, until a removal at
        // the tick takes out an entry and the entries move.
        bool moved = false;
        for (const TOn &on : ons) {
            // Only a note-off closer than the threshold matters: the search
            // stops there.
            const int32_t from = CheckedAdd(T, int32_t(1));
            const int32_t last = int32_t(std::clamp<int64_t>(int64_t(T) + threshold - 2, INT32_MIN, INT32_MAX));
            int hit = -1;
            const std::size_t start = moved ? FItems.LowerBound(from) : std::size_t(i) + 1;
            const std::size_t at = FItems.FindForward(start, [&](const TMidiCounter &c) {
                if (c.Tick < from)
                    return false;
                if (c.Tick > last)
                    return true;
                int k = 0;
                for (const TMidiMsg &m : c.Messages) {
                    if (m.Data1 == on.Data1 && m.EventKind() == 0x80) {
                        hit = k;
                        return true;
                    }
                    ++k;
                }
                return false;
            });
            if (at == TCounterBlocks::NotFound || hit < 0)
                continue;
            const TMidiCounter &entry = FItems[at];
            const int32_t F = entry.Tick;
            if (int64_t(F) - T < int64_t(threshold) - 1) {
                const TMidiMsg &off = *entry.Messages.Items(hit);
                const uint8_t s = off.Status, d1 = off.Data1, d2 = off.Data2;
                DeleteMsgsAtTick(F, s, d1, d2);
                const int before = Count();
                DeleteMsgsAtTick(T, on.Status, on.Data1, on.Data2);
                moved = moved || Count() != before;
            }
        }
    }
}

void TNoteCounterColl::ConvertFlagsToAttributes()
{
    for (TMidiCounter &c : FItems) {
        for (TMidiMsg &on : c.Messages) {
            if (on.Status != 0x90)
                continue;
            int32_t offTick = 0;
            TMidiMsg *off = nullptr;
            if (c.Tick == INT32_MAX || FindMsgForward(0x80, on.Data1, -1, c.Tick + 1, offTick, &off) != 1)
                continue;
            if (!on.Attributes && (on.Flags || off->Flags)) {
                auto attrs = TAttributeList::CreateFromPackedFlags(on.Flags, off->Flags);
                if (!attrs->Empty())
                    on.Attributes = std::move(attrs);
            }
            int32_t slurTick = 0;
            TMidiMsg *slurOff = nullptr;
            if ((on.Flags & (1 << 14)) && FindFlaggedNoteOffAfter(c.Tick, slurTick, &slurOff) == 1) {
                const int32_t shape = (slurOff->Flags >> 13) & 7;
                const uint8_t style = uint8_t((on.Flags >> 15) & 1);
                on.EnsureAttributes().SetSlurAttribute(0, slurTick, CheckedSub(slurTick, c.Tick), slurOff->Data1, shape,
                                                       true, style);
            }
            on.Flags = 0;
            off->Flags = 0;
        }
    }
}

int TNoteCounterColl::FindSlurTargetNote(int32_t tick, int key, const TMidiMsg &source, int32_t &foundTick,
                                         TMidiMsg **found, int32_t part)
{
    const int32_t end = CheckedAdd(tick, int32_t(Res().Quarter));
    const int32_t voice = source.GetVoice(part);
    for (TMidiCounter &c : FItems) {
        if (c.Tick < tick)
            continue;
        if (c.Tick >= end)
            break;
        for (TMidiMsg &m : c.Messages) {
            if (m.Status != 0x90)
                continue;
            if ((key >= 0 && m.Data1 == key) || (key < 0 && m.GetVoice(part) == voice)) {
                foundTick = c.Tick;
                *found = &m;
                return 1;
            }
        }
    }
    foundTick = NoTick;
    *found = nullptr;
    return -1;
}

void TNoteCounterColl::ResolveSlurTargets()
{
    for (TMidiCounter &c : FItems) {
        for (TMidiMsg &m : c.Messages) {
            if (!m.Attributes)
                continue;
            TAttributeList &attrs = *m.Attributes;
            for (int i = attrs.Count() - 1; i >= 0; --i) {
                auto *slur = dynamic_cast<TBogenAttribut *>(attrs.Items(i));
                if (!slur || slur->Type != atSlurStart)
                    continue;
                const int32_t part = slur->PartNr;
                const int64_t target64 = int64_t(c.Tick) + slur->TickDelta;
                if (target64 < INT32_MIN || target64 > INT32_MAX - Res().Quarter) {
                    attrs.DeleteAndFree(i);
                    continue;
                }
                const int32_t target = int32_t(target64);
                int32_t tt = 0;
                TMidiMsg *t = nullptr;
                if (FindSlurTargetNote(target, slur->EndAbsKey, m, tt, &t, part) != 1 &&
                    FindSlurTargetNote(target, -1, m, tt, &t, part) != 1 &&
                    FindMsgForward(0x90, -1, -1, target, tt, &t) != 1) {
                    attrs.DeleteAndFree(i);
                    continue;
                }
                if (t == &m)
                    continue;
                slur->EndRelKey = slur->EndAbsKey = t->Data1;
                auto *end = t->Attributes
                                ? dynamic_cast<TBogenAttribut *>(t->Attributes->FindAttribute(part, false, atSlurEnd))
                                : nullptr;
                if (end) {
                    end->EndRelKey = end->EndAbsKey = m.Data1;
                } else {
                    auto fresh = std::make_unique<TBogenAttribut>(atSlurEnd, part);
                    fresh->EndRelKey = fresh->EndAbsKey = m.Data1;
                    fresh->TickDelta = CheckedSub(tt, c.Tick);
                    t->EnsureAttributes().Add(std::move(fresh));
                }
            }
        }
    }
}

void TNoteCounterColl::AssignVoicesBySplit(int32_t part, int splitKey)
{
    for (TMidiCounter &c : FItems)
        for (TMidiMsg &m : c.Messages)
            if (m.EventKind() == 0x90)
                m.SetVoice(part, m.Data1 < splitKey ? 4 : 0, true);
}

bool VoiceMatchesFilter(int32_t selection, int32_t voice, bool flag)
{
    if ((voice >= 9 && voice <= 11) || (voice >= 13 && voice <= 15))
        return true;
    if (selection >= 9 && selection <= 11) {
        if (voice == 0 || voice == 1)
            return true;
        if (voice == 2 || voice == 3)
            return false;
        return flag;
    }
    if (selection >= 13 && selection <= 15) {
        if (voice == 4 || voice == 5)
            return true;
        return flag;
    }
    return voice == selection || (flag && voice + 4 == selection);
}

namespace {

// The messages of a tick back in descending key order after their keys
// changed, those of one key in the order they stood; each keeps its node.
void SortByKey(TMidiList &messages)
{
    for (int i = 1; i < messages.Count(); ++i) {
        const uint8_t key = messages.Items(i)->Data1;
        int place = i;
        while (place > 0 && messages.Items(place - 1)->Data1 < key)
            --place;
        if (place != i)
            messages.Insert(place, messages.ExtractNode(i));
    }
}

} // namespace

void TransposeEventKeys(TMidiCounterColl &list, int semitones)
{
    for (TMidiCounter &c : list) {
        bool keyLeft = false;
        for (TMidiMsg &m : c.Messages) {
            const int k = m.Data1 + semitones;
            if (k >= 1 && k <= 127)
                m.Data1 = uint8_t(k);
            else
                keyLeft = true;
            if (m.Attributes)
                ShiftSlurEndKeys(*m.Attributes, semitones, true, true);
        }
        // The moved keys may pass one left in place; the inserts and the
        // undo of notes find a message's place by the tick's key order.
        if (keyLeft && semitones != 0)
            SortByKey(c.Messages);
    }
}

void ApplyToMsgAttributes(TMidiCounterColl &list, const std::function<void(TAttributeList &)> &op)
{
    for (TMidiCounter &c : list)
        for (TMidiMsg &m : c.Messages)
            if (m.Attributes)
                op(*m.Attributes);
}

void RemoveMsgAttributesOfPart(TMidiCounterColl &list, int32_t part)
{
    for (TMidiCounter &c : list)
        for (TMidiMsg &m : c.Messages)
            if (m.Attributes) {
                m.Attributes->RemovePart(part);
                if (m.Attributes->Empty())
                    m.Attributes.reset();
            }
}

void RenumberMsgAttributesPart(TMidiCounterColl &list, int32_t from, int32_t to)
{
    ApplyToMsgAttributes(list, [&](TAttributeList &a) { a.RenumberPart(from, to); });
}

void ShiftMsgAttributesPart(TMidiCounterColl &list, int32_t offset)
{
    ApplyToMsgAttributes(list, [&](TAttributeList &a) { a.ShiftParts(offset); });
}

// ---------------------------------------------------------------- editing

TNotePairPlace TNoteCounterColl::AddNotePair(int32_t tick, uint8_t key, int32_t length, uint8_t velocity, int32_t voice,
                                             uint8_t chgPress, int32_t tabField)
{
    TNotePairPlace r;
    int32_t nt = 0;
    TMidiMsg *next = nullptr;
    const bool inside =
        FindMsgForward(-1, key, -1, CheckedAdd(tick, int32_t(1)), nt, &next) == 1 && next->EventKind() == 0x80;
    r.OnIndex = EntryIndexAt(tick);
    if (inside)
        return r;
    TMidiMsg *on = Items(r.OnIndex)->Messages.Add(TMidiMsg(0x90, key, velocity));
    if (voice != 0)
        on->SetVoice(0, voice, true);
    if (chgPress != 0)
        on->SetNoteChgPress(0, chgPress);
    if (tabField != 0)
        on->SetNoteTabField(0, tabField, true);
    r.OffIndex = EntryIndexAt(CheckedAdd(tick, length));
    if (r.OffIndex <= r.OnIndex && Items(r.OnIndex)->Tick != tick)
        ++r.OnIndex; // the note-off's entry went in front
    Items(r.OffIndex)->Messages.Add(TMidiMsg(0x80, key, 0));
    r.Placed = true;
    return r;
}

namespace {

// A message's bytes are read before it goes: the deletion frees it.
template <class L>
void RemoveMsgFrom(L &list, int32_t tick, const TMidiMsg &m)
{
    const uint8_t s = m.Status, d1 = m.Data1, d2 = m.Data2;
    list.DeleteMsgsAtTick(tick, s, d1, d2);
}

// The list is the note list itself or an index of its keys over it: both
// search and edit alike.
template <class L>
bool InsertResolvingOverlap(L &list, int32_t S, int32_t E, const TAttributeList *offAttributes,
                            const TAttributeList *onAttributes, bool replace, uint16_t offFlags, uint16_t onFlags,
                            uint8_t offVelocity, uint8_t onVelocity, uint8_t key, uint8_t onStatus, TMidiMsg **onOut,
                            TMidiMsg **offOut)
{
    const int32_t S1 = CheckedAdd(S, int32_t(1));
    int32_t mt = 0;
    TMidiMsg *m = nullptr;
    bool insertOn = true;
    uint16_t flags = onFlags;
    const uint8_t offStatus = uint8_t(0x80 | (onStatus & 0x0F));
    if (list.FindMsgBackFrom(0, key, S1, mt, &m) == 1) {
        const TMsgValues found(*m);
        if (found.Kind() == 0x80) {
            if (mt >= S) {
                list.InsertEvent(S - 1, found.Status, key, found.Data2, found.Flags, onAttributes);
                list.DeleteMsgsAtTick(mt, found.Status, key, found.Data2);
            }
        } else if (mt == S) {
            int32_t ot = 0;
            TMidiMsg *off = nullptr;
            if (list.FindMsgFrom(0x80, key, S1, ot, &off) == 1 && ot == E) {
                RemoveMsgFrom(list, ot, *off);
                list.DeleteMsgsAtTick(S, found.Status, key, found.Data2);
                if (onOut)
                    *onOut = nullptr;
                if (offOut)
                    *offOut = nullptr;
                return false;
            }
            insertOn = false;
        } else {
            if (replace || int64_t(S) - mt <= Res().HundredTwentyEighth) {
                list.DeleteMsgsAtTick(mt, found.Status, key, found.Data2);
            } else {
                int32_t ot = 0;
                TMidiMsg *off = nullptr;
                if (list.FindMsgFrom(0x80, key, CheckedAdd(mt, int32_t(1)), ot, &off) == 1) {
                    const TMsgValues offValues(*off);
                    list.DeleteMsgsAtTick(ot, offValues.Status, key, offValues.Data2);
                    list.InsertEvent(S - 1, offValues.Status, key, offValues.Data2, offValues.Flags,
                                     offValues.Attributes.get());
                }
            }
            flags = found.Flags;
        }
    }
    if (insertOn)
        list.InsertEvent(S, onStatus, key, onVelocity, flags, onAttributes);
    // The end: the new note swallows what lies inside it and the rest of a
    // note it starts inside.
    for (;;) {
        int32_t xt = 0;
        TMidiMsg *x = nullptr;
        if (list.FindMsgFrom(0, key, S1, xt, &x) != 1)
            break;
        if (xt <= E) {
            RemoveMsgFrom(list, xt, *x);
            continue;
        }
        if (x->EventKind() == 0x80)
            RemoveMsgFrom(list, xt, *x);
        break;
    }
    list.InsertEvent(E, offStatus, key, offVelocity, offFlags, offAttributes);
    if (onOut || offOut) {
        int32_t t = 0;
        TMidiMsg *on = nullptr, *off = nullptr;
        list.FindMsgBackFrom(0, key, S, t, &on);
        list.FindMsgForward(offStatus, key, offVelocity, E, t, &off);
        if (onOut)
            *onOut = on;
        if (offOut)
            *offOut = off;
    }
    return true;
}

} // namespace

bool TNoteCounterColl::InsertNoteResolvingOverlap(int32_t S, int32_t E, const TAttributeList *offAttributes,
                                                  const TAttributeList *onAttributes, bool replace, uint16_t offFlags,
                                                  uint16_t onFlags, uint8_t offVelocity, uint8_t onVelocity,
                                                  uint8_t key, uint8_t onStatus, TMidiMsg **onOut, TMidiMsg **offOut)
{
    return InsertResolvingOverlap(*this, S, E, offAttributes, onAttributes, replace, offFlags, onFlags, offVelocity,
                                  onVelocity, key, onStatus, onOut, offOut);
}

bool TNoteCounterColl::InsertNoteResolvingOverlap(TNoteKeyIndex &keys, int32_t S, int32_t E,
                                                  const TAttributeList *offAttributes,
                                                  const TAttributeList *onAttributes, bool replace, uint16_t offFlags,
                                                  uint16_t onFlags, uint8_t offVelocity, uint8_t onVelocity,
                                                  uint8_t key, uint8_t onStatus, TMidiMsg **onOut, TMidiMsg **offOut)
{
    if (&keys.List() != this)
        throw ERangeError("key index of another note list");
    return InsertResolvingOverlap(keys, S, E, offAttributes, onAttributes, replace, offFlags, onFlags, offVelocity,
                                  onVelocity, key, onStatus, onOut, offOut);
}

void TNoteCounterColl::SnapNoteToGrid(int32_t &s, int32_t &e, bool fixedShort, bool halfUp, int32_t d, int32_t g,
                                      int32_t o, int key)
{
    if (g <= 0 || d <= 0)
        throw ERangeError("grid steps must be positive");
    const TTickerResolution &r = Res();
    const int32_t sixtyFourth = r.SixtyFourth;
    const int32_t original = s;
    const int64_t x = int64_t(s) - o;
    const double q = double(x) / g;
    int32_t snapped;
    if (halfUp && q - std::floor(q) == 0.5)
        snapped = RoundHalfEven(double(x + 1) / g) * g + o;
    else
        snapped = RoundHalfEven(q) * g + o;
    int32_t offTick = 0;
    TMidiMsg *off = nullptr;
    if (FindMsgBackFrom(0x80, key, s, offTick, &off) != 1 || offTick < snapped)
        s = snapped;
    int32_t n;
    const double y = double(int64_t(e) - o);
    if (fixedShort) {
        n = original + sixtyFourth;
    } else if (!halfUp) {
        n = RoundHalfEven(y / d) * d + o - sixtyFourth;
    } else {
        int32_t onTick = 0;
        TMidiMsg *on = nullptr;
        const bool offQuarter = (int64_t(snapped) - o) % r.Quarter != 0;
        if (offQuarter || (FindMsgFrom(0x90, -1, e, onTick, &on) == 1 && onTick < int64_t(s) + r.QuarterTriplet)) {
            n = RoundHalfEven(y / g) * g + o - sixtyFourth;
        } else {
            const int32_t v = RoundHalfEven(double(int64_t(e) - s) / d) * d;
            n = v == 0 ? s + r.EighthTriplet : s + v - sixtyFourth;
        }
    }
    if (s >= n)
        n = CheckedAdd(s, d);
    int32_t nextOn = 0;
    TMidiMsg *next = nullptr;
    if (FindMsgFrom(0x90, key, e, nextOn, &next) == 1 && nextOn <= n)
        e = nextOn - sixtyFourth;
    else
        e = n;
}

void TNoteCounterColl::MergeNotesInRange(int32_t &start, int32_t &end, const TAttributeList *attributes,
                                         std::unique_ptr<std::vector<std::unique_ptr<TNoteMsg>>> &replaced,
                                         std::unique_ptr<std::vector<std::unique_ptr<TNoteMsg>>> &fresh,
                                         uint8_t velocity, uint8_t offVelocity, uint8_t key)
{
    struct TFound {
        int32_t On, Off;
        uint8_t Velocity, OffVelocity;
        uint32_t Flags;
        const TAttributeList *Attributes;
    };
    auto noteAt = [&](int32_t t, TFound &f) {
        int32_t on = 0, off = 0;
        TMidiMsg *onMsg = nullptr, *offMsg = nullptr;
        if (FindNoteAtTick(t, key, on, &onMsg, off, &offMsg) != 1 || !onMsg || !offMsg)
            return false;
        f = {on, off, onMsg->Data2, offMsg->Data2, onMsg->Flags, onMsg->Attributes.get()};
        return true;
    };
    auto record = [&](const TFound &f) {
        if (!replaced)
            replaced = std::make_unique<std::vector<std::unique_ptr<TNoteMsg>>>();
        replaced->push_back(std::make_unique<TNoteMsg>(key, -1, f.Attributes, f.Flags, CheckedSub(f.Off, f.On), f.On,
                                                       f.OffVelocity, f.Velocity));
    };
    TFound atStart{}, atEnd{};
    const bool hasStart = noteAt(start, atStart);
    const bool hasEnd = noteAt(end, atEnd);
    if (hasStart && hasEnd && atStart.On == atEnd.On && atStart.On != start) {
        // Drawn inside one note: split it.
        record(atStart);
        CreateNoteMsgInList(atStart.On, start - Res().MinNoteTicks, key, atStart.Attributes, atStart.OffVelocity,
                            atStart.Velocity, fresh);
        CreateNoteMsgInList(start, end, key, attributes, offVelocity, velocity, fresh);
        return;
    }
    std::vector<TFound> found;
    if (hasStart)
        found.push_back(atStart);
    for (int32_t from = start;;) {
        int32_t on = 0, off = 0;
        TMidiMsg *onMsg = nullptr, *offMsg = nullptr;
        if (FindMsgFrom(0x90, key, from, on, &onMsg) != 1 || on > end)
            break;
        if (!(hasStart && on == atStart.On) && FindMsgFrom(0x80, key, CheckedAdd(on, int32_t(1)), off, &offMsg) == 1)
            found.push_back({on, off, onMsg->Data2, offMsg->Data2, onMsg->Flags, onMsg->Attributes.get()});
        if (on == INT32_MAX)
            break;
        from = on + 1;
    }
    if (hasEnd && (found.empty() || found.back().On != atEnd.On))
        found.push_back(atEnd);
    int32_t newStart = start, newEnd = end;
    for (const TFound &f : found) {
        record(f);
        newStart = std::min(newStart, f.On);
        newEnd = std::max(newEnd, f.Off);
    }
    if (!found.empty()) {
        velocity = found.front().Velocity;
        offVelocity = found.front().OffVelocity;
        attributes = found.front().Attributes;
    }
    CreateNoteMsgInList(newStart, newEnd, key, attributes, offVelocity, velocity, fresh);
    start = newStart;
    end = newEnd;
}

int TNoteCounterColl::SwapSlurAttribute(TUndoBogenAttribut &record)
{
    if (!record.Slur)
        return -1;
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    if (FindNoteStartingAt(record.Tick, record.Key, onTick, &on, offTick, &off) != 1 || !on || !on->Attributes)
        return -1;
    TAttributeList &attrs = *on->Attributes;
    for (int i = 0; i < attrs.Count(); ++i) {
        auto *slur = dynamic_cast<TBogenAttribut *>(attrs.Items(i));
        if (!slur || slur->PartNr != record.Slur->PartNr || slur->Type != record.Slur->Type)
            continue;
        auto mine = slur->CreateCopy(slur->PartNr);
        auto theirs = record.Slur->CreateCopy(record.Slur->PartNr);
        attrs.SetItem(i, std::move(theirs));
        record.Slur.reset(static_cast<TBogenAttribut *>(mine.release()));
        return 1;
    }
    return -1;
}

bool TNoteCounterColl::IsNoteRangeFree(const TNoteMsg &note)
{
    const int64_t end = int64_t(note.Start) + note.Length;
    const std::size_t first = FItems.LowerBound(note.Start);
    // A note of the key that starts before the range and is still sounding
    // at its start overlaps it although none of its events lies inside: the
    // last note event of the key before the range tells.  Walking back from
    // the range keeps a paste of many notes from scanning whole lists.
    bool sounding = false;
    if (first > 0)
        FItems.FindBackward(first - 1, [&](const TMidiCounter &c) {
            int8_t last = 0; // 1 sounding, -1 ended
            for (const TMidiMsg &m : c.Messages)
                if (m.Data1 == note.Key)
                    last = KeySoundingAfter(last, m);
            sounding = last == 1;
            return last != 0;
        });
    if (sounding)
        return false;
    bool beyond = false;
    const std::size_t inside = FItems.FindForward(first, [&](const TMidiCounter &c) {
        if (c.Tick > end) {
            beyond = true;
            return true;
        }
        for (const TMidiMsg &m : c.Messages)
            if (m.Data1 == note.Key)
                return true;
        return false;
    });
    return inside == TCounterBlocks::NotFound || beyond;
}

void TNoteCounterColl::DeleteNoteAt(int32_t tick, int key)
{
    int32_t onTick = 0;
    TMidiMsg *on = nullptr;
    if (FindMsgBackFrom(0x90, key, tick, onTick, &on) != 1)
        return;
    const TMsgValues onValues(*on);
    if (onValues.Data2 > 0) {
        int32_t offTick = 0;
        TMidiMsg *off = nullptr;
        if (FindMsgFrom(0x80, key, onTick, offTick, &off) == 1)
            RemoveMsg(offTick, *off);
        DeleteMsgsAtTick(onTick, onValues.Status, onValues.Data1, onValues.Data2);
        return;
    }
    int32_t nt = 0;
    TMidiMsg *next = nullptr;
    if (FindMsgFrom(0, key, tick, nt, &next) == 1 && next->EventKind() == 0x80)
        RemoveMsg(nt, *next);
}

int TNoteCounterColl::SwapNoteProperties(TNoteMsg &record)
{
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    if (FindNoteStartingAt(record.Start, record.Key, onTick, &on, offTick, &off) != 1 || !on)
        return -1;
    std::swap(on->Data2, record.Velocity);
    const uint16_t flags = on->Flags;
    on->Flags = uint16_t(record.Flags);
    record.Flags = flags;
    std::swap(on->Attributes, record.Attributes);
    return 1;
}

bool TNoteCounterColl::MoveKeyEventBeforeTick(TMidiCounter &entry, int32_t tick, int key, uint8_t status,
                                              bool *movedBack)
{
    TMidiList &list = entry.Messages;
    int idx = -1;
    for (int k = list.Count() - 1; k >= 0; --k)
        if (list[k]->Data1 == key) {
            idx = k;
            break;
        }
    if (idx < 0)
        return true;
    const TMsgValues last(*list[idx]);
    if ((last.Status == 0x80 && status == 0x80) || last.Status == 0x90)
        return false;
    if (tick == INT32_MIN)
        return true;
    int32_t pt = 0;
    TMidiMsg *prev = nullptr;
    if (FindMsgBackFrom(0, key, tick - 1, pt, &prev) != 1)
        return true;
    // The entry stays, empty or not: the caller holds its index.
    list.Delete(idx);
    if (status == 0x90 && pt < tick - 1) {
        InsertEvent(tick - 1, last.Status, last.Data1, last.Data2, 0, last.Attributes.get());
        if (movedBack)
            *movedBack = true;
        return true;
    }
    return false;
}

void TNoteCounterColl::NotesSoundingAt(int32_t tick, std::vector<std::unique_ptr<TNoteMsg>> &notes)
{
    notes.clear();
    if (Empty() || tick == INT32_MIN)
        return;
    for (int key = 0; key < 128; ++key) {
        int32_t onTick = 0, offTick = 0;
        TMidiMsg *on = nullptr, *off = nullptr;
        if (FindMsgBackFrom(0, key, tick - 1, onTick, &on) != 1 || on->EventKind() != 0x90)
            continue;
        if (FindMsgFrom(0x80, key, tick, offTick, &off) != 1 || offTick <= tick)
            continue;
        notes.push_back(std::make_unique<TNoteMsg>(uint8_t(key), -1, on->Attributes.get(), on->Flags, offTick, onTick,
                                                   off->Data2, on->Data2));
    }
    std::stable_sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) { return a->Start < b->Start; });
}

int TNoteCounterColl::FindNoteNear(int32_t t, int32_t w, int32_t voice, int32_t part, TNoteNear &result)
{
    result = TNoteNear{};
    struct TCand {
        TMidiMsg *On = nullptr;
        int32_t Start = 0, End = 0;
    };
    bool any = false;
    TCand earlier, later;
    bool haveEarlier = false, haveLater = false;
    int32_t earlierTick = 0;
    const int64_t tt = t;
    for (TMidiCounter &c : FItems) {
        bool stop = false;
        for (TMidiMsg &m : c.Messages) {
            if (m.EventKind() != 0x90)
                continue;
            const int32_t v = m.GetVoice(part);
            if (v != voice && v != 9)
                continue;
            int32_t offTick = 0;
            TMidiMsg *off = nullptr;
            if (c.Tick == INT32_MAX || FindMsgFrom(0x80, m.Data1, c.Tick + 1, offTick, &off) != 1)
                continue;
            any = true;
            const TCand cand{&m, c.Tick, offTick};
            if (int64_t(c.Tick) + w < tt) {
                if (!haveEarlier || earlierTick != c.Tick ||
                    int64_t(cand.End) - cand.Start < int64_t(earlier.End) - earlier.Start) {
                    earlier = cand;
                    earlierTick = c.Tick;
                    haveEarlier = true;
                }
            } else if (haveEarlier) {
                later = cand;
                haveLater = true;
                stop = true;
                break;
            } else if (int64_t(c.Tick) + w > tt) {
                later = cand;
                haveLater = true;
                stop = true;
                break;
            }
        }
        if (stop)
            break;
    }
    if (!any)
        return 0;
    const int32_t sixteenth = Res().Sixteenth;
    auto choose = [&](const TCand &cnd, int64_t position) {
        result.NoteOn = cnd.On;
        result.Start = cnd.Start;
        result.Length = cnd.End - cnd.Start;
        result.Position = int32_t(position);
    };
    if (haveEarlier && tt < int64_t(earlier.End) + w) {
        const int64_t ps = int64_t(earlier.Start) + w, pe = int64_t(earlier.End) + w;
        choose(earlier, std::llabs(pe - tt) <= std::llabs(tt - ps) ? pe : ps);
    } else if (haveLater && int64_t(later.Start) + w - tt < sixteenth) {
        choose(later, int64_t(later.Start) + w);
    } else if (haveEarlier && tt - (int64_t(earlier.End) + w) < sixteenth) {
        choose(earlier, int64_t(earlier.End) + w);
    }
    return 1;
}

void TNoteCounterColl::CopyNotesRangeTo(int32_t from, int32_t to, TMidiCounterColl &dest)
{
    std::array<uint8_t, 256> all;
    all.fill(1);
    CopyNotesByKeyTo(from, to, all, dest);
}

void TNoteCounterColl::CopyNotesByKeyTo(int32_t from, int32_t to, const std::array<uint8_t, 256> &keys,
                                        TMidiCounterColl &dest)
{
    for (int i = 0; i < Count() && Items(i)->Tick < to; ++i) {
        const int32_t T = Items(i)->Tick;
        std::vector<TMsgValues> ons;
        for (const TMidiMsg &m : Items(i)->Messages)
            if (m.EventKind() == 0x90 && keys[m.Data1])
                ons.emplace_back(m);
        for (const TMsgValues &on : ons) {
            int32_t offTick = 0;
            TMidiMsg *off = nullptr;
            if (FindMsgForward(0x80, on.Data1, -1, T, offTick, &off) != 1 || offTick <= from)
                continue;
            const TMsgValues offValues(*off);
            const int32_t onAt = CheckedSub(std::max(T, from), from);
            const int32_t offAt = CheckedSub(offTick > to ? to - 1 : offTick, from);
            dest.InsertEvent(onAt, 0x90, on.Data1, on.Data2, on.Flags, on.Attributes.get());
            dest.InsertEvent(offAt, 0x80, offValues.Data1, offValues.Data2, offValues.Flags,
                             offValues.Attributes.get());
        }
    }
}

std::unique_ptr<TNoteMsg> &CreateNoteMsgInList(int32_t start, int32_t end, uint8_t key,
                                               const TAttributeList *attributes, uint8_t offVelocity, uint8_t velocity,
                                               std::unique_ptr<std::vector<std::unique_ptr<TNoteMsg>>> &list)
{
    if (!list)
        list = std::make_unique<std::vector<std::unique_ptr<TNoteMsg>>>();
    list->push_back(
        std::make_unique<TNoteMsg>(key, -1, attributes, 0, CheckedSub(end, start), start, offVelocity, velocity));
    return list->back();
}
