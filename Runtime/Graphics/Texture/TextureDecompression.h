#pragma once
// CPU fallback for compressed texture formats the device cannot sample: the
// support test, the per-family warning and the decoder front end.
#include <cstddef>
#include <cstdint>

// Installed by the backend: whether the device samples a compressed texture format.
typedef bool (*CompressedFormatSupportQuery)(int textureFormat);
void SetCompressedFormatSupportQuery(CompressedFormatSupportQuery query);

bool IsCompressedFormatUnsupported(int textureFormat);
void PrintDecompressWarning(int textureFormat);

// Decodes one image into 8-bit RGBA rows of destinationPitch pixels. False, with
// nothing written, for a family without a decoder, a source shorter than its
// blocks, or a pitch below the width.
bool DecompressTextureImage(int format, int destinationFormat, int width, int height, const uint8_t* source,
                            size_t sourceBytes, int destinationPitch, int destinationRows, uint8_t* destination);
bool DecompressCompressedImage(int format, int destinationFormat, int width, int height, const uint8_t* source,
                               size_t sourceBytes, int destinationPitch, int destinationRows, uint8_t* destination,
                               int unused);
