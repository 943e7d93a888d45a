#pragma once
// An owned object of any class, for the places that keep "some object" the
// program decides on later: the saved copies of undo records (a key entry,
// a text event, a detached page object, a chord-sheet bar) and the song's
// optional members that belong to other subsystems.  The holder frees what
// it owns; asking for the wrong class gives nullptr instead of a bad cast.

#include <memory>
#include <typeinfo>
#include <utility>

class TOwnedObject {
public:
    TOwnedObject() = default;
    TOwnedObject(TOwnedObject &&) noexcept = default;
    TOwnedObject &operator=(TOwnedObject &&) noexcept = default;
    TOwnedObject(const TOwnedObject &) = delete;
    TOwnedObject &operator=(const TOwnedObject &) = delete;

    template <class T>
    static TOwnedObject Own(std::unique_ptr<T> object)
    {
        TOwnedObject o;
        if (object) {
            o.FType = &typeid(T);
            o.FPtr = TPtr(object.release(), [](void *p) { delete static_cast<T *>(p); });
        }
        return o;
    }

    bool Empty() const { return !FPtr; }
    explicit operator bool() const { return bool(FPtr); }
    template <class T>
    bool Is() const
    {
        return FType && *FType == typeid(T);
    }
    // The object when it is of exactly that class, else nullptr.
    template <class T>
    T *Get() const
    {
        return Is<T>() ? static_cast<T *>(FPtr.get()) : nullptr;
    }
    // Hands the object back to the caller when it is of that class; the
    // holder is empty afterwards.  nullptr (and nothing changed) otherwise.
    template <class T>
    std::unique_ptr<T> Take()
    {
        if (!Is<T>())
            return nullptr;
        FType = nullptr;
        return std::unique_ptr<T>(static_cast<T *>(FPtr.release()));
    }
    void Reset()
    {
        FPtr.reset();
        FType = nullptr;
    }

private:
    using TPtr = std::unique_ptr<void, void (*)(void *)>;
    TPtr FPtr{nullptr, [](void *) {}};
    const std::type_info *FType = nullptr;
};
