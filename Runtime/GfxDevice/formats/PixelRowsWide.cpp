// AVX2 rows, used when the processor has AVX2: conversions between the 2- and
// 4-byte integer formats (the scalar routines' channel arithmetic, PixelChannelMath.h,
// on eight lanes) and the vertical pass of the four-byte bilinear kernel. Only these
// functions are compiled for AVX2.
#include <immintrin.h>

#include <array>
#include <utility>

#include "Runtime/GfxDevice/formats/PixelChannelMath.h"
#include "Runtime/GfxDevice/formats/PixelPairTable.h"
#include "Runtime/GfxDevice/formats/PixelRowsVector.h"

namespace pixel
{
namespace
{
// 32-byte vectors declared 16-byte aligned, wrapped in a struct: the helpers that
// take them by value then pass them like any other aggregate, the same with or
// without AVX, so the default-target helpers inline into the AVX2 rows without a
// change of calling convention.
template <typename Lane> struct Wide
{
    typedef Lane Vector __attribute__((vector_size(32), aligned(16)));
    Vector v;
    [[gnu::always_inline]] Lane operator[](int i) const { return v[i]; }
    [[gnu::always_inline]] static Wide Fill(Lane x)
    {
        Wide r{};
        for (size_t k = 0; k < sizeof(Vector) / sizeof(Lane); ++k)
            r.v[k] = x;
        return r;
    }
};
typedef Wide<uint32_t> WideU32;
typedef Wide<uint16_t> WideU16;

template <typename L> [[gnu::always_inline]] inline Wide<L> operator-(Wide<L> a, Wide<L> b)
{
    return {a.v - b.v};
}
template <typename L> [[gnu::always_inline]] inline Wide<L> operator&(Wide<L> a, Wide<L> b)
{
    return {a.v & b.v};
}
template <typename L> [[gnu::always_inline]] inline Wide<L> operator|(Wide<L> a, Wide<L> b)
{
    return {a.v | b.v};
}
template <typename L> [[gnu::always_inline]] inline Wide<L>& operator|=(Wide<L>& a, Wide<L> b)
{
    a.v |= b.v;
    return a;
}
template <typename L> [[gnu::always_inline]] inline Wide<L> operator<<(Wide<L> a, int by)
{
    return {a.v << by};
}
template <typename L> [[gnu::always_inline]] inline Wide<L> operator>>(Wide<L> a, int by)
{
    return {a.v >> by};
}

// The byte order that moves every channel of a four-byte pixel to its place.
template <int S, int D> constexpr std::array<uint8_t, 32> MakeByteOrder()
{
    constexpr IntegerLayout s = kIntegerLayouts[S];
    constexpr IntegerLayout d = kIntegerLayouts[D];
    std::array<uint8_t, 32> order{};
    const Field from[4] = {s.r, s.g, s.b, s.a}, to[4] = {d.r, d.g, d.b, d.a};
    for (int pixel = 0; pixel < 8; ++pixel)
        for (int c = 0; c < 4; ++c)
            order[size_t(pixel * 4 + to[c].shift / 8)] = uint8_t((pixel % 4) * 4 + from[c].shift / 8);
    return order;
}

// Eight pixels converted with the shared channel arithmetic. For 2-byte
// destinations the values come sign-extended from their low halves: the packs
// saturate signed, and so every value in 0..65535 passes them unchanged.
template <int S, int D>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i ConvertEightWide(const uint8_t* from)
{
    WideU32 v;
    if constexpr (kIntegerLayouts[S].bytes == 2)
        v.v = WideU32::Vector(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))));
    else
        v.v = WideU32::Vector(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    if constexpr (IsNarrowingPair(S, D))
        v = NarrowPixelValue<S, D>(v);
    else
        v = ConvertPixelValue<S, D>(v);
    if constexpr (kIntegerLayouts[D].bytes == 2)
        return _mm256_srai_epi32(_mm256_slli_epi32(__m256i(v.v), 16), 16);
    else
        return __m256i(v.v);
}

