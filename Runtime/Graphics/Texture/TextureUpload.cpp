// Synchronous 2D uploads with the master texture limit applied.
#include "Runtime/Graphics/Texture/TextureUpload.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Uploads a 2D texture after dropping its largest mips to honour the master limit and the device's
// maximum size. SkipLevel moves the offset past one level and must add that level's size before
// halving it. ApplyMasterTextureLimit repeats this and leaves the size and offset of the first
// kept level; UploadTexture2DData sends the data from there, or a placeholder when no level fits.
void SkipLevel(int& width, int& height, int format, size_t& offset, int& skipped)
{
    offset += size_t(GetTextureImageSize(width, height, format));
    width = std::max(1, width >> 1);
    height = std::max(1, height >> 1);
    ++skipped;
}
} // namespace

bool ApplyMasterTextureLimit(int skip, int& width, int& height, int format, int mipCount, size_t& offset, int& skipped)
{
    skipped = 0;
    int n = skip;
    // The skip count drops until both sides stay at 8 or more: 64x16 with skip 3 would give 8x2,
    // with 2 16x4, with 1 32x8, so one level goes.
    while (n > 0 && ((width >> n) < 8 || (height >> n) < 8))
        --n;
    n = std::min(n, mipCount - 1);
    for (int i = 0; i < n; ++i)
        SkipLevel(width, height, format, offset, skipped);
    const int maxSize = GetTextureDeviceCaps().maxTextureSize;
    // The floor of 8 does not apply here, since a level above maxSize cannot be used. The last mip
    // is kept even if too large, and the result is then false.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        SkipLevel(width, height, format, offset, skipped);
    return width <= maxSize && height <= maxSize;
}

void UploadTexture2DData(GfxDevice& device, TextureID texture, const TextureUploadInstruction& in)
{
    int width = in.width, height = in.height, skipped = 0;
    size_t offset = 0;
    const int limit = std::min(in.masterTextureLimit, in.mipCount - 1);
    const bool fits = ApplyMasterTextureLimit(limit, width, height, in.format, in.mipCount, offset, skipped);
    // The offset test keeps in.data + offset within the data and the remaining size from going
    // below zero.
    if (!fits || offset > in.dataSize)
    {
        // Opaque mid-grey-blue marks a texture the device cannot hold.
        static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(texture, 2, kPlaceholder, 4, 1, 1, GetGraphicsFormat(kTexFormatARGB32, false), 1,
                               in.uploadFlags, in.usageMode);
        return;
    }
    const int deviceFormat = GetGraphicsFormat(in.format, in.colorSpace != 0);
    device.UploadTexture2D(texture, 2, in.data + offset, in.dataSize - offset, width, height, deviceFormat,
                           in.mipCount - skipped, in.uploadFlags, in.usageMode);
}
