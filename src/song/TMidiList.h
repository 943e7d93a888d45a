#pragma once
// The messages of one tick, in descending order of Data1.  Each message is
// a pooled node (TEventPool.h) and keeps its address while it is in the
// list, whatever else the list takes in or gives out; moving the list, or
// handing a node to another list, keeps it too.  The list holds pointers:
// one in place (most ticks hold one message), more in a heap array.

#include "base/QorStream.h"
#include "song/TDerefIterator.h"
#include "song/TEventPool.h"
#include "song/TMidiMsg.h"

#include <cstdint>

using TMidiMsgNode = TPooled<TMidiMsg>;
using TMidiMsgRef = TEventRef<TMidiMsg>;

class TMidiList {
public:
    using iterator = TDerefIterator<TMidiMsg, TMidiMsg *>;
    using const_iterator = TDerefIterator<const TMidiMsg, TMidiMsg *>;

    TMidiList() noexcept : FOne(nullptr) {}
    ~TMidiList() { Clear(); }
    TMidiList(TMidiList &&other) noexcept;
    TMidiList &operator=(TMidiList &&other) noexcept;
    TMidiList(const TMidiList &) = delete;
    TMidiList &operator=(const TMidiList &) = delete;

    static TMidiList CreateCopy(const TMidiList &src);
    static TMidiList CreateFromReader(TReader &reader);
    // Appends count message records of that layout in stream order, each
    // read straight into its node.
    void ReadRecords(TReader &reader, std::size_t count, TMsgRecordTail tail);
    void WriteToStream(TWriter &writer) const;

    // Room in the pools for about that many messages and the pointer
    // arrays of ticks that share them (see TEventPool::Reserve).
    static void ReserveNodes(std::size_t messages);
    // Gives the pools' wholly free chunks back (see TEventPool::DiscardFreeChunks).
    static void ReleaseFreeNodes();

    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    TMidiMsg *Items(int index);
    const TMidiMsg *Items(int index) const;
    TMidiMsg *operator[](int index) { return Items(index); }
    iterator begin() { return iterator(Data()); }
    iterator end() { return iterator(Data() + FCount); }
    const_iterator begin() const { return const_iterator(Data()); }
    const_iterator end() const { return const_iterator(Data() + FCount); }

    // A value goes into a new node; a node is taken over as it is.
    TMidiMsg *Add(TMidiMsg msg);
    TMidiMsg *Add(TMidiMsgNode node)
    {
        // Room at the end is the common case: a file read in order.
        if (FCount < FCapacity) {
            TMidiMsg *msg = node.release();
            Data()[FCount++] = msg;
            return msg;
        }
        return Insert(FCount, std::move(node));
    }
    TMidiMsg *Insert(int index, TMidiMsg msg);
    TMidiMsg *Insert(int index, TMidiMsgNode node);
    // Takes the message out: as a value (its node is freed, so references
    // to it no longer resolve) or as its node (it keeps its address).
    TMidiMsg Extract(int index);
    TMidiMsgNode ExtractNode(int index);
    void Delete(int index) { ExtractNode(index); }
    void Clear();

    // Inserts before the older messages of the same Data1; a message equal
    // in status and data bytes to one already held is dropped.  Returns the
    // message held.
    TMidiMsg *AddUnique(uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags = 0,
                        const TAttributeList *attributes = nullptr);
    // Inserts after the messages of the same Data1, so that messages of one
    // key or controller stand in the order they came in (a file's order, in
    // which the last value counts); a message equal in status and data bytes
    // to one already held takes the place of the newest instead (the held
    // node moves there).  Returns the message held.
    TMidiMsg *AppendUnique(uint8_t status, uint8_t data1, uint8_t data2);
    // The first message matching the three values (-1 = any): 1 with its
    // index, else -1 with index 0x7FFFFFFF and no message.
    int FindMsg(int status, int data1, int data2, int &index, TMidiMsg **msg = nullptr);
    int IndexOfMsg(const TMidiMsg *msg) const;

private:
    TMidiMsg **Data() { return FCapacity > 1 ? FHeap : &FOne; }
    TMidiMsg *const *Data() const { return FCapacity > 1 ? FHeap : &FOne; }
    void Grow();
    // Room for at least n pointers (a power of two, so that small arrays
    // come from the pools).
    void Reserve(std::size_t n);

    // The list owns the nodes its pointers name.
    union {
        TMidiMsg *FOne;
        TMidiMsg **FHeap;
    };
    uint16_t FCount = 0;
    uint16_t FCapacity = 1; // 1: the one pointer in place
};

bool MsgMatches(const TMidiMsg &m, int status, int data1, int data2);
