// The label digits' sheet drawn by FreeType, and its texture, sprites and atlas.
#include "Tools/GameContent/DigitAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

const char kDigitFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace
{
// 40-pixel glyphs in cells of 48 x 40, five a row, in a 256 x 256 texture. The digits' baseline lies
// 6 texels above a cell's bottom; a glyph's rectangle is its advance wide, so digits set side by side
// keep the font's spacing.
const int kPixelSize = 40, kCellWidth = 48, kCellHeight = 40, kCellsPerRow = 5, kBaseline = 6;
// Square, as the tool's textures are.
const int kSheetWidth = 256, kSheetHeight = 256;
// Clear texels kept around a trimmed glyph, so that bilinear filtering fades its edges out.
const int kMargin = 2;
// The ten digits, then the em dash as the fraction bar.
const FT_ULong kCodes[kDigitCellCount] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0x2014};
const char* const kSpriteNames[kDigitCellCount] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "bar"};
const float kPixelsPerUnit = 32.0f;
// The sprites' render-data keys in the atlas: this GUID with the cell's index from 1.
const GUID kDigitsGuid(0x6f72766eu, 0x64696769u, 0x74732d31u, 0x00000152u);

struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// Copies the rendered glyph onto the sheet with its pen at (penX, baseline), clipped to the cell; the
// ink's lowest and highest rows are widened into [inkLow, inkHigh).
void Blit(const FT_GlyphSlot glyph, const DigitSheet::Cell& cell, DigitSheet& sheet, int& inkLow, int& inkHigh)
{
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
    {
        // FreeType's rows run downwards from the glyph's top.
        const int y = cell.y + kBaseline + glyph->bitmap_top - 1 - int(row);
        if (y < cell.y || y >= cell.y + kCellHeight)
            continue;
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            const int x = cell.x + glyph->bitmap_left + int(column);
            const uint8_t coverage = bitmap.buffer[size_t(row) * size_t(std::abs(bitmap.pitch)) + column];
            if (x < cell.x || x >= cell.x + kCellWidth || coverage == 0)
                continue;
            sheet.rgba[size_t(y * sheet.width + x) * 4 + 3] = coverage;
            inkLow = std::min(inkLow, y);
            inkHigh = std::max(inkHigh, y + 1);
        }
    }
}
} // namespace

bool DrawDigitSheet(const std::string& fontPath, DigitSheet& sheet)
{
    FreeTypeFace font;
    if (FT_Init_FreeType(&font.library) != 0 || FT_New_Face(font.library, fontPath.c_str(), 0, &font.face) != 0 ||
        FT_Set_Pixel_Sizes(font.face, 0, kPixelSize) != 0)
    {
        PrintConsole("GameContentBuilder: could not open the font %s\n", fontPath.c_str());
        return false;
    }
    sheet.width = kSheetWidth;
    sheet.height = kSheetHeight;
    sheet.rgba.assign(size_t(kSheetWidth * kSheetHeight) * 4, 0);
    // White throughout: the alpha alone draws the glyph, the renderer's colour tints it.
    for (size_t i = 0; i < sheet.rgba.size(); i += 4)
        std::memset(&sheet.rgba[i], 0xFF, 3);
    int digitsLow = kSheetHeight, digitsHigh = 0;
    std::array<int, kDigitCellCount> low{}, high{};
    for (int i = 0; i < kDigitCellCount; ++i)
    {
        DigitSheet::Cell& cell = sheet.cells[size_t(i)];
        cell = {kCellWidth * (i % kCellsPerRow), kCellHeight * (i / kCellsPerRow), kCellWidth, kCellHeight};
        if (FT_Load_Char(font.face, kCodes[i], FT_LOAD_RENDER) != 0 ||
            font.face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        {
            PrintConsole("GameContentBuilder: %s has no glyph for the label's \"%s\"\n", fontPath.c_str(),
                         kSpriteNames[i]);
            return false;
        }
        low[size_t(i)] = kSheetHeight;
        high[size_t(i)] = 0;
        Blit(font.face->glyph, cell, sheet, low[size_t(i)], high[size_t(i)]);
        if (high[size_t(i)] == 0)
        {
            PrintConsole("GameContentBuilder: the label's \"%s\" drew no ink\n", kSpriteNames[i]);
            return false;
        }
        cell.width = std::min(kCellWidth, int((font.face->glyph->advance.x + 32) >> 6));
        if (i < kDigitBarIndex)
        {
            digitsLow = std::min(digitsLow, low[size_t(i)] - cell.y);
            digitsHigh = std::max(digitsHigh, high[size_t(i)] - cell.y);
        }
    }
    // Every digit gets the same rows, so that a row of them stands on one line; the bar only its own.
    for (int i = 0; i < kDigitCellCount; ++i)
    {
        DigitSheet::Cell& cell = sheet.cells[size_t(i)];
        const int bottom = i < kDigitBarIndex ? digitsLow : low[size_t(i)] - cell.y;
        const int top = i < kDigitBarIndex ? digitsHigh : high[size_t(i)] - cell.y;
        const int from = std::max(0, bottom - kMargin), to = std::min(kCellHeight, top + kMargin);
        cell.y += from;
        cell.height = to - from;
    }
    return true;
}

using namespace DemoAuthoring;

DigitAtlas MakeDigitAtlas(const DigitSheet& sheet)
{
    DigitAtlas made;
    uint8_t* pixels = nullptr;
    Texture2D* texture = sheet.width == sheet.height ? MakeNearestTexture("Digits", sheet.width, pixels) : nullptr;
    if (texture == nullptr)
        return made;
    texture->SetFilterMode(kTexFilterBilinear);
    if (pixels != nullptr)
        std::memcpy(pixels, sheet.rgba.data(), sheet.rgba.size());
    made.texture = texture;
    made.atlas = Produce<SpriteAtlas>();
    made.atlas->SetName("Digits");
    made.atlas->SetTag("Digits");
    for (int i = 0; i < kDigitCellCount; ++i)
    {
        const DigitSheet::Cell& cell = sheet.cells[size_t(i)];
        const Rectf rect(float(cell.x), float(cell.y), float(cell.width), float(cell.height));
        Sprite* sprite =
            MakeTextureSprite(kSpriteNames[i], PPtr<Texture2D>(texture->GetInstanceID()), rect, kPixelsPerUnit);
        sprite->SetRenderDataKey(SpriteRenderDataKey(kDigitsGuid, i + 1));
        SpriteAtlasData placement;
        placement.texture = sprite->GetRenderData().texture;
        placement.textureRect = rect;
        placement.uvTransform = sprite->GetRenderData().uvTransform;
        made.atlas->AddPackedSprite(*sprite, placement);
        made.sprites[size_t(i)] = sprite;
    }
    return made;
}
