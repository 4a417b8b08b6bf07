#pragma once
// The per-pixel channel arithmetic of the integer conversions, written once for a
// plain 32-bit value and for GCC vectors of them, so the vector rows compute
// exactly what the scalar reference rows compute.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Runtime/GfxDevice/formats/PixelLayouts.h"

namespace pixel
{
// Pixel values are little-endian; 2- and 4-byte pixels move as whole words. The
// helpers are forced inline: the row loops are only fast when nothing is called.
template <int N> inline uint32_t LoadPixel(const uint8_t* p)
{
    if constexpr (N == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else
    {
        uint32_t v = 0;
        std::memcpy(&v, p, N);
        return v;
    }
}

template <int N> inline void StorePixel(uint8_t* p, uint32_t v)
{
    if constexpr (N == 1)
        *p = uint8_t(v);
    else if constexpr (N == 2)
    {
        uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    }
    else
        std::memcpy(p, &v, N);
}

constexpr uint32_t ChannelMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// The lane type of T: T itself for uint32_t, the element type for vectors.
template <typename T> struct LaneOf
{
    using Type = std::remove_cvref_t<decltype(std::declval<T>()[0])>;
};
template <> struct LaneOf<uint32_t>
{
    using Type = uint32_t;
};

// A constant in every lane of T: uint32_t, a vector of 16- or 32-bit lanes, or a
// wrapper with a Fill of its own. Lane by lane, which compilers turn into one
// broadcast where adding a scalar to a zero vector may become lane inserts.
template <typename T> [[gnu::always_inline]] constexpr T Splat(uint32_t x)
{
    using Lane = typename LaneOf<T>::Type;
    if constexpr (std::is_integral_v<T>)
        return T(x);
    else if constexpr (requires { T::Fill(Lane(0)); })
        return T::Fill(Lane(x));
    else
    {
        T r{};
        for (size_t k = 0; k < sizeof(T) / sizeof(Lane); ++k)
            r[k] = Lane(x);
        return r;
    }
}

// Narrowing keeps the top bits; widening replicates them (4 to 8 bits is v * 17).
// T is uint32_t or a vector of them; v holds a value of `from` bits.
template <typename T> [[gnu::always_inline]] constexpr T Rebits(T v, int from, int to)
{
    if (from == to)
        return v;
    if (to < from)
        return v >> (from - to);
    if (from == 1)
        return (Splat<T>(0) - v) & Splat<T>(ChannelMask(to));
    T out = v << (to - from);
    for (int filled = from; filled < to; filled += from)
    {
        if (to - from - filled >= 0)
            out |= v << (to - from - filled);
        else
            out |= v >> (filled - (to - from));
    }
    return out;
}
static_assert(Rebits(5u, 4, 8) == 5 * 17 && Rebits(31u, 5, 8) == 255 && Rebits(1u, 5, 8) == 8);
static_assert(Rebits(1u, 6, 8) == 4 && Rebits(9u, 4, 5) == ((9 << 1) | (9 >> 3)) && Rebits(9u, 4, 6) == 38);
static_assert(Rebits(1u, 1, 8) == 255 && Rebits(0u, 1, 4) == 0 && Rebits(200u, 8, 5) == 25);

template <typename T> [[gnu::always_inline]] constexpr T MoveChannel(T v, Field s, Field d, bool alpha)
{
    if (d.bits == 0)
        return Splat<T>(0);
    if (s.bits == 0)
        return Splat<T>(alpha ? ChannelMask(d.bits) << d.shift : 0u);
    return Rebits<T>((v >> s.shift) & Splat<T>(ChannelMask(s.bits)), s.bits, d.bits) << d.shift;
}

// A channel that keeps its width or loses low bits moves with one shift and one
// mask: the same value as MoveChannel, in fewer operations for the vector rows.
template <typename T> [[gnu::always_inline]] constexpr T NarrowChannel(T v, Field s, Field d, bool alpha)
{
    if (d.bits == 0)
        return Splat<T>(0);
    if (s.bits == 0)
        return Splat<T>(alpha ? ChannelMask(d.bits) << d.shift : 0u);
    const int by = int(d.shift) - (int(s.shift) + int(s.bits) - int(d.bits));
    const T mask = Splat<T>(ChannelMask(d.bits) << d.shift);
    if (by >= 0)
        return (v << by) & mask;
    return (v >> -by) & mask;
}

// Pairs where every destination channel is at most as wide as its source.
constexpr bool IsNarrowingPair(int S, int D)
{
    const IntegerLayout& s = kIntegerLayouts[S];
    const IntegerLayout& d = kIntegerLayouts[D];
    auto fits = [](Field from, Field to, bool alpha)
    { return to.bits == 0 || (from.bits == 0 && alpha) || (from.bits >= to.bits && from.bits > 0); };
    return !s.luminance && !d.luminance && fits(s.r, d.r, false) && fits(s.g, d.g, false) && fits(s.b, d.b, false) &&
           fits(s.a, d.a, true);
}

// One pixel from layout S to layout D for every pair whose destination is not
// Luminance8 (that one reads the luminance tables).
template <int S, int D, typename T> [[gnu::always_inline]] constexpr T ConvertPixelValue(T v)
{
    constexpr IntegerLayout s = kIntegerLayouts[S];
    constexpr IntegerLayout d = kIntegerLayouts[D];
    static_assert(!d.luminance);
    if constexpr (s.luminance)
    {
        constexpr Field grey{0, 8}, none{0, 0};
        return MoveChannel(v, grey, d.r, false) | MoveChannel(v, grey, d.g, false) | MoveChannel(v, grey, d.b, false) |
               MoveChannel(v, none, d.a, true);
    }
    else
    {
        return MoveChannel(v, s.r, d.r, false) | MoveChannel(v, s.g, d.g, false) | MoveChannel(v, s.b, d.b, false) |
               MoveChannel(v, s.a, d.a, true);
    }
}

template <int S, int D, typename T> [[gnu::always_inline]] constexpr T NarrowPixelValue(T v)
{
    constexpr IntegerLayout s = kIntegerLayouts[S];
    constexpr IntegerLayout d = kIntegerLayouts[D];
    static_assert(IsNarrowingPair(S, D));
    return NarrowChannel(v, s.r, d.r, false) | NarrowChannel(v, s.g, d.g, false) | NarrowChannel(v, s.b, d.b, false) |
           NarrowChannel(v, s.a, d.a, true);
}

// Formats of four whole-byte channels, such as ARGB32 and RGBA32.
constexpr bool IsFourBytes(const IntegerLayout& l)
{
    return l.bytes == 4 && l.r.bits == 8 && l.g.bits == 8 && l.b.bits == 8 && l.a.bits == 8;
}

// Pairs of integer-layout indices that have vector rows: 2- and 4-byte pixels
// without luminance.
constexpr bool HasVectorRow(int s, int d)
{
    auto eligible = [](int i)
    {
        const IntegerLayout& l = kIntegerLayouts[i];
        return i > 0 && !l.luminance && (l.bytes == 2 || l.bytes == 4);
    };
    return s != d && eligible(s) && eligible(d);
}
} // namespace pixel
