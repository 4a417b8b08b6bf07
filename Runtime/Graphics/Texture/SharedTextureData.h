#pragma once
// Reference-counted image storage of a texture: every image with its whole mip
// chain, one after another. Shared between a texture and uploads in flight, and
// copied before a shared record is written.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct SharedTextureData
{
    SharedTextureData(MemoryLabel label, int width, int height, int format, int64_t imageSize, int imageCount,
                      int mipCount, bool allocate, bool fill);

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<uint8_t> m_Data;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Format;
    int64_t m_ImageSize;
    int32_t m_ImageCount;
    int32_t m_MipCount;

    uint8_t* GetImage(int index) { return m_Data.data() + m_ImageSize * index; }
    const uint8_t* GetImage(int index) const { return m_Data.data() + m_ImageSize * index; }
    bool HasStorage() const { return !m_Data.empty(); }
    // Bytes of every image (the padding pixel excluded).
    int64_t GetDataSize() const { return HasStorage() ? m_ImageSize * m_ImageCount : 0; }

    void AddRef() { m_RefCount.fetch_add(1); }
    // The release that brings the count to zero frees the record.
    void Release();
    // A private copy holding one reference.
    SharedTextureData* Clone() const;
};
