// The dynamic glyph cache: cells and texture rectangles of packed glyphs, rotated wide
// glyphs, the packing of cells (by hand at block edges, and on after refusals), block
// sizes, flushing and growing a full texture with one managed notice per outermost
// rebuild, the largest texture, rich-text tags and control characters, the width query,
// the texels both upload paths write, and glyphs rendered by FreeType.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/FontGlyphCache.h"
#include "Modules/TextRendering/SystemFontSource.h"
#include "Modules/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace TextRendering
{

namespace
{
// Glyphs of chosen sizes: width x rows by character (default 10 x 12), texel (x, y) a pattern of
// the character and the position that is never 0.
std::map<uint32_t, std::pair<int32_t, int32_t>> s_GlyphSizes;
std::vector<uint8_t> s_GlyphPixels;

uint8_t PatternTexel(uint32_t character, int32_t x, int32_t y)
{
    return uint8_t(1 + (character * 31u + uint32_t(x) * 7u + uint32_t(y) * 13u) % 255u);
}

const uint8_t* RenderTestGlyph(FontImpl&, int32_t& width, int32_t& rows, int32_t& pitch, Rectf& vert, float& advance,
                               uint32_t character, int32_t, float scale, int32_t)
{
    auto found = s_GlyphSizes.find(character);
    width = found != s_GlyphSizes.end() ? found->second.first : 10;
    rows = found != s_GlyphSizes.end() ? found->second.second : 12;
    // Rows padded to a pitch of a multiple of 4, as FreeType's converted bitmaps are.
    pitch = (width + 3) & ~3;
    s_GlyphPixels.assign(size_t(pitch) * rows, 0xEE);
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x)
            s_GlyphPixels[size_t(y) * pitch + x] = PatternTexel(character, x, y);
    vert = Rectf(1.0f / scale, float(rows) / scale, float(width) / scale, -float(rows) / scale);
    advance = float(width + 1);
    return width * rows != 0 ? s_GlyphPixels.data() : nullptr;
}

class FontGlyphCacheTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        s_GlyphSizes.clear();
        SetGlyphRenderFunction(&RenderTestGlyph);
    }
    void TearDown() override
    {
        SetGlyphRenderFunction(nullptr);
        FontTest::TearDown();
    }

    static std::vector<uint16_t> Text(const char* text)
    {
        std::vector<uint16_t> units;
        for (const char* c = text; *c != 0; ++c)
            units.push_back(uint8_t(*c));
        return units;
    }
    // count distinct characters from first on.
    static std::vector<uint16_t> Run(uint16_t first, int count)
    {
        std::vector<uint16_t> units;
        for (int i = 0; i < count; ++i)
            units.push_back(uint16_t(first + i));
        return units;
    }
    static bool Cache(Font& font, const std::vector<uint16_t>& text, int32_t size = 0, int32_t style = 0,
                      const std::vector<TextFormatChange>& changes = {}, float scale = 1.0f)
    {
        return font.GetImpl().CacheCharacters(text.data(), int32_t(text.size()), size, style,
                                              changes.empty() ? nullptr : changes.data(), int32_t(changes.size()),
                                              scale);
    }
    static CharacterInfo Find(Font& font, uint32_t character, int32_t size = 0, int32_t style = 0, float scale = 1.0f)
    {
        CharacterInfo info;
        info.index = -1;
        FontImpl& impl = font.GetImpl();
        if (size == 0)
            size = font.GetFontSize();
        for (const CharacterInfo& c : impl.m_CharacterLookup)
            if (uint32_t(c.index) == character && c.size == size && c.style == style && c.scale == scale)
                info = c;
        return info;
    }
    uint8_t Texel(Font& font, int x, int y)
    {
        const TexelKeepingDevice::Image* image = TexelsOf(font);
        return image != nullptr ? image->bytes[size_t(y) * image->width + x] : 0;
    }
    static uint64_t Fnv1a(const std::vector<uint8_t>& bytes)
    {
        uint64_t hash = 14695981039346656037ull;
        for (uint8_t b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
        return hash;
    }
};

// Random glyph sizes for the characters from 0x100 on, the same sequence from the same seed.
struct RandomGlyphs
{
    uint32_t state;
    uint32_t Next(uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    }
    // count glyphs of sides 1 to largest; one in eight is empty along one side or both.
    void Make(int count, uint32_t largest)
    {
        s_GlyphSizes.clear();
        for (uint16_t c = 0x100; c < 0x100 + count; ++c)
        {
            const uint32_t kind = Next(8);
            const int32_t width = kind == 0 || kind == 2 ? 0 : int32_t(1 + Next(largest));
            const int32_t rows = kind == 1 || kind == 2 ? 0 : int32_t(1 + Next(largest));
            s_GlyphSizes[c] = {width, rows};
        }
    }
};

