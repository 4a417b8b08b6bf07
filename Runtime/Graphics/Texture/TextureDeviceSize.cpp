// Device texture sizes from data sizes and the device's non-power-of-two support.
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"

#include <algorithm>

#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

int NextPowerOfTwo(int value)
{
    // Subtracting 1 first keeps exact powers as they are: 8 becomes 7, then 8 again. A value of 0
    // wraps to all ones and returns as 0.
    uint32_t v = uint32_t(value) - 1;
    // The shifts copy the highest set bit into every lower one: 5 starts as 4 (binary 100), fills
    // to 7 (111), and adding 1 gives 8.
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}

bool IsNPOTTextureAllowed(bool hasMips)
{
    const int support = GetTextureDeviceCaps().npotSupport;
    return hasMips ? support == 2 : support > 0;
}

int GetTextureBlockRounding(int format)
{
    if ((format >= 10 && format <= 12) || (format >= 24 && format <= 29) || (format >= 34 && format <= 36) ||
        (format >= 41 && format <= 47))
        return 4;
    return 1;
}

namespace
{
int CeilLog2(int value)
{
    int exponent = 0;
    // The limit of 30 keeps the shift inside a signed 32-bit int.
    while ((1 << exponent) < value && exponent < 30)
        ++exponent;
    return exponent;
}
} // namespace

int GetGPUTextureSize(int size, bool hasMips, int format)
{
    const int block = GetTextureBlockRounding(format);
    // Rounds up to whole blocks: 5 with a block of 4 gives 8 / 4 * 4 = 8.
    size = (size + block - 1) / block * block;
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    if (IsCompressedTextureFormat(format) && caps.npotSupport <= 1 && caps.requiresPowerOfTwoCompressed)
        size = NextPowerOfTwo(size);
    if (!IsNPOTTextureAllowed(hasMips))
        size = NextPowerOfTwo(size);
    return size;
}

int CalculateMipLevelForSize(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight)
{
    // 1024 x 1024 to 256 x 512 gives 2 and 1, and the larger wins. Enlarging gives negative
    // values, raised to 0.
    const int x = CeilLog2(sourceWidth) - CeilLog2(destinationWidth);
    const int y = CeilLog2(sourceHeight) - CeilLog2(destinationHeight);
    return std::max(0, std::max(x, y));
}
