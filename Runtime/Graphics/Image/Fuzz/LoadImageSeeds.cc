// Writes the LoadImage fuzzer's seeds: PNGs of each colour type, depth,
// interlacing, palette transparency and gamma, and JPEGs of a few sizes and
// qualities. Usage: LoadImageSeeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image/TestSupport/ImageFileWriters.h"

namespace
{
// Builds small images from fixed arithmetic patterns and saves one file per combination. main
// walks the PNG table, has MakePng describe an image and WritePngFile turn it into bytes, then
// encodes a few JPEGs. One running index names both sets: png-0 to png-29, then jpeg-30 to
// jpeg-33. The folder must already exist, because fopen creates no directories.
void WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Samples per pixel of each PNG colour type.
int Channels(int colorType)
{
    switch (colorType)
    {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

PngFileLayout MakePng(int colorType, int bitDepth, bool interlaced, uint32_t width, uint32_t height)
{
    PngFileLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = colorType;
    layout.bitDepth = bitDepth;
    layout.interlaced = interlaced;
    // Rows are padded to whole bytes: 9 one-bit grey samples give (9 + 7) / 8 = 2 bytes, and 9 RGB
    // pixels at 16 bits give 54.
    const size_t rowBytes = (size_t(width) * Channels(colorType) * bitDepth + 7) / 8;
    for (size_t i = 0; i < rowBytes * height; ++i)
        layout.rows.push_back(uint8_t(i * 37 + 11));
    if (colorType == 3)
    {
        // Every index a sample can hold gets a three-byte entry; depth 2 makes 4 entries, 12
        // bytes.
        for (int i = 0; i < (1 << bitDepth) * 3; ++i)
            layout.palette.push_back(uint8_t(i * 13));
        layout.transparency = {0, 64, 128};
    }
    return layout;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const struct
    {
        int colorType;
        std::vector<int> depths;
    } types[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    int index = 0;
    for (const auto& type : types)
        for (int depth : type.depths)
            for (bool interlaced : {false, true})
            {
                PngFileLayout layout = MakePng(type.colorType, depth, interlaced, 9, 7);
                // Each depth takes two indices, plain then interlaced, so a step of 3 puts gamma
                // on both kinds: 0 is plain, 3 interlaced.
                if (index % 3 == 0)
                    layout.gamma = 0.45455;
                WriteSeed(folder + "/png-" + std::to_string(index++), WritePngFile(layout));
            }
    const struct
    {
        int width, height, quality;
    } jpegs[] = {{8, 8, 90}, {17, 5, 50}, {33, 40, 100}, {1, 1, 75}};
    for (const auto& j : jpegs)
    {
        std::vector<uint8_t> rgb;
        for (int i = 0; i < j.width * j.height * 3; ++i)
            rgb.push_back(uint8_t(i * 7));
        WriteSeed(folder + "/jpeg-" + std::to_string(index++), WriteJpegFile(j.width, j.height, rgb.data(), j.quality));
    }
    return 0;
}
