// Image views: validity, the owning image's buffer, flipping and clearing in place.
#include "Runtime/GfxDevice/formats/ImageView.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/formats/ImageFormatInfo.h"

// Keeps pixel rectangles usable in place and manages the buffer behind an owning image. Init is
// the gate for both: a view that fails its checks keeps its size and format but gets a null pixel
// pointer, which is what IsValid tests. Reformat sizes the buffer and then points the view part at
// it, while CopyFrom, ConvertFrom and Resize leave the pixel work to the blits. m_Buffer owns the
// memory and m_Pixels only refers to it, so a SubView dangles once its owner reallocates or is
// destroyed.
void ImageView::Init(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    bool valid = pixels != nullptr && width > 0 && height > 0 && IsValidImageFormat(format);
    m_Pixels = valid ? static_cast<uint8_t*>(pixels) : nullptr;
}

void OwnedImage::Reformat(int32_t width, int32_t height, int32_t format, bool force)
{
    const int32_t bytesPerPixel = int32_t(GetBytesPerPixel(format));
    const int64_t rowBytes = int64_t(width) * bytesPerPixel;
    const bool valid = width > 0 && height > 0 && IsValidImageFormat(format) && rowBytes <= INT32_MAX;
    const size_t bytes = valid ? size_t(rowBytes) * size_t(height) + size_t(bytesPerPixel) : 0;
    // Without force the buffer only grows: going from 64x64 to 32x32 at 4 bytes a pixel keeps the
    // old block, and m_BufferBytes stays 16388 (16384 plus one spare pixel). An invalid request
    // gives 0 bytes, so the block is freed only with force, yet the view ends up null either way.
    if (bytes > m_BufferBytes || (force && bytes != m_BufferBytes))
    {
        Release();
        if (valid)
        {
            m_Buffer = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemNewDelete, bytes + kImageAllocationPadding, 16));
            // Vector code may read up to 16 bytes past the last pixel.
            const size_t pixelBytes = size_t(rowBytes) * size_t(height);
            std::memset(m_Buffer + pixelBytes, 0, bytes + kImageAllocationPadding - pixelBytes);
            m_BufferBytes = bytes;
        }
    }
    ImageView::Init(width, height, int32_t(std::clamp<int64_t>(rowBytes, INT32_MIN, INT32_MAX)), format,
                    valid ? m_Buffer : nullptr);
}

void OwnedImage::Release()
{
    if (m_Buffer)
        ENGINE_FREE(kMemNewDelete, m_Buffer);
    m_Buffer = nullptr;
    m_BufferBytes = 0;
    m_Pixels = nullptr;
}

OwnedImage::~OwnedImage()
{
    Release();
}

void OwnedImage::CopyFrom(const ImageView& source, bool force)
{
    if (&source == this)
        return;
    Reformat(source.GetWidth(), source.GetHeight(), source.GetFormat(), force);
    if (IsValid() && source.IsValid())
        BlitImage(source, kImageBlitNoScale);
}

void OwnedImage::ConvertFrom(const ImageView& source, int32_t width, int32_t height, int32_t format, int mode)
{
    OwnedImage converted(width, height, format);
    converted.BlitFrom(0, 0, source, 0, mode, false);
    // The conversion is complete before the old buffer goes, so source may be this very image, as
    // it is in Resize.
    Release();
    m_Buffer = converted.m_Buffer;
    m_BufferBytes = converted.m_BufferBytes;
    static_cast<ImageView&>(*this) = converted;
    // Ownership has moved to this image; without these resets the destructor of converted would
    // free the buffer now held here.
    converted.m_Buffer = nullptr;
    converted.m_BufferBytes = 0;
    converted.m_Pixels = nullptr;
}

void OwnedImage::Resize(int32_t width, int32_t height, int32_t format, int mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    ConvertFrom(*this, width, height, format, mode);
}

