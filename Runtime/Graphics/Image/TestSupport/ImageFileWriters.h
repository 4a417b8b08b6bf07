#pragma once
// PNG and JPEG files written (and JPEG read) with the bare libraries, for tests,
// seeds and benchmarks that need a reference independent of the engine's codecs.
#include <cstddef>
#include <cstdint>
#include <vector>

struct PngFileLayout
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 2; // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    int compressionLevel = -1; // -1: the library's default
    std::vector<uint8_t> rows; // top-down, packed as the file stores them (16-bit big-endian)
    std::vector<uint8_t> palette; // r, g, b triplets
    std::vector<uint8_t> transparency; // palette alphas
    double gamma = 0.0; // 0: no gamma chunk
};

std::vector<uint8_t> WritePngFile(const PngFileLayout& layout);
// rgb holds width * height * 3 bytes, top-down.
std::vector<uint8_t> WriteJpegFile(int width, int height, const uint8_t* rgb, int quality);
// Decodes a valid JPEG to RGB rows (bottom-up when asked) into pixels of at least
// width * height * 3 bytes; false when the image needs more than capacity.
bool ReadJpegFileRgb(const uint8_t* data, size_t size, uint8_t* pixels, size_t capacity, bool bottomUp, int& width,
                     int& height);
