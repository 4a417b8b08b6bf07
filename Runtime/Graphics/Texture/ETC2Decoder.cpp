// ETC1/ETC2 colour blocks (individual, differential, T, H, planar, punch-through)
// and EAC alpha blocks, decoded in integers after the published block format.
#include "Runtime/Graphics/Texture/ETC2Decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// The pixel's 2-bit index picks the column: its low bit chooses the small or the large step, its
// high bit the sign. DecodeSubBlocks relies on this order when it takes the even indices for the
// small steps.
constexpr int kModifierTable[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},    {9, 29, -9, -29},
                                      {13, 42, -13, -42},   {18, 60, -18, -60},  {24, 80, -24, -80},
                                      {33, 106, -33, -106}, {47, 183, -47, -183}};
// Shared by T and H mode, which build the 3-bit index differently: T reads all three bits from the
// block, H derives the lowest one from the order of its two colours.
constexpr int kDistanceTable[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Both ends are inclusive and bit 0 is the lowest: Bits(block, 39, 37) shifts by 37 and masks with
// 7. The result has 32 bits, so a field may be no wider than that.
inline uint32_t Bits(uint64_t word, int high, int low)
{
    return uint32_t((word >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

// A plain cast would wrap: a base of 170 plus a modifier of 183 gives 353, which would be stored
// as 97 instead of 255.
inline uint8_t Clamp255(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Repeating the top bits in the freed low ones maps both ends of the range exactly: 0 stays 0, 10
// becomes 170 and 15 becomes 255. The value must fit in the named number of bits, here and in the
// three functions below.
inline int Extend4(uint32_t v)
{
    return int(v << 4 | v);
}
// 16 becomes 128 | 4 = 132, and 31 becomes 255, where the shift alone would stop at 248.
inline int Extend5(uint32_t v)
{
    return int(v << 3 | v >> 2);
}
inline int Extend6(uint32_t v)
{
    return int(v << 2 | v >> 4);
}
inline int Extend7(uint32_t v)
{
    return int(v << 1 | v >> 6);
}

// Pixel index of column x, row y: pixels are numbered down the columns.
inline int PixelIndex(uint64_t block, int x, int y)
{
    const int i = x * 4 + y;
    return int(((block >> (16 + i)) & 1) << 1 | ((block >> i) & 1));
}

// The pitch is in bytes. Colours are clamped here but alpha is only narrowed, so it must already
// lie in 0 to 255.
inline void Store(uint8_t* destination, size_t pitch, int x, int y, int r, int g, int b, int a)
{
    uint8_t* px = destination + size_t(y) * pitch + size_t(x) * 4;
    px[0] = Clamp255(r);
    px[1] = Clamp255(g);
    px[2] = Clamp255(b);
    px[3] = uint8_t(a);
}

// Blends three colours across the block: one at pixel (0, 0), one for column 4 and one for row 4,
// both just outside the block. It uses no pixel indices, and its alpha is 255 even when the block
// comes from the punch-through format.
void DecodePlanar(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows)
{
    // The fields skip bits 63, 55, 47 to 45, 42 and 33, because DecodeColor reads those to choose
    // the mode. That is why green and blue are joined from pieces.
    const int ro = Extend6(Bits(block, 62, 57));
    const int go = Extend7(Bits(block, 56, 56) << 6 | Bits(block, 54, 49));
    const int bo = Extend6(Bits(block, 48, 48) << 5 | Bits(block, 44, 43) << 3 | Bits(block, 41, 39));
    const int rh = Extend6(Bits(block, 38, 34) << 1 | Bits(block, 32, 32));
    const int gh = Extend7(Bits(block, 31, 25));
    const int bh = Extend6(Bits(block, 24, 19));
    const int rv = Extend6(Bits(block, 18, 13));
    const int gv = Extend7(Bits(block, 12, 6));
    const int bv = Extend6(Bits(block, 5, 0));
    // The + 2 rounds the division by 4. With ro = 0, rh = 255 and rv = 0, column 1 gets 257 >> 2 =
    // 64. Far corners can leave the byte range: ro = 255 with rh = rv = 0 gives -127 at (3, 3),
    // which Store clamps to 0.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            Store(destination, pitch, x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                  (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2, (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2,
                  255);
}

inline uint32_t Pack(int r, int g, int b, int a)
{
    return uint32_t(Clamp255(r)) | uint32_t(Clamp255(g)) << 8 | uint32_t(Clamp255(b)) << 16 | uint32_t(a) << 24;
}

// Gives the byte order R, G, B, A on either endianness; memcpy also allows a destination that is
// not 4-byte aligned.
inline void StorePacked(uint8_t* p, uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little)
        memcpy(p, &value, 4);
    else
    {
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16);
        p[3] = uint8_t(value >> 24);
    }
}

// Whole blocks, with the loop bounds and the sub-block split known to the compiler.
template <bool kFlip>
void WriteFullBlock(const uint32_t palette[2][4], uint64_t block, uint8_t* destination, size_t pitch)
{
    // The low index bits sit in block bits 0 to 15 and the high ones in bits 16 to 31, numbered
    // down the columns. Pixel x = 2, y = 1 has i = 9 and reads bits 9 and 25.
    const uint32_t msb = uint32_t(block >> 16), lsb = uint32_t(block);
    for (int y = 0; y < 4; ++y)
    {
        uint8_t* row = destination + size_t(y) * pitch;
        for (int x = 0; x < 4; ++x)
        {
            const int i = x * 4 + y;
            const int sub = kFlip ? (y >> 1) : (x >> 1);
            StorePacked(row + x * 4, palette[sub][((msb >> i) & 1) << 1 | ((lsb >> i) & 1)]);
        }
    }
}

// Writes each pixel's palette entry; palette 1 serves the pixels of the second
// sub-block (flip: rows 2-3, else columns 2-3). Bytes land as R, G, B, A.
void WritePalettes(const uint32_t palette[2][4], bool flip, uint64_t block, uint8_t* destination, size_t pitch,
                   int columns, int rows)
{
    if (columns == 4 && rows == 4)
    {
        if (flip)
            WriteFullBlock<true>(palette, block, destination, pitch);
        else
            WriteFullBlock<false>(palette, block, destination, pitch);
        return;
    }
    // Clipped blocks at the image edge take the same steps with variable bounds. Counts must not
    // exceed 4, or sub would index past the second palette.
    const uint32_t msb = uint32_t(block >> 16), lsb = uint32_t(block);
    for (int y = 0; y < rows; ++y)
    {
        uint8_t* row = destination + size_t(y) * pitch;
        for (int x = 0; x < columns; ++x)
        {
            const int i = x * 4 + y;
            const int sub = flip ? (y >> 1) : (x >> 1);
            StorePacked(row + x * 4, palette[sub][((msb >> i) & 1) << 1 | ((lsb >> i) & 1)]);
        }
    }
}

// T and H modes: four paint colours picked per pixel; with punch-through, index 2 is transparent.
void DecodePaint(const int paint[4][3], uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows,
                 bool punchThrough)
{
    uint32_t palette[2][4];
    // Both palettes get the same colours, so the sub-block split has no effect and the flip
    // argument below can be a constant. Bit 32 cannot serve as the flip here, since both modes use
    // it for the distance.
    for (int i = 0; i < 4; ++i)
        palette[0][i] = palette[1][i] = Pack(paint[i][0], paint[i][1], paint[i][2], 255);
    if (punchThrough)
        palette[0][2] = palette[1][2] = 0;
    WritePalettes(palette, false, block, destination, pitch, columns, rows);
}

// The first colour is used as it is; the second yields three paints: brighter, plain and darker.
// Bits 63 to 61 and 58 are left out of the fields because they make the red sum overflow, which
// selects this mode.
void DecodeTMode(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows, bool punchThrough)
{
    const int r1 = Extend4(Bits(block, 60, 59) << 2 | Bits(block, 57, 56));
    const int g1 = Extend4(Bits(block, 55, 52)), b1 = Extend4(Bits(block, 51, 48));
    const int r2 = Extend4(Bits(block, 47, 44)), g2 = Extend4(Bits(block, 43, 40)), b2 = Extend4(Bits(block, 39, 36));
    // Bits 35 to 34 equal to 2 and bit 32 set give index 5, a distance of 32.
    const int d = kDistanceTable[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
    const int paint[4][3] = {{r1, g1, b1},
                             {Clamp255(r2 + d), Clamp255(g2 + d), Clamp255(b2 + d)},
                             {r2, g2, b2},
                             {Clamp255(r2 - d), Clamp255(g2 - d), Clamp255(b2 - d)}};
    DecodePaint(paint, block, destination, pitch, columns, rows, punchThrough);
}

// Each of the two colours yields a brighter and a darker paint. Bits 63, 55 to 53 and 50 are
// skipped, as they steer the mode choice.
void DecodeHMode(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows, bool punchThrough)
{
    const uint32_t r1 = Bits(block, 62, 59), g1 = Bits(block, 58, 56) << 1 | Bits(block, 52, 52);
    const uint32_t b1 = Bits(block, 51, 51) << 3 | Bits(block, 49, 47);
    const uint32_t r2 = Bits(block, 46, 43), g2 = Bits(block, 42, 39), b2 = Bits(block, 38, 35);
    // The order of the two colours carries one more distance bit. They are compared as 12-bit
    // numbers before widening, and equal colours count as 1. With bit 34 set, bit 32 clear and the
    // first colour larger, the index is 5 and the distance 32.
    const uint32_t order = ((r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2)) ? 1 : 0;
    const int d = kDistanceTable[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | order];
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)}, c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    int paint[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paint[0][c] = Clamp255(c1[c] + d);
        paint[1][c] = Clamp255(c1[c] - d);
        paint[2][c] = Clamp255(c2[c] + d);
        paint[3][c] = Clamp255(c2[c] - d);
    }
    DecodePaint(paint, block, destination, pitch, columns, rows, punchThrough);
}

// Individual and differential modes: two sub-blocks, each a base colour plus a modifier row.
void DecodeSubBlocks(const int base[2][3], uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows,
                     bool punchThrough)
{
    // The first sub-block's row comes from the higher bits. One modifier is added to all three
    // channels, so it shifts brightness until a channel clamps.
    const int* modifiers[2] = {kModifierTable[Bits(block, 39, 37)], kModifierTable[Bits(block, 36, 34)]};
    uint32_t palette[2][4];
    for (int sub = 0; sub < 2; ++sub)
        for (int index = 0; index < 4; ++index)
        {
            // Without the opaque bit the small modifiers are zero and index 2 is transparent black.
            const int m = (punchThrough && (index & 1) == 0) ? 0 : modifiers[sub][index];
            palette[sub][index] = Pack(base[sub][0] + m, base[sub][1] + m, base[sub][2] + m, 255);
        }
    if (punchThrough)
        palette[0][2] = palette[1][2] = 0;
    // Bit 32 is the flip bit: set, the sub-blocks lie one above the other; clear, side by side.
    WritePalettes(palette, Bits(block, 32, 32) != 0, block, destination, pitch, columns, rows);
}

// ETC2 colour block; with alphaMode the differential bit is the opaque bit and
// individual mode does not exist.
void DecodeColor(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows, bool alphaMode)
{
    // Keeps the writers inside the 4x4 block and its palettes; a zero or negative count writes
    // nothing.
    columns = std::clamp(columns, 0, 4);
    rows = std::clamp(rows, 0, 4);
    const bool diffBit = Bits(block, 33, 33) != 0;
    const bool punchThrough = alphaMode && !diffBit;
    if (!alphaMode && !diffBit)
    {
        const int base[2][3] = {
            {Extend4(Bits(block, 63, 60)), Extend4(Bits(block, 55, 52)), Extend4(Bits(block, 47, 44))},
            {Extend4(Bits(block, 59, 56)), Extend4(Bits(block, 51, 48)), Extend4(Bits(block, 43, 40))}};
        DecodeSubBlocks(base, block, destination, pitch, columns, rows, false);
        return;
    }
    // Five-bit base colour and a signed 3-bit difference per channel. Flipping the top bit and
    // subtracting 4 extends the sign: 3 stays 3, while 5 becomes 1 - 4 = -3.
    const int r = int(Bits(block, 63, 59)), g = int(Bits(block, 55, 51)), b = int(Bits(block, 47, 43));
    const int dr = int(Bits(block, 58, 56) ^ 4) - 4, dg = int(Bits(block, 50, 48) ^ 4) - 4,
              db = int(Bits(block, 42, 40) ^ 4) - 4;
    // A sum outside 0 to 31 is no colour but a mode signal: red 30 with difference 2 gives 32 and
    // selects T mode. The test order matters, since a block whose red overflows is T mode whatever
    // green and blue do.
    if (r + dr < 0 || r + dr > 31)
        DecodeTMode(block, destination, pitch, columns, rows, punchThrough);
    else if (g + dg < 0 || g + dg > 31)
        DecodeHMode(block, destination, pitch, columns, rows, punchThrough);
    else if (b + db < 0 || b + db > 31)
        DecodePlanar(block, destination, pitch, columns, rows);
    else
    {
        // The sums passed the range tests above, so they still fit the five bits that Extend5
        // expects.
        const int base[2][3] = {{Extend5(r), Extend5(g), Extend5(b)},
                                {Extend5(r + dr), Extend5(g + dg), Extend5(b + db)}};
        DecodeSubBlocks(base, block, destination, pitch, columns, rows, punchThrough);
    }
}

// The first byte in memory lands in bits 63 to 56, the numbering used by the Bits calls. memcpy
// allows an unaligned source.
inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v;
    memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    return v;
}