// The packing as the algorithm states it, written plainly: the free corners in an ordered set with
// an iterator for the cursor, every placed cell tested for overlap, slides one texel at a time. The
// font's packing is measured against it.
class PlainPacker
{
public:
    PlainPacker(int32_t blockSize, uint32_t textureWidth, uint32_t textureHeight)
        : m_BlockSize(blockSize),
          m_Blocks(int64_t(textureHeight / uint32_t(blockSize)) * int64_t(textureWidth / uint32_t(blockSize)))
    {
        ResetBlock();
    }
    // The cell's place in its block, or false when no block has room.
    bool Place(int32_t w, int32_t h, PackedRect& placed)
    {
        std::set<Corner>::iterator it;
        for (;;)
        {
            const bool fromFirst = m_Cursor == m_Free.begin();
            for (it = m_Cursor; it != m_Free.end(); ++it)
                if (Fits(it->x, it->y, w, h))
                    break;
            if (it != m_Free.end())
                break;
            if (!fromFirst)
            {
                m_Cursor = m_Free.begin();
                continue;
            }
            if (int64_t(m_BlockIndex) + 1 >= m_Blocks)
                return false;
            ++m_BlockIndex;
            ResetBlock();
        }
        int32_t x = it->x, y = it->y;
        while (Fits(x - 1, y, w, h))
            --x;
        while (Fits(x, y - 1, w, h))
            --y;
        placed = PackedRect{x, y, w, h};
        m_Placed.push_back(placed);
        m_Cursor = std::next(it);
        m_Free.erase(it);
        if (x + w < m_BlockSize)
            m_Free.insert(Corner{x + w, y});
        if (y + h < m_BlockSize)
            m_Free.insert(Corner{x, y + h});
        return true;
    }
    int32_t BlockIndex() const { return m_BlockIndex; }

private:
    struct Corner
    {
        int32_t x, y;
        bool operator<(const Corner& other) const
        {
            return x + y != other.x + other.y ? x + y < other.x + other.y : x < other.x;
        }
    };
    void ResetBlock()
    {
        m_Free.clear();
        m_Placed.clear();
        m_Cursor = m_Free.insert(Corner{0, 0}).first;
    }
    bool Fits(int32_t x, int32_t y, int32_t w, int32_t h) const
    {
        if (x < 0 || y < 0 || x + w > m_BlockSize || y + h > m_BlockSize)
            return false;
        for (const PackedRect& p : m_Placed)
            if (x < p.x + p.width && p.x < x + w && y < p.y + p.height && p.y < y + h)
                return false;
        return true;
    }

    int32_t m_BlockSize;
    int64_t m_Blocks;
    int32_t m_BlockIndex = 0;
    std::set<Corner> m_Free;
    std::set<Corner>::iterator m_Cursor;
    std::vector<PackedRect> m_Placed;
};
} // namespace

// With padding 1 and spacing 0 a 10 x 12 glyph takes a 12 x 14 cell; its texture rectangle is the
// cell seen from its far edge. Cells go to the free corners in diagonal order and slide left and up.
TEST_F(FontGlyphCacheTest, CellsAndTextureRectangles)
{
    Font* font = NewDynamicFont("", 16);
    ASSERT_TRUE(Cache(*font, Text("ABCD")));
    struct Case
    {
        char character;
        int x, y;
    };
    const Case cases[] = {{'A', 0, 0}, {'B', 12, 0}, {'C', 0, 14}, {'D', 24, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character);
        const CharacterInfo info = Find(*font, uint32_t(c.character));
        ASSERT_EQ(info.index, c.character);
        EXPECT_EQ(info.uv.x, c.x / 256.0f);
        EXPECT_EQ(info.uv.y, (12 + c.y + 2) / 256.0f);
        EXPECT_EQ(info.uv.width, 12 / 256.0f);
        EXPECT_EQ(info.uv.height, -14 / 256.0f);
        // The quad grows by the padding on every side.
        EXPECT_EQ(info.vert.x, 0.0f);
        EXPECT_EQ(info.vert.y, 13.0f);
        EXPECT_EQ(info.vert.width, 12.0f);
        EXPECT_EQ(info.vert.height, -14.0f);
        EXPECT_EQ(info.advance, 11.0f);
        EXPECT_FALSE(info.flipped);
        // The texels sit inside the padding; the border stays clear.
        EXPECT_EQ(Texel(*font, c.x + 1, c.y + 1), PatternTexel(uint32_t(c.character), 0, 0));
        EXPECT_EQ(Texel(*font, c.x + 10, c.y + 12), PatternTexel(uint32_t(c.character), 9, 11));
        EXPECT_EQ(Texel(*font, c.x, c.y), 0);
        EXPECT_EQ(Texel(*font, c.x + 11, c.y + 13), 0);
    }
    EXPECT_EQ(font->GetImpl().m_PlacedRects.size(), 4u);
    // Spacing adds to the cell but not to the texture rectangle.
    font->GetImpl().m_CharacterSpacing = 3;
    ASSERT_TRUE(Cache(*font, Text("E")));
    const CharacterInfo e = Find(*font, 'E');
    EXPECT_EQ(e.uv.width, 12 / 256.0f);
    EXPECT_EQ(font->GetImpl().m_PlacedRects.back().width, 15);
}

