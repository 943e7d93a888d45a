#pragma once
// Integer arithmetic that raises ERangeError instead of wrapping, and the
// rounding rules the program follows everywhere: rounding goes half to even,
// truncation and integer division go toward zero.

#include "base/QorErrors.h"

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

// The raising of the errors, kept out of line so that the checks inline
// into the loops that make them.
namespace CheckedMathErrors {
[[noreturn, gnu::cold, gnu::noinline]] inline void Raise(const char *reason) { throw ERangeError(reason); }
template <std::integral I>
[[noreturn, gnu::cold, gnu::noinline]] void RaiseIndex(I index, std::size_t size)
{
    throw ERangeError("index " + std::to_string(index) + " out of range (size " + std::to_string(size) + ")");
}
template <std::integral I>
[[noreturn, gnu::cold, gnu::noinline]] void RaiseValue(I value)
{
    throw ERangeError("value " + std::to_string(value) + " out of range");
}
} // namespace CheckedMathErrors

template <std::integral T>
T CheckedAdd(T a, T b)
{
    T r;
    if (__builtin_add_overflow(a, b, &r)) [[unlikely]]
        CheckedMathErrors::Raise("integer overflow in addition");
    return r;
}

template <std::integral T>
T CheckedSub(T a, T b)
{
    T r;
    if (__builtin_sub_overflow(a, b, &r)) [[unlikely]]
        CheckedMathErrors::Raise("integer overflow in subtraction");
    return r;
}

template <std::integral T>
T CheckedMul(T a, T b)
{
    T r;
    if (__builtin_mul_overflow(a, b, &r)) [[unlikely]]
        CheckedMathErrors::Raise("integer overflow in multiplication");
    return r;
}

// Division truncating toward zero (as C++ does), but checked for a zero
// divisor and for the one overflowing case, MIN / -1.
template <std::integral T>
T CheckedDiv(T a, T b)
{
    if (b == 0)
        throw ERangeError("division by zero");
    if constexpr (std::is_signed_v<T>) {
        if (a == std::numeric_limits<T>::min() && b == T(-1))
            throw ERangeError("integer overflow in division");
    }
    return a / b;
}

// Converts between integer types, refusing values that do not fit.
template <std::integral To, std::integral From>
To CheckedCast(From v)
{
    if (!std::in_range<To>(v)) [[unlikely]]
        CheckedMathErrors::RaiseValue(v);
    return static_cast<To>(v);
}

// Throws unless 0 <= index < size.
template <std::integral I>
std::size_t CheckedIndex(I index, std::size_t size)
{
    if (index < 0 || static_cast<std::size_t>(index) >= size) [[unlikely]]
        CheckedMathErrors::RaiseIndex(index, size);
    return static_cast<std::size_t>(index);
}

// Nearest integer, halves to the even neighbour; refuses values outside int32.
// Computed from floor() rather than nearbyint() so the answer never depends on
// the floating-point rounding mode and costs no mode switch. Half-even rounding
// is symmetric, so the magnitude is rounded: a - floor(a) is exact for every
// finite a >= 0, which keeps the comparison with one half exact, and a fraction
// of one half only occurs below 2^52, where the cast to int64 is exact.
inline int32_t RoundHalfEven(double v)
{
    if (!std::isfinite(v))
        throw ERangeError("rounding a value that is not finite");
    const double a = std::fabs(v);
    const double below = std::floor(a);
    const double frac = a - below;
    double r = below;
    if (frac > 0.5 || (frac == 0.5 && (static_cast<int64_t>(below) & 1) != 0))
        r = below + 1.0;
    if (v < 0)
        r = -r;
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        throw ERangeError("rounded value out of range");
    return static_cast<int32_t>(r);
}

// Truncation toward zero; refuses values outside int32.
inline int32_t TruncToInt(double v)
{
    if (!std::isfinite(v))
        throw ERangeError("truncating a value that is not finite");
    const double r = std::trunc(v);
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        throw ERangeError("truncated value out of range");
    return static_cast<int32_t>(r);
}
