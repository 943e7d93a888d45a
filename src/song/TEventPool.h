#pragma once
// Stable storage for the events of the song: every MIDI message and every
// tick entry of an event list lives in a node of its own, taken from a pool
// of large chunks, so that its address never changes while it is in its
// list, whatever else is inserted or deleted.  The lists hold pointers to
// the nodes.
//
// The pool keeps a generation number beside every slot and bumps it when
// the node is freed.  A TEventRef remembers the node and its generation:
// once the event is deleted (also when an undo later brings back an equal
// event, which is a new node), the reference resolves to none instead of to
// freed or reused memory.  Editors, score items and undo records that keep
// an event across edits hold a TEventRef; a plain pointer is for the span of
// one operation.
//
// Chunks keep their addresses while the program runs: a freed node goes to
// a free store and is used again by the next event of any song.  That keeps
// a generation readable for as long as a reference may exist (a chunk whose
// pages went back, DiscardFreeChunks, reads as generation 0).
//
// Songs may be built or freed on several threads; one list is still used by
// one thread at a time.  Each thread keeps a small stock of free slots of
// its own, so that taking and freeing a node needs no lock: the stock is
// filled from and given back to the shared pool in batches under the
// pool's lock, and what a thread still holds when it ends goes back too.
// Free slots are kept as arrays of addresses, never linked through the
// slots themselves: a free slot is touched only when it is used again, and
// moving a batch is a copy of addresses instead of a walk from one freed
// node (far from the last, a cache miss each) to the next.

#include "base/AlignedMapping.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef MV_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

template <class T>
class TEventPool {
public:
    // Chunks are aligned to their size, so the chunk of a node and its slot
    // number follow from the node's address alone.  A chunk made as the
    // song grows lies on ordinary pages, touched as the song fills it: a
    // huge page is cleared whole at its first touch, so the first chunk of
    // each kind of node would cost 2 MB for a small song.  Chunks that a
    // reader reserves for a big file (Reserve), and those of a pool that
    // already fills a chunk, ask for huge pages instead: a big song fills
    // them at once, and where the first touch of a small page is dear (a
    // virtual machine, memory under pressure) one fault per 2 MB instead of
    // 512 is most of what a big read waits for.
    static constexpr std::size_t ChunkBytes = HugePageBytes;
    static constexpr std::size_t SlotBytes = sizeof(T);
    static_assert(alignof(T) <= alignof(std::max_align_t));