// A glyph wider than tall is stored transposed: flipped, and its rectangle spans the turned size.
TEST_F(FontGlyphCacheTest, WideGlyphsAreStoredRotated)
{
    s_GlyphSizes['-'] = {12, 4};
    Font* font = NewDynamicFont("", 16);
    ASSERT_TRUE(Cache(*font, Text("-")));
    const CharacterInfo dash = Find(*font, '-');
    EXPECT_TRUE(dash.flipped);
    EXPECT_EQ(dash.uv.width, 6 / 256.0f);
    EXPECT_EQ(dash.uv.height, -14 / 256.0f);
    // The quad keeps the glyph's own orientation.
    EXPECT_EQ(dash.vert.width, 14.0f);
    EXPECT_EQ(dash.vert.height, -6.0f);
    // Stored texel (x', y') is the glyph's (width - 1 - y', rows - 1 - x'): for glyphs narrower than
    // a turning tile, of whole tiles, and of tiles with edges on both sides (8 and 16 texels a side).
    s_GlyphSizes['='] = {16, 8};
    s_GlyphSizes['~'] = {29, 19};
    s_GlyphSizes['#'] = {32, 16};
    s_GlyphSizes['%'] = {47, 33};
    ASSERT_TRUE(Cache(*font, Text("=~#%")));
    for (const uint32_t character : {uint32_t('-'), uint32_t('='), uint32_t('~'), uint32_t('#'), uint32_t('%')})
    {
        const CharacterInfo info = Find(*font, character);
        const int width = s_GlyphSizes[character].first, rows = s_GlyphSizes[character].second;
        const int left = int(info.uv.x * 256.0f), top = int((info.uv.y + info.uv.height) * 256.0f);
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < rows; ++x)
                ASSERT_EQ(Texel(*font, left + 1 + x, top + 1 + y), PatternTexel(character, width - 1 - y, rows - 1 - x))
                    << char(character) << " " << x << "," << y;
    }
}

// The search finds free corners through an index of the placed cells' texels; the plain search tests
// every placed cell. On random glyph sets (empty glyphs and cells of no area included, blocks filled
// and left for the next) both must place every cell at the same spot of the same block.
TEST_F(FontGlyphCacheTest, IndexedAndPlainSearchesPlaceAlike)
{
    RandomGlyphs random{2024};
    for (int set = 0; set < 48; ++set)
    {
        SCOPED_TRACE(set);
        // Font sizes 4 and 16: blocks of 32 and 128 texels in a 256 x 256 texture.
        const int32_t fontSize = set % 2 == 0 ? 4 : 16;
        const int32_t padding = int32_t(random.Next(3)), spacing = int32_t(random.Next(3));
        random.Make(600, 4 + random.Next(37));
        Font* fonts[2] = {NewDynamicFont("", fontSize), NewDynamicFont("", fontSize)};
        for (Font* font : fonts)
        {
            font->GetImpl().m_CharacterPadding = padding;
            font->GetImpl().m_CharacterSpacing = spacing;
        }
        FontImpl& plain = fonts[0]->GetImpl();
        FontImpl& indexed = fonts[1]->GetImpl();
        plain.m_PlainPackingSearch = true;
        for (uint16_t c = 0x100; c < 0x100 + 600; ++c)
        {
            const bool placed = plain.PlaceGlyph(c, fontSize, 0, 1.0f);
            ASSERT_EQ(indexed.PlaceGlyph(c, fontSize, 0, 1.0f), placed) << "character " << c;
            ASSERT_EQ(indexed.m_BlockIndex, plain.m_BlockIndex) << "character " << c;
            if (!placed)
                break;
            const PackedRect& a = plain.m_PlacedRects.back();
            const PackedRect& b = indexed.m_PlacedRects.back();
            ASSERT_EQ(std::make_pair(a.x, a.y), std::make_pair(b.x, b.y)) << "character " << c;
            ASSERT_EQ(std::make_pair(a.width, a.height), std::make_pair(b.width, b.height)) << "character " << c;
        }
    }
}

// Random glyph sets (empty glyphs and cells of no area included; paddings and spacings of 0 to 2;
// blocks of 32, 128 and 256 texels, filled and left for the next) are placed where the plain
// statement of the packing places them, in the same block, until the texture is full.
TEST_F(FontGlyphCacheTest, PackingMatchesThePlainAlgorithm)
{
    RandomGlyphs random{7};
    const int32_t fontSizes[] = {4, 16, 48};
    for (int set = 0; set < 30; ++set)
    {
        SCOPED_TRACE(set);
        const int32_t fontSize = fontSizes[set % 3];
        const int32_t padding = int32_t(random.Next(3)), spacing = int32_t(random.Next(3));
        random.Make(500, 4 + random.Next(fontSize == 48 ? 45 : 37));
        Font* font = NewDynamicFont("", fontSize);
        FontImpl& impl = font->GetImpl();
        impl.m_CharacterPadding = padding;
        impl.m_CharacterSpacing = spacing;
        PlainPacker plain(impl.m_BlockSize, impl.m_TextureWidth, impl.m_TextureHeight);
        for (uint16_t c = 0x100; c < 0x100 + 500; ++c)
        {
            // Glyphs with texels and wider than tall are stored turned.
            int32_t width = s_GlyphSizes[c].first, rows = s_GlyphSizes[c].second;
            if (width * rows != 0 && width > rows)
                std::swap(width, rows);
            PackedRect expected = {};
            const bool placed = plain.Place(spacing + width + 2 * padding, spacing + rows + 2 * padding, expected);
            ASSERT_EQ(impl.PlaceGlyph(c, fontSize, 0, 1.0f), placed) << "character " << c;
            if (!placed)
                break;
            ASSERT_EQ(impl.m_BlockIndex, plain.BlockIndex()) << "character " << c;
            const PackedRect& got = impl.m_PlacedRects.back();
            ASSERT_EQ(std::make_pair(got.x, got.y), std::make_pair(expected.x, expected.y)) << "character " << c;
            ASSERT_EQ(std::make_pair(got.width, got.height), std::make_pair(expected.width, expected.height))
                << "character " << c;
        }
    }
}