ImageView ImageView::SubView(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (!IsValid())
        return ImageView(0, 0, m_RowBytes, m_Format, nullptr);
    const int64_t left = std::min<int64_t>(std::max(x, 0), m_Width);
    const int64_t top = std::min<int64_t>(std::max(y, 0), m_Height);
    // The sum is 64-bit so that a huge width cannot overflow. In a view 100 wide, x = 90 and width
    // = 20 give min(110, 100) - 90 = 10. A start at or past the edge gives 0, and Init then drops
    // the pointer.
    const int64_t w = std::max<int64_t>(std::min<int64_t>(int64_t(width) + left, m_Width) - left, 0);
    const int64_t h = std::max<int64_t>(std::min<int64_t>(int64_t(height) + top, m_Height) - top, 0);
    uint8_t* pixels = GetRow(int32_t(top)) + size_t(left) * GetBytesPerPixel(m_Format);
    return ImageView(int32_t(w), int32_t(h), m_RowBytes, m_Format, pixels);
}

namespace
{
void SwapRows(uint8_t* a, uint8_t* b, size_t bytes)
{
    uint8_t buffer[256];
    while (bytes > 0)
    {
        size_t n = std::min(bytes, sizeof(buffer));
        std::memcpy(buffer, a, n);
        std::memcpy(a, b, n);
        std::memcpy(b, buffer, n);
        a += n;
        b += n;
        bytes -= n;
    }
}

int HighestBit(uint32_t mask)
{
    return 31 - __builtin_clz(mask);
}

uint32_t PlaceChannel(uint32_t color, int topBit, uint32_t mask)
{
    // An absent channel must leave here, because __builtin_clz has no defined result for 0.
    if (mask == 0)
        return 0;
    // Lines up the top bit of the 8-bit channel with the top bit of the mask, so narrower fields
    // keep the high bits. For mask 0xF800 and topBit 7 the shift is 15 - 7 = 8, and red 0xFF
    // becomes 0xFF00, then 0xF800 after masking.
    int shift = HighestBit(mask) - topBit;
    uint32_t moved = shift >= 0 ? color << shift : color >> -shift;
    return moved & mask;
}
} // namespace

void ImageView::FlipVertical()
{
    if (m_Width == 0 || m_Height == 0 || !m_Pixels)
        return;
    uint32_t bytesPerPixel = GetBytesPerPixel(m_Format);
    // Integer formats of other sizes are left unchanged; float and half rows swap whole.
    if (!IsHalfFormat(m_Format) && !IsFloatFormat(m_Format) && (bytesPerPixel < 1 || bytesPerPixel > 4))
        return;
    size_t rowBytes = size_t(m_Width) * bytesPerPixel;
    // A bottom-up view covers the same rows starting from its lowest address.
    intptr_t step = m_RowBytes < 0 ? -intptr_t(m_RowBytes) : intptr_t(m_RowBytes);
    uint8_t* top = m_RowBytes < 0 ? GetRow(m_Height - 1) : m_Pixels;
    uint8_t* bottom = top + step * (m_Height - 1);
    // The pointers close in from both ends: with 5 rows, 0 swaps with 4 and 1 with 3, and the
    // middle row stays. Only rowBytes are exchanged, so padding between rows is not touched.
    while (top < bottom)
    {
        SwapRows(top, bottom, rowBytes);
        top += step;
        bottom -= step;
    }
}

void ImageView::ClearImage(uint32_t color, uint32_t flags)
{
    if (IsHalfFormat(m_Format) || IsFloatFormat(m_Format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const TextureFormatInfo* info = GetTextureFormatInfo(m_Format);
    if (!info || !m_Pixels)
        return;
    uint32_t value = PlaceChannel(color, 7, info->redMask) | PlaceChannel(color, 15, info->greenMask) |
                     PlaceChannel(color, 23, info->blueMask) | PlaceChannel(color, 31, info->alphaMask);
    // Bits outside this mask keep their old value, so clearing colour alone preserves alpha.
    // Asking only for alpha in a format without it gives 0 and ends the call below.
    uint32_t writeMask = ((flags & kImageClearColor) ? info->redMask | info->greenMask | info->blueMask : 0) |
                         ((flags & kImageClearAlpha) ? info->alphaMask : 0);
    uint32_t bytes = info->bytesPerPixel;
    if (writeMask == 0 || bytes > 4)
        return;
    for (int32_t y = 0; y < m_Height; ++y)
    {
        uint8_t* p = GetRow(y);
        for (int32_t x = 0; x < m_Width; ++x, p += bytes)
        {
            uint32_t pixel = 0;
            std::memcpy(&pixel, p, bytes); // little-endian pixel values
            pixel = (value & writeMask) | (pixel & ~writeMask);
            std::memcpy(p, &pixel, bytes);
        }
    }
}