    // Raw storage for one T; the caller constructs it.
    static void *Allocate()
    {
        TThreadStock &stock = Stock;
        if (void *slot = TakeFromStock(stock))
            return slot;
        return Instance().Refill(stock);
    }
    // Frees the storage of a destroyed T: its generation moves on.  Only the
    // node's owner frees it, so the generation needs no atomic increment.
    static void Release(T *node)
    {
        std::atomic<uint32_t> &generation = GenerationSlot(node);
        generation.store(generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
#ifdef MV_ADDRESS_SANITIZER
        ASAN_POISON_MEMORY_REGION(node, SlotBytes);
#endif
        TThreadStock &stock = Stock;
        if (!stock.Registered)
            Register(stock);
        if (stock.Closed) {
            Instance().GiveShared(node);
            return;
        }
        stock.Free[stock.FreeCount++] = node;
        if (stock.FreeCount > StockLimit)
            Instance().GiveBack(stock, StockBatch);
    }
    // The generation of the slot holding the node; for a node of this pool
    // only (any message of a TMidiList, any entry of a TMidiCounterColl).
    static uint32_t Generation(const T *node) { return GenerationSlot(node).load(std::memory_order_acquire); }

    // Room for about that many more nodes, asked for by a reader that knows
    // the size of what it reads.  Free slots (a closed song's) count first;
    // when the rest fills a whole chunk or more, the chunks missing are
    // mapped as one piece with the huge-page hint and used before any other
    // new chunk.  Less than a chunk reserves nothing: a small song keeps
    // taking ordinary pages as it fills them.  An estimate too large costs
    // address space only, and at most the one huge page the song stops in.
    static void Reserve(std::size_t nodes) { Instance().ReserveSlots(nodes); }
    // Gives the pages of every chunk whose slots are all free back to the
    // system: after a big song went (a read cancelled, a song closed) the
    // program shrinks to what it holds.  The addresses of those slots leave
    // the free store as well, which then shrinks to the slots left: a store
    // that held a big song's every slot is as large as a good part of its
    // chunks.  A discarded chunk keeps its address; its generations go too
    // and read as 0, a generation no node ever has, so a reference to a
    // freed node still resolves to none.  The chunk serves again, before
    // any new one, once the free slots are used up, its generations all
    // past the highest it had.  Slots still held by the stocks of other
    // threads keep their chunks.  Returns the number of chunks discarded.
    static std::size_t DiscardFreeChunks()
    {
        TThreadStock &stock = Stock;
        if (stock.Registered && !stock.Closed) {
            Instance().GiveBack(stock, stock.FreeCount);
            Instance().ReturnBump(stock);
        }
        return Instance().DiscardFree();
    }
    // Chunks mapped so far (begun or reserved), and those of them asked
    // for with the huge-page hint.
    static std::size_t MappedChunks() { return Instance().Counted(&TEventPool::FMappedChunks); }
    static std::size_t HugeChunks() { return Instance().Counted(&TEventPool::FHugeChunks); }
    static constexpr std::size_t ChunkSlots() { return SlotsPerChunk; }

private:
    struct TChunkHeader {
        TChunkHeader *Next = nullptr;
    };
    // Slots moved between a thread's stock and the shared pool at a time,
    // and the most free slots a stock keeps.
    static constexpr std::size_t StockBatch = 64;
    static constexpr std::size_t StockLimit = 2 * StockBatch;
    // A thread's free slots (the last freed is taken first), and a run of
    // never used slots carved from a chunk.  Plain data, so that it stays
    // usable while the thread ends: once Closed, the thread takes and frees
    // through the shared pool.
    struct TThreadStock {
        void *Free[StockLimit + 1] = {};
        std::size_t FreeCount = 0;
        unsigned char *Bump = nullptr;
        unsigned char *BumpEnd = nullptr;
        bool Registered = false;
        bool Closed = false;
    };
    // Gives the thread's stock back to the shared pool when the thread ends.
    struct TStockKeeper {
        ~TStockKeeper()
        {
            Instance().GiveBack(Stock, Stock.FreeCount);
            Instance().ReturnBump(Stock);
            Stock.Closed = true;
        }
    };
    static inline thread_local constinit TThreadStock Stock{};

    static constexpr std::size_t GensOffset = sizeof(TChunkHeader);
    static constexpr uint32_t FirstGeneration = 1;
    static constexpr std::size_t SlotsPerChunk =
        (ChunkBytes - GensOffset - alignof(std::max_align_t)) / (SlotBytes + sizeof(uint32_t));
    static constexpr std::size_t SlotsOffset =
        (GensOffset + SlotsPerChunk * sizeof(uint32_t) + alignof(std::max_align_t) - 1) &
        ~(alignof(std::max_align_t) - 1);
    static_assert(SlotsOffset + SlotsPerChunk * SlotBytes <= ChunkBytes);
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

    TEventPool() = default;

    std::size_t Counted(std::size_t TEventPool::*field)
    {
        std::lock_guard lock(FLock);
        return this->*field;
    }
    // Never destroyed: nodes may still be freed while static objects of the
    // program are torn down, and the chunks stay reachable from here.
    static TEventPool &Instance()
    {
        static TEventPool *pool = new TEventPool;
        return *pool;
    }

    static std::atomic<uint32_t> &GenerationSlot(const T *node)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(node);
        const std::uintptr_t chunk = at & ~std::uintptr_t(ChunkBytes - 1);
        const std::size_t slot = (at - chunk - SlotsOffset) / SlotBytes;
        return reinterpret_cast<std::atomic<uint32_t> *>(chunk + GensOffset)[slot];
    }

