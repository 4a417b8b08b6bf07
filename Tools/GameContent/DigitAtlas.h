#pragma once
// The digits a piece's label is made of: 0 to 9 and the fraction bar, drawn by FreeType from DejaVu
// Sans Bold into one texture, each a sprite, the eleven packed in one sprite atlas.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Sprite;
class SpriteAtlas;
class Texture2D;

// The bar's index among the sheet's cells, after the ten digits.
const int kDigitBarIndex = 10;
const int kDigitCellCount = 11;

extern const char kDigitFontPath[];

// The drawn glyphs: white texels whose alpha is FreeType's coverage, row 0 at the bottom (as the
// texture is stored); each cell is a glyph's sprite rectangle in texels.
struct DigitSheet
{
    struct Cell
    {
        int x, y, width, height;
    };
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::array<Cell, kDigitCellCount> cells{};
};

// False, with the reason printed, when the font cannot be read or a glyph drawn.
bool DrawDigitSheet(const std::string& fontPath, DigitSheet& sheet);

// The (square) sheet as a bilinear, clamped texture with one sprite a cell ("0" to "9", "bar"; the label's
// digits are about one unit high) and the atlas "Digits" packing them. Null members when the texture
// could not be made.
struct DigitAtlas
{
    Texture2D* texture = nullptr;
    std::array<Sprite*, kDigitCellCount> sprites{};
    SpriteAtlas* atlas = nullptr;
};
DigitAtlas MakeDigitAtlas(const DigitSheet& sheet);