// Cells packed one after the other into a texture of two 32-texel blocks side by side, worked out by
// hand from the packing rules: exact fits at the block's right and bottom edges, a corner left inside
// a later cell, a refusal that moves on to the next block, a cell of no area (met by no cell it only
// touches, so it slides up to the block's top), and a cell too wide for any block.
TEST_F(FontGlyphCacheTest, PackingCellsByHand)
{
    Font* font = NewDynamicFont("", 4);
    FontImpl& impl = font->GetImpl();
    impl.m_TextureWidth = 64;
    impl.m_TextureHeight = 32;
    ASSERT_EQ(impl.m_BlockSize, 32);
    impl.ResetPackingBlock();
    struct Case
    {
        int32_t w, h;
        bool placed;
        int32_t block, x, y;
    };
    const Case cases[] = {
        {20, 20, true, 0, 0, 0},
        // Right of the first cell, reaching both far edges of the block.
        {12, 32, true, 0, 20, 0},
        // Below the first cell, down to the bottom edge; its right corner (20, 20) is inside the second.
        {20, 12, true, 0, 0, 20},
        // Nothing fits at (20, 20): the next block.
        {1, 1, true, 1, 0, 0},
        {0, 5, true, 1, 0, 0},
        {3, 3, true, 1, 1, 0},
        {40, 1, false, 1, 0, 0},
        // After a refusal the search starts from the first corner: (0, 0) is covered, (1, 3) slides left
        // past the cell of no area and stays below the 3 x 3 cell.
        {2, 2, true, 1, 0, 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "cell " << i << ": " << c.w << "x" << c.h);
        PackedRect rect = {-1, -1, -1, -1};
        ASSERT_EQ(impl.PackCell(c.w, c.h, rect), c.placed);
        EXPECT_EQ(impl.m_BlockIndex, c.block);
        if (c.placed)
        {
            EXPECT_EQ(rect.x, c.x);
            EXPECT_EQ(rect.y, c.y);
            EXPECT_EQ(rect.width, c.w);
            EXPECT_EQ(rect.height, c.h);
        }
    }
}

// Random cells (no area now and then) into a texture of four 32-texel blocks, packing on after every
// refusal: the packing and the plain statement of it agree on every cell, placed or refused.
TEST_F(FontGlyphCacheTest, PackingGoesOnAfterRefusals)
{
    RandomGlyphs random{11};
    for (int set = 0; set < 20; ++set)
    {
        SCOPED_TRACE(set);
        Font* font = NewDynamicFont("", 4);
        FontImpl& impl = font->GetImpl();
        impl.m_TextureWidth = 64;
        impl.m_TextureHeight = 64;
        impl.ResetPackingBlock();
        PlainPacker plain(impl.m_BlockSize, impl.m_TextureWidth, impl.m_TextureHeight);
        const uint32_t largest = 12 + random.Next(21);
        int refused = 0;
        for (int i = 0; i < 400; ++i)
        {
            const int32_t w = random.Next(8) == 0 ? 0 : int32_t(1 + random.Next(largest));
            const int32_t h = random.Next(8) == 0 ? 0 : int32_t(1 + random.Next(largest));
            PackedRect expected = {}, got = {};
            const bool placed = plain.Place(w, h, expected);
            ASSERT_EQ(impl.PackCell(w, h, got), placed) << "cell " << i;
            ASSERT_EQ(impl.m_BlockIndex, plain.BlockIndex()) << "cell " << i;
            if (!placed)
            {
                ++refused;
                continue;
            }
            ASSERT_EQ(std::make_pair(got.x, got.y), std::make_pair(expected.x, expected.y)) << "cell " << i;
        }
        EXPECT_GT(refused, 0);
    }
}

TEST_F(FontGlyphCacheTest, BlockSizesFollowTheFontAndTheGlyphs)
{
    Font* font = NewDynamicFont("", 20);
    FontImpl& impl = font->GetImpl();
    // Next power of two of 20 x 8.
    EXPECT_EQ(impl.m_BlockSize, 256);
    impl.GrowGlyphTexture(100);
    EXPECT_EQ(impl.m_TextureWidth, 256u);
    EXPECT_EQ(impl.m_TextureHeight, 512u);
    EXPECT_EQ(impl.m_BlockSize, 256);
    impl.GrowGlyphTexture(100);
    EXPECT_EQ(impl.m_TextureWidth, 512u);
    EXPECT_EQ(impl.m_TextureHeight, 512u);
    EXPECT_EQ(impl.m_BlockSize, 512);
    impl.GrowGlyphTexture(0);
    EXPECT_EQ(impl.m_TextureHeight, 1024u);
    EXPECT_EQ(impl.m_BlockSize, 512);

    Font* small = NewDynamicFont("", 4);
    EXPECT_EQ(small->GetImpl().m_BlockSize, 32);
    // Block k of a 256-wide texture with 32-texel blocks: 8 to a row.
    small->GetImpl().m_BlockIndex = 9;
    ASSERT_TRUE(small->GetImpl().PlaceGlyph('q', 4, 0, 1.0f));
    const CharacterInfo q = Find(*small, 'q');
    EXPECT_EQ(q.uv.x, 32 / 256.0f);
    EXPECT_EQ(q.uv.y, (32 + 14) / 256.0f);
}

