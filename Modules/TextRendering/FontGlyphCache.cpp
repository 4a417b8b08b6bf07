// The dynamic glyph cache: glyphs rendered with FreeType on first request and
// packed into the font's alpha texture in square blocks; a full texture is
// flushed (and grown when the text needs more room) and the text meshes rebuilt.
#include "Modules/TextRendering/FontGlyphCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"

namespace TextRendering
{
namespace
{
FT_Bitmap s_ConvertBitmap;
bool s_ConvertBitmapMade = false;
int32_t s_RebuildDepth = 0;
GlyphRenderFunction s_RenderOverride = nullptr;

// Scratch buffers below this many bytes live on the stack.
const size_t kStackScratchBytes = 4096;
// Padding and spacing are stored values; beyond the largest texture side they could only overflow
// the cell arithmetic, so they are held within it (and negative ones at 0).
const int32_t kMaxCellMargin = 4096;
// A corner's free run is kept only when shorter than this (two words of its row from the corner on).
const int32_t kLongestKeptReach = 128;

class ScratchBuffer
{
public:
    explicit ScratchBuffer(size_t size)
    {
        m_Data = size < kStackScratchBytes ? m_Stack : static_cast<uint8_t*>(ENGINE_MALLOC(kMemTempAlloc, size));
    }
    ~ScratchBuffer()
    {
        if (m_Data != m_Stack)
            ENGINE_FREE(kMemTempAlloc, m_Data);
    }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    uint8_t* Get() { return m_Data; }

private:
    uint8_t m_Stack[kStackScratchBytes];
    uint8_t* m_Data;
};

uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

// The glyph size in pixels at a render scale, rounded; out-of-range products count as 0.
int32_t ScaledGlyphSize(int32_t size, float scale)
{
    const double value = std::floor(double(size) * double(scale) + 0.5);
    return std::isfinite(value) && value > 0.0 && value < 1.0e6 ? int32_t(value) : 0;
}

int32_t ClampedSize(int32_t size, int32_t fontSize)
{
    if (size == 0)
        size = fontSize;
    return size > kMaxFontSize ? kMaxFontSize : size;
}

// The needed glyph keys: sorted by the glyph key, without duplicates.
struct NeededGlyphs
{
    explicit NeededGlyphs(MemoryLabel label) : keys(label) {}
    bool Insert(const CharacterInfo& key)
    {
        CharacterInfo* end = keys.end();
        CharacterInfo* at = std::lower_bound(keys.begin(), end, key, CharacterInfoKeyLess);
        if (at != end && !CharacterInfoKeyLess(key, *at))
            return false;
        keys.insert(at, key);
        return true;
    }
    void Note(int32_t size)
    {
        area += int64_t(size) * size;
        largest = std::max(largest, size);
    }
    dynamic_array<CharacterInfo> keys;
    int64_t area = 0;
    int32_t largest = 0;
};

// Whether the rectangle overlaps one of the placed ones (a rectangle of no area may, by this test).
bool OverlapsAny(const PackedRect& rect, const dynamic_array<PackedRect>& placed)
{
    for (const PackedRect& p : placed)
        if (rect.x < p.x + p.width && p.x < rect.x + rect.width && rect.y < p.y + p.height &&
            p.y < rect.y + rect.height)
            return true;
    return false;
}

// Where a fitting rectangle that steps one texel at a time towards 0 on one axis stops: at 0, or at
// the far edge of the first placed rectangle it would overlap. Without stepping: the nearest such
// edge among the rectangles that share its span on the other axis. A rectangle is met only when the
// two widths on the moving axis add up to more than one texel, as the stepped overlap test finds.
int32_t SlideTowardsZero(const dynamic_array<PackedRect>& placed, int32_t at, int32_t size, int32_t across,
                         int32_t acrossSize, int32_t PackedRect::*position, int32_t PackedRect::*extent,
                         int32_t PackedRect::*acrossPosition, int32_t PackedRect::*acrossExtent)
{
    int32_t stop = 0;
    for (const PackedRect& p : placed)
    {
        const int32_t farEdge = p.*position + p.*extent;
        if (farEdge > at || farEdge <= stop || int64_t(p.*extent) + size <= 1)
            continue;
        if (across < p.*acrossPosition + p.*acrossExtent && p.*acrossPosition < across + acrossSize)
            stop = farEdge;
    }
    return std::min(stop, at);
}

#if !defined(__SSE2__)
// The 8 x 8 bytes of eight words (byte i of word j is row j, column i), transposed in place.
void TransposeBytes8x8(uint64_t (&w)[8])
{
    for (int j = 0; j < 4; ++j)
    {
        const uint64_t t = ((w[j] >> 32) ^ w[j + 4]) & 0x00000000FFFFFFFFull;
        w[j + 4] ^= t;
        w[j] ^= t << 32;
    }
    for (int j : {0, 1, 4, 5})
    {
        const uint64_t t = ((w[j] >> 16) ^ w[j + 2]) & 0x0000FFFF0000FFFFull;
        w[j + 2] ^= t;
        w[j] ^= t << 16;
    }
    for (int j = 0; j < 8; j += 2)
    {
        const uint64_t t = ((w[j] >> 8) ^ w[j + 1]) & 0x00FF00FF00FF00FFull;
        w[j + 1] ^= t;
        w[j] ^= t << 8;
    }
}
#endif

// Turning tiles: bottom is the tile's lowest source row (the rows above it pitch bytes apart), target
// its first output row (rows outPitch bytes apart). Output row i of the tile is source column
// side - 1 - i read from the bottom row up.
void TurnTile8(const uint8_t* bottom, int32_t pitch, uint8_t* target, int32_t outPitch)
{
#if defined(__SSE2__)
    // Rows j and j + 1 interleaved bytewise, then in pairs and fours: word k of the result is
    // column k of the tile.
    __m128i r[8];
    for (int32_t j = 0; j < 8; ++j)
        r[j] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom - size_t(j) * pitch));
    const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
    const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    const __m128i columns[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2), _mm_unpacklo_epi32(b1, b3),
                                _mm_unpackhi_epi32(b1, b3)};
    for (int32_t i = 0; i < 8; ++i)
    {
        const __m128i pair = columns[(7 - i) / 2];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + size_t(i) * outPitch),
                         (7 - i) % 2 == 0 ? pair : _mm_unpackhi_epi64(pair, pair));
    }
