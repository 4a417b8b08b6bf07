// SSE2 rows: conversions between the 2- and 4-byte integer formats, whose channel
// arithmetic is the scalar routines' own (PixelChannelMath.h) applied to several
// lanes at once, and the two passes of the four-byte bilinear kernel.
#include "Runtime/GfxDevice/formats/PixelRowsVector.h"

#include <emmintrin.h>

#include <array>
#include <cstring>
#include <utility>

#include "Runtime/GfxDevice/formats/PixelChannelMath.h"
#include "Runtime/GfxDevice/formats/PixelPairTable.h"

namespace pixel
{
namespace
{
typedef uint32_t LanesU32 __attribute__((vector_size(16)));
typedef uint16_t LanesU16 __attribute__((vector_size(16)));

// Eight pixels as two vectors of four 32-bit values.
struct EightPixels
{
    // Pixels 0 to 3 are in low and 4 to 7 in high, in memory order.
    LanesU32 low, high;
};

// Reads exactly 16 or 32 bytes with no alignment requirement. Any N other than 2 is handled as 4,
// so a caller must not use it for 1- or 3-byte pixels.
template <int N> inline EightPixels LoadEight(const uint8_t* p)
{
    if constexpr (N == 2)
    {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i zero = _mm_setzero_si128();
        // Interleaving with zero extends each 16-bit pixel to 32 bits without its sign: 0xF81F
        // becomes 0x0000F81F.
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
        // The pixel 0xF81F is now -2017, which fits a signed 16-bit lane and keeps its bits. Left
        // as 63519 it would have saturated to 0x7FFF.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(low, high));
    }
    else
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), __m128i(v.low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), __m128i(v.high));
    }
}

// From a 2-byte source to four whole bytes every channel value fits in a 16-bit
// lane, so eight pixels are widened at once and interleaved into two stores.
template <int S, int D> inline void WidenEightToBytes(const uint8_t* src, uint8_t* dst)
{
    constexpr IntegerLayout s = kIntegerLayouts[S];
    constexpr IntegerLayout d = kIntegerLayouts[D];
    constexpr Field byte{0, 8};
    const LanesU16 p = LanesU16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    // The first vector collects the lower 16 bits of each destination pixel, the second the upper
    // 16 bits.
    LanesU16 words[2] = {Splat<LanesU16>(0), Splat<LanesU16>(0)};
    // The shift divided by 16 picks the half and the remaining 0 or 8 the byte inside it: a
    // channel at bit 24 goes to the second vector, moved up by 8. This works only when every
    // destination channel is a whole byte, which the caller checks with IsFourBytes.
    words[d.r.shift / 16] |= MoveChannel(p, s.r, byte, false) << (d.r.shift & 8);
    words[d.g.shift / 16] |= MoveChannel(p, s.g, byte, false) << (d.g.shift & 8);
    words[d.b.shift / 16] |= MoveChannel(p, s.b, byte, false) << (d.b.shift & 8);
    words[d.a.shift / 16] |= MoveChannel(p, s.a, byte, true) << (d.a.shift & 8);
    const __m128i low = __m128i(words[0]), high = __m128i(words[1]);
    // Pairing each lower half with its upper half rebuilds the 32-bit pixels in order, 0 to 3 in
    // the first store and 4 to 7 in the second.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpackhi_epi16(low, high));
}

// Converts groups of eight pixels and finishes the rest one at a time: a count of 19 takes two
// groups and then pixels 16 to 18. No byte outside the count pixels is read or written, so a row
// may end exactly at the end of its buffer.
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
        // All the conditions in this loop are compile-time constants, so each instantiation holds
        // just one of the paths.
        if constexpr (sourceBytes == 2 && IsFourBytes(kIntegerLayouts[D]))
        {
            WidenEightToBytes<S, D>(from, to);
        }
        else
        {
            EightPixels v = LoadEight<sourceBytes>(from);
            // The narrowing form must give the same value as ConvertPixelValue, because the tail
            // of the same row uses the latter and a difference would show in the last pixels.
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

// Pairs without a vector row leave a null entry, which makes the caller fall back to another
// routine.
template <int S, int D> struct VectorEntry
{
    static constexpr PixelRoutine Get()
    {
        if constexpr (HasVectorRow(S, D))
            return &ConvertRowVector<S, D>;
        else
            return nullptr;
    }
};

// Filled from HasVectorRow alone. Whether a pair also counts as a direct conversion is decided
// separately by HasDirectRoutine in PixelRoutines.cpp.
constexpr auto kVectorTable = MakeIntegerPairTable<VectorEntry>();
} // namespace

// LookUpPair returns none for indices out of range, so the negative index of an unknown format may
// be passed in.
PixelRoutine GetSse2ConvertRow(int sourceIndex, int destinationIndex)
{
    return LookUpPair(kVectorTable, sourceIndex, destinationIndex);
}

