// Bit operations of the outline corner grid.
#include "Runtime/Core/Math/OutlineCornerGrid.h"

#include <algorithm>
#include <cstring>

// Stores the grid as packed bits, cell (x, y) at bit y * width + x, and gives it sizing, copying,
// span toggling and a forward search. Reset fixes the dimensions that the other operations use for
// indexing and clipping, and copying goes through it too, so a failed allocation leaves a 0 x 0
// grid in both cases.
void OutlineCornerGrid::Reset(int width, int height)
{
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    m_Words.clear();
    // Rounds up to whole words: 33 x 2 cells are 66 bits and take 3 words. The dimensions must be
    // set first, because GetBitCount reads them.
    const size_t wordCount = (GetBitCount() + 31) / 32;
    m_Words.resize_initialized(wordCount, 0u, true);
    if (m_Words.size() != wordCount)
        m_Width = m_Height = 0; // out of memory (reported): an empty grid rather than a short one
}

OutlineCornerGrid::OutlineCornerGrid(const OutlineCornerGrid& other)
    : m_Width(0), m_Height(0), m_Words(other.m_Words.get_memory_label())
{
    *this = other;
}

OutlineCornerGrid& OutlineCornerGrid::operator=(const OutlineCornerGrid& other)
{
    if (this == &other)
        return *this;
    Reset(other.m_Width, other.m_Height);
    // Reset may have fallen back to 0 x 0, so the words are copied only if the dimensions match.
    if (m_Width == other.m_Width && m_Height == other.m_Height && !m_Words.empty())
        std::memcpy(m_Words.data(), other.m_Words.data(), m_Words.size() * sizeof(uint32_t));
    return *this;
}

void OutlineCornerGrid::ToggleSpan(int y, int xBegin, int xEnd)
{
    if (y < 0 || y >= m_Height)
        return;
    // Clamping keeps a span from spilling into a neighbouring row's bits; a span left empty
    // toggles nothing.
    xBegin = std::max(xBegin, 0);
    xEnd = std::min(xEnd, m_Width);
    for (int x = xBegin; x < xEnd; ++x)
    {
        const size_t i = Index(x, y);
        m_Words[i >> 5] ^= 1u << (i & 31);
    }
}

int64_t OutlineCornerGrid::FindFirstSet(size_t start) const
{
    const size_t bitCount = GetBitCount();
    if (start >= bitCount)
        return -1;
    size_t word = start >> 5;
    // Drops the bits before start: for start 37 this is word 1 with bits 0 to 4 cleared.
    uint32_t bits = m_Words[word] & (~0u << (start & 31));
    for (;;)
    {
        // The zero test must come first, as __builtin_ctz is undefined for 0.
        if (bits != 0)
        {
            const size_t index = (word << 5) + size_t(__builtin_ctz(bits));
            // The last word can have spare bits past the grid, which must not be reported as
            // cells.
            return index < bitCount ? int64_t(index) : -1;
        }
        if (++word >= m_Words.size())
            return -1;
        bits = m_Words[word];
    }
}
