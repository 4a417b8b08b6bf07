#pragma once
// A rectangle of pixels in one texture format somewhere in memory, and the
// owning variant. Views with negative row bytes run bottom-up.
#include <cstdint>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

enum ImageBlitMode
{
    kImageBlitNoScale = 0,
    kImageBlitPoint = 1,
    kImageBlitBilinear = 2,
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
    OwnedImage(int32_t width, int32_t height, int32_t format) { Init(width, height, format); }
    ~OwnedImage();
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;

private:
    void Init(int32_t width, int32_t height, int32_t format);
};

const uint32_t kImageAllocationPadding = 16;
inline uint32_t GetImageAllocationPadding()
{
    return kImageAllocationPadding;
}
