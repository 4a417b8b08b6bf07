// Feeds arbitrary blocks to the software decoders of compressed textures (ETC, EAC,
// ETC2, PVRTC, ASTC) through their front end. The first bytes pick the format, the
// image size and the destination's rows and pitch; the rest is the source.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int format = kDecodedTextureFormats[data[0] % kDecodedTextureFormatCount];
    const int width = 1 + data[1] % 128;
    const int height = 1 + data[2] % 128;
    // A pitch and row count at or below the image's, as callers that clip pass.
    const int pitch = width + data[3] % 8;
    const int rows = 1 + data[4] % height;
    std::vector<uint8_t> destination(size_t(pitch) * rows * 4);
    // A copy of just the source's size, so that a read past its end is caught.
    const std::vector<uint8_t> source(data + 5, data + size);
    DecompressTextureImage(format, kTexFormatRGBA32, width, height, source.data(), source.size(), pitch, rows,
                           destination.data());
    return 0;
}
