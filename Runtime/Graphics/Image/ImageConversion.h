#pragma once
// PNG and JPEG bytes into textures, and images out to PNG bytes or files.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class Texture2D;
class ImageView;

namespace ImageConversion
{
// JPEG (first byte 0xFF) loads as RGB24, PNG (0x89) as ARGB32. Anything else, or
// an image the texture cannot hold, leaves the 8x8 question-mark image and false.
bool LoadImage(Texture2D& texture, const uint8_t* data, size_t size);
// An 8-bit RGBA PNG when the format has alpha, else RGB; false when nothing was produced.
bool EncodeToPNG(const ImageView& image, dynamic_array<uint8_t>& output);
bool SaveImageAsPNG(const ImageView& image, const core::string& path);

// The replacement image: 8x8 RGB24, rows bottom-up.
const uint8_t* GetQuestionMarkImage();
constexpr int kQuestionMarkSize = 8;
} // namespace ImageConversion