#else
    uint64_t w[8];
    for (int32_t j = 0; j < 8; ++j)
        memcpy(&w[j], bottom - size_t(j) * pitch, 8);
    TransposeBytes8x8(w);
    for (int32_t i = 0; i < 8; ++i)
        memcpy(target + size_t(i) * outPitch, &w[7 - i], 8);
#endif
}

#if defined(__SSE2__)
// Sixteen row loads, four rounds of interleaving (bytes, pairs, fours, eights) and sixteen stores:
// half the work per texel of the 8 x 8 tile.
void TurnTile16(const uint8_t* bottom, int32_t pitch, uint8_t* target, int32_t outPitch)
{
    __m128i r[16];
    for (int32_t j = 0; j < 16; ++j)
        r[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom - size_t(j) * pitch));
    // Rows 2p and 2p + 1: columns 0-7 (a[p]) and 8-15 (a[p + 8]), two bytes a column.
    __m128i a[16];
    for (int32_t p = 0; p < 8; ++p)
    {
        a[p] = _mm_unpacklo_epi8(r[2 * p], r[2 * p + 1]);
        a[p + 8] = _mm_unpackhi_epi8(r[2 * p], r[2 * p + 1]);
    }
    // Rows 4q to 4q + 3: b[4q + g] holds the columns 4g to 4g + 3, four bytes a column.
    __m128i b[16];
    for (int32_t q = 0; q < 4; ++q)
        for (int32_t h = 0; h < 2; ++h)
        {
            const __m128i lower = a[h * 8 + 2 * q], upper = a[h * 8 + 2 * q + 1];
            b[4 * q + 2 * h] = _mm_unpacklo_epi16(lower, upper);
            b[4 * q + 2 * h + 1] = _mm_unpackhi_epi16(lower, upper);
        }
    // Rows 8o to 8o + 7: c[8o + 2g] holds the columns 4g and 4g + 1, c[8o + 2g + 1] the columns
    // 4g + 2 and 4g + 3, eight bytes a column.
    __m128i c[16];
    for (int32_t o = 0; o < 2; ++o)
        for (int32_t g = 0; g < 4; ++g)
        {
            const __m128i lower = b[8 * o + g], upper = b[8 * o + 4 + g];
            c[8 * o + 2 * g] = _mm_unpacklo_epi32(lower, upper);
            c[8 * o + 2 * g + 1] = _mm_unpackhi_epi32(lower, upper);
        }
    // Columns 2k and 2k + 1, all sixteen rows, are output rows 15 - 2k and 14 - 2k.
    for (int32_t k = 0; k < 8; ++k)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + size_t(15 - 2 * k) * outPitch),
                         _mm_unpacklo_epi64(c[k], c[8 + k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + size_t(14 - 2 * k) * outPitch),
                         _mm_unpackhi_epi64(c[k], c[8 + k]));
    }
}
#endif