// Text that does not fit flushes the texture; glyphs of this frame are placed again, the estimate
// decides how far the texture grows first, the text meshes are refreshed and managed code hears once.
TEST_F(FontGlyphCacheTest, AFullTextureIsFlushedAndGrown)
{
    // 40 x 40 glyphs in 42 x 42 cells: nine to a 128-texel block, 36 in 256 x 256.
    for (uint16_t c = 0x100; c < 0x200; ++c)
        s_GlyphSizes[c] = {40, 40};
    struct Case
    {
        bool sameFrame;
        uint32_t width, height;
    };
    // Glyphs of earlier frames are dropped and not counted: 30 new ones fit a fresh 256 x 256 texture. In
    // the same frame all 60 are needed, and the estimate (60 x 16 x 16 over the density of the full texture,
    // plus a tenth) asks for 256 x 512.
    const Case cases[] = {{false, 256, 256}, {true, 256, 512}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sameFrame);
        Font* font = NewDynamicFont("", 16);
        EXPECT_EQ(font->GetImpl().m_BlockSize, 128);
        s_Rebuilds = s_Refreshes = 0;
        m_Clock.frame = 5;
        ASSERT_TRUE(Cache(*font, Run(0x100, 30)));
        EXPECT_EQ(s_Rebuilds, 0);
        m_Clock.frame = c.sameFrame ? 5 : 6;
        ASSERT_TRUE(Cache(*font, Run(0x140, 30)));
        EXPECT_EQ(font->GetImpl().m_TextureWidth, c.width);
        EXPECT_EQ(font->GetImpl().m_TextureHeight, c.height);
        EXPECT_EQ(s_Rebuilds, 1);
        EXPECT_EQ(s_Refreshes, 1);
        EXPECT_EQ(font->GetImpl().m_CharacterRects.size(), c.sameFrame ? 60u : 30u);
        EXPECT_EQ(Find(*font, 0x100).index, c.sameFrame ? 0x100 : -1);
        EXPECT_EQ(Find(*font, 0x15D).index, 0x15D);
        const TexelKeepingDevice::Image* texels = TexelsOf(*font);
        ASSERT_NE(texels, nullptr);
        EXPECT_EQ(uint32_t(texels->width), c.width);
        EXPECT_EQ(uint32_t(texels->height), c.height);
    }
}

// A text mesh regenerated by the refresh caches its own text and rebuilds again: only the
// outermost rebuild calls managed code.
TEST_F(FontGlyphCacheTest, NestedRebuildsNotifyOnce)
{
    for (uint16_t c = 0x100; c < 0x300; ++c)
        s_GlyphSizes[c] = {40, 40};
    Font* font = NewDynamicFont("", 16);
    m_Clock.frame = 3;
    ASSERT_TRUE(Cache(*font, Run(0x100, 30)));
    s_Rebuilds = s_Refreshes = 0;
    s_RefreshFont = font;
    s_RefreshText = Run(0x200, 60);
    m_Clock.frame = 4;
    ASSERT_TRUE(Cache(*font, Run(0x140, 30)));
    EXPECT_EQ(s_Refreshes, 2);
    EXPECT_EQ(s_Rebuilds, 1);
    // Both texts of this frame survived the inner rebuild.
    EXPECT_EQ(Find(*font, 0x140).index, 0x140);
    EXPECT_EQ(Find(*font, 0x23B).index, 0x23B);
    s_RefreshFont = nullptr;
}

// On a device whose largest texture is 2048 the texture never passes 2048 x 2048; text that does not
// fit reports the font and the size, and the next request starts from a 2048 square.
TEST_F(FontGlyphCacheTest, TheLargestTextureIsTheDevicesLimit)
{
    GetTextureDeviceCaps().maxTextureSize = 2048;
    for (uint16_t c = 0x1000; c < 0x1000 + 2400; ++c)
        s_GlyphSizes[c] = {40, 40};
    Font* font = NewDynamicFont("", 16, "Big");
    LogCapture log;
    EXPECT_FALSE(Cache(*font, Run(0x1000, 2400)));
    EXPECT_TRUE(log.Contains("Failed to update dynamic font (Big) texture; all the needed characters do not fit onto "
                             "a single texture (max size 2048). Try using less text or a smaller font size."));
    EXPECT_EQ(font->GetImpl().m_TextureWidth, 2048u);
    EXPECT_EQ(font->GetImpl().m_TextureHeight, 2048u);
    for (const auto& image : m_Device.images)
    {
        EXPECT_LE(image.second.width, 2048);
        EXPECT_LE(image.second.height, 2048);
    }
    // 16 x 16 blocks of nine: 2304 glyphs fit.
    EXPECT_TRUE(Cache(*font, Run(0x1000, 2304)));
    EXPECT_EQ(TexelsOf(*font)->width, 2048);
    EXPECT_EQ(TexelsOf(*font)->height, 2048);

    // A device of 8192 still stops at 4096.
    GetTextureDeviceCaps().maxTextureSize = 8192;
    EXPECT_EQ(GetMaxFontTextureSize(), 4096);
}

