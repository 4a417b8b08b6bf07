#pragma once
// A companion file of a serialized file, read whole into memory. An image whose
// file could not be read completely holds no data (size 0) rather than a
// partly filled buffer.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class ResourceImage
{
public:
    explicit ResourceImage(const core::string& path);
    ~ResourceImage();

    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    // Whether [offset, offset + size) lies inside the image.
    bool Contains(uint64_t offset, uint64_t size) const { return offset <= m_Size && size <= m_Size - offset; }

private:
    uint8_t* m_Data; // label Resource
    uint32_t m_Size;
};

// The images of one serialized file; null where absent.
struct ResourceImageGroup
{
    ResourceImageGroup() : images{nullptr, nullptr, nullptr} {}
    ResourceImage* images[3];
};
