#pragma once
// Handing one 2D image with its mips to the device: skipping top levels for the
// master texture limit and for the device's maximum size, with a placeholder
// when even the last level does not fit.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

struct TextureUploadInstruction
{
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    int mipCount = 1;
    uint32_t uploadFlags = 0;
    int usageMode = 0;
    int colorSpace = 0;
    int masterTextureLimit = 0;
};

// Skips up to `skip` levels (fewer when a level would drop below 8 pixels), then
// more while the size exceeds the device maximum. Advances offset by the skipped
// bytes; false when even the last level does not fit.
bool ApplyMasterTextureLimit(int skip, int& width, int& height, int format, int mipCount, size_t& offset,
                             int& skipped);
void UploadTexture2DData(GfxDevice& device, TextureID texture, const TextureUploadInstruction& instruction);