// Tags are skipped by their lengths; the characters inside a bold tag are cached bold; a size tag of
// 0 means the font's size and one above 500 is 500; control characters are never cached.
TEST_F(FontGlyphCacheTest, RichTextTagsAndControlCharacters)
{
    Font* font = NewDynamicFont("", 16);
    // "a<b>c</b><size=600>d</size><size=0>e</size>\n"
    const std::vector<uint16_t> text = Text("a<b>c</b><size=600>d</size><size=0>e</size>\n\t");
    std::vector<TextFormatChange> changes(6);
    changes[0].start = 1, changes[0].length = 3, changes[0].kind = kFormatBold;
    changes[1].start = 5, changes[1].length = 4, changes[1].kind = kFormatBold | kFormatClose;
    changes[2].start = 9, changes[2].length = 10, changes[2].kind = kFormatSize, changes[2].size = 600;
    changes[3].start = 20, changes[3].length = 7, changes[3].kind = kFormatSize | kFormatClose;
    changes[4].start = 27, changes[4].length = 8, changes[4].kind = kFormatSize, changes[4].size = 0;
    changes[5].start = 36, changes[5].length = 7, changes[5].kind = kFormatSize | kFormatClose;
    ASSERT_TRUE(Cache(*font, text, 0, 0, changes));
    std::vector<std::string> cached;
    for (const CharacterInfo& c : font->GetImpl().m_CharacterRects)
        cached.push_back(std::string(1, char(c.index)) + " " + std::to_string(c.size) + " " + std::to_string(c.style));
    std::sort(cached.begin(), cached.end());
    EXPECT_EQ(cached, (std::vector<std::string>{"a 16 0", "c 16 1", "d 500 0", "e 16 0"}));
}

// Keys are exact: a glyph cached at another size, style or scale is another glyph.
TEST_F(FontGlyphCacheTest, SizesStylesAndScalesAreKeys)
{
    Font* font = NewDynamicFont("", 16);
    ASSERT_TRUE(Cache(*font, Text("x"), 0, 0));
    ASSERT_TRUE(Cache(*font, Text("x"), 20, kStyleItalic));
    ASSERT_TRUE(Cache(*font, Text("x"), 16, 0, {}, 2.0f));
    ASSERT_TRUE(Cache(*font, Text("x"), 16, 0));
    EXPECT_EQ(font->GetImpl().m_CharacterRects.size(), 3u);
    // The scale divides the quad: the glyph is rendered at twice the pixels.
    const CharacterInfo scaled = Find(*font, 'x', 16, 0, 2.0f);
    EXPECT_EQ(scaled.vert.x, 0.5f - 0.5f);
    EXPECT_EQ(scaled.vert.width, 5.0f + 1.0f);
    // Static fonts need no caching.
    Font* fixed = NewFont();
    EXPECT_TRUE(Cache(*fixed, Text("anything")));
    EXPECT_TRUE(fixed->GetImpl().m_CharacterRects.empty());
}

TEST_F(FontGlyphCacheTest, CharacterCountInWidth)
{
    Font* font = NewFont();
    font->SetFontSize(10);
    for (char c : std::string("abc"))
    {
        CharacterInfo info;
        info.index = c;
        info.advance = 5.0f;
        font->GetImpl().m_CharacterRects.push_back(info);
    }
    font->AwakeAfterLoad(1);
    const std::vector<uint16_t> text = Text("abc");
    FontImpl& impl = font->GetImpl();
    EXPECT_EQ(impl.GetCharacterCountInWidth(text.data(), 3, 0, 0, 12.0f), 2);
    EXPECT_EQ(impl.GetCharacterCountInWidth(text.data(), 3, 0, 0, 15.0f), 3);
    EXPECT_EQ(impl.GetCharacterCountInWidth(text.data(), 0, 0, 0, 1.0f), 0);
    const std::vector<uint16_t> unknown = Text("abz");
    EXPECT_EQ(impl.GetCharacterCountInWidth(unknown.data(), 3, 0, 0, 100.0f), -1);

    // A dynamic font caches at its own size and style but measures at the size asked for.
    Font* dynamic = NewDynamicFont("", 16);
    EXPECT_EQ(dynamic->GetImpl().GetCharacterCountInWidth(text.data(), 3, 0, 0, 100.0f), 3);
    EXPECT_EQ(dynamic->GetImpl().GetCharacterCountInWidth(text.data(), 3, 24, 0, 100.0f), -1);
}

// The graphics layer's reset: every dynamic font gets an empty texture of its current size, the
// text meshes are generated again once, and managed code is not told.
TEST_F(FontGlyphCacheTest, ResettingAllDynamicFontTextures)
{
    Font* first = NewDynamicFont("", 16, "First");
    Font* second = NewDynamicFont("", 16, "Second");
    Font* fixed = NewFont("Static");
    CharacterInfo stored;
    stored.index = 'a';
    fixed->GetImpl().m_CharacterRects.push_back(stored);
    fixed->AwakeAfterLoad(1);
    ASSERT_TRUE(Cache(*first, Text("abc")));
    ASSERT_TRUE(Cache(*second, Text("xyz")));
    first->GetImpl().GrowGlyphTexture(0);
    s_Rebuilds = s_Refreshes = 0;
    ResetAllDynamicFontTextures();
    EXPECT_TRUE(first->GetImpl().m_CharacterRects.empty());
    EXPECT_TRUE(second->GetImpl().m_CharacterLookup.empty());
    EXPECT_EQ(fixed->GetImpl().m_CharacterRects.size(), 1u);
    EXPECT_EQ(TexelsOf(*first)->height, 512);
    EXPECT_EQ(s_Refreshes, 1);
    EXPECT_EQ(s_Rebuilds, 0);
    // The next request places its glyphs again.
    ASSERT_TRUE(Cache(*first, Text("abc")));
    EXPECT_EQ(first->GetImpl().m_CharacterRects.size(), 3u);
}