template <int S, int D> __attribute__((target("avx2"))) void ConvertRowWide(const PixelRowArgs& args)
{
    constexpr IntegerLayout s = kIntegerLayouts[S];
    constexpr IntegerLayout d = kIntegerLayouts[D];
    const uint8_t* src = static_cast<const uint8_t*>(args.source);
    uint8_t* dst = static_cast<uint8_t*>(args.destination);
    const uint32_t count = args.count;
    uint32_t i = 0;
    if constexpr (IsFourBytes(s) && IsFourBytes(d))
    {
        // Whole-byte channels only change places: one byte shuffle per eight pixels.
        alignas(32) static constexpr std::array<uint8_t, 32> kOrder = MakeByteOrder<S, D>();
        const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kOrder.data()));
        for (; i + 8 <= count; i += 8)
        {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + size_t(i) * 4));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + size_t(i) * 4), _mm256_shuffle_epi8(v, order));
        }
    }
    else if constexpr (s.bytes == 2 && IsFourBytes(d))
    {
        // Every channel widened to a byte fits a 16-bit lane: sixteen pixels at a time.
        constexpr Field byte{0, 8};
        for (; i + 16 <= count; i += 16)
        {
            const WideU16 p = {
                WideU16::Vector(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + size_t(i) * 2)))};
            WideU16 words[2] = {Splat<WideU16>(0), Splat<WideU16>(0)};
            words[d.r.shift / 16] |= MoveChannel(p, s.r, byte, false) << (d.r.shift & 8);
            words[d.g.shift / 16] |= MoveChannel(p, s.g, byte, false) << (d.g.shift & 8);
            words[d.b.shift / 16] |= MoveChannel(p, s.b, byte, false) << (d.b.shift & 8);
            words[d.a.shift / 16] |= MoveChannel(p, s.a, byte, true) << (d.a.shift & 8);
            // The interleave works within 128-bit halves; put the halves back in pixel order.
            const __m256i low = _mm256_unpacklo_epi16(__m256i(words[0].v), __m256i(words[1].v));
            const __m256i high = _mm256_unpackhi_epi16(__m256i(words[0].v), __m256i(words[1].v));
            uint8_t* out = dst + size_t(i) * 4;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(low, high, 0x31));
        }
    }
    else
    {
        if constexpr (d.bytes == 2)
        {
            // Sixteen pixels fill one store; the pack interleaves the 128-bit halves
            // of its two sources, and 0xD8 puts the quarters back in pixel order.
            for (; i + 16 <= count; i += 16)
            {
                const __m256i first = ConvertEightWide<S, D>(src + size_t(i) * s.bytes);
                const __m256i second = ConvertEightWide<S, D>(src + size_t(i + 8) * s.bytes);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + size_t(i) * 2),
                                    _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xD8));
            }
        }
        for (; i + 8 <= count; i += 8)
        {
            const __m256i v = ConvertEightWide<S, D>(src + size_t(i) * s.bytes);
            if constexpr (d.bytes == 2)
            {
                const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0x08);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 2), _mm256_castsi256_si128(packed));
            }
            else
            {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + size_t(i) * 4), v);
            }
        }
    }
    for (; i < count; ++i)
        StorePixel<d.bytes>(dst + size_t(i) * d.bytes,
                            ConvertPixelValue<S, D>(LoadPixel<s.bytes>(src + size_t(i) * s.bytes)));
}

template <int S, int D> struct WideEntry
{
    static constexpr PixelRoutine Get()
    {
        if constexpr (HasVectorRow(S, D))
            return &ConvertRowWide<S, D>;
        else
            return nullptr;
    }
};

constexpr auto kWideTable = MakeIntegerPairTable<WideEntry>();
} // namespace

PixelRoutine GetAvx2ConvertRow(int sourceIndex, int destinationIndex)
{
    return ProcessorHasAvx2() ? LookUpPair(kWideTable, sourceIndex, destinationIndex) : nullptr;
}

__attribute__((target("avx2"))) void BilinearBlendBytesAvx2(const uint8_t* h0, const uint8_t* h1, uint8_t* out,
                                                            size_t bytes, uint32_t wy)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi16(short(256 - wy)), bottom = _mm256_set1_epi16(short(wy));
    size_t i = 0;
    for (; wy != 0 && i + 32 <= bytes; i += 32)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h0 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h1 + i));
        const __m256i low =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), top),
                                               _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), bottom)),
                              8);
        const __m256i high =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), top),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), bottom)),
                              8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
    }
    if (i < bytes)
        BilinearBlendBytesSse2(h0 + i, h1 + i, out + i, bytes - i, wy);
}
} // namespace pixel
