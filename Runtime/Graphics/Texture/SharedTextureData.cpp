// Image storage allocation, release and copying.
#include "Runtime/Graphics/Texture/SharedTextureData.h"

#include <cstring>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

// Allocates, shares and copies image bytes. The constructor records the description and sizes the
// buffer only when asked to, which lets Clone build an empty record and then fill it. Release
// pairs with AddRef and with the count of one that a new record starts with.
SharedTextureData::SharedTextureData(MemoryLabel label, int width, int height, int format, int64_t imageSize,
                                     int imageCount, int mipCount, bool allocate, bool fill)
    : m_Label(label), m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (!allocate)
        return;
    // One spare pixel lets per-pixel readers fetch whole words at the last pixel.
    const int64_t padding = IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format);
    m_Data.resize(size_t(imageSize * imageCount + padding));
    if (fill)
        std::memset(m_Data.data(), 0xCD, m_Data.size());
}

void SharedTextureData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference. Records must therefore come from new.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

SharedTextureData* SharedTextureData::Clone() const
{
    SharedTextureData* copy =
        new SharedTextureData(m_Label, m_Width, m_Height, m_Format, m_ImageSize, m_ImageCount, m_MipCount, false, false);
    // The whole buffer is copied, spare pixel included; a source without storage gives a copy
    // without storage.
    copy->m_Data.assign(m_Data.data(), m_Data.data() + m_Data.size());
    return copy;
}
