// Seeds for UILayoutRead, in the reader's stored-value form (floats in sixteenths): a row of three
// elements and an expanding column, a fixed-column grid with a content fitter, an aspect fitter of
// ratio 0, and the scroll view's list in each.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

namespace
{
// Appends values in the reader's stored form, where a SmallInt is one byte, a Float two and an Int
// four, low byte first. No field is tagged, so the order of calls alone gives the bytes their
// meaning.
struct SeedWriter
{
    std::vector<uint8_t> bytes;
    void Byte(uint8_t value) { bytes.push_back(value); }
    void SmallInt(int8_t value) { bytes.push_back(uint8_t(value)); }
    void Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    }
    void Float(float value)
    {
        // The cast cuts toward zero, so a value that isn't a multiple of 0.0625 comes back smaller
        // in size: 0.2 is stored as 3 and read as 0.1875, 0.135 as 2 and read as 0.125. The value
        // must lie above -2048.0625 and below 2048 to fit.
        const int16_t stored = int16_t(value * 16.0f);
        // Going through uint16_t keeps the sign bits in place: -20 is stored as -320, the bytes
        // 0xC0 and 0xFE.
        bytes.push_back(uint8_t(uint16_t(stored)));
        bytes.push_back(uint8_t(uint16_t(stored) >> 8));
    }
    void Pair(float x, float y)
    {
        Float(x);
        Float(y);
    }
    // The same width on all four sides, then the alignment, in ReadPadding's order.
    void Padding(int8_t each, int8_t alignment)
    {
        for (int i = 0; i < 4; ++i)
            SmallInt(each);
        SmallInt(alignment);
    }
    // One flag stands for width and height alike, so each is written twice, expand before control
    // as in ReadLinear.
    void Linear(float spacing, bool expand, bool control)
    {
        Padding(2, 4);
        Float(spacing);
        Byte(expand);
        Byte(expand);
        Byte(control);
        Byte(control);
    }
    // The leading 1 keeps the element in the layout, as its low three bits aren't all zero.
    // Minimum and preferred sizes are equal; the priority is 1.
    void Element(float width, float height, float flexible)
    {
        Byte(1);
        Pair(width, height);
        Pair(width, height);
        Pair(flexible, flexible);
        SmallInt(1);
    }
    // Follows ReadScrollView field by field, then adds the bytes of the pointer events that the
    // fuzz target reads after it.
    void ScrollView(int rows)
    {
        Pair(160.0f, 90.0f);
        Pair(-20.0f, 0.0f);
        Pair(140.0f, 0.0f);
        Linear(2.0f, false, true);
        SmallInt(2);
        Byte(uint8_t(rows));
        for (int i = 0; i < rows; ++i)
        {
            Pair(140.0f, 16.0f);
            Element(140.0f, 16.0f, 0.0f);
        }
        Pair(20.0f, 90.0f);
        Pair(0.0f, 0.0f);
        SmallInt(2);
        SmallInt(0);
        Float(0.2f);
        // Horizontal off, vertical on.
        Byte(0);
        Byte(1);
        SmallInt(1);
        Float(0.1f);
        Byte(1);
        Float(0.135f);
        Float(1.0f);
        SmallInt(2);
        Float(-3.0f);
        Pair(0.0f, 0.0f);
        // The gesture: begin at the origin, drag to 30 below it, a 1 so that the drag ends, and a
        // scroll of 1 upward.
        Pair(0.0f, 0.0f);
        Pair(0.0f, -30.0f);
        Byte(1);
        Pair(0.0f, 1.0f);
    }
};
} // namespace

// Exits with 2 on a wrong argument count and with 1 on the first seed that can't be written; seeds
// written before it stay.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    SeedWriter row;
    row.Byte(0);
    row.Byte(2);
    row.Byte(0 | (3 << 4));
    row.Pair(400.0f, 100.0f);
    row.Linear(10.0f, false, true);
    for (int i = 0; i < 3; ++i)
    {
        row.Pair(100.0f, 50.0f);
        row.Element(100.0f, 50.0f, 0.0f);
    }
    row.Byte(1 | (2 << 4));
    row.Pair(200.0f, 300.0f);
    row.Linear(5.0f, true, true);
    for (int i = 0; i < 2; ++i)
    {
        row.Pair(50.0f, 40.0f);
        row.Element(50.0f, 40.0f, 1.0f);
    }
    row.ScrollView(8);

    SeedWriter grid;
    grid.Byte(0);
    grid.Byte(2);
    grid.Byte(2 | 4 | (7 << 4));
    grid.Pair(320.0f, 320.0f);
    grid.Padding(0, 0);
    grid.SmallInt(3);
    grid.SmallInt(0);
    grid.Pair(100.0f, 100.0f);
    grid.Pair(10.0f, 10.0f);
    grid.SmallInt(1);
    grid.Int(3);
    grid.SmallInt(2);
    grid.SmallInt(2);
    for (int i = 0; i < 7; ++i)
    {
        grid.Pair(10.0f, 10.0f);
        grid.Byte(0);
    }
    grid.Byte(0 | 8);
    grid.Pair(200.0f, 100.0f);
    grid.Linear(0.0f, true, true);
    grid.Float(0.0f);
    grid.SmallInt(1);
    grid.ScrollView(2);

    // Mode byte 1 selects raw bit patterns. The 64 bytes climb from 0x7f to 0xbe, and the target
    // makes no finite check in this mode.
    SeedWriter raw;
    raw.Byte(1);
    raw.Byte(1);
    raw.Byte(2 | (1 << 4));
    for (int i = 0; i < 64; ++i)
        raw.Byte(uint8_t(0x7f + i));

    const struct
    {
        const char* name;
        const SeedWriter& seed;
    } seeds[] = {{"row-column-list", row}, {"grid-fitters-list", grid}, {"any-bits", raw}};
    for (const auto& s : seeds)
        if (!WriteFuzzSeed(argv[1], s.name, s.seed.bytes))
            return 1;
    return 0;
}
