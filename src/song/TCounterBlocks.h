#pragma once
// The storage of a tick list: pointers to pooled entries (TEventPool.h) in
// blocks of at most BlockSize, so that appending in tick order is amortised
// constant, an insertion in the middle moves at most one block of pointers,
// and an index finds its block by halving over the blocks' first indexes.
// An entry never moves: its address stays valid for as long as it is in
// the list, whatever else is inserted or deleted.

#include "base/CheckedMath.h"
#include "song/TMidiCounter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

class TCounterBlocks {
public:
    static constexpr std::size_t BlockSize = 512;

    // The pointers of a full-sized block come from an event pool, so that
    // the thousands of blocks of a large song lie side by side instead of
    // spread over the heap.  Other sizes (none in use)
    // go to the heap.
    template <class T>
    struct TBlockAllocator {
        using value_type = T;
        struct TStorage {
            alignas(T) unsigned char Bytes[BlockSize * sizeof(T)];
        };

        TBlockAllocator() = default;
        template <class U>
        TBlockAllocator(const TBlockAllocator<U> &) noexcept
        {}
        T *allocate(std::size_t n)
        {
            if (n == BlockSize)
                return static_cast<T *>(TEventPool<TStorage>::Allocate());
            return std::allocator<T>().allocate(n);
        }
        void deallocate(T *items, std::size_t n) noexcept
        {
            if (n == BlockSize)
                TEventPool<TStorage>::Release(reinterpret_cast<TStorage *>(items));
            else
                std::allocator<T>().deallocate(items, n);
        }
        friend bool operator==(const TBlockAllocator &, const TBlockAllocator &) { return true; }
    };

    // A block keeps a pointer to its last entry, so that the halving over
    // the blocks reads one entry per step.
    struct TBlock {
        std::vector<TMidiCounterNode, TBlockAllocator<TMidiCounterNode>> Items;
        TMidiCounter *Last = nullptr;
        void Touch() { Last = Items.empty() ? nullptr : Items.back().get(); }
    };

    template <bool Const>
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TMidiCounter;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const TMidiCounter *, TMidiCounter *>;
        using reference = std::conditional_t<Const, const TMidiCounter &, TMidiCounter &>;
        using Owner = std::conditional_t<Const, const TCounterBlocks, TCounterBlocks>;

        TIterator() = default;
        TIterator(Owner *owner, std::size_t block, std::size_t offset) : FOwner(owner), FBlock(block), FOffset(offset)
        {}
        reference operator*() const { return *FOwner->FBlocks[FBlock].Items[FOffset]; }
        pointer operator->() const { return &**this; }
        TIterator &operator++()
        {
            if (++FOffset >= FOwner->FBlocks[FBlock].Items.size()) {
                ++FBlock;
                FOffset = 0;
            }
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const TIterator &o) const { return FBlock == o.FBlock && FOffset == o.FOffset; }

