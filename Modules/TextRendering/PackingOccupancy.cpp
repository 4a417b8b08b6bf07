// The packing block's texel bitmap: marking cells, testing a rectangle, finding where a slide stops.
#include "Modules/TextRendering/PackingOccupancy.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextRendering
{
namespace
{
// Bits [from, to) of a word, 0 <= from < to <= 64.
uint64_t BitRange(int32_t from, int32_t to)
{
    const uint64_t high = to >= 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1;
    return high & ~((uint64_t(1) << from) - 1);
}

// The bands of the columns [x, x + width), x >= 0 and width positive, and the columns of the first
// and the last.
struct ColumnSpan
{
    ColumnSpan(int32_t x, int32_t width)
        : first(int32_t(uint32_t(x) / 64)), last(int32_t(uint32_t(x + width - 1) / 64)),
          firstMask(~uint64_t(0) << (uint32_t(x) % 64)), lastMask(~uint64_t(0) >> (63 - uint32_t(x + width - 1) % 64))
    {
        if (first == last)
            firstMask &= lastMask;
    }
    uint64_t Mask(int32_t band) const { return band == first ? firstMask : band == last ? lastMask : ~uint64_t(0); }

    int32_t first, last;
    uint64_t firstMask, lastMask;
};

// The union of eight consecutive words (rows of a band), two to a vector register where there are some.
uint64_t Union8(const uint64_t* words)
{
#if defined(__SSE2__)
    const __m128i* p = reinterpret_cast<const __m128i*>(words);
    const __m128i v = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                   _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
    return uint64_t(_mm_cvtsi128_si64(_mm_or_si128(v, _mm_unpackhi_epi64(v, v))));
#else
    uint64_t bits = 0;
    for (int32_t k = 0; k < 8; ++k)
        bits |= words[k];
    return bits;
#endif
}

// The union of count consecutive words.
uint64_t Union(const uint64_t* words, int32_t count)
{
    uint64_t bits = 0;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        bits |= Union8(words + i);
    for (; i < count; ++i)
        bits |= words[i];
    return bits;
}

// Whether a word of the run has a bit of the mask. Eight rows a step, the last step ending at the last
// row (rows read twice change nothing); a test after each, so that a refusal near the top reads little.
bool AnyInMask(const uint64_t* words, int32_t count, uint64_t mask)
{
    if (count < 8)
    {
        uint64_t bits = 0;
        for (int32_t i = 0; i < count; ++i)
            bits |= words[i];
        return (bits & mask) != 0;
    }
    for (int32_t i = 0;; i += 8)
    {
        if (i > count - 8)
            i = count - 8;
        if ((Union8(words + i) & mask) != 0)
            return true;
        if (i == count - 8)
            return false;
    }
}

// Sets the mask's bits in count consecutive words.
void OrInto(uint64_t* words, int32_t count, uint64_t mask)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i bits = _mm_set1_epi64x(int64_t(mask));
    for (; i + 4 <= count; i += 4)
    {
        __m128i* p = reinterpret_cast<__m128i*>(words + i);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        _mm_storeu_si128(p, _mm_or_si128(a, bits));
        _mm_storeu_si128(p + 1, _mm_or_si128(b, bits));
    }
#endif
    for (; i < count; ++i)
        words[i] |= mask;
}

} // namespace

PackingOccupancy::PackingOccupancy() : m_Bits(kMemFont) {}

void PackingOccupancy::Reset(int32_t blockSize)
{
    m_BlockSize = std::max(blockSize, 0);
    m_Bands = (m_BlockSize + 63) / 64;
    m_Bits.clear();
    m_Bits.resize_initialized(size_t(m_Bands) * size_t(m_BlockSize), 0);
}

void PackingOccupancy::Mark(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + width, m_BlockSize));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + height, m_BlockSize));
    if (x0 >= x1 || y0 >= y1)
        return;
    const ColumnSpan span(x0, x1 - x0);
    for (int32_t band = span.first; band <= span.last; ++band)
        OrInto(Band(band) + y0, y1 - y0, span.Mask(band));
}

bool PackingOccupancy::AnyMarked(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    const ColumnSpan span(x, width);
    if (AnyInMask(Band(span.first) + y, height, span.firstMask))
        return true;
    if (span.first == span.last)
        return false;
    for (int32_t band = span.first + 1; band < span.last; ++band)
        if (AnyInMask(Band(band) + y, height, ~uint64_t(0)))
            return true;
    return AnyInMask(Band(span.last) + y, height, span.lastMask);
}

int32_t PackingOccupancy::StopLeftOf(int32_t at, int32_t y, int32_t height) const
{
    // The nearest marked column left of at on any of the rows is the highest one set in the union
    // of the rows: the bands are merged from that of column at - 1 leftwards until one has a bit.
    if (at <= 0)
        return 0;
    // A corner right of a cell has that cell's texel beside it on its first row: no slide at all.
    if ((Band((at - 1) / 64)[y] >> ((at - 1) % 64) & 1) != 0)
        return at;
    for (int32_t band = (at - 1) / 64; band >= 0; --band)
    {
        const uint64_t bits = Union(Band(band) + y, height) & BitRange(0, std::min(at - band * 64, 64));
        if (bits != 0)
            return band * 64 + (63 - __builtin_clzll(bits)) + 1;
    }
    return 0;
}

int32_t PackingOccupancy::StopBelow(int32_t at, int32_t x, int32_t width) const
{
    // The highest marked row below at over all the bands of the span; a later band only searches
    // above what an earlier one found.
    // A corner below a cell has that cell's texel above it in its first column: no slide at all.
    if (at > 0 && (Band(x / 64)[at - 1] >> (x % 64) & 1) != 0)
        return at;
    const ColumnSpan span(x, width);
    int32_t stop = 0;
    for (int32_t band = span.first; band <= span.last; ++band)
    {
        const uint64_t mask = span.Mask(band);
        const uint64_t* words = Band(band);
        int32_t row = at - 1;
#if defined(__SSE2__)
        // Four rows at a time; the one found is looked for among the four.
        const __m128i bits = _mm_set1_epi64x(int64_t(mask));
        for (; row - 3 >= stop; row -= 4)
        {
            const __m128i v =
                _mm_and_si128(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + row - 3)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + row - 1))),
                              bits);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) != 0xFFFF)
                break;
        }
#endif
        for (; row >= stop; --row)
            if ((words[row] & mask) != 0)
            {
                stop = row + 1;
                break;
            }
    }
    return stop;
}
} // namespace TextRendering
