#pragma once
// Shader decode factors of encoded textures and small image routines every
// texture kind shares: padded block copies, edge replication, normal unpacking.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"

struct TextureDecodeValues
{
    float x, y, z, w;
};

TextureDecodeValues GetTextureDecodeValues(int usageMode, bool linearDecode);
TextureDecodeValues GetTextureDecodeValuesScaled(int usageMode, bool linearDecode, int activeColorSpace,
                                                 float intensity);
// In linear rendering the colour's R, G and B are taken to linear first; alpha stays.
PackedColorRGBA ColorToActiveColorSpace32(const ColorRGBA& color);

// Copies the block rows of a compressed image into a larger block image. Refuses
// (false, nothing written) a source shorter than its blocks or a destination
// smaller than the source.
bool CopyCompressedImagePadded(int format, const uint8_t* source, size_t sourceBytes, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill);

// The source image (w x h) sits in the top-left corner of a W x H image with the given
// row bytes; its last column and row are repeated to the edges.
void ReplicateImageEdges(uint8_t* data, int width, int height, int rowBytes, int bytesPerPixel, int sourceWidth,
                         int sourceHeight);

// RGBA32 pixels with X in alpha and Y in green become (X, Y, Z, 255).
void UnpackNormalMapAG(uint8_t* rgba32Pixels, size_t pixelCount);