    // A free slot, ready to hold a T.
    static void *Unpoisoned(void *slot)
    {
#ifdef MV_ADDRESS_SANITIZER
        ASAN_UNPOISON_MEMORY_REGION(slot, SlotBytes);
#endif
        return slot;
    }

    // A slot of the thread's stock (a freed one first, else a never used
    // one), or nullptr when the stock is empty.
    static void *TakeFromStock(TThreadStock &stock)
    {
        if (stock.FreeCount > 0)
            return Unpoisoned(stock.Free[--stock.FreeCount]);
        if (stock.Bump != stock.BumpEnd) {
            void *slot = stock.Bump;
            stock.Bump += SlotBytes;
            return slot;
        }
        return nullptr;
    }

    // On the thread's first use of its stock: the keeper, whose end
    // returns the stock, is made then.
    static void Register(TThreadStock &stock)
    {
        if (stock.Closed)
            return;
        static thread_local TStockKeeper keeper;
        (void)keeper;
        stock.Registered = true;
    }

    // The stock is empty: a batch of free slots from the shared pool, or a
    // run of new slots; returns one of them.
    void *Refill(TThreadStock &stock)
    {
        if (!stock.Registered)
            Register(stock);
        std::lock_guard lock(FLock);
        if (stock.Closed)
            return TakeShared();
        if (FFree.empty() && FBump == FBumpEnd)
            RestoreDiscardedChunk();
        if (!FFree.empty()) {
            const std::size_t count = std::min(StockBatch, FFree.size());
            std::copy(FFree.end() - std::ptrdiff_t(count), FFree.end(), stock.Free);
            FFree.resize(FFree.size() - count);
            stock.FreeCount = count;
        } else {
            if (FBump == FBumpEnd)
                NewChunk();
            const std::size_t run = std::min<std::size_t>(StockBatch, std::size_t(FBumpEnd - FBump) / SlotBytes);
            stock.Bump = CarveSlots(run);
            stock.BumpEnd = FBump;
        }
        // Either now holds a slot: a batch was moved, or a run of at least
        // one slot was carved.
        return TakeFromStock(stock);
    }

    // One slot straight from the shared pool (the lock is held).
    void *TakeShared()
    {
        if (FFree.empty() && FBump == FBumpEnd)
            RestoreDiscardedChunk();
        if (!FFree.empty()) {
            void *slot = FFree.back();
            FFree.pop_back();
            return Unpoisoned(slot);
        }
        if (FBump == FBumpEnd)
            NewChunk();
        return CarveSlots(1);
    }

    // The next count never used slots of the current chunk (the lock is
    // held), their generations begun (never at 0: that is what a discarded
    // chunk's generations read as).  A slot's generation is made when the
    // slot is first handed out, not with its chunk: a chunk's pages are
    // touched only as far as the song fills it.
    unsigned char *CarveSlots(std::size_t count)
    {
        unsigned char *first = FBump;
        for (std::size_t i = 0; i < count; ++i, FBump += SlotBytes)
            new (&GenerationSlot(reinterpret_cast<const T *>(FBump))) std::atomic<uint32_t>(FirstGeneration);
        return first;
    }

    // A freed slot straight to the shared pool, for a thread that is ending.
    void GiveShared(T *node)
    {
        std::lock_guard lock(FLock);
        FFree.push_back(node);
    }

    // Moves up to count free slots of the stock to the shared pool, the
    // longest held first: the last freed ones are still in the cache.
    void GiveBack(TThreadStock &stock, std::size_t count)
    {
        count = std::min(count, stock.FreeCount);
        std::lock_guard lock(FLock);
        FFree.insert(FFree.end(), stock.Free, stock.Free + count);
        std::copy(stock.Free + count, stock.Free + stock.FreeCount, stock.Free);
        stock.FreeCount -= count;
    }

