#pragma once
// Golden PNG images of the rendering tests: compared per channel within a
// tolerance, or rewritten when ENGINE_UPDATE_GOLDENS is set (scripts/update-goldens).
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace golden
{
inline std::string PathOf(const char* name)
{
    // Appended in place: g++ 12 warns falsely about the moves of a chain of + at -O1.
    std::string path(ENGINE_GLES_GOLDEN_DIR);
    path += '/';
    path += name;
    path += ".png";
    return path;
}

inline bool UpdateRequested()
{
    const char* value = std::getenv("ENGINE_UPDATE_GOLDENS");
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

// RGBA rows bottom-up as GL reads them (a negative stride to libpng); the PNG stores them top-down.
inline bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), -width * 4, nullptr) != 0;
}

inline bool ReadPNG(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    width = int(image.width);
    height = int(image.height);
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, rgba.data(), -width * 4, nullptr) != 0;
}

// Empty when the pixels match the golden within tolerance per channel; else why not.
inline std::string Compare(const char* name, const std::vector<uint8_t>& rgba, int width, int height, int tolerance = 2)
{
    const std::string path = PathOf(name);
    // Before the rewrite too: a short buffer would be written past its end, and one of the wrong
    // size would only be compared in part (an empty one not at all).
    const size_t expectedSize = width > 0 && height > 0 ? size_t(width) * size_t(height) * 4 : 0;
    if (rgba.size() != expectedSize || expectedSize == 0)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "the pixels hold %zu bytes, %d x %d RGBA is %zu", rgba.size(), width, height,
                      expectedSize);
        return text;
    }
    if (UpdateRequested())
        return WritePNG(path, rgba, width, height) ? "" : "cannot write " + path;
    std::vector<uint8_t> expected;
    int goldenWidth = 0, goldenHeight = 0;
    if (!ReadPNG(path, expected, goldenWidth, goldenHeight))
        return "cannot read " + path + " (run scripts/update-goldens to create it)";
    if (goldenWidth != width || goldenHeight != height)
        return "size differs from " + path;
    for (size_t i = 0; i < rgba.size(); ++i)
    {
        const int difference = int(rgba[i]) - int(expected[i]);
        if (difference > tolerance || difference < -tolerance)
        {
            char text[160];
            std::snprintf(text, sizeof(text), "pixel (%d, %d) channel %d is %d, golden %d", int(i / 4) % width,
                          int(i / 4) / width, int(i % 4), rgba[i], expected[i]);
            return text;
        }
    }
    return "";
}
} // namespace golden
