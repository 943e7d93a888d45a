#pragma once
// The storage of a tick list: entries held in place in blocks of at most
// BlockSize, so that appending in tick order is amortised constant, an
// insertion in the middle moves at most one block, and an index finds its
// block by halving over the blocks' first indexes.  References stay valid
// until the list is next changed.

#include "base/CheckedMath.h"
#include "song/TMidiCounter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

class TCounterBlocks {
public:
    static constexpr std::size_t BlockSize = 512;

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
        TIterator(Owner *owner, std::size_t block, std::size_t offset) : FOwner(owner), FBlock(block), FOffset(offset) {}
        reference operator*() const { return FOwner->FBlocks[FBlock][FOffset]; }
        pointer operator->() const { return &**this; }
        TIterator &operator++()
        {
            if (++FOffset >= FOwner->FBlocks[FBlock].size()) {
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

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    std::size_t capacity() const { return FBlocks.size() * BlockSize; }
    void reserve(std::size_t) {}

    TMidiCounter &operator[](std::size_t i)
    {
        const std::size_t b = Locate(i);
        return FBlocks[b][i - FStarts[b]];
    }
    const TMidiCounter &operator[](std::size_t i) const
    {
        const std::size_t b = Locate(i);
        return FBlocks[b][i - FStarts[b]];
    }
    TMidiCounter &front() { return FBlocks.front().front(); }
    TMidiCounter &back() { return FBlocks.back().back(); }
    const TMidiCounter &front() const { return FBlocks.front().front(); }
    const TMidiCounter &back() const { return FBlocks.back().back(); }

    TIterator<false> begin() { return {this, 0, 0}; }
    TIterator<false> end() { return {this, FBlocks.size(), 0}; }
    TIterator<true> begin() const { return {this, 0, 0}; }
    TIterator<true> end() const { return {this, FBlocks.size(), 0}; }

    // The index of the first entry whose tick is at or after t (size() when
    // none), by halving over the blocks and then within one block.
    std::size_t LowerBound(int32_t t) const
    {
        const auto blk = std::partition_point(FBlocks.begin(), FBlocks.end(),
                                              [&](const auto &block) { return block.back().Tick < t; });
        if (blk == FBlocks.end())
            return FSize;
        const auto it = std::partition_point(blk->begin(), blk->end(),
                                             [&](const TMidiCounter &c) { return c.Tick < t; });
        return FStarts[std::size_t(blk - FBlocks.begin())] + std::size_t(it - blk->begin());
    }

    TMidiCounter &push_back(TMidiCounter v)
    {
        if (FBlocks.empty() || FBlocks.back().size() >= BlockSize) {
            FStarts.push_back(FSize);
            FBlocks.emplace_back();
            FBlocks.back().reserve(BlockSize);
        }
        FBlocks.back().push_back(std::move(v));
        ++FSize;
        return FBlocks.back().back();
    }

    TMidiCounter &insert(std::size_t i, TMidiCounter v)
    {
        if (i >= FSize)
            return push_back(std::move(v));
        std::size_t b = Locate(i);
        if (FBlocks[b].size() >= BlockSize) {
            // Split the full block in two halves.
            auto &full = FBlocks[b];
            std::vector<TMidiCounter> second;
            second.reserve(BlockSize);
            const std::size_t half = full.size() / 2;
            std::move(full.begin() + std::ptrdiff_t(half), full.end(), std::back_inserter(second));
            full.erase(full.begin() + std::ptrdiff_t(half), full.end());
            FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(b) + 1, std::move(second));
            FStarts.insert(FStarts.begin() + std::ptrdiff_t(b) + 1, FStarts[b] + half);
            if (i >= FStarts[b + 1])
                ++b;
        }
        auto &block = FBlocks[b];
        auto it = block.insert(block.begin() + std::ptrdiff_t(i - FStarts[b]), std::move(v));
        for (std::size_t k = b + 1; k < FStarts.size(); ++k)
            ++FStarts[k];
        ++FSize;
        return *it;
    }

    TMidiCounter erase(std::size_t i)
    {
        const std::size_t b = Locate(i);
        auto &block = FBlocks[b];
        auto pos = block.begin() + std::ptrdiff_t(i - FStarts[b]);
        TMidiCounter out = std::move(*pos);
        block.erase(pos);
        --FSize;
        for (std::size_t k = b + 1; k < FStarts.size(); ++k)
            --FStarts[k];
        if (block.empty()) {
            FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(b));
            FStarts.erase(FStarts.begin() + std::ptrdiff_t(b));
        }
        return out;
    }

    template <typename P>
    void erase_if(P pred)
    {
        for (auto &block : FBlocks)
            std::erase_if(block, pred);
        std::erase_if(FBlocks, [](const auto &block) { return block.empty(); });
        Renumber();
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
        return std::size_t(std::upper_bound(FStarts.begin(), FStarts.end(), i) - FStarts.begin()) - 1;
    }
    void Renumber()
    {
        FStarts.clear();
        FSize = 0;
        for (const auto &block : FBlocks) {
            FStarts.push_back(FSize);
            FSize += block.size();
        }
    }

    std::vector<std::vector<TMidiCounter>> FBlocks;
    std::vector<std::size_t> FStarts;
    std::size_t FSize = 0;
};