// Glyph texels written into the texture's image (the path a device may ask for) are the texels the
// sub-image uploads give the device texture. The hash pins the packed layout of this glyph set against
// change; it was taken from this code, there is no outside reference for it.
TEST_F(FontGlyphCacheTest, BothUploadPathsGiveTheSameTexels)
{
    s_GlyphSizes['-'] = {9, 3};
    s_GlyphSizes['|'] = {2, 15};
    s_GlyphSizes['.'] = {2, 2};
    s_GlyphSizes[' '] = {0, 0};
    const std::vector<uint16_t> text = Text("The quick brown fox - jumps | over the lazy dog.");
    Font* uploaded = NewDynamicFont("", 16);
    ASSERT_TRUE(Cache(*uploaded, text));
    const std::vector<uint8_t> device = TexelsOf(*uploaded)->bytes;

    GetTextureDeviceCaps().fontGlyphsInCpuImage = true;
    Font* imaged = NewDynamicFont("", 16);
    const int uploadsBefore = m_Device.subUploads;
    ASSERT_TRUE(Cache(*imaged, text));
    EXPECT_EQ(m_Device.subUploads, uploadsBefore);
    Texture2D* texture = static_cast<Texture2D*>(static_cast<Texture*>(imaged->GetTexture()));
    EXPECT_TRUE(texture->IsReadable());
    int width = 0, height = 0;
    size_t bytes = 0;
    const uint8_t* image = texture->GetWritableImageView(0, 0, width, height, bytes);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(bytes, device.size());
    EXPECT_EQ(std::vector<uint8_t>(image, image + bytes), device);
    // Applied at the end of the request: the device holds the image too.
    EXPECT_EQ(TexelsOf(*imaged)->bytes, device);
    EXPECT_EQ(Fnv1a(device), 5305996097489221487ull);
}

namespace
{
typedef FontTest FreeTypeGlyphTest;

// "★" (U+2605) was cached with texels and an advance, as DejaVu Sans draws it at 16 pixels.
void ExpectTheStarIsDrawn(Font& font)
{
    const uint16_t star[] = {0x2605};
    ASSERT_TRUE(font.GetImpl().CacheCharacters(star, 1, 0, 0, nullptr, 0, 1.0f));
    Rectf vert, uv;
    bool flipped = false;
    ASSERT_TRUE(font.GetImpl().GetCharacterRenderInfo(0x2605, 0, 0, vert, uv, flipped, nullptr, 1.0f));
    EXPECT_GT(vert.width, 10.0f);
    EXPECT_GT(font.GetImpl().GetCharacterAdvance(0x2605, 0, 0, nullptr, 1.0f), 10.0f);
}

} // namespace

// DejaVu Sans at 16 pixels: advances from its hmtx table ("A" 1401, space 651 of 2048 units per em),
// rounded to whole pixels; a space keeps its advance without texels; synthetic bold widens a face
// that has no bold of its own.
TEST_F(FreeTypeGlyphTest, GlyphsRenderedByFreeType)
{
    if (DejaVuPath("DejaVuSans.ttf")[0] == 0)
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    Font* font = NewDynamicFont(DejaVuPath("DejaVuSans.ttf"), 16, "Sans");
    FontImpl& impl = font->GetImpl();
    const uint16_t text[] = {'A', ' ', 'l'};
    ASSERT_TRUE(impl.CacheCharacters(text, 3, 0, 0, nullptr, 0, 1.0f));
    ASSERT_TRUE(impl.CacheCharacters(text + 2, 1, 0, kStyleBold, nullptr, 0, 1.0f));
    EXPECT_EQ(impl.GetCharacterAdvance('A', 0, 0, nullptr, 1.0f), 11.0f);
    EXPECT_EQ(impl.GetCharacterAdvance(' ', 0, 0, nullptr, 1.0f), 5.0f);
    Rectf vert, uv, boldVert;
    bool flipped = false;
    ASSERT_TRUE(impl.GetCharacterRenderInfo(' ', 0, 0, vert, uv, flipped, nullptr, 1.0f));
    // Only the padding: no texels.
    EXPECT_EQ(vert.width, 2.0f);
    ASSERT_TRUE(impl.GetCharacterRenderInfo('l', 0, 0, vert, uv, flipped, nullptr, 1.0f));
    ASSERT_TRUE(impl.GetCharacterRenderInfo('l', 0, kStyleBold, boldVert, uv, flipped, nullptr, 1.0f));
    EXPECT_GT(boldVert.width, vert.width);
    // The cell holds texels: the glyph's stem is not blank.
    const TexelKeepingDevice::Image* texels = TexelsOf(*font);
    ASSERT_NE(texels, nullptr);
    int lit = 0;
    for (uint8_t b : texels->bytes)
        lit += b > 128;
    EXPECT_GT(lit, 20);
}

