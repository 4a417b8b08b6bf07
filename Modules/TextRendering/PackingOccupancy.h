#pragma once
// Which texels of a dynamic font's packing block the placed cells cover, one bit each: a fit test or
// a slide towards the origin reads a few words per row instead of every cell placed so far.
#include <algorithm>
#include <cstdint>
#include <limits>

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
        // Texels past the block's edge are never marked: a run that meets no mark is cut there.
        const int32_t edge = m_BlockSize - x;
        int32_t band = x / 64;
        const uint64_t* word = Band(band) + y;
        if (const uint64_t bits = *word >> (x % 64))
            return int32_t(__builtin_ctzll(bits));
        int32_t run = 64 - x % 64;
        while (run < enough && run < edge && ++band < m_Bands)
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
    int32_t m_Bands = 0;
    dynamic_array<uint64_t> m_Bits;
};
} // namespace TextRendering
