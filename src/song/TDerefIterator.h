/*
 * Holds one position in the pointer array: stepping, distance and comparison work on that position
 * alone, and only the access operators follow the stored pointer to its object.
 */
#pragma once
// An iterator over an array of pointers (raw or owning) that yields the
// objects pointed to, so that lists of pooled nodes iterate like lists of
// values: `for (TMidiMsg &m : list)`.

#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>

// P is the pointer type the array stores, T the type callers see; a const T gives read-only
// objects from the same array.
template <class T, class P>
class TDerefIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T *;
    using reference = T &;

    TDerefIterator() = default;
    explicit TDerefIterator(const P *at) : FAt(at) {}

    reference operator*() const { return **FAt; }
    // Dereferencing twice and taking the address gives a plain pointer for raw and owning P alike.
    pointer operator->() const { return &**FAt; }
    reference operator[](difference_type n) const { return *FAt[n]; }

    TDerefIterator &operator++() { ++FAt; return *this; }
    TDerefIterator operator++(int) { TDerefIterator old = *this; ++FAt; return old; }
    TDerefIterator &operator--() { --FAt; return *this; }
    TDerefIterator operator--(int) { TDerefIterator old = *this; --FAt; return old; }
    TDerefIterator &operator+=(difference_type n) { FAt += n; return *this; }
    TDerefIterator &operator-=(difference_type n) { FAt -= n; return *this; }
    friend TDerefIterator operator+(TDerefIterator i, difference_type n) { return i += n; }
    friend TDerefIterator operator+(difference_type n, TDerefIterator i) { return i += n; }
    friend TDerefIterator operator-(TDerefIterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const TDerefIterator &a, const TDerefIterator &b) { return a.FAt - b.FAt; }
    // Equality is of positions, not of the objects' values.
    bool operator==(const TDerefIterator &o) const { return FAt == o.FAt; }
    auto operator<=>(const TDerefIterator &o) const { return FAt <=> o.FAt; }

private:
    // Borrowed, so reallocating the array invalidates the iterator even where the objects stay
    // put; null until set, and then not to be dereferenced.
    const P *FAt = nullptr;
};