// Every tile of the turned glyph; the last tile of a row or column overlaps the one before it
// rather than leaving an edge (it writes the same texels again).
template <int32_t Side, void (*Turn)(const uint8_t*, int32_t, uint8_t*, int32_t)>
void TurnInTiles(const uint8_t* in, int32_t pitch, int32_t oldWidth, int32_t oldRows, uint8_t* out)
{
    for (int32_t y = 0; y < oldWidth; y += Side)
    {
        const int32_t y0 = std::min(y, oldWidth - Side);
        const uint8_t* source = in + (oldWidth - Side - y0);
        for (int32_t x = 0; x < oldRows; x += Side)
        {
            const int32_t x0 = std::min(x, oldRows - Side);
            Turn(source + size_t(oldRows - 1 - x0) * pitch, pitch, out + size_t(y0) * oldRows + x0, oldRows);
        }
    }
}

// A glyph wider than tall, stored turned: out (oldRows wide, oldWidth tall) takes
// out[y][x] = in[oldRows - 1 - x][oldWidth - 1 - y]. It goes in square tiles, the source rows read
// bottom up and the transposed rows written bottom up, which turns the tile: 16 texels a side for
// glyphs at least that big both ways, else 8; a glyph less than 8 texels in either direction goes
// a texel at a time.
void TurnGlyphPixels(const uint8_t* in, int32_t pitch, int32_t oldWidth, int32_t oldRows, uint8_t* out)
{
#if defined(__SSE2__)
    if (oldWidth >= 16 && oldRows >= 16)
    {
        TurnInTiles<16, TurnTile16>(in, pitch, oldWidth, oldRows, out);
        return;
    }
#endif
    if (oldWidth < 8 || oldRows < 8)
    {
        for (int32_t y = 0; y < oldWidth; ++y)
            for (int32_t x = 0; x < oldRows; ++x)
                out[size_t(y) * oldRows + x] = in[size_t(oldRows - 1 - x) * pitch + (oldWidth - 1 - y)];
        return;
    }
    TurnInTiles<8, TurnTile8>(in, pitch, oldWidth, oldRows, out);
}

struct FormatEntry
{
    int32_t style;
    int32_t size;
};
} // namespace