enum ImageKind
{
    kImageRGB,
    kImageRGBA1,
    kImageRGBA8,
};

// Walks the source blocks row by row and writes tightly packed RGBA rows of the destination's
// width. The destination's size is not passed, so the caller must provide destinationWidth *
// destinationHeight * 4 bytes. A false return leaves the destination untouched.
bool DecodeImage(ImageKind kind, uint8_t* destination, const uint8_t* source, size_t sourceBytes, int sourceWidth,
                 int sourceHeight, int destinationWidth, int destinationHeight)
{
    if (destination == nullptr || source == nullptr || sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return false;
    // Partial blocks count as whole ones: a 5x5 image has 2x2 blocks and needs 64 bytes as
    // kImageRGBA8, 32 otherwise. Surplus source bytes are accepted.
    const int blockColumns = (sourceWidth + 3) / 4, blockRows = (sourceHeight + 3) / 4;
    const size_t blockBytes = kind == kImageRGBA8 ? 16 : 8;
    if (size_t(blockColumns) * size_t(blockRows) * blockBytes > sourceBytes)
        return false;
    const size_t pitch = size_t(destinationWidth) * 4;
    for (int by = 0; by < blockRows; ++by)
    {
        const int rows = std::min(4, destinationHeight - 4 * by);
        // The source advances in the loop header, so blocks skipped by the continue below are
        // still stepped over and later ones stay aligned.
        for (int bx = 0; bx < blockColumns; ++bx, source += blockBytes)
        {
            // Clipping follows the destination's size: at width 5 the second block writes one
            // column, and at width 4 it is skipped.
            const int columns = std::min(4, destinationWidth - 4 * bx);
            if (rows <= 0 || columns <= 0)
                continue;
            uint8_t* out = destination + size_t(4 * by) * pitch + size_t(4 * bx) * 4;
            switch (kind)
            {
            case kImageRGB:
                DecodeETC2RGBBlock(ReadBigEndian64(source), out, pitch, columns, rows);
                break;
            case kImageRGBA1:
                DecodeETC2RGBA1Block(ReadBigEndian64(source), out, pitch, columns, rows);
                break;
            case kImageRGBA8:
                // Colour lies in the second half of the 16 bytes. It must be decoded first because
                // it writes alpha 255, which the alpha block then replaces; out + 3 is the first
                // pixel's alpha byte.
                DecodeETC2ColorBlock(ReadBigEndian64(source + 8), out, pitch, columns, rows);
                DecodeEACAlphaBlock(ReadBigEndian64(source), out + 3, pitch, columns, rows);
                break;
            }
        }
    }
    return true;
}
} // namespace

