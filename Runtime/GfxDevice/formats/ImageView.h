#pragma once
// A rectangle of pixels in one texture format somewhere in memory, and the
// owning variant. Views with negative row bytes run bottom-up.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

enum ImageBlitMode
{
    kImageBlitNoScale = 0,
    kImageBlitPoint = 1,
    kImageBlitBilinear = 2,
    // Converted to a format the resampler carries, resampled with its cubic filters.
    kImageBlitHighQuality = 3,
};

enum ImageClearFlags
{
    kImageClearColor = 1 << 0,
    kImageClearAlpha = 1 << 1,
};

class ImageView
{
public:
    ImageView() = default;
    ImageView(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels)
    {
        Init(width, height, rowBytes, format, pixels);
    }
    // Keeps the pixel pointer only for a usable view: non-null, positive size, image format.
    void Init(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels);

    int32_t GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetPixels() const { return m_Pixels; }
    uint8_t* GetRow(int32_t y) const { return m_Pixels + intptr_t(m_RowBytes) * y; }
    bool IsValid() const { return m_Pixels != nullptr; }

    void FlipVertical();
    // colour is R in bits 0-7, G 8-15, B 16-23, A 24-31.
    void ClearImage(uint32_t color, uint32_t flags);
    void ClearImageIfValid(uint32_t color, uint32_t flags)
    {
        if (IsValid())
            ClearImage(color, flags);
    }
    // This image is the destination.
    void BlitImage(const ImageView& source, int mode);
    // Away from the origin the source is copied unscaled at (x, y); at the origin it
    // is copied, scaled (modes 1-3) and converted. filter selects sRGB resampling in mode 3.
    void BlitFrom(int32_t x, int32_t y, const ImageView& source, int filter, int mode, bool flip);
    void BlitAt(int32_t x, int32_t y, const ImageView& source) { BlitFrom(x, y, source, 0, kImageBlitNoScale, false); }
    // mode holds the clear flags.
    void Fill(uint32_t color, uint32_t mode) { ClearImageIfValid(color, mode); }
    // The rectangle clamped to the view; a negative x or y counts as 0 and does not shrink the size.
    ImageView SubView(int32_t x, int32_t y, int32_t width, int32_t height) const;

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;
};

class OwnedImage : public ImageView
{
public:
    OwnedImage() = default;
    OwnedImage(int32_t width, int32_t height, int32_t format) { Reformat(width, height, format, true); }
    ~OwnedImage();
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;

    // A new buffer only when the new size needs more bytes (or, with force, any other
    // byte count); the pixels are not converted.
    void Reformat(int32_t width, int32_t height, int32_t format, bool force);
    void CopyFrom(const ImageView& source, bool force);
    void ConvertFrom(const ImageView& source, int32_t width, int32_t height, int32_t format, int mode);
    void Resize(int32_t width, int32_t height, int32_t format, int mode);

private:
    void Release();

    uint8_t* m_Buffer = nullptr;
    size_t m_BufferBytes = 0;
};

const uint32_t kImageAllocationPadding = 16;
inline uint32_t GetImageAllocationPadding()
{
    return kImageAllocationPadding;
}
