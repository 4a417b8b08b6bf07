// PVRTC1 after the published format: Morton-ordered 64-bit blocks, two colours
// per block bilinearly upscaled from block centres, blended per pixel by the
// modulation data (with the 2 bpp checkerboard and the 4 bpp punch-through modes).
#include "Runtime/Graphics/Texture/PVRTCDecoder.h"

#include <algorithm>
#include <vector>

namespace
{
// Turns a PVRTC1 image into RGBA bytes in two stages. The first reads each block through its
// Twiddle index and spreads it into three arrays in plain row order: the A colours, the B colours
// and one modulation weight per pixel. The second visits the output pixels, interpolates both
// colours from the four nearest block centres and mixes them by the weight. At 2 bpp the negative
// markers left by UnpackModulation must be replaced between the stages, because the mixing expects
// weights from 0 to 8, or 16 more for punch-through.
struct Color5
{
    int r, g, b, a; // 5-bit colour, 4-bit alpha
};

Color5 ColorA(uint32_t c)
{
    // Bit 15 marks an opaque colour. Blue has only four stored bits here, so its top bit is
    // repeated at the bottom: 0x1e becomes 0x1f.
    if (c & 0x8000)
        return {int((c & 0x7c00) >> 10), int((c & 0x3e0) >> 5), int((c & 0x1e) | ((c & 0x1e) >> 4)), 0xf};
    // The translucent form has fewer bits per channel, widened to five by repeating the top ones:
    // a blue of 101 becomes 10110, or 22. Alpha is its three bits doubled, so it ends at 14 and
    // only the opaque form reaches 15.
    return {int(((c & 0xf00) >> 7) | ((c & 0xf00) >> 11)), int(((c & 0xf0) >> 3) | ((c & 0xf0) >> 7)),
            int(((c & 0xe) << 1) | ((c & 0xe) >> 2)), int((c & 0x7000) >> 11)};
}

Color5 ColorB(uint32_t c)
{
    // Same scheme as ColorA in the upper half of the word, with bit 31 as the opaque flag, except
    // that opaque blue has all five bits.
    if (c & 0x80000000u)
        return {int((c & 0x7c000000) >> 26), int((c & 0x3e00000) >> 21), int((c & 0x1f0000) >> 16), 0xf};
    return {int(((c & 0xf000000) >> 23) | ((c & 0xf000000) >> 27)),
            int(((c & 0xf00000) >> 19) | ((c & 0xf00000) >> 23)), int(((c & 0xf0000) >> 15) | ((c & 0xf0000) >> 19)),
            int((c & 0x70000000) >> 27)};
}

uint32_t Twiddle(uint32_t blocksX, uint32_t blocksY, uint32_t x, uint32_t y)
{
    // Bits of y and x interleave, y in the lower place, as far as the shorter side reaches; the
    // longer side's leftover bits go on top. In a 4 x 2 grid, x = 3 and y = 1 interleave to 3, and
    // the leftover x bit adds 4, giving block 7.
    uint32_t minDimension = blocksX, remaining = y;
    if (blocksY < blocksX)
    {
        minDimension = blocksY;
        remaining = x;
    }
    uint32_t twiddled = 0, bit = 1, destination = 1, shift = 0;
    while (bit < minDimension)
    {
        if (y & bit)
            twiddled |= destination;
        if (x & bit)
            twiddled |= destination << 1;
        bit <<= 1;
        destination <<= 2;
        ++shift;
    }
    return twiddled | ((remaining >> shift) << (2 * shift));
}

inline int Wrap(int v, int size)
{
    // The remainder of a negative number is zero or negative in C++, so -1 in a size of 8 has to
    // be lifted to 7.
    v %= size;
    return v < 0 ? v + size : v;
}

// Modulation weight (0-8) of every pixel, with 16 added for punch-through.
void UnpackModulation(uint32_t modulation, uint32_t colorWord, bool twoBpp, int* weights, int pitch)
{
    const bool modeBit = colorWord & 1;
    if (!twoBpp)
    {
        static constexpr int kStandard[4] = {0, 3, 5, 8};
        static constexpr int kPunch[4] = {0, 4, 4 + 16, 8};
        // Two bits per pixel, taken from the low end, row by row.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x, modulation >>= 2)
                weights[y * pitch + x] = (modeBit ? kPunch : kStandard)[modulation & 3];
        return;
    }
    if (!modeBit)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x, modulation >>= 1)
                weights[y * pitch + x] = (modulation & 1) ? 8 : 0;
        return;
    }
    // Checkerboard: stored values on even squares; odd squares are filled in later by
    // averaging neighbours (marked here by the mode as a negative value).
    int fill = -1; // -1 both directions, -2 horizontal, -3 vertical
    if (modulation & 1)
    {
        // Bit 0 set means one direction only, and bit 20 then says which. Bit 20 also belongs to
        // the stored weight at x = 4, y = 2, so it is overwritten with its upper neighbour,
        // leaving that weight 0 or 8.
        fill = (modulation & (1u << 20)) ? -3 : -2;
        if (modulation & (1u << 21))
            modulation |= 1u << 20;
        else
            modulation &= ~(1u << 20);
    }
    // Bit 0 served as the mode flag, so the first pixel's weight likewise rests on bit 1 alone.
    // This must come after the test of bit 0 above.
    if (modulation & 2)
        modulation |= 1;
    else
        modulation &= ~1u;
    static constexpr int kValues[4] = {0, 3, 5, 8};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            if (((x ^ y) & 1) == 0)
            {
                weights[y * pitch + x] = kValues[modulation & 3];
                modulation >>= 2;
            }
            else
                weights[y * pitch + x] = fill;
}
} // namespace

