#pragma once
// Which texels of a dynamic font's packing block the placed cells cover, one bit each: a fit test or
// a slide towards the origin reads a few words per row instead of every cell placed so far.
#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Containers/dynamic_array.h"

namespace TextRendering
{
// Only cells of positive width and height are marked; since placed cells never share a texel, two
// such rectangles overlap exactly when they share a marked texel.
//
// The bits go by bands of 64 columns, each band holding its rows one after the other: a glyph's cell
// is narrower than a band or spans two, and its rows are then one run of words per band, read and
// written a few at a time.
class PackingOccupancy
{
public:
    PackingOccupancy();

    // All free, for a block of that side (0: nothing made yet).
    void Reset(int32_t blockSize);
    int32_t GetBlockSize() const { return m_BlockSize; }
    // Marks the part of the rectangle inside the block.
    void Mark(int32_t x, int32_t y, int32_t width, int32_t height);
    // Mark for a rectangle inside the block, width and height positive.
    void MarkInside(int32_t x, int32_t y, int32_t width, int32_t height);
    // Whether any texel of the rectangle (inside the block, width and height positive) is marked.
    bool AnyMarked(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // One past the nearest marked column left of at on the rows [y, y + height) (inside the block),
    // or 0: where a cell there stops when slid left.
    int32_t StopLeftOf(int32_t at, int32_t y, int32_t height) const;
    // The same downwards in y, over the columns [x, x + width).
    int32_t StopBelow(int32_t at, int32_t x, int32_t width) const;
    // How many texels of row y from column x on are free before a marked one or the block's edge
    // (0 for a texel outside the block). A run of enough texels or more may be told as any length
    // from enough on: the words past the one that shows it are not read.
    int32_t FreeRunRight(int32_t x, int32_t y, int32_t enough = std::numeric_limits<int32_t>::max()) const
    {
        if (x < 0 || y < 0 || x >= m_BlockSize || y >= m_BlockSize)
            return 0;
        return FreeRunRightInside(x, y, enough);
    }
    // FreeRunRight for a texel inside the block (a free corner's).
    int32_t FreeRunRightInside(int32_t x, int32_t y, int32_t enough) const
    {
        // Texels past the block's edge are never marked: a run that meets no mark is cut there.
        const int32_t edge = m_BlockSize - x;
        const uint64_t* word = Band(int32_t(uint32_t(x) / 64)) + y;
        if (const uint64_t bits = *word >> (uint32_t(x) % 64))
            return int32_t(__builtin_ctzll(bits));
        // While the run stays short of the edge, the column where it stands is in the next band.
        int32_t run = int32_t(64 - uint32_t(x) % 64);
        while (run < enough && run < edge)
        {
            word += m_BlockSize;
            if (*word != 0)
                return run + int32_t(__builtin_ctzll(*word));
            run += 64;
        }
        return std::min(run, edge);
    }

private:
    const uint64_t* Band(int32_t band) const { return m_Bits.data() + size_t(band) * size_t(m_BlockSize); }
    uint64_t* Band(int32_t band) { return m_Bits.data() + size_t(band) * size_t(m_BlockSize); }

    int32_t m_BlockSize = 0;
    dynamic_array<uint64_t> m_Bits;
};

// The word loops of the tests, marks and slides, here rather than in the source file so that the
// packing (FontImpl::PackCell) takes them into its one body in any build.
namespace PackingWords
{
// Bits [from, to) of a word, 0 <= from < to <= 64.
inline uint64_t BitRange(int32_t from, int32_t to)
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
inline uint64_t Union8(const uint64_t* words)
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
inline uint64_t Union(const uint64_t* words, int32_t count)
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
inline bool AnyInMask(const uint64_t* words, int32_t count, uint64_t mask)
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

// Sets the mask's bits in count consecutive words, two to a vector register where there are some.
inline void OrInto(uint64_t* words, int32_t count, uint64_t mask)
{
    uint64_t* const end = words + count;
#if defined(__SSE2__)
    const __m128i bits = _mm_set1_epi64x(int64_t(mask));
    for (; end - words >= 4; words += 4)
    {
        __m128i* p = reinterpret_cast<__m128i*>(words);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        _mm_storeu_si128(p, _mm_or_si128(a, bits));
        _mm_storeu_si128(p + 1, _mm_or_si128(b, bits));
    }
#endif
    for (; words != end; ++words)
        *words |= mask;
}

} // namespace PackingWords

inline void PackingOccupancy::MarkInside(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const PackingWords::ColumnSpan span(x, width);
    uint64_t* words = Band(span.first) + y;
    PackingWords::OrInto(words, height, span.firstMask);
    for (int32_t band = span.first + 1; band <= span.last; ++band)
        PackingWords::OrInto(words += m_BlockSize, height, band == span.last ? span.lastMask : ~uint64_t(0));
}

inline bool PackingOccupancy::AnyMarked(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    const PackingWords::ColumnSpan span(x, width);
    if (PackingWords::AnyInMask(Band(span.first) + y, height, span.firstMask))
        return true;
    if (span.first == span.last)
        return false;
    for (int32_t band = span.first + 1; band < span.last; ++band)
        if (PackingWords::AnyInMask(Band(band) + y, height, ~uint64_t(0)))
            return true;
    return PackingWords::AnyInMask(Band(span.last) + y, height, span.lastMask);
}

inline int32_t PackingOccupancy::StopLeftOf(int32_t at, int32_t y, int32_t height) const
{
    // The nearest marked column left of at on any of the rows is the highest one set in the union
    // of the rows: the bands are merged from that of column at - 1 leftwards until one has a bit.
    if (at <= 0)
        return 0;
    // A corner right of a cell has that cell's texel beside it on its first row: no slide at all.
    const uint32_t left = uint32_t(at - 1);
    if ((Band(int32_t(left / 64))[y] >> (left % 64) & 1) != 0)
        return at;
    for (int32_t band = (at - 1) / 64; band >= 0; --band)
    {
        const uint64_t bits =
            PackingWords::Union(Band(band) + y, height) & PackingWords::BitRange(0, std::min(at - band * 64, 64));
        if (bits != 0)
            return band * 64 + (63 - __builtin_clzll(bits)) + 1;
    }
    return 0;
}

inline int32_t PackingOccupancy::StopBelow(int32_t at, int32_t x, int32_t width) const
{
    // The highest marked row below at over all the bands of the span; a later band only searches
    // above what an earlier one found.
    // A corner below a cell has that cell's texel above it in its first column: no slide at all.
    if (at > 0 && (Band(int32_t(uint32_t(x) / 64))[at - 1] >> (uint32_t(x) % 64) & 1) != 0)
        return at;
    const PackingWords::ColumnSpan span(x, width);
    int32_t stop = 0;
    const uint64_t* words = Band(span.first);
    for (int32_t band = span.first; band <= span.last; ++band, words += m_BlockSize)
    {
        const uint64_t mask = span.Mask(band);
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