    private:
        Owner *FOwner = nullptr;
        std::size_t FBlock = 0;
        std::size_t FOffset = 0;
    };

    // Room in the pools for the blocks of about that many entries (see
    // TEventPool::Reserve).
    static void ReserveNodes(std::size_t entries)
    {
        TEventPool<TBlockAllocator<TMidiCounterNode>::TStorage>::Reserve(entries / BlockSize + 1);
    }
    static void ReleaseFreeNodes() { TEventPool<TBlockAllocator<TMidiCounterNode>::TStorage>::DiscardFreeChunks(); }

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    std::size_t capacity() const { return FBlocks.size() * BlockSize; }
    // Room in the block index for that many entries; the blocks themselves
    // are made as they fill.
    void reserve(std::size_t n)
    {
        const std::size_t blocks = (n + BlockSize - 1) / BlockSize;
        FBlocks.reserve(blocks);
        FStarts.reserve(blocks);
    }

    TMidiCounter &operator[](std::size_t i)
    {
        const std::size_t b = Locate(i);
        return *FBlocks[b].Items[i - FStarts[b]];
    }
    const TMidiCounter &operator[](std::size_t i) const
    {
        const std::size_t b = Locate(i);
        return *FBlocks[b].Items[i - FStarts[b]];
    }
    TMidiCounter &front() { return *FBlocks.front().Items.front(); }
    TMidiCounter &back() { return *FBlocks.back().Last; }
    const TMidiCounter &front() const { return *FBlocks.front().Items.front(); }
    const TMidiCounter &back() const { return *FBlocks.back().Last; }

    TIterator<false> begin() { return {this, 0, 0}; }
    TIterator<false> end() { return {this, FBlocks.size(), 0}; }
    TIterator<true> begin() const { return {this, 0, 0}; }
    TIterator<true> end() const { return {this, FBlocks.size(), 0}; }

    // The index of the first entry whose tick is at or after t (size() when
    // none), by halving over the blocks and then within one block; with at,
    // also that entry (nullptr when none).
    std::size_t LowerBound(int32_t t, TMidiCounter **at = nullptr) const
    {
        const auto blk = std::partition_point(FBlocks.begin(), FBlocks.end(),
                                              [&](const TBlock &block) { return block.Last->Tick < t; });
        if (blk == FBlocks.end()) {
            if (at)
                *at = nullptr;
            return FSize;
        }
        // The block's last entry is at or after t, so the answer lies in it.
        // The halving fetches the entries of both possible next probes
        // while it waits for the entry it compares.
        const TMidiCounterNode *first = blk->Items.data();
        std::size_t n = blk->Items.size();
        while (n > 1) {
            const std::size_t half = n / 2;
            if (const std::size_t next = (n - half) / 2; next > 0) {
                __builtin_prefetch(first[next - 1].get());
                __builtin_prefetch(first[half + next - 1].get());
            }
            first = first[half - 1]->Tick < t ? first + half : first;
            n -= half;
        }
        if (at)
            *at = first->get();
        return FStarts[std::size_t(blk - FBlocks.begin())] + std::size_t(first - blk->Items.data());
    }

    static constexpr std::size_t NotFound = std::size_t(-1);

    // The index of the first entry from i on (towards the end) that the
    // test accepts, NotFound when none.  The walk goes block by block, so a
    // search over many entries does not halve over the blocks per entry.
    template <class Test>
    std::size_t FindForward(std::size_t i, Test &&test) const
    {
        if (i >= FSize)
            return NotFound;
        for (std::size_t b = Locate(i); b < FBlocks.size(); ++b) {
            const auto &items = FBlocks[b].Items;
            for (std::size_t k = i - FStarts[b]; k < items.size(); ++k)
                if (test(*items[k]))
                    return FStarts[b] + k;
            i = FStarts[b] + items.size();
        }
        return NotFound;
    }

    // The same from i (the last entry when i lies beyond) down to the first.
    template <class Test>
    std::size_t FindBackward(std::size_t i, Test &&test) const
    {
        if (FSize == 0)
            return NotFound;
        i = std::min(i, FSize - 1);
        std::size_t b = Locate(i);
        std::size_t k = i - FStarts[b] + 1;
        for (;;) {
            const auto &items = FBlocks[b].Items;
            while (k-- > 0)
                if (test(*items[k]))
                    return FStarts[b] + k;
            if (b-- == 0)
                return NotFound;
            k = FBlocks[b].Items.size();
        }
    }

    TMidiCounter &push_back(TMidiCounterNode node)
    {
        if (FBlocks.empty() || FBlocks.back().Items.size() >= BlockSize) {
            FStarts.push_back(FSize);
            FBlocks.emplace_back();
            FBlocks.back().Items.reserve(BlockSize);
        }
        TBlock &block = FBlocks.back();
        block.Items.push_back(std::move(node));
        block.Touch();
        ++FSize;
        return *block.Last;
    }

    TMidiCounter &insert(std::size_t i, TMidiCounterNode node)
    {
        if (i >= FSize)
            return push_back(std::move(node));
        std::size_t b = Locate(i);
        if (FBlocks[b].Items.size() >= BlockSize) {
            // Split the full block in two halves.
            auto &full = FBlocks[b].Items;
            TBlock second;
            second.Items.reserve(BlockSize);
            const std::size_t half = full.size() / 2;
            std::move(full.begin() + std::ptrdiff_t(half), full.end(), std::back_inserter(second.Items));
            full.erase(full.begin() + std::ptrdiff_t(half), full.end());
            FBlocks[b].Touch();
            second.Touch();
            FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(b) + 1, std::move(second));
            FStarts.insert(FStarts.begin() + std::ptrdiff_t(b) + 1, FStarts[b] + half);
            if (i >= FStarts[b + 1])
                ++b;
        }
        auto &block = FBlocks[b];
        auto it = block.Items.insert(block.Items.begin() + std::ptrdiff_t(i - FStarts[b]), std::move(node));
        TMidiCounter &entry = **it;
        block.Touch();
        for (std::size_t k = b + 1; k < FStarts.size(); ++k)
            ++FStarts[k];
        ++FSize;
        return entry;
    }

    TMidiCounterNode erase(std::size_t i)
    {
        const std::size_t b = Locate(i);
        auto &block = FBlocks[b];
        auto pos = block.Items.begin() + std::ptrdiff_t(i - FStarts[b]);
        TMidiCounterNode out = std::move(*pos);
        block.Items.erase(pos);
        block.Touch();
        --FSize;
        for (std::size_t k = b + 1; k < FStarts.size(); ++k)
            --FStarts[k];
        if (block.Items.empty()) {
            FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(b));
            FStarts.erase(FStarts.begin() + std::ptrdiff_t(b));
        }
        return out;
    }

    template <typename P>
    void erase_if(P pred)
    {
        for (auto &block : FBlocks) {
            std::erase_if(block.Items, [&](const TMidiCounterNode &c) { return pred(*c); });
            block.Touch();
        }
        std::erase_if(FBlocks, [](const TBlock &block) { return block.Items.empty(); });
        Renumber();
    }

    // Empties the storage and hands its nodes, in order, to take (which may
    // fill the storage anew).
    template <class Take>
    void Drain(Take &&take)
    {
        DrainFrom(0, std::forward<Take>(take));
    }
    // The same for the nodes from index i on; those before it stay.
    template <class Take>
    void DrainFrom(std::size_t i, Take &&take)
    {
        if (i >= FSize)
            return;
        const std::size_t b = Locate(i);
        std::vector<TMidiCounterNode> head;
        auto &first = FBlocks[b].Items;
        head.reserve(first.size() - (i - FStarts[b]));
        std::move(first.begin() + std::ptrdiff_t(i - FStarts[b]), first.end(), std::back_inserter(head));
        std::vector<TBlock> rest(std::make_move_iterator(FBlocks.begin() + std::ptrdiff_t(b) + 1),
                                 std::make_move_iterator(FBlocks.end()));
        FBlocks.resize(b + 1);
        FStarts.resize(b + 1);
        first.resize(i - FStarts[b]);
        FBlocks[b].Touch();
        if (first.empty()) {
            FBlocks.pop_back();
            FStarts.pop_back();
        }
        FSize = i;
        for (TMidiCounterNode &node : head)
            take(std::move(node));
        for (TBlock &block : rest)
            for (TMidiCounterNode &node : block.Items)
                take(std::move(node));
    }

    void clear()
    {
        FBlocks.clear();
        FStarts.clear();
        FSize = 0;
    }

private:
    std::size_t Locate(std::size_t i) const
    {
        CheckedIndex(i, FSize);
        // Readers and editors mostly work at the end of the list.
        if (i >= FStarts.back())
            return FStarts.size() - 1;
        return std::size_t(std::upper_bound(FStarts.begin(), FStarts.end(), i) - FStarts.begin()) - 1;
    }
    void Renumber()
    {
        FStarts.clear();
        FSize = 0;
        for (const auto &block : FBlocks) {
            FStarts.push_back(FSize);
            FSize += block.Items.size();
        }
    }

    std::vector<TBlock> FBlocks;
    std::vector<std::size_t> FStarts;
    std::size_t FSize = 0;
};
