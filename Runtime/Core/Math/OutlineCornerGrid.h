#pragma once
// A bit per pixel corner ((width + 1) x (height + 1) bits, row-major, 32-bit
// words), the grid the sprite outline tracer walks. Cells outside the grid read
// as clear and ignore writes.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class OutlineCornerGrid
{
public:
    explicit OutlineCornerGrid(MemoryLabel label = kMemDefault) : m_Width(0), m_Height(0), m_Words(label) {}
    OutlineCornerGrid(const OutlineCornerGrid& other);
    // A copy that could not be allocated is an empty grid, never a short one.
    OutlineCornerGrid& operator=(const OutlineCornerGrid& other);

    // A grid of width x height cells, all clear.
    void Reset(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    size_t GetBitCount() const { return size_t(m_Width) * size_t(m_Height); }

    bool Get(int x, int y) const
    {
        if (!Contains(x, y))
            return false;
        const size_t i = Index(x, y);
        return (m_Words[i >> 5] >> (i & 31)) & 1u;
    }
    void Set(int x, int y)
    {
        if (Contains(x, y))
            m_Words[Index(x, y) >> 5] |= 1u << (Index(x, y) & 31);
    }
    void Clear(int x, int y)
    {
        if (Contains(x, y))
            m_Words[Index(x, y) >> 5] &= ~(1u << (Index(x, y) & 31));
    }
    // Toggles cells [xBegin, xEnd) of row y.
    void ToggleSpan(int y, int xBegin, int xEnd);
    // Index of the first set cell at or after start (row-major), -1 when none.
    int64_t FindFirstSet(size_t start = 0) const;

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Index(int x, int y) const { return size_t(y) * size_t(m_Width) + size_t(x); }

    int m_Width;
    int m_Height;
    dynamic_array<uint32_t> m_Words;
};