    // The never used slots of the stock become free slots of the shared
    // pool.
    void ReturnBump(TThreadStock &stock)
    {
        std::lock_guard lock(FLock);
        for (; stock.Bump != stock.BumpEnd; stock.Bump += SlotBytes) {
#ifdef MV_ADDRESS_SANITIZER
            ASAN_POISON_MEMORY_REGION(stock.Bump, SlotBytes);
#endif
            FFree.push_back(stock.Bump);
        }
    }

    std::size_t DiscardFree()
    {
#ifdef MV_ADDRESS_SANITIZER
        return 0; // chunks are heap blocks
#else
        std::lock_guard lock(FLock);
        // The never used rest of the chunk being filled joins the free
        // slots: the last chunk a cancelled read began is all free then.
        for (unsigned char *slot = CarveSlots(std::size_t(FBumpEnd - FBump) / SlotBytes); slot != FBumpEnd;
             slot += SlotBytes)
            FFree.push_back(slot);
        // Slots freed together mostly lie in one chunk: the count of the
        // previous slot's chunk is at hand for the next one.
        std::unordered_map<std::uintptr_t, std::size_t> counts;
        std::size_t *count = nullptr;
        std::uintptr_t current = 0;
        for (void *slot : FFree) {
            const std::uintptr_t chunk = reinterpret_cast<std::uintptr_t>(slot) & ~std::uintptr_t(ChunkBytes - 1);
            if (!count || chunk != current) {
                current = chunk;
                count = &counts[chunk];
            }
            ++*count;
        }
        const std::size_t before = FDiscarded.size();
        try {
            FDiscarded.reserve(before + std::size_t(std::count_if(counts.begin(), counts.end(), [](const auto &c) {
                                   return c.second == SlotsPerChunk;
                               })));
        } catch (const std::bad_alloc &) {
            return 0; // the pages stay; nothing is lost
        }
        for (const auto &[chunk, free] : counts)
            if (free == SlotsPerChunk)
                FDiscarded.push_back({chunk, DiscardChunk(chunk)});
        const std::size_t discarded = FDiscarded.size() - before;
        if (discarded > 0) {
            // As above, the verdict on the previous slot's chunk is at hand.
            std::uintptr_t last = 0;
            bool gone = false;
            std::erase_if(FFree, [&](void *slot) {
                const std::uintptr_t chunk = reinterpret_cast<std::uintptr_t>(slot) & ~std::uintptr_t(ChunkBytes - 1);
                if (chunk != last) {
                    last = chunk;
                    gone = counts.find(chunk)->second == SlotsPerChunk;
                }
                return gone;
            });
            ShrinkFreeStore();
        }
        return discarded;
#endif
    }

    // Gives the pages of a chunk whose slots are all free back, but for the
    // first with the chunk's header; returns the generation its slots take
    // when it serves again, past every one they had.
    static uint32_t DiscardChunk(std::uintptr_t chunk)
    {
        auto *generations = reinterpret_cast<std::atomic<uint32_t> *>(chunk + GensOffset);
        uint32_t highest = 0;
        for (std::size_t i = 0; i < SlotsPerChunk; ++i)
            highest = std::max(highest, generations[i].load(std::memory_order_relaxed));
        DiscardPages(generations, ChunkBytes - GensOffset);
        return std::max(highest + 1, FirstGeneration);
    }

    // The slots that may be free at once: those of every chunk not
    // discarded.
    std::size_t LiveSlots() const { return FSlotCount - FDiscarded.size() * SlotsPerChunk; }

    // The free store moves to a block just large enough for the live slots,
    // and its old block goes back to the heap (a large one to the system).
    // Where there is no room for the new block, the old one stays.
    void ShrinkFreeStore()
    {
        if (FFree.capacity() <= LiveSlots())
            return;
        try {
            std::vector<void *> store;
            store.reserve(LiveSlots());
            store.assign(FFree.begin(), FFree.end());
            FFree.swap(store);
        } catch (const std::bad_alloc &) {
        }
    }

