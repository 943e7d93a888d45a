#pragma once
// The rectangle of a page or line in layout units (1/600 inch).

#include <cstdint>

class TPrintBaseObject {
public:
    TPrintBaseObject() = default;
    // The order of the arguments is left, bottom, top, right.
    TPrintBaseObject(int32_t left, int32_t bottom, int32_t top, int32_t right)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    virtual ~TPrintBaseObject() = default;

    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