int32_t GetFreeTypeLoadFlags(int32_t renderingMode)
{
    switch (renderingMode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

void ReleaseGlyphConversionBitmap()
{
    if (s_ConvertBitmapMade && GetFreeTypeLibrary() != nullptr)
        FT_Bitmap_Done(GetFreeTypeLibrary(), &s_ConvertBitmap);
    s_ConvertBitmapMade = false;
}

GlyphRenderFunction SetGlyphRenderFunction(GlyphRenderFunction function)
{
    GlyphRenderFunction previous = s_RenderOverride;
    s_RenderOverride = function;
    return previous;
}

int32_t GetMaxFontTextureSize()
{
    return std::min<int32_t>(GetTextureDeviceCaps().maxTextureSize, 4096);
}

Texture2D* FontImpl::GetGlyphTexture() const
{
    Object* object = m_Owner->ResolveTexture();
    return object != nullptr && object->Is<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

bool FontImpl::InsideBlock(const PackedRect& rect) const
{
    return rect.x >= 0 && rect.y >= 0 && int64_t(rect.x) + rect.width <= m_BlockSize &&
           int64_t(rect.y) + rect.height <= m_BlockSize;
}

void FontImpl::ResetPackingBlock()
{
    m_FreeCorners.Clear();
    m_PlacedRects.clear();
    m_EmptyCells.clear();
    // Sized on the next placement: the block size may still change before it.
    m_Occupancy.Reset(0);
    m_FreeCorners.Insert(0, 0);
    m_FreeCorners.SetCursor(0);
}

void FontImpl::SyncOccupancy()
{
    if (m_Occupancy.GetBlockSize() == m_BlockSize)
        return;
    // A wider block may leave more room to the right of a corner than was found before.
    m_FreeCorners.ForgetReaches();
    m_Occupancy.Reset(m_BlockSize);
    for (const PackedRect& placed : m_PlacedRects)
        m_Occupancy.Mark(placed.x, placed.y, placed.width, placed.height);
}

bool FontImpl::RectFitsInBlock(const PackedRect& rect) const
{
    return InsideBlock(rect) && !OverlapsAny(rect, m_PlacedRects);
}

void FontImpl::GrowGlyphTexture(int32_t glyphSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    if (glyphSize > 0)
        m_BlockSize = int32_t(std::min<uint32_t>(
            m_TextureWidth, std::max<uint32_t>(uint32_t(m_BlockSize), NextPowerOfTwo(uint32_t(glyphSize) * 4))));
}

bool FontImpl::ResetGlyphTexture()
{
    if (!IsDynamic())
        return true;
    const int32_t largest = GetMaxFontTextureSize();
    if (m_TextureWidth > uint32_t(largest) || m_TextureHeight > uint32_t(largest))
    {
        char message[512];
        snprintf(message, sizeof(message),
                 "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single "
                 "texture (max size %i). Try using less text or a smaller font size.",
                 m_Owner->GetName(), largest);
        ErrorString(message);
        m_TextureWidth = m_TextureHeight = uint32_t(largest);
        return false;
    }
    // The text that filled the texture fills it again: the arrays keep their room.
    m_CharacterRects.clear();
    m_CharacterLookup.clear();

    Texture2D* texture = GetGlyphTexture();
    if (texture == nullptr)
        return false;
    const bool cpuImage = GetTextureDeviceCaps().fontGlyphsInCpuImage;
    if (cpuImage)
        texture->SetReadable(true);
    else
        texture->SetUnreloadable(true);
    // Every device of this platform needs the texture made again.
    if (!texture->InitTexture(int(m_TextureWidth), int(m_TextureHeight), kTexFormatAlpha8, 0, 1, -1, 0))
        return false;
    texture->Apply(false, false);

    const size_t bytes = size_t(m_TextureWidth) * m_TextureHeight;
    {
        ScratchBuffer zeros(bytes);
        memset(zeros.Get(), 0, bytes);
        WriteGlyphPixels(*texture, 0, 0, int(m_TextureWidth), int(m_TextureHeight), zeros.Get());
    }
    if (cpuImage)
        texture->Apply(false, false);

    ResetPackingBlock();
    m_BlockIndex = 0;
    const int32_t fontSize = std::max(0, m_Owner->GetFontSize());
    const uint32_t wanted = fontSize > 0 ? NextPowerOfTwo(uint32_t(std::min(fontSize, 1 << 24)) * 8) : 1;
    m_BlockSize = int32_t(std::min<uint32_t>(m_TextureWidth, std::max<uint32_t>(uint32_t(m_BlockSize), wanted)));
    return true;
}

void FontImpl::WriteGlyphPixels(Texture2D& texture, int x, int y, int width, int rows, const uint8_t* pixels)
{
    if (GetTextureDeviceCaps().fontGlyphsInCpuImage)
    {
        int imageWidth = 0, imageHeight = 0;
        size_t bytes = 0;
        uint8_t* image = texture.GetWritableImageView(0, 0, imageWidth, imageHeight, bytes);
        if (image == nullptr || x < 0 || y < 0 || x + width > imageWidth || y + rows > imageHeight)
            return;
        for (int row = 0; row < rows; ++row)
            memcpy(image + size_t(y + row) * imageWidth + x, pixels + size_t(row) * width, size_t(width));
        return;
    }
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    device->UploadTextureSubData2D(texture.GetTextureID(), pixels, size_t(width) * rows, 0, x, y, width, rows,
                                   GetGraphicsFormat(kTexFormatAlpha8, false));
}

const uint8_t* FontImpl::RenderGlyph(int32_t& width, int32_t& rows, int32_t& pitch, Rectf& vert, float& advance,
                                     uint32_t character, int32_t size, float scale, int32_t style)
{
    if (size == 0)
        size = m_Owner->GetFontSize();
    FT_Face face = FindFontFaceForCharacter(m_FaceCache, m_FontNames, m_FallbackFonts, style, character);
    if (face == nullptr)
    {
        Font* builtin = GetBuiltinFont();
        if (builtin != nullptr && builtin != m_Owner)
        {
            FontImpl& impl = builtin->GetImpl();
            face = FindFontFaceForCharacter(impl.m_FaceCache, impl.m_FontNames, impl.m_FallbackFonts, style, character);
        }
        if (face == nullptr)
            return nullptr;
    }

    FT_Matrix matrix;
    matrix.xx = (style & kStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0 ? 0x14000 : 0x10000;
    matrix.xy = (style & kStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);

    // A glyph taller than the largest texture could never be placed, and FreeType would render it
    // at that size first: such sizes (and those no 26.6 value holds) render nothing.
    const double height = double(size) * double(scale) * 64.0;
    if (!(height >= 0.0 && height <= double(GetMaxFontTextureSize()) * 64.0))
        return nullptr;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(height), 72, 72) != 0)
        return nullptr;
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return nullptr;
    const int32_t loadFlags = GetFreeTypeLoadFlags(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((loadFlags >> 16) & 15)) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!s_ConvertBitmapMade)
        {
            FT_Bitmap_New(&s_ConvertBitmap);
            s_ConvertBitmapMade = true;
        }
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &s_ConvertBitmap, 4) != 0)
            return nullptr;
        bitmap = &s_ConvertBitmap;
        if (bitmap->num_grays != 256 && bitmap->num_grays > 1)
        {
            const float factor = 1.0f / float(bitmap->num_grays - 1);
            const size_t bytes = size_t(bitmap->rows) * size_t(std::abs(bitmap->pitch));
            for (size_t i = 0; i < bytes; ++i)
                bitmap->buffer[i] = uint8_t(int(factor * 255.0f * float(bitmap->buffer[i])));
        }
    }

    width = int32_t(bitmap->width);
    rows = int32_t(bitmap->rows);
    pitch = bitmap->pitch;
    const float k = 1.0f / scale;
    vert = Rectf(k * float(slot->bitmap_left), k * float(slot->bitmap_top), k * float(width), -(k * float(rows)));
    advance = std::floor(k * float(slot->metrics.horiAdvance) / 64.0f + 0.5f);
    return int64_t(width) * rows != 0 ? bitmap->buffer : nullptr;
}

