// SSE2 conversion rows between the 2- and 4-byte integer formats. The channel
// arithmetic is the scalar routines' own (PixelChannelMath.h) applied to four
// lanes at once; only the loads and stores differ.
#include "Runtime/GfxDevice/formats/PixelRowsVector.h"

#include <emmintrin.h>

#include <array>
#include <utility>

#include "Runtime/GfxDevice/formats/PixelChannelMath.h"

namespace pixel
{
namespace
{
typedef uint32_t LanesU32 __attribute__((vector_size(16)));
typedef uint16_t LanesU16 __attribute__((vector_size(16)));

// Eight pixels as two vectors of four 32-bit values.
struct EightPixels
{
    LanesU32 low, high;
};

template <int N> inline EightPixels LoadEight(const uint8_t* p)
{
    if constexpr (N == 2)
    {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i zero = _mm_setzero_si128();
        return {LanesU32(_mm_unpacklo_epi16(words, zero)), LanesU32(_mm_unpackhi_epi16(words, zero))};
    }
    else
    {
        return {LanesU32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                LanesU32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)))};
    }
}

template <int N> inline void StoreEight(uint8_t* p, const EightPixels& v)
{
    if constexpr (N == 2)
    {
        // SSE2 packs with signed saturation only: sign-extend the low halves first so
        // that every value in 0..65535 survives the pack unchanged.
        const __m128i low = _mm_srai_epi32(_mm_slli_epi32(__m128i(v.low), 16), 16);
        const __m128i high = _mm_srai_epi32(_mm_slli_epi32(__m128i(v.high), 16), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(low, high));
    }
    else
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), __m128i(v.low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), __m128i(v.high));
    }
}

// Destinations of four whole-byte channels, such as ARGB32 and RGBA32.
constexpr bool IsFourBytes(const IntegerLayout& l)
{
    return l.bytes == 4 && l.r.bits == 8 && l.g.bits == 8 && l.b.bits == 8 && l.a.bits == 8;
}

// From a 2-byte source to four whole bytes every channel value fits in a 16-bit
// lane, so eight pixels are widened at once and interleaved into two stores.
template <int S, int D> inline void WidenEightToBytes(const uint8_t* src, uint8_t* dst)
{
    constexpr IntegerLayout s = kIntegerLayouts[S];
    constexpr IntegerLayout d = kIntegerLayouts[D];
    constexpr Field byte{0, 8};
    const LanesU16 p = LanesU16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    LanesU16 words[2] = {Splat<LanesU16>(0), Splat<LanesU16>(0)};
    words[d.r.shift / 16] |= MoveChannel(p, s.r, byte, false) << (d.r.shift & 8);
    words[d.g.shift / 16] |= MoveChannel(p, s.g, byte, false) << (d.g.shift & 8);
    words[d.b.shift / 16] |= MoveChannel(p, s.b, byte, false) << (d.b.shift & 8);
    words[d.a.shift / 16] |= MoveChannel(p, s.a, byte, true) << (d.a.shift & 8);
    const __m128i low = __m128i(words[0]), high = __m128i(words[1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpackhi_epi16(low, high));
}

template <int S, int D> void ConvertRowVector(const PixelRowArgs& args)
{
    constexpr int sourceBytes = kIntegerLayouts[S].bytes, destinationBytes = kIntegerLayouts[D].bytes;
    const uint8_t* src = static_cast<const uint8_t*>(args.source);
    uint8_t* dst = static_cast<uint8_t*>(args.destination);
    const uint32_t count = args.count;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const uint8_t* from = src + size_t(i) * sourceBytes;
        uint8_t* to = dst + size_t(i) * destinationBytes;
        if constexpr (sourceBytes == 2 && IsFourBytes(kIntegerLayouts[D]))
        {
            WidenEightToBytes<S, D>(from, to);
        }
        else
        {
            EightPixels v = LoadEight<sourceBytes>(from);
            if constexpr (IsNarrowingPair(S, D))
            {
                v.low = NarrowPixelValue<S, D>(v.low);
                v.high = NarrowPixelValue<S, D>(v.high);
            }
            else
            {
                v.low = ConvertPixelValue<S, D>(v.low);
                v.high = ConvertPixelValue<S, D>(v.high);
            }
            StoreEight<destinationBytes>(to, v);
        }
    }
    for (; i < count; ++i)
        StorePixel<destinationBytes>(dst + size_t(i) * destinationBytes,
                                     ConvertPixelValue<S, D>(LoadPixel<sourceBytes>(src + size_t(i) * sourceBytes)));
}

constexpr bool HasVectorRow(int s, int d)
{
    auto eligible = [](int i)
    {
        const IntegerLayout& l = kIntegerLayouts[i];
        return i > 0 && !l.luminance && (l.bytes == 2 || l.bytes == 4);
    };
    return s != d && eligible(s) && eligible(d);
}

template <int I> constexpr PixelRoutine VectorEntry()
{
    constexpr int s = I / kIntegerLayoutCount, d = I % kIntegerLayoutCount;
    if constexpr (HasVectorRow(s, d))
        return &ConvertRowVector<s, d>;
    else
        return nullptr;
}

template <size_t... I> constexpr std::array<PixelRoutine, sizeof...(I)> MakeVectorTable(std::index_sequence<I...>)
{
    return {VectorEntry<int(I)>()...};
}

constexpr auto kVectorTable =
    MakeVectorTable(std::make_index_sequence<size_t(kIntegerLayoutCount) * kIntegerLayoutCount>());
} // namespace

PixelRoutine GetVectorConvertRow(int sourceIndex, int destinationIndex)
{
    if (sourceIndex < 0 || destinationIndex < 0 || sourceIndex >= kIntegerLayoutCount ||
        destinationIndex >= kIntegerLayoutCount)
        return nullptr;
    return kVectorTable[size_t(sourceIndex) * kIntegerLayoutCount + destinationIndex];
}
} // namespace pixel
