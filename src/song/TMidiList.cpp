#include "song/TMidiList.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "base/TQorList.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// The last word of the owning-list header, shared with every persisted list.
constexpr uint16_t QorListHeaderMark = 8;
constexpr std::size_t MaxMessages = 0xFFFF;

// The owning-list header, shared with every persisted list.
struct THeaderIO : TQorListHeader {
    using TQorListHeader::ReadHeader;
    using TQorListHeader::WriteHeaderFor;
};

void FreeNode(TMidiMsg *node)
{
    TPoolDelete<TMidiMsg>()(node);
}

// The pointer arrays of ticks with a few messages (a chord, a note-off
// beside the next note-on) come from the event pools, which hand out and
// take back small blocks much faster than the heap; larger ones from the
// heap.
struct TTwoMsgs {
    TMidiMsg *Items[2];
};
struct TFourMsgs {
    TMidiMsg *Items[4];
};

TMidiMsg **AllocArray(std::size_t capacity)
{
    if (capacity == 2)
        return (new (TEventPool<TTwoMsgs>::Allocate()) TTwoMsgs)->Items;
    if (capacity == 4)
        return (new (TEventPool<TFourMsgs>::Allocate()) TFourMsgs)->Items;
    return new TMidiMsg *[capacity];
}

void FreeArray(TMidiMsg **items, std::size_t capacity)
{
    if (capacity == 2)
        TEventPool<TTwoMsgs>::Release(reinterpret_cast<TTwoMsgs *>(items));
    else if (capacity == 4)
        TEventPool<TFourMsgs>::Release(reinterpret_cast<TFourMsgs *>(items));
    else
        delete[] items;
}

} // namespace

bool MsgMatches(const TMidiMsg &m, int status, int data1, int data2)
{
    return (status == -1 || m.Status == status) && (data1 == -1 || m.Data1 == data1)
        && (data2 == -1 || m.Data2 == data2);
}

void TMidiList::ReserveNodes(std::size_t messages)
{
    // Ticks of two messages (a note-off beside the next note-on) are common,
    // chords of three or four less so.
    TEventPool<TMidiMsg>::Reserve(messages);
    TEventPool<TTwoMsgs>::Reserve(messages / 2);
    TEventPool<TFourMsgs>::Reserve(messages / 4);
}

void TMidiList::ReleaseFreeNodes()
{
    TEventPool<TMidiMsg>::DiscardFreeChunks();
    TEventPool<TTwoMsgs>::DiscardFreeChunks();
    TEventPool<TFourMsgs>::DiscardFreeChunks();
}

TMidiList::TMidiList(TMidiList &&o) noexcept : FOne(nullptr)
{
    if (o.FCapacity > 1)
        FHeap = o.FHeap;
    else
        FOne = o.FOne;
    FCount = o.FCount;
    FCapacity = o.FCapacity;
    o.FOne = nullptr;
    o.FCount = 0;
    o.FCapacity = 1;
}

TMidiList &TMidiList::operator=(TMidiList &&o) noexcept
{
    if (this != &o) {
        Clear();
        new (this) TMidiList(std::move(o));
    }
    return *this;
}

void TMidiList::Clear()
{
    TMidiMsg **d = Data();
    for (int i = 0; i < FCount; ++i)
        FreeNode(d[i]);
    if (FCapacity > 1)
        FreeArray(FHeap, FCapacity);
    FOne = nullptr;
    FCount = 0;
    FCapacity = 1;
}

void TMidiList::Grow()
{
    if (FCount < FCapacity)
        return;
    if (FCount == MaxMessages)
        throw ERangeError("too many messages at one tick (at most 65535)");
    Reserve(std::size_t(FCapacity) * 2);
}

void TMidiList::Reserve(std::size_t n)
{
    if (n <= FCapacity)
        return;
    const std::size_t cap = std::min<std::size_t>(std::bit_ceil(n), MaxMessages);
    TMidiMsg **fresh = AllocArray(cap);
    // A tick's second message is the common growth: one pointer, no call.
    if (FCount == 1)
        fresh[0] = Data()[0];
    else
        std::copy_n(Data(), FCount, fresh);
    if (FCapacity > 1)
        FreeArray(FHeap, FCapacity);
    FHeap = fresh;
    FCapacity = uint16_t(cap);
}

TMidiMsg *TMidiList::Items(int index)
{
    return Data()[CheckedIndex(index, std::size_t(FCount))];
}

const TMidiMsg *TMidiList::Items(int index) const
{
    return Data()[CheckedIndex(index, std::size_t(FCount))];
}

TMidiMsg *TMidiList::Add(TMidiMsg msg)
{
    return Insert(FCount, MakePooled<TMidiMsg>(std::move(msg)));
}

TMidiMsg *TMidiList::Insert(int index, TMidiMsg msg)
{
    if (index < 0 || index > FCount)
        throw ERangeError("message insert index out of range");
    return Insert(index, MakePooled<TMidiMsg>(std::move(msg)));
}