size_t FontImpl::FindCorner(size_t from, size_t to, int32_t w, int32_t h, bool indexed)
{
    PackingCorners::Corner* corners = m_FreeCorners.Data();
    if (!indexed)
    {
        for (size_t corner = from; corner < to; ++corner)
            if (RectFitsInBlock(PackedRect{corners[corner].X(), corners[corner].y, w, h}))
                return corner;
        return to;
    }
    // A corner this far down has no room for the cell's rows.
    const int32_t lowestY = m_BlockSize - h;
    for (size_t corner = from; corner < to; ++corner)
    {
        PackingCorners::Corner& c = corners[corner];
        const int32_t x = c.X(), y = c.y;
        // Most corners refuse a cell on their own row already; that row's free run, kept at the first
        // refusal, turns away wider cells without a test. A corner seen for the first time has its row
        // tested first (a word or two). The free runs end at the block's edge, so a cell that passes
        // them is inside the block across.
        if (w > c.reach || y > lowestY)
            continue;
        if (c.reach == PackingCorners::kUnknownReach)
        {
            const int32_t run = m_Occupancy.FreeRunRightInside(x, y, w);
            if (run < w)
            {
                c.reach = run;
                continue;
            }
        }
        if (!m_Occupancy.AnyMarked(x, y, w, h) &&
            (m_EmptyCells.empty() || !OverlapsAny(PackedRect{x, y, w, h}, m_EmptyCells)))
            return corner;
        // A long run turns nothing away: it is not looked for to its end.
        const int32_t run = m_Occupancy.FreeRunRightInside(x, y, kLongestKeptReach);
        c.reach = run < kLongestKeptReach ? run : PackingCorners::kUnknownReach;
    }
    return to;
}