bool DecodePVRTCImage(const uint8_t* source, size_t sourceBytes, int width, int height, bool twoBpp,
                      uint8_t* destination, size_t destinationPitch, int destinationRows)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 ||
        destinationPitch < size_t(width) * 4)
        return false;
    const int blockW = twoBpp ? 8 : 4, blockH = 4;
    // The grid is at least 2 x 2 blocks, so even a 4 x 4 image at 4 bpp needs 32 source bytes.
    const int blocksX = std::max((width + blockW - 1) / blockW, 2),
              blocksY = std::max((height + blockH - 1) / blockH, 2);
    // Rejects short data before the grid is walked and the arrays are allocated.
    if (size_t(blocksX) * size_t(blocksY) * 8 > sourceBytes)
        return false;
    // Blocks are stored in twiddled order, which for a grid that is not a power of two
    // in both directions reaches past blocksX x blocksY: the source must hold the last one.
    size_t lastBlock = 0;
    // In a 3 x 3 grid the block at (2, 2) has index 12, so 13 blocks (104 bytes) are needed
    // although only 9 are read.
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
            lastBlock = std::max<size_t>(lastBlock, Twiddle(uint32_t(blocksX), uint32_t(blocksY), bx, by));
    if ((lastBlock + 1) * 8 > sourceBytes)
        return false;
    const int fullW = blocksX * blockW, fullH = blocksY * blockH;
    std::vector<Color5> colorA(size_t(blocksX) * blocksY), colorB(colorA.size());
    std::vector<int> weights(size_t(fullW) * fullH);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* block = source + size_t(Twiddle(uint32_t(blocksX), uint32_t(blocksY), bx, by)) * 8;
            const uint32_t modulation =
                uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 24;
            const uint32_t colorWord =
                uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
            colorA[size_t(by) * blocksX + bx] = ColorA(colorWord);
            colorB[size_t(by) * blocksX + bx] = ColorB(colorWord);
            UnpackModulation(modulation, colorWord, twoBpp, &weights[size_t(by * blockH) * fullW + bx * blockW], fullW);
        }
    if (twoBpp)
    {
        // Fill the checkerboard's missing squares from their stored neighbours, wrapping at the edges.
        std::vector<int> filled(weights);
        for (int y = 0; y < fullH; ++y)
            for (int x = 0; x < fullW; ++x)
            {
                const int mode = weights[size_t(y) * fullW + x];
                if (mode >= 0)
                    continue;
                // The four neighbours of an odd square are even squares, which always hold a real
                // weight. Wrapping keeps this true because the padded width and height are even.
                auto at = [&](int px, int py) { return weights[size_t(Wrap(py, fullH)) * fullW + Wrap(px, fullW)]; };
                const int left = at(x - 1, y), right = at(x + 1, y), up = at(x, y - 1), down = at(x, y + 1);
                int value;
                if (mode == -1)
                    value = (left + right + up + down + 2) >> 2;
                else if (mode == -2)
                    value = (left + right + 1) >> 1;
                else
                    value = (up + down + 1) >> 1;
                filled[size_t(y) * fullW + x] = value;
            }
        weights.swap(filled);
    }
    const int rows = std::min(destinationRows, height);
    // Each shift pair divides out the weight total (16 at 4 bpp, 32 at 2 bpp) and widens to 8 bits
    // in one go. At 4 bpp a full colour sums to 31 * 16 = 496, giving 7 + 248 = 255; full alpha
    // sums to 240, giving 15 + 240 = 255.
    const int colourHigh = twoBpp ? 7 : 6, colourLow = twoBpp ? 2 : 1, alphaHigh = twoBpp ? 5 : 4,
              alphaLow = twoBpp ? 1 : 0;
    for (int py = 0; py < rows; ++py)
    {
        uint8_t* out = destination + size_t(py) * destinationPitch;
        const int ry = py - blockH / 2;
        // Colours sit at block centres, hence the half-block offset, and the division must round
        // down for negatives. Row 0 gives ry = -2, block -1 wrapped to the last row, and fy = 2:
        // an even blend of the last and first block rows.
        const int by0 = Wrap(ry >= 0 ? ry / blockH : -((-ry + blockH - 1) / blockH), blocksY);
        const int fy = Wrap(ry, blockH);
        const int by1 = Wrap(by0 + 1, blocksY);
        for (int px = 0; px < width; ++px, out += 4)
        {
            const int rx = px - blockW / 2;
            const int bx0 = Wrap(rx >= 0 ? rx / blockW : -((-rx + blockW - 1) / blockW), blocksX);
            const int fx = Wrap(rx, blockW);
            const int bx1 = Wrap(bx0 + 1, blocksX);
            // The four weights add up to blockW * blockH; with fx and fy both 0 the first block
            // takes it all.
            const int wP = (blockW - fx) * (blockH - fy), wQ = fx * (blockH - fy), wR = (blockW - fx) * fy,
                      wS = fx * fy;
            int a[4], b[4];
            const Color5* cA[4] = {&colorA[size_t(by0) * blocksX + bx0], &colorA[size_t(by0) * blocksX + bx1],
                                   &colorA[size_t(by1) * blocksX + bx0], &colorA[size_t(by1) * blocksX + bx1]};
            const Color5* cB[4] = {&colorB[size_t(by0) * blocksX + bx0], &colorB[size_t(by0) * blocksX + bx1],
                                   &colorB[size_t(by1) * blocksX + bx0], &colorB[size_t(by1) * blocksX + bx1]};
            const int w[4] = {wP, wQ, wR, wS};
            int sa[4] = {0, 0, 0, 0}, sb[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i)
            {
                sa[0] += cA[i]->r * w[i];
                sa[1] += cA[i]->g * w[i];
                sa[2] += cA[i]->b * w[i];
                sa[3] += cA[i]->a * w[i];
                sb[0] += cB[i]->r * w[i];
                sb[1] += cB[i]->g * w[i];
                sb[2] += cB[i]->b * w[i];
                sb[3] += cB[i]->a * w[i];
            }
            for (int c = 0; c < 3; ++c)
            {
                a[c] = (sa[c] >> colourHigh) + (sa[c] >> colourLow);
                b[c] = (sb[c] >> colourHigh) + (sb[c] >> colourLow);
            }
            a[3] = (sa[3] >> alphaHigh) + (sa[3] >> alphaLow);
            b[3] = (sb[3] >> alphaHigh) + (sb[3] >> alphaLow);
            int m = weights[size_t(py) * fullW + px];
            const bool punchThrough = m >= 16;
            if (punchThrough)
                m -= 16;
            // A weight of 0 gives colour A and 8 gives colour B. Punch-through pixels keep the
            // even blend of weight 4 in their colour, and only alpha is cleared afterwards.
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t((a[c] * (8 - m) + b[c] * m) / 8);
            if (punchThrough)
                out[3] = 0;
        }
    }
    return true;
}