    // The free slots used up and no never used ones left: a discarded
    // chunk's slots become free slots again (their pages are touched anew
    // as they are used), the lowest first.  False when none is left.
    bool RestoreDiscardedChunk()
    {
        if (FDiscarded.empty())
            return false;
        const TDiscardedChunk chunk = FDiscarded.back();
        FDiscarded.pop_back();
        try {
            ReserveFreeStore(LiveSlots());
        } catch (...) {
            FDiscarded.push_back(chunk);
            throw;
        }
        auto *generations = reinterpret_cast<std::atomic<uint32_t> *>(chunk.Chunk + GensOffset);
        for (std::size_t i = 0; i < SlotsPerChunk; ++i)
            generations[i].store(chunk.NextGeneration, std::memory_order_release);
        auto *first = reinterpret_cast<unsigned char *>(chunk.Chunk) + SlotsOffset;
        for (std::size_t i = SlotsPerChunk; i-- > 0;)
            FFree.push_back(first + i * SlotBytes);
        return true;
    }

    // Room in the free store for that many slots, grown by doubling so that
    // a song of many chunks does not copy it per chunk.
    void ReserveFreeStore(std::size_t needed)
    {
        if (FFree.capacity() < needed)
            FFree.reserve(std::max(needed, 2 * FFree.capacity()));
    }

    void ReserveSlots(std::size_t nodes)
    {
#ifdef MV_ADDRESS_SANITIZER
        (void)nodes; // chunks come from the heap, one at a time
#else
        std::lock_guard lock(FLock);
        std::size_t held = FFree.size() + FDiscarded.size() * SlotsPerChunk + std::size_t(FBumpEnd - FBump) / SlotBytes;
        for (const TSpareRun &run : FSpare)
            held += run.Begun ? std::size_t(run.End - run.First) / SlotBytes
                              : std::size_t(run.End - run.First) / ChunkBytes * SlotsPerChunk;
        if (nodes <= held || nodes - held < SlotsPerChunk)
            return;
        const std::size_t chunks = (nodes - held + SlotsPerChunk - 1) / SlotsPerChunk;
        auto *first = static_cast<unsigned char *>(MapAlignedChunks(chunks));
        FMappedChunks += chunks;
        AdviseHuge(first, chunks);
        // The rest of the chunk being filled waits until the reserved ones
        // are full: the song being read goes on huge pages from its start.
        if (FBump != FBumpEnd)
            FSpare.push_back({FBump, FBumpEnd, true});
        FBump = FBumpEnd = nullptr;
        FSpare.push_back({first, first + chunks * ChunkBytes, false});
#endif
    }

    void AdviseHuge([[maybe_unused]] unsigned char *first, [[maybe_unused]] std::size_t chunks)
    {
#ifndef MV_ADDRESS_SANITIZER
        AdviseHugePages(first, chunks * ChunkBytes);
        FHugeChunks += chunks;
#endif
    }

    // The shared bump is used up: the next spare run, else a new chunk.  A
    // pool that already holds a chunk's worth of nodes is a big song's, and
    // its next chunks ask for huge pages too.
    void NewChunk()
    {
        unsigned char *raw = nullptr;
        if (!FSpare.empty()) {
            TSpareRun &run = FSpare.back();
            if (run.Begun) {
                FBump = run.First;
                FBumpEnd = run.End;
                FSpare.pop_back();
                return;
            }
            raw = run.First;
            run.First += ChunkBytes;
            if (run.First == run.End)
                FSpare.pop_back();
        } else {
            raw = static_cast<unsigned char *>(MapAlignedChunks(1));
            ++FMappedChunks;
            if (FSlotCount >= SlotsPerChunk)
                AdviseHuge(raw, 1);
        }
        BeginChunk(raw);
    }

    void BeginChunk(unsigned char *raw)
    {
        // The shared store can hold every slot there is, so that giving
        // slots back never allocates: a free never fails.
        ReserveFreeStore(LiveSlots() + SlotsPerChunk);
        FChunks = new (raw) TChunkHeader{FChunks};
        FBump = raw + SlotsOffset;
        FBumpEnd = FBump + SlotsPerChunk * SlotBytes;
        FSlotCount += SlotsPerChunk;
    }