// One body for the whole packing of a cell: the search, the texel index and the corners are inlined
// here (their calls and saved registers were a fair share of a placement).
__attribute__((flatten)) bool FontImpl::PackCell(int32_t w, int32_t h, PackedRect& rect)
{
    // A cell of no area is met by the overlap test without covering a texel: it takes the plain search.
    const bool indexed = !m_PlainPackingSearch && w > 0 && h > 0;
    size_t taken;
    for (;;)
    {
        SyncOccupancy();
        const size_t cursor = m_FreeCorners.GetCursor(), count = m_FreeCorners.Size();
        taken = FindCorner(cursor, count, w, h, indexed);
        if (taken != count)
            break;
        // From the first corner again; those from the cursor on refused the cell just now.
        if (cursor != 0)
        {
            taken = FindCorner(0, cursor, w, h, indexed);
            if (taken != cursor)
                break;
        }
        m_FreeCorners.SetCursor(0);
        const int64_t blocks =
            int64_t(m_TextureHeight / uint32_t(m_BlockSize)) * int64_t(m_TextureWidth / uint32_t(m_BlockSize));
        if (int64_t(m_BlockIndex) + 1 >= blocks)
            return false;
        ++m_BlockIndex;
        ResetPackingBlock();
    }

    // Indexed: the nearest marked texel and the nearest cell of no area, whichever is further along.
    const int32_t cornerX = m_FreeCorners[taken].X(), cornerY = m_FreeCorners[taken].y;
    const dynamic_array<PackedRect>& slideOver = indexed ? m_EmptyCells : m_PlacedRects;
    int32_t x = slideOver.empty() ? 0
                                  : SlideTowardsZero(slideOver, cornerX, w, cornerY, h, &PackedRect::x,
                                                     &PackedRect::width, &PackedRect::y, &PackedRect::height);
    if (indexed)
        x = std::max(x, m_Occupancy.StopLeftOf(cornerX, cornerY, h));
    int32_t y = slideOver.empty() ? 0
                                  : SlideTowardsZero(slideOver, cornerY, h, x, w, &PackedRect::y, &PackedRect::height,
                                                     &PackedRect::x, &PackedRect::width);
    if (indexed)
        y = std::max(y, m_Occupancy.StopBelow(cornerY, x, w));
    rect = PackedRect{x, y, w, h};

    m_PlacedRects.push_back(rect);
    if (w > 0 && h > 0)
        m_Occupancy.MarkInside(x, y, w, h);
    else
        m_EmptyCells.push_back(rect);
    // The search goes on after the corner taken; the corners entered now may come before the cursor.
    m_FreeCorners.SetCursor(taken + 1);
    if (x + w < m_BlockSize)
        m_FreeCorners.Replace(taken, x + w, y);
    else
        m_FreeCorners.Erase(taken);
    if (y + h < m_BlockSize)
        m_FreeCorners.Insert(x, y + h);
    return true;
}

