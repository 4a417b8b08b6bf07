// The packing block's texel bitmap: its reset and the mark clipped to the block (the tests, marks and
// slides of the packing are in the header).
#include "Modules/TextRendering/PackingOccupancy.h"

#include <algorithm>

namespace TextRendering
{
PackingOccupancy::PackingOccupancy() : m_Bits(kMemFont) {}

void PackingOccupancy::Reset(int32_t blockSize)
{
    m_BlockSize = std::max(blockSize, 0);
    const int32_t bands = (m_BlockSize + 63) / 64;
    m_Bits.clear();
    m_Bits.resize_initialized(size_t(bands) * size_t(m_BlockSize), 0);
}

void PackingOccupancy::Mark(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + width, m_BlockSize));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + height, m_BlockSize));
    if (x0 >= x1 || y0 >= y1)
        return;
    MarkInside(x0, y0, x1 - x0, y1 - y0);
}
} // namespace TextRendering