// "★" is not in DejaVu Serif: its glyph comes from DejaVu Sans, found through the platform's lookup.
TEST_F(FreeTypeGlyphTest, AMissingCharacterIsRenderedFromASystemFont)
{
    if (!HavePlatformDejaVu())
        GTEST_SKIP() << "no fontconfig or no DejaVu fonts on this machine";
    PlatformLookupSource source;
    SetSystemFontSource(&source);
    ExpectTheStarIsDrawn(*NewDynamicFont(DejaVuPath("DejaVuSerif.ttf"), 16, "Serif"));
}

// Without system fonts the star is an empty glyph: the padding only and no advance, cached so that it is
// not looked for again.
TEST_F(FreeTypeGlyphTest, ACharacterNoFaceHasIsAnEmptyGlyph)
{
    if (DejaVuPath("DejaVuSerif.ttf")[0] == 0)
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    const uint16_t star[] = {0x2605};
    Rectf vert, uv;
    bool flipped = false;
    Font* alone = NewDynamicFont(DejaVuPath("DejaVuSerif.ttf"), 16, "Serif");
    ASSERT_TRUE(alone->GetImpl().CacheCharacters(star, 1, 0, 0, nullptr, 0, 1.0f));
    ASSERT_TRUE(alone->GetImpl().GetCharacterRenderInfo(0x2605, 0, 0, vert, uv, flipped, nullptr, 1.0f));
    EXPECT_EQ(vert.width, 2.0f);
    EXPECT_EQ(alone->GetImpl().GetCharacterAdvance(0x2605, 0, 0, nullptr, 1.0f), 0.0f);
}

namespace
{
// The player's built-in resource table with its font "Arial.ttf" loaded, here DejaVu Sans under the
// reserved instance ID; the table exists only between the runtime's start-up and clean-up.
class BuiltinFontTest : public FontTest
{
protected:
    void SetUp() override
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        FontTest::SetUp();
        InitPersistentManager();
        BuiltinResources* resources = GetBuiltinResources();
        ASSERT_NE(resources, nullptr);
        resources->RegisterResources();
        const int32_t id = resources->FindInstanceID(Font::GetClassTypeRecord()->classID, "Arial.ttf");
        ASSERT_NE(id, 0);
        m_Builtin = static_cast<Font*>(Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), id,
                                                       kMemFont, kCreateObjectDefault));
        m_Builtin->SetDefaultValues();
        m_Builtin->SetName("Arial");
        m_Builtin->SetFontSize(16);
        FontImpl& impl = m_Builtin->GetImpl();
        impl.m_ConvertCase = kDynamicFontConvertCase;
        for (char c : ReadFileBytes(DejaVuPath("DejaVuSans.ttf")))
            impl.m_FontData.push_back(c);
        impl.m_FontNames.push_back(core::string("Arial"));
        m_Builtin->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        if (BuiltinResources* resources = GetBuiltinResources())
            resources->DestroyAllResources();
        FontTest::TearDown();
        CleanupPersistentManager();
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    }
    Font* m_Builtin = nullptr;
};
} // namespace

// The last step of the search: "★" is in no face of a DejaVu Serif font and there are no system
// fonts, so it is drawn from the built-in "Arial.ttf" (DejaVu Sans here), at the asking font's size.
TEST_F(BuiltinFontTest, ACharacterNoFaceHasIsDrawnFromTheBuiltinFont)
{
    if (DejaVuPath("DejaVuSerif.ttf")[0] == 0 || DejaVuPath("DejaVuSans.ttf")[0] == 0)
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    ASSERT_EQ(GetBuiltinFont(), m_Builtin);
    ExpectTheStarIsDrawn(*NewDynamicFont(DejaVuPath("DejaVuSerif.ttf"), 16, "Serif"));
    // The built-in font answered from its own faces: its glyph table is untouched.
    EXPECT_TRUE(m_Builtin->GetImpl().m_CharacterRects.empty());
}

TEST_F(FreeTypeGlyphTest, RenderingModesChooseLoadFlags)
{
    EXPECT_EQ(GetFreeTypeLoadFlags(0), 2);
    EXPECT_EQ(GetFreeTypeLoadFlags(1), 0);
    EXPECT_EQ(GetFreeTypeLoadFlags(2), 0x20000);
    EXPECT_EQ(GetFreeTypeLoadFlags(3), 2);
    LogCapture log;
    EXPECT_EQ(GetFreeTypeLoadFlags(7), 2);
    EXPECT_TRUE(log.Contains("Unknown font rendering mode."));
    // Mono glyphs are converted to 0 and 255 only.
    if (DejaVuPath("DejaVuSans.ttf")[0] == 0)
        GTEST_SKIP() << "the DejaVu fonts are not installed: the mono glyphs are not checked";
    Font* font = NewFont();
    font->SetFontSize(16);
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontRenderingMode = 2;
    for (char c : ReadFileBytes(DejaVuPath("DejaVuSans.ttf")))
        impl.m_FontData.push_back(c);
    impl.m_FontNames.push_back(core::string("Sans"));
    font->AwakeAfterLoad(1);
    const uint16_t text[] = {'W', 'e'};
    ASSERT_TRUE(impl.CacheCharacters(text, 2, 0, 0, nullptr, 0, 1.0f));
    int lit = 0;
    for (uint8_t b : TexelsOf(*font)->bytes)
    {
        ASSERT_TRUE(b == 0 || b == 255) << int(b);
        lit += b == 255;
    }
    EXPECT_GT(lit, 20);
}
} // namespace TextRendering
