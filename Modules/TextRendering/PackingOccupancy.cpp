// The packing block's texel bitmap: marking cells, testing a rectangle, finding where a slide stops.
#include "Modules/TextRendering/PackingOccupancy.h"

#include <algorithm>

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

// The words and masks of the columns [x, x + width), width positive: a cell of a glyph spans at most
// a few words, the same for every row.
struct ColumnSpan
{
    ColumnSpan(int32_t x, int32_t width)
        : first(x / 64), last((x + width - 1) / 64), firstMask(BitRange(x - first * 64, 64)),
          lastMask(BitRange(0, x + width - last * 64))
    {
        if (first == last)
            firstMask &= lastMask;
    }
    bool Marked(const uint64_t* row) const
    {
        if (row[first] & firstMask)
            return true;
        if (first == last)
            return false;
        for (int32_t word = first + 1; word < last; ++word)
            if (row[word] != 0)
                return true;
        return (row[last] & lastMask) != 0;
    }
    void Mark(uint64_t* row) const
    {
        row[first] |= firstMask;
        if (first == last)
            return;
        for (int32_t word = first + 1; word < last; ++word)
            row[word] = ~uint64_t(0);
        row[last] |= lastMask;
    }

    int32_t first, last;
    uint64_t firstMask, lastMask;
};
} // namespace

PackingOccupancy::PackingOccupancy() : m_Bits(kMemFont) {}

void PackingOccupancy::Reset(int32_t blockSize)
{
    m_BlockSize = std::max(blockSize, 0);
    m_WordsPerRow = (m_BlockSize + 63) / 64;
    m_Bits.clear();
    m_Bits.resize_initialized(size_t(m_WordsPerRow) * size_t(m_BlockSize), 0);
}

void PackingOccupancy::Mark(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + width, m_BlockSize));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + height, m_BlockSize));
    if (x0 >= x1 || y0 >= y1)
        return;
    const ColumnSpan span(x0, x1 - x0);
    uint64_t* row = m_Bits.data() + size_t(y0) * m_WordsPerRow;
    // A glyph's cell spans one or two words: those go without the general loop.
    if (span.first == span.last)
    {
        for (int32_t y = y0; y < y1; ++y, row += m_WordsPerRow)
            row[span.first] |= span.firstMask;
        return;
    }
    if (span.last == span.first + 1)
    {
        for (int32_t y = y0; y < y1; ++y, row += m_WordsPerRow)
        {
            row[span.first] |= span.firstMask;
            row[span.last] |= span.lastMask;
        }
        return;
    }
    for (int32_t y = y0; y < y1; ++y, row += m_WordsPerRow)
        span.Mark(row);
}

bool PackingOccupancy::AnyMarked(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    const ColumnSpan span(x, width);
    const uint64_t* row = Row(y);
    if (span.first == span.last)
    {
        for (int32_t i = 0; i < height; ++i, row += m_WordsPerRow)
            if (row[span.first] & span.firstMask)
                return true;
        return false;
    }
    if (span.last == span.first + 1)
    {
        for (int32_t i = 0; i < height; ++i, row += m_WordsPerRow)
            if ((row[span.first] & span.firstMask) | (row[span.last] & span.lastMask))
                return true;
        return false;
    }
    for (int32_t i = 0; i < height; ++i, row += m_WordsPerRow)
        if (span.Marked(row))
            return true;
    return false;
}

int32_t PackingOccupancy::StopLeftOf(int32_t at, int32_t y, int32_t height) const
{
    // The nearest marked column left of at on any of the rows is the highest one set in the union
    // of the rows: the words are merged from that of column at - 1 leftwards until one has a bit.
    if (at <= 0)
        return 0;
    for (int32_t word = (at - 1) / 64; word >= 0; --word)
    {
        const uint64_t mask = BitRange(0, std::min(at - word * 64, 64));
        const uint64_t* row = Row(y) + word;
        uint64_t bits = 0;
        for (int32_t i = 0; i < height; ++i, row += m_WordsPerRow)
            bits |= *row;
        bits &= mask;
        if (bits != 0)
            return word * 64 + (63 - __builtin_clzll(bits)) + 1;
    }
    return 0;
}

int32_t PackingOccupancy::StopBelow(int32_t at, int32_t x, int32_t width) const
{
    const ColumnSpan span(x, width);
    for (int32_t row = at - 1; row >= 0; --row)
        if (span.Marked(Row(row)))
            return row + 1;
    return 0;
}
} // namespace TextRendering