TMidiMsg *TMidiList::Insert(int index, TMidiMsgNode node)
{
    if (index < 0 || index > FCount)
        throw ERangeError("message insert index out of range");
    Grow();
    TMidiMsg **d = Data();
    // A tick's messages are few: one moved takes no call.
    if (FCount - index == 1)
        d[FCount] = d[index];
    else if (index < FCount)
        std::copy_backward(d + index, d + FCount, d + FCount + 1);
    d[index] = node.release();
    ++FCount;
    return d[index];
}

TMidiMsg TMidiList::Extract(int index)
{
    TMidiMsgNode node = ExtractNode(index);
    return std::move(*node);
}

TMidiMsgNode TMidiList::ExtractNode(int index)
{
    const std::size_t i = CheckedIndex(index, std::size_t(FCount));
    TMidiMsg **d = Data();
    TMidiMsgNode out(d[i]);
    std::copy(d + i + 1, d + FCount, d + i);
    --FCount;
    if (FCount == 0 && FCapacity > 1)
        Clear();
    return out;
}

TMidiList TMidiList::CreateCopy(const TMidiList &src)
{
    TMidiList l;
    for (const TMidiMsg &m : src)
        l.Add(TMidiMsg::CreateCopy(m));
    return l;
}

TMidiList TMidiList::CreateFromReader(TReader &reader)
{
    THeaderIO h;
    h.ReadHeader(reader);
    TMidiList l;
    l.ReadRecords(reader, std::size_t(h.StreamCount), TMidiMsg::RecordTail(reader.Format()));
    return l;
}

void TMidiList::ReadRecords(TReader &reader, std::size_t count, TMsgRecordTail tail)
{
    if (count == 0)
        return;
    // A damaged count must not reserve more than the stream can hold.
    if (count > MaxMessages - std::size_t(FCount) || count * TMidiMsg::RecordHeadBytes > reader.Remaining())
        throw EReadError("message list of " + std::to_string(count) + " records runs past the end of the stream");
    Reserve(std::size_t(FCount) + count);
    TMidiMsg **d = Data();
    for (std::size_t i = 0; i < count; ++i) {
        TMidiMsgNode node = MakePooled<TMidiMsg>();
        node->ReadRecord(reader, tail);
        d[FCount++] = node.release();
    }
}

void TMidiList::WriteToStream(TWriter &writer) const
{
    // The owning-list header; a tick holds at most 65535 messages, so the
    // count always fits.
    writer.WriteWord(FCount);
    writer.WriteWord(FCount);
    writer.WriteWord(QorListHeaderMark);
    for (const TMidiMsg &m : *this)
        m.WriteToStream(writer);
}

TMidiMsg *TMidiList::AddUnique(uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags,
                               const TAttributeList *attributes)
{
    int greater = 0;
    for (TMidiMsg &m : *this) {
        if (m.Status == status && m.Data1 == data1 && m.Data2 == data2)
            return &m;
        if (m.Data1 > data1)
            ++greater;
    }
    return Insert(greater, MakePooled<TMidiMsg>(status, data1, data2, flags, attributes));
}

TMidiMsg *TMidiList::AppendUnique(uint8_t status, uint8_t data1, uint8_t data2)
{
    // A tick's second message (a note-off beside the next note-on) is the
    // common growth: its pair of pointers is made at once.
    if (FCapacity == 1 && FCount == 1 && !MsgMatches(*FOne, status, data1, data2)) {
        const int place = FOne->Data1 >= data1 ? 1 : 0;
        TMidiMsgNode node = MakePooled<TMidiMsg>(status, data1, data2);
        TMidiMsg **pair = AllocArray(2);
        pair[1 - place] = FOne;
        pair[place] = node.release();
        FHeap = pair;
        FCount = FCapacity = 2;
        return pair[place];
    }
    int equal = -1, place = 0;
    TMidiMsg *const *d = Data();
    for (int i = 0; i < FCount; ++i) {
        const TMidiMsg &m = *d[i];
        if (m.Status == status && m.Data1 == data1 && m.Data2 == data2)
            equal = i;
        if (m.Data1 >= data1)
            place = i + 1;
    }
    if (equal < 0)
        return Insert(place, MakePooled<TMidiMsg>(status, data1, data2));
    if (equal == place - 1)
        return d[equal];
    // The list is in descending Data1 order, so the equal message stands
    // before the place and leaving it shifts the place by one.
    return Insert(place - 1, ExtractNode(equal));
}

int TMidiList::FindMsg(int status, int data1, int data2, int &index, TMidiMsg **msg)
{
    for (int i = 0; i < FCount; ++i) {
        TMidiMsg &m = *Data()[i];
        if (MsgMatches(m, status, data1, data2)) {
            index = i;
            if (msg)
                *msg = &m;
            return 1;
        }
    }
    index = 0x7FFFFFFF;
    if (msg)
        *msg = nullptr;
    return -1;
}

int TMidiList::IndexOfMsg(const TMidiMsg *msg) const
{
    for (int i = 0; i < FCount; ++i)
        if (Data()[i] == msg)
            return i;
    return -1;
}