bool FontImpl::PlaceGlyph(uint32_t character, int32_t size, int32_t style, float scale)
{
    int32_t width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const int32_t renderStyle = style | int32_t(m_DefaultStyle);
    const uint8_t* pixels =
        s_RenderOverride != nullptr
            ? s_RenderOverride(*this, width, rows, pitch, vert, advance, character, size, scale, renderStyle)
            : RenderGlyph(width, rows, pitch, vert, advance, character, size, scale, renderStyle);
    if (pixels == nullptr && int64_t(width) * rows != 0)
        width = rows = 0, advance = 0.0f;
    // FreeType rows run top-down; a negative pitch is not produced by the modes used here.
    if (pitch < 0)
        pitch = -pitch;

    // A tight buffer of width x rows bytes; glyphs wider than tall are stored transposed.
    bool flipped = false;
    ScratchBuffer scratch(pixels != nullptr ? size_t(width) * rows : 0);
    if (pixels != nullptr)
    {
        if (width > rows)
        {
            const int32_t oldWidth = width, oldRows = rows;
            uint8_t* out = scratch.Get();
            TurnGlyphPixels(pixels, pitch, oldWidth, oldRows, out);
            width = oldRows;
            rows = oldWidth;
            pitch = width;
            pixels = out;
            flipped = true;
        }
        else if (pitch > width)
        {
            uint8_t* out = scratch.Get();
            for (int32_t y = 0; y < rows; ++y)
                memcpy(out + size_t(y) * width, pixels + size_t(y) * pitch, size_t(width));
            pitch = width;
            pixels = out;
        }
    }

    const int32_t padding = std::clamp(m_CharacterPadding, 0, kMaxCellMargin);
    const int32_t spacing = std::clamp(m_CharacterSpacing, 0, kMaxCellMargin);
    const float p = float(padding) / scale;
    vert.x -= p;
    vert.y += p;
    vert.width += 2.0f * p;
    vert.height -= 2.0f * p;

    const int32_t w = spacing + width + 2 * padding;
    const int32_t h = spacing + rows + 2 * padding;

    PackedRect rect;
    if (!PackCell(w, h, rect))
        return false;

    // The block's origin in the texture, worked out again only when the block or the texture changes.
    if (m_BlockOrigin.blockSize != m_BlockSize || m_BlockOrigin.blockIndex != m_BlockIndex ||
        m_BlockOrigin.textureWidth != m_TextureWidth)
    {
        const int64_t blockOffset = int64_t(m_BlockSize) * m_BlockIndex;
        m_BlockOrigin.blockSize = m_BlockSize;
        m_BlockOrigin.blockIndex = m_BlockIndex;
        m_BlockOrigin.textureWidth = m_TextureWidth;
        m_BlockOrigin.x = int32_t(blockOffset % m_TextureWidth);
        m_BlockOrigin.y = m_BlockSize * int32_t(blockOffset / m_TextureWidth);
    }
    const int32_t X = rect.x + m_BlockOrigin.x;
    const int32_t Y = rect.y + m_BlockOrigin.y;

    if (pixels != nullptr)
    {
        if (Texture2D* texture = GetGlyphTexture())
            WriteGlyphPixels(*texture, X + padding, Y + padding, width, rows, pixels);
    }

    const float textureWidth = float(m_TextureWidth), textureHeight = float(m_TextureHeight);
    const Rectf uv(float(X) / textureWidth, float(rows + Y + 2 * padding) / textureHeight,
                   float(width + 2 * padding) / textureWidth, -float(rows + 2 * padding) / textureHeight);
    AddCharacterInfo(uv, vert, character, flipped, size, style, advance, scale);
    return true;
}