PixelRoutine GetVectorConvertRow(int sourceIndex, int destinationIndex)
{
    // A null here means either that the processor lacks AVX2 or that the pair has no such row.
    // Both cases continue with the SSE2 table.
    if (PixelRoutine wide = GetAvx2ConvertRow(sourceIndex, destinationIndex))
        return wide;
    return GetSse2ConvertRow(sourceIndex, destinationIndex);
}

namespace
{
inline uint32_t LoadWord(const uint8_t* p)
{
    // Copied with memcpy because pixel rows need not be aligned to four bytes.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One pixel of the horizontal pass, as the scalar kernel computes it.
inline void BlendColumnsScalar(const uint8_t* row, uint8_t* out, uint32_t x)
{
    // When the weight is 0 the right column is replaced by the left one, so a sample exactly on
    // the last column does not read past the row.
    const uint32_t j = x >> 16, wx = (x >> 8) & 0xFF, j1 = wx ? j + 1 : j;
    for (int k = 0; k < 4; ++k)
        out[k] = uint8_t((uint32_t(row[j * 4 + k]) * (256 - wx) + uint32_t(row[j1 * 4 + k]) * wx) >> 8);
}

// Loads the two columns of one output pixel into the low lanes, and its weight
// for the right column into the low 16-bit lanes of `weight`.
inline void LoadColumns(const uint8_t* row, uint32_t x, __m128i& left, __m128i& right, uint32_t& weight)
{
    // Columns and weight must be derived exactly as in BlendColumnsScalar, since that function
    // finishes the row this one begins.
    const uint32_t j = x >> 16, wx = (x >> 8) & 0xFF, j1 = wx ? j + 1 : j;
    left = _mm_cvtsi32_si128(int(LoadWord(row + size_t(j) * 4)));
    right = _mm_cvtsi32_si128(int(LoadWord(row + size_t(j1) * 4)));
    // The multiplication copies the weight into both 16-bit halves, so 0x80 becomes 0x00800080.
    // The caller doubles it again to cover the four channels.
    weight = wx * 0x10001u;
}

// Floor of the average of two bytes, lane by lane, without widening.
inline __m128i FloorAverage(__m128i a, __m128i b)
{
    // Since a + b = 2 * (a & b) + (a ^ b), the floor average is (a & b) plus half of (a ^ b): for
    // 3 and 6 that is 2 + (5 >> 1) = 4. SSE2 has no byte shift, so the 16-bit shift carries a bit
    // in from the neighbouring byte and the 0x7F mask removes it.
    const __m128i halfDifference = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(a, b), 1), _mm_set1_epi8(0x7F));
    return _mm_add_epi8(_mm_and_si128(a, b), halfDifference);
}

// Sample centres between pixel pairs and row pairs: both weights are one half.
void HalveRowFourBytes(const uint8_t* row0, const uint8_t* row1, uint8_t* dst, uint32_t count)
{
    // Each vector step reads eight pixels from both rows and writes four, so the rows must hold
    // twice count pixels.
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        auto pairs = [&](const uint8_t* row)
        {
            const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(i) * 8)));
            const __m128 b =
                _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(i) * 8 + 16)));
            // The first shuffle gathers pixels 0, 2, 4 and 6 and the second 1, 3, 5 and 7, so each
            // lane averages two neighbours. The float casts only relabel the bits to reach this
            // shuffle and convert nothing.
            return FloorAverage(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
        };
        // The horizontal averages must come first, because every average drops its fraction. Top
        // bytes 1, 1 over bottom bytes 0, 2 give 1 and 1, then 1, while pairing the rows first
        // would give 0 and 1, then 0.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4), FloorAverage(pairs(row0), pairs(row1)));
    }
    for (; i < count; ++i)
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t top = (uint32_t(row0[i * 8 + k]) + row0[i * 8 + 4 + k]) >> 1;
            const uint32_t bottom = (uint32_t(row1[i * 8 + k]) + row1[i * 8 + 4 + k]) >> 1;
            dst[i * 4 + k] = uint8_t((top + bottom) >> 1);
        }
}
} // namespace