void DecodeETC2RGBBlock(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows)
{
    DecodeColor(block, destination, pitch, columns, rows, false);
}

// Alpha comes out as 0 or 255, with 0 only for index 2 of non-planar blocks whose bit 33 is clear.
void DecodeETC2RGBA1Block(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows)
{
    DecodeColor(block, destination, pitch, columns, rows, true);
}

// Takes the same path as the RGB block, so it overwrites alpha with 255; decode any separate alpha
// afterwards.
void DecodeETC2ColorBlock(uint64_t block, uint8_t* destination, size_t pitch, int columns, int rows)
{
    DecodeColor(block, destination, pitch, columns, rows, false);
}

// Writes one byte in four and leaves the colour bytes alone. The pointer must address the first
// pixel's alpha byte, not its red one.
void DecodeEACAlphaBlock(uint64_t block, uint8_t* alphaDestination, size_t pitch, int columns, int rows)
{
    columns = std::clamp(columns, 0, 4);
    rows = std::clamp(rows, 0, 4);
    const int base = int(Bits(block, 63, 56)), multiplier = int(Bits(block, 55, 52));
    const int* modifiers = kEACModifiers[Bits(block, 51, 48)];
    uint8_t values[8];
    // Base 128, multiplier 2 and row 0 give 128 - 30 = 98 for index 3 and 128 + 28 = 156 for index
    // 7. A multiplier of 0 makes all eight values equal the base.
    for (int i = 0; i < 8; ++i)
        values[i] = Clamp255(base + modifiers[i] * multiplier);
    if (columns == 4 && rows == 4)
    {
        // Three-bit indices run down the columns from the top: pixel (0, 0) uses bits 47 to 45,
        // pixel (1, 2) is number 6 and shifts by 27, and the last one uses bits 2 to 0.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                alphaDestination[size_t(y) * pitch + size_t(x) * 4] = values[(block >> (45 - 3 * (4 * x + y))) & 7];
        return;
    }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            alphaDestination[size_t(y) * pitch + size_t(x) * 4] = values[(block >> (45 - 3 * (4 * x + y))) & 7];
}

// Expects 8 bytes per block and still writes four bytes per pixel, with alpha 255.
bool DecodeETC2RGBImage(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int sourceWidth,
                        int sourceHeight, int destinationWidth, int destinationHeight)
{
    return DecodeImage(kImageRGB, destination, source, sourceBytes, sourceWidth, sourceHeight, destinationWidth,
                       destinationHeight);
}

// Also 8 bytes per block; transparency comes from the colour block itself, so there is no separate
// alpha pass.
bool DecodeETC2RGBA1Image(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int sourceWidth,
                          int sourceHeight, int destinationWidth, int destinationHeight)
{
    return DecodeImage(kImageRGBA1, destination, source, sourceBytes, sourceWidth, sourceHeight, destinationWidth,
                       destinationHeight);
}

// Expects 16 bytes per block, alpha half first, so it needs twice the source bytes of the other
// two formats.
bool DecodeETC2RGBA8Image(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int sourceWidth,
                          int sourceHeight, int destinationWidth, int destinationHeight)
{
    return DecodeImage(kImageRGBA8, destination, source, sourceBytes, sourceWidth, sourceHeight, destinationWidth,
                       destinationHeight);
}
