// Pixel format descriptors: integer channels from the image format table's
// masks, float and half channels by component order.
#include "Runtime/GfxDevice/formats/PixelFormatDescriptor.h"

#include "Runtime/GfxDevice/formats/ImageFormatInfo.h"

namespace
{
// Derives a channel from its mask, which has to be one unbroken run of bits: 0xF800 gives 5 bits
// at shift 11. Zero is handled first because __builtin_ctz is undefined for it. A mask that
// includes bit 31 is stored as a negative number, so convert it back to unsigned before shifting
// right.
PixelFormatChannel FromMask(uint32_t mask)
{
    if (mask == 0)
        return {0, 0, 0};
    return {__builtin_popcount(mask), __builtin_ctz(mask), int32_t(mask)};
}

// Component 3 becomes {1, 3, 8}; an absent one is all zero, so bits tells presence for float
// formats as well.
PixelFormatChannel Component(int index)
{
    return index < 0 ? PixelFormatChannel{0, 0, 0} : PixelFormatChannel{1, index, 1 << index};
}

// Component indices of alpha, red, green and blue (-1 absent).
struct ComponentOrder
{
    int32_t format;
    bool half;
    int alpha, red, green, blue;
};

// The numbers run alpha, red, green, blue, whatever the format's name suggests: 3, 0, 1, 2 for
// RGBAFloat means that alpha is the fourth component and red the first.
const ComponentOrder kComponentOrders[] = {
    {kTexFormatARGBFloat, false, 0, 1, 2, 3}, {kTexFormatRHalf, true, -1, 0, -1, -1},
    {kTexFormatRGHalf, true, -1, 0, 1, -1},   {kTexFormatRGBAHalf, true, 3, 0, 1, 2},
    {kTexFormatRFloat, false, -1, 0, -1, -1}, {kTexFormatRGFloat, false, -1, 0, 1, -1},
    {kTexFormatRGBAFloat, false, 3, 0, 1, 2}, {kTexFormatRGBFloat, false, -1, 0, 1, 2},
};

PixelFormatDescriptor MakeDescriptor(int32_t format)
{
    PixelFormatDescriptor d = {};
    d.bytesPerPixel = int32_t(GetBytesPerPixel(format));
    for (const ComponentOrder& order : kComponentOrders)
        if (order.format == format)
        {
            d.isFloat = order.half ? 0 : 1;
            d.isHalf = order.half ? 1 : 0;
            d.alpha = Component(order.alpha);
            d.red = Component(order.red);
            d.green = Component(order.green);
            d.blue = Component(order.blue);
            return d;
        }
    const TextureFormatInfo* info = GetTextureFormatInfo(format);
    // Luminance and the shared exponent have no bit fields of their own here.
    if (info == nullptr || format == kTexFormatLuminance8Internal || format == kTexFormatRGB9E5)
    {
        // The size is replaced together with the masks; otherwise the descriptor would pair 32-bit
        // fields with the pixel size of another format.
        info = GetTextureFormatInfo(kTexFormatRGBA32);
        d.bytesPerPixel = 4;
    }
    d.isInteger = 1;
    d.alpha = FromMask(info->alphaMask);
    d.red = FromMask(info->redMask);
    d.green = FromMask(info->greenMask);
    d.blue = FromMask(info->blueMask);
    return d;
}

struct DescriptorTable
{
    static const int kCount = kTexFormatTotalCount;
    PixelFormatDescriptor formats[kCount];
    PixelFormatDescriptor internal[3]; // 1000-1002
    PixelFormatDescriptor other;

    DescriptorTable()
    {
        for (int i = 0; i < kCount; ++i)
            formats[i] = MakeDescriptor(i);
        // Relies on the three internal format values being consecutive from
        // kTexFormatABGR32Internal; the lookup subtracts the same base.
        for (int i = 0; i < 3; ++i)
            internal[i] = MakeDescriptor(kTexFormatABGR32Internal + i);
        other = MakeDescriptor(kTexFormatRGBA32);
    }
};

const DescriptorTable& GetTable()
{
    // Built on the first call, with initialisation that C++ makes thread-safe, and constant
    // afterwards, so returned references stay valid without locking.
    static const DescriptorTable table;
    return table;
}
} // namespace

const PixelFormatDescriptor& GetPixelFormatDescriptor(int32_t format)
{
    const DescriptorTable& table = GetTable();
    // The format is signed, so the lower bound matters: -1 would index before the array. Values
    // outside both ranges end at the RGBA32 entry.
    if (format >= 0 && format < DescriptorTable::kCount)
        return table.formats[format];
    if (format >= kTexFormatABGR32Internal && format <= kTexFormatARGB1555Internal)
        return table.internal[format - kTexFormatABGR32Internal];
    return table.other;
}