    // Chunks side by side straight from the system, outside the heap.
    static void *MapAlignedChunks(std::size_t count)
    {
#ifdef MV_ADDRESS_SANITIZER
        // The leak checker looks for pointers only in heap blocks.
        (void)count;
        return ::operator new(ChunkBytes, std::align_val_t(ChunkBytes));
#else
        return MapHugeAligned(count * ChunkBytes);
#endif
    }

    std::mutex FLock;
    std::vector<void *> FFree;
    // Chunks whose pages were given back, all of their slots free, and the
    // generation their slots take when the chunk serves again.
    struct TDiscardedChunk {
        std::uintptr_t Chunk;
        uint32_t NextGeneration;
    };
    std::vector<TDiscardedChunk> FDiscarded;
    std::size_t FSlotCount = 0;
    unsigned char *FBump = nullptr;
    unsigned char *FBumpEnd = nullptr;
    TChunkHeader *FChunks = nullptr;
    // Never used slots waiting their turn, the last run first: chunks a
    // reservation mapped (not begun, side by side), and the rest of a begun
    // chunk that a reservation set aside (Begun, a run of slots).
    struct TSpareRun {
        unsigned char *First;
        unsigned char *End;
        bool Begun;
    };
    std::vector<TSpareRun> FSpare;
    std::size_t FMappedChunks = 0;
    std::size_t FHugeChunks = 0;
};

// Destroys a pooled node and gives its slot back.
template <class T>
struct TPoolDelete {
    void operator()(T *node) const noexcept
    {
        node->~T();
        TEventPool<T>::Release(node);
    }
};

// An owned pooled node, as the lists hand it out and take it in.
template <class T>
using TPooled = std::unique_ptr<T, TPoolDelete<T>>;

template <class T, class... A>
TPooled<T> MakePooled(A &&...args)
{
    void *slot = TEventPool<T>::Allocate();
    try {
        return TPooled<T>(new (slot) T(std::forward<A>(args)...));
    } catch (...) {
        // The slot never held a T: its generation moving on is harmless.
        TEventPool<T>::Release(static_cast<T *>(slot));
        throw;
    }
}

// Base of a class whose objects a TEventRef may watch although its lists
// own them through plain unique_ptr, or of a small class made and freed in
// large numbers: every object made with new (also by make_unique) takes a
// pooled node.  A derived class of another size goes to
// the ordinary heap and must not be watched.
template <class T>
struct TPooledNew {
    static void *operator new(std::size_t size)
    {
        return size == sizeof(T) ? TEventPool<T>::Allocate() : ::operator new(size);
    }
    static void operator delete(void *node, std::size_t size) noexcept
    {
        if (size == sizeof(T))
            TEventPool<T>::Release(static_cast<T *>(node));
        else
            ::operator delete(node); // unsized: not every compiler enables sized deallocation
    }
};

// A reference to an event that outlives edits of its list: Get() is the
// event while it is in a list (or moved as a node between lists), and none
// once it has been freed, even when its slot holds a newer event by then.
template <class T>
class TEventRef {
public:
    TEventRef() = default;
    // The node must be pooled: a message of a TMidiList, an entry of a
    // TMidiCounterColl or a heap object of a TPooledNew class, never a value
    // on the stack.
    explicit TEventRef(T *node) : FNode(node), FGeneration(node ? TEventPool<T>::Generation(node) : 0) {}

    T *Get() const { return FNode && TEventPool<T>::Generation(FNode) == FGeneration ? FNode : nullptr; }
    bool Alive() const { return Get() != nullptr; }
    bool Empty() const { return FNode == nullptr; }
    void Reset() { *this = TEventRef(); }
    // The same event (both empty also counts), alive or not.
    bool operator==(const TEventRef &o) const { return FNode == o.FNode && FGeneration == o.FGeneration; }

private:
    T *FNode = nullptr;
    uint32_t FGeneration = 0;
};
