#pragma once
// Converting whole images between graphics formats: compressed sources are
// decoded, uncompressed ones copied through the image blitter.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Texture/GraphicsFormat.h"

// The image blitter's plain copy with format conversion (no scaling), installed by
// the layer that owns it. Returns false when it cannot convert.
typedef bool (*ImageCopyConvertFunc)(const uint8_t* source, int width, int height, int sourceRowBytes,
                                     int sourceTextureFormat, uint8_t* destination, int destinationRowBytes,
                                     int destinationTextureFormat);
void SetImageCopyConvertFunc(ImageCopyConvertFunc func);

// sourceBytes bounds every read of the source (all imageCount images).
bool ConvertImageGraphicsFormat(GraphicsFormat sourceFormat, const uint8_t* source, size_t sourceBytes,
                                GraphicsFormat destinationFormat, uint8_t* destination, int destinationRowBytes,
                                int width, int height, int imageCount);
bool ConvertImageGraphicsFormatDefaultRowBytes(GraphicsFormat sourceFormat, const uint8_t* source, size_t sourceBytes,
                                               GraphicsFormat destinationFormat, uint8_t* destination, int width,
                                               int height, int imageCount);
