// Seeds for UIGraphicsRead: a plain text, a shadowed and an outlined one, texts long enough to pass
// the vertex limit through an outline, and odd stored settings (negative sizes, NaN spacing).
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
    Float(out, 0.0f);
    Float(out, 0.0f);
    Float(out, 0.0f);
    Float(out, 0.5f);
    Float(out, 1000.0f);
    Float(out, -1.0f);
    out.push_back(1);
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
    return 0;
}
