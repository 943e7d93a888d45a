#pragma once
// The owning list most collections of the program derive from.  It owns its
// items (std::unique_ptr); operations that take an item out hand ownership to
// the caller.  A list may hold empty (null) entries.
//
// Persisted lists start with a 6-byte header: count, count, 8 (16 bits each).

#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "base/QorStream.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The part of the list that does not depend on the item type: the stream
// header and its scratch count.
class TQorListHeader {
public:
    // Scratch value of the stream header: after reading, the number of items
    // that follow; after writing, 8.
    int32_t StreamCount = 0;

protected:
    // Reads the header; returns the capacity the file asks to reserve.
    uint16_t ReadHeader(TReader &reader);
    // Refuses (ERangeError) a count the 16-bit header cannot hold, instead of
    // writing a truncated count that would corrupt the file.
    void WriteHeaderFor(TWriter &writer, std::size_t count);
};

template <typename T>
class TQorList : public TQorListHeader {
public:
    using TItemPtr = std::unique_ptr<T>;

    TQorList() = default;
    virtual ~TQorList() = default;
    TQorList(TQorList &&) noexcept = default;
    TQorList &operator=(TQorList &&) noexcept = default;
    TQorList(const TQorList &) = delete;
    TQorList &operator=(const TQorList &) = delete;

    // Reads only the header: StreamCount items follow, for the subclass.
    void CreateFromReader(TReader &reader) { FItems.reserve(ReadHeader(reader)); }
    void WriteHeader(TWriter &writer) { WriteHeaderFor(writer, FItems.size()); }

    int Count() const { return int(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    std::size_t Capacity() const { return FItems.capacity(); }
    void Reserve(std::size_t n) { FItems.reserve(n); }

    T *Items(int index) const { return FItems[CheckedIndex(index, FItems.size())].get(); }
    T *operator[](int index) const { return Items(index); }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }

    T *Add(TItemPtr item)
    {
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }
    template <typename U, typename... Args>
    U *AddNew(Args &&...args)
    {
        auto p = std::make_unique<U>(std::forward<Args>(args)...);
        U *raw = p.get();
        FItems.push_back(std::move(p));
        return raw;
    }
    T *Insert(int index, TItemPtr item)
    {
        if (index < 0 || index > Count())
            throw ERangeError("list insert index out of range");
        return FItems.insert(FItems.begin() + index, std::move(item))->get();
    }

    // Takes the entry out; the caller owns the item.
    TItemPtr Extract(int index)
    {
        const std::size_t i = CheckedIndex(index, FItems.size());
        TItemPtr p = std::move(FItems[i]);
        FItems.erase(FItems.begin() + std::ptrdiff_t(i));
        return p;
    }
    TItemPtr Remove(const T *item)
    {
        const int i = IndexOf(item);
        return i < 0 ? nullptr : Extract(i);
    }
    // Replaces the entry; the old item goes back to the caller.
    TItemPtr SetItem(int index, TItemPtr item)
    {
        auto &slot = FItems[CheckedIndex(index, FItems.size())];
        std::swap(slot, item);
        return item;
    }

    void DeleteAndFree(int index) { Extract(index); }
    void FreeItems()
    {
        while (!FItems.empty())
            FItems.pop_back();
    }
    // Takes every item out at once; the caller owns them.
    std::vector<TItemPtr> ExtractAll() { return std::exchange(FItems, {}); }

    int IndexOf(const T *item) const
    {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == item)
                return int(i);
        return -1;
    }
    void Exchange(int a, int b)
    {
        std::swap(FItems[CheckedIndex(a, FItems.size())], FItems[CheckedIndex(b, FItems.size())]);
    }
    void Move(int from, int to)
    {
        TItemPtr p = Extract(from);
        Insert(to, std::move(p));
    }
    // Sorts by a "less" comparison; equal items keep their order.
    void Sort(const std::function<bool(const T &, const T &)> &less)
    {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&](const TItemPtr &a, const TItemPtr &b) { return less(*a, *b); });
    }
    // Drops the null entries.
    void Pack() { std::erase(FItems, nullptr); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

protected:
    std::vector<TItemPtr> FItems;
};