bool FontImpl::CacheCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style,
                               const TextFormatChange* changes, int32_t changeCount, float scale)
{
    if (!IsDynamic())
        return true;
    bool rebuilt = false;
    Texture2D* texture = GetGlyphTexture();
    if (texture == nullptr)
    {
        if (!ResetGlyphTexture())
            return false;
    }
    else if (uint32_t(texture->GetDataWidth()) != m_TextureWidth ||
             uint32_t(texture->GetDataHeight()) != m_TextureHeight)
    {
        // After text that did not fit, the size is already the largest one but the texture is the old
        // one: glyphs placed now would land outside it.
        if (!ResetGlyphTexture())
            return false;
        rebuilt = true;
    }

    const int32_t fontSize = m_Owner->GetFontSize();
    NeededGlyphs needed(kMemTempAlloc);
    dynamic_array<FormatEntry> stack(kMemTempAlloc);
    stack.push_back(FormatEntry{style, size});
    int32_t i = 0, r = 0;
    for (;;)
    {
        while (changes != nullptr && r < changeCount && i >= changes[r].start)
        {
            const TextFormatChange& change = changes[r];
            if ((change.kind & kFormatClose) != 0)
            {
                if (stack.size() > 1)
                    stack.pop_back();
            }
            else
            {
                FormatEntry entry = stack.back();
                entry.style |= (change.kind & kFormatBold) != 0 ? kStyleBold : 0;
                entry.style |= (change.kind & kFormatItalic) != 0 ? kStyleItalic : 0;
                if ((change.kind & kFormatSize) != 0)
                    entry.size = change.size;
                stack.push_back(entry);
            }
            i += std::max(0, change.length);
            ++r;
        }
        if (i >= count)
            break;
        CharacterInfo key;
        key.index = CharacterToIndex(text[i]);
        key.size = ClampedSize(stack.back().size, fontSize);
        key.style = stack.back().style;
        key.scale = scale;
        if (needed.Insert(key))
            needed.Note(key.size);
        ++i;
    }

    const int32_t frame = GetFrameClock().GetFrameCount();
    const bool cpuImage = GetTextureDeviceCaps().fontGlyphsInCpuImage;
    bool added = false;
    for (size_t k = 0; k < needed.keys.size();)
    {
        const CharacterInfo key = needed.keys[k];
        const uint32_t character = uint16_t(uint32_t(key.index) + uint32_t(m_AsciiStartOffset));
        if (character < 32 || TouchCachedCharacter(character, key.size, key.style, nullptr, key.scale))
        {
            ++k;
            continue;
        }
        if (PlaceGlyph(character, key.size, key.style, key.scale))
        {
            added = true;
            ++k;
            continue;
        }
        const int32_t glyphSize = ScaledGlyphSize(needed.largest, scale);
        if (rebuilt)
            GrowGlyphTexture(glyphSize);
        else
        {
            int64_t total = 0;
            for (size_t g = 0; g < m_CharacterLookup.size(); ++g)
            {
                const CharacterInfo info = m_CharacterLookup[g];
                total += int64_t(info.size) * info.size;
                if (info.lastUsedFrame == frame && needed.Insert(info))
                    needed.Note(info.size);
            }
            const double density = total > 0 ? double(total) / (double(m_TextureWidth) * double(m_TextureHeight)) : 2.0;
            const double estimate = std::floor(double(needed.area) / density * 1.1 + 0.5);
            // Past the largest size the reset below refuses the texture anyway.
            const uint32_t limit = uint32_t(GetMaxFontTextureSize());
            while (double(m_TextureWidth) * double(m_TextureHeight) < estimate &&
                   (m_TextureWidth <= limit || m_TextureHeight <= limit))
                GrowGlyphTexture(ScaledGlyphSize(needed.largest, scale));
        }
        if (!ResetGlyphTexture())
            return false;
        rebuilt = true;
        added = false;
        k = 0;
    }

    if (cpuImage && added)
        if (Texture2D* texture = GetGlyphTexture())
            texture->Apply(false, false);

    if (rebuilt)
    {
        ++s_RebuildDepth;
        RefreshAllTextMeshes();
        --s_RebuildDepth;
        if (s_RebuildDepth == 0)
            InvokeTextureRebuilt();
    }
    return true;
}

int32_t FontImpl::GetCharacterCountInWidth(const uint16_t* text, int32_t count, int32_t size, int32_t style,
                                           float width)
{
    CacheCharacters(text, count, 0, 0, nullptr, 0, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style, nullptr, 1.0f);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return count;
}

void ResetAllDynamicFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(Font::GetClassTypeRecord(), fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->GetImpl().ResetGlyphTexture();
    RefreshAllTextMeshes();
}
} // namespace TextRendering