void BilinearColumnsFourBytes(const uint8_t* row, uint8_t* out, uint32_t count, uint32_t xStart, uint32_t xStep)
{
    // Holds 256, the full weight, from which the left column's weight is subtracted.
    const __m128i zero = _mm_setzero_si128(), unit = _mm_set1_epi16(256);
    uint32_t x = xStart, i = 0;
    for (; i + 4 <= count; i += 4)
    {
        __m128i left[4], right[4];
        uint32_t w[4];
        // The four positions are computed one by one, as neighbouring outputs may come from
        // columns that are far apart. x keeps running across the groups, so the scalar tail picks
        // up at the right position.
        for (int k = 0; k < 4; ++k, x += xStep)
            LoadColumns(row, x, left[k], right[k], w[k]);
        // Joins the four separate pixels into one register in output order.
        const __m128i l =
            _mm_unpacklo_epi64(_mm_unpacklo_epi32(left[0], left[1]), _mm_unpacklo_epi32(left[2], left[3]));
        const __m128i r =
            _mm_unpacklo_epi64(_mm_unpacklo_epi32(right[0], right[1]), _mm_unpacklo_epi32(right[2], right[3]));
        // Weights of the right columns, four 16-bit lanes per pixel; the left ones are 256 minus them.
        const __m128i w01 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(w[0])), _mm_cvtsi32_si128(int(w[1])));
        const __m128i w23 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(w[2])), _mm_cvtsi32_si128(int(w[3])));
        // Repeating each 32-bit weight pair gives every pixel four equal 16-bit weights, one per
        // channel. The low register serves pixels 0 and 1, the high one pixels 2 and 3.
        const __m128i rightLow = _mm_unpacklo_epi32(w01, w01), rightHigh = _mm_unpacklo_epi32(w23, w23);
        // Each sum is at most 255 * 256, so 16-bit lanes hold it.
        const __m128i low =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), _mm_sub_epi16(unit, rightLow)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(r, zero), rightLow)),
                           8);
        const __m128i high =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), _mm_sub_epi16(unit, rightHigh)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(r, zero), rightHigh)),
                           8);
        // After the shift every lane is at most 255, so the saturating pack changes no value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4), _mm_packus_epi16(low, high));
    }
    for (; i < count; ++i, x += xStep)
        BlendColumnsScalar(row, out + size_t(i) * 4, x);
}

// Works on plain bytes without regard to pixels, so the length need not be a multiple of four or
// sixteen.
void BilinearBlendBytesSse2(const uint8_t* h0, const uint8_t* h1, uint8_t* out, size_t bytes, uint32_t wy)
{
    // With weight 0 the formula gives h0 * 256 >> 8 = h0, so a copy is exact and h1 is not read.
    // The output must not overlap h0 here.
    if (wy == 0)
    {
        std::memcpy(out, h0, bytes);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    // wy must be below 256, or the top weight would turn negative. BilinearRowFourBytes ensures
    // this by masking to eight bits.
    const __m128i top = _mm_set1_epi16(short(256 - wy)), bottom = _mm_set1_epi16(short(wy));
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h0 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h1 + i));
        // For 200 over 100 with wy = 64 the sum is 200 * 192 + 100 * 64 = 44800, and the result is
        // 175. Such sums exceed 32767, so the shift has to be the logical one: an arithmetic shift
        // would treat them as negative.
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), top),
                                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), bottom)),
                                           8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), top),
                                                          _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), bottom)),
                                            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    // Finishes the last 0 to 15 bytes with the same formula and the same truncation.
    for (; i < bytes; ++i)
        out[i] = uint8_t((uint32_t(h0[i]) * (256 - wy) + uint32_t(h1[i]) * wy) >> 8);
}

void BilinearBlendBytes(const uint8_t* h0, const uint8_t* h1, uint8_t* out, size_t bytes, uint32_t wy)
{
    // The processor is queried once, on the first call, and the answer is kept for all later rows.
    static const bool s_Wide = ProcessorHasAvx2();
    if (s_Wide)
        BilinearBlendBytesAvx2(h0, h1, out, bytes, wy);
    else
        BilinearBlendBytesSse2(h0, h1, out, bytes, wy);
}

void BilinearRowFourBytes(const PixelRowArgs& args)
{
    const uint8_t* row0 = static_cast<const uint8_t*>(args.source);
    const uint8_t* row1 = static_cast<const uint8_t*>(args.source2);
    uint8_t* dst = static_cast<uint8_t*>(args.destination);
    // The top eight bits of the fraction are the weight of the lower row, so 0x8000 gives 128, an
    // even blend.
    const uint32_t wy = (args.yFraction >> 8) & 0xFF;
    // Start 0.5, step 2.0 and an even vertical blend are an exact halving, where every weight is
    // 128 and byte averages give the same result with less work.
    if (args.xStart == 0x8000 && args.xStep == 0x20000 && wy == 128)
    {
        HalveRowFourBytes(row0, row1, dst, args.count);
        return;
    }
    // Both passes a stretch at a time, through rows small enough for the stack.
    const uint32_t kStretch = 256;
    // Each buffer holds one stretch of four-byte pixels, 1024 bytes, so the stack use stays fixed
    // however long the row is.
    uint8_t top[kStretch * 4], bottom[kStretch * 4];
    uint32_t x = args.xStart;
    // Moving x by a whole stretch at once equals adding xStep 256 times, so there is no seam
    // between stretches. A count of 600 runs as 256, 256 and 88 pixels.
    for (uint32_t done = 0; done < args.count; done += kStretch, x += kStretch * args.xStep)
    {
        const uint32_t n = args.count - done < kStretch ? args.count - done : kStretch;
        BilinearColumnsFourBytes(row0, top, n, x, args.xStep);
        // The lower row is filtered even when wy is 0, so source2 must be readable in every call.
        BilinearColumnsFourBytes(row1, bottom, n, x, args.xStep);
        BilinearBlendBytes(top, bottom, dst + size_t(done) * 4, size_t(n) * 4, wy);
    }
}
} // namespace pixel
