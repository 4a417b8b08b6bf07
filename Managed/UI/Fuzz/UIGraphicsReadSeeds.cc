// Seeds for UIGraphicsRead: a plain text, a shadowed and an outlined one, texts long enough to pass
// the vertex limit through an outline, and odd stored settings (negative sizes, NaN spacing); a
// nine-patch image, an outlined tiled one whose tiles would pass the vertex limit, a radial fill
// with an origin its method lacks, and a filled image without a sprite holding a fill of 1.5.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

namespace
{
void Int(std::vector<uint8_t>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}
void Float(std::vector<uint8_t>& out, float value)
{
    int32_t bits;
    static_assert(sizeof bits == sizeof value, "four bytes");
    std::memcpy(&bits, &value, sizeof bits);
    Int(out, bits);
}
// An effect's fields: a half-transparent black, 1000 across and -1 up, the graphic's alpha used.
void Effect(std::vector<uint8_t>& out)
{
    for (float value : {0.0f, 0.0f, 0.0f, 0.5f, 1000.0f, -1.0f})
        Float(out, value);
    out.push_back(1);
}
// One text: kind, size, settings, colour, text of 16 x blocks units, the effect's fields.
void Text(std::vector<uint8_t>& out, uint8_t kind, int32_t fontSize, float spacing, uint8_t blocks)
{
    out.push_back(kind);
    out.push_back(100);
    out.push_back(40);
    Int(out, fontSize);
    Int(out, 0);
    out.push_back(0);
    Int(out, 10);
    Int(out, 40);
    Int(out, 4);
    out.push_back(0);
    out.push_back(1);
    Int(out, 0);
    Int(out, 0);
    Float(out, spacing);
    for (int i = 0; i < 4; ++i)
        Float(out, 1.0f);
    out.push_back(blocks);
    for (int i = 0; i < blocks * 16; ++i)
    {
        out.push_back(uint8_t('A' + i % 26));
        out.push_back(0);
    }
    Effect(out);
}
// One image: kind (32 and more), a 255 x 255 rectangle, its fields, the sprite's (when kind bit 2
// is set: a whole-texture sprite of the size and border over a texture of that size), the effect's.
void Image(std::vector<uint8_t>& out, uint8_t kind, int32_t type, int32_t method, int32_t origin, float amount,
           float spriteSize, float border, uint8_t wrap)
{
    out.push_back(kind);
    out.push_back(255);
    out.push_back(255);
    Int(out, type);
    Int(out, method);
    Int(out, origin);
    Float(out, amount);
    out.push_back(1); // fill centre
    for (int i = 0; i < 4; ++i)
        Float(out, 1.0f);
    if (kind & 2)
    {
        for (float value : {0.0f, 0.0f, spriteSize, spriteSize})
            Float(out, value);
        for (int i = 0; i < 4; ++i)
            Float(out, border);
        for (int uvs = 0; uvs < 2; ++uvs)
            for (float value : {0.0f, 0.0f, 1.0f, 1.0f})
                Float(out, value);
        for (int i = 0; i < 4; ++i)
            Float(out, 0.0f);
        Float(out, 100.0f);
        Int(out, int32_t(spriteSize));
        Int(out, int32_t(spriteSize));
        out.push_back(wrap);
    }
    if ((kind >> 3) % 4 != 0)
        Effect(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const struct
    {
        const char* name;
        uint8_t kind;
        int32_t fontSize;
        float spacing;
        uint8_t blocks;
    } cases[] = {
        {"plain", 2, 14, 1.0f, 1},
        {"shadowed", 2 | 8, 14, 1.0f, 2},
        {"outlined-static", 2 | 4 | 16, 16, 1.0f, 2},
        {"outlined-past-the-limit", 2 | 16, 14, 1.0f, 220},
        {"odd-settings", 2 | 24, -5, std::nanf(""), 1},
        {"no-font", 1 | 8, 14, 1.0f, 1},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = {0};
        Text(bytes, c.kind, c.fontSize, c.spacing, c.blocks);
        if (!WriteFuzzSeed(argv[1], c.name, bytes))
            return 1;
    }
    const struct
    {
        const char* name;
        uint8_t kind;
        int32_t type, method, origin;
        float amount, spriteSize, border;
        uint8_t wrap;
    } images[] = {
        {"image-nine-patch", 32 | 2, 1, 0, 0, 1.0f, 24.0f, 8.0f, 1},
        {"image-tiled-past-the-limit", 32 | 2 | 16, 2, 0, 0, 1.0f, 1.0f, 0.0f, 1},
        {"image-radial-odd-origin", 32 | 2 | 8, 3, 4, 7, 0.3f, 16.0f, 0.0f, 1},
        {"image-filled-without-sprite", 32, 3, 1, 3, 1.5f, 0.0f, 0.0f, 0},
    };
    for (const auto& c : images)
    {
        std::vector<uint8_t> bytes = {0};
        Image(bytes, c.kind, c.type, c.method, c.origin, c.amount, c.spriteSize, c.border, c.wrap);
        if (!WriteFuzzSeed(argv[1], c.name, bytes))
            return 1;
    }
    return 0;
}
