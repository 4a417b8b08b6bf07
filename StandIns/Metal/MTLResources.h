#pragma once
// Metal buffers and textures, kept in memory. Textures store every level of
// every slice (and every sample) tightly packed; views share their parent's storage.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StandIns/Metal/MTLTypes.h"

template <typename T> using MTLRef = std::shared_ptr<T>;

// Live object counts, for lifetime tests.
struct MTLLiveCounts
{
    std::atomic<int> buffers{0};
    std::atomic<int> textures{0};
};
MTLLiveCounts& MTLGetLiveCounts();

class MTLBuffer
{
public:
    MTLBuffer(size_t length, uint32_t options);
    ~MTLBuffer();
    MTLBuffer(const MTLBuffer&) = delete;
    MTLBuffer& operator=(const MTLBuffer&) = delete;

    void* contents() { return m_Bytes.data(); }
    size_t length() const { return m_Bytes.size(); }
    uint32_t options() const { return m_Options; }
    void setLabel(const std::string& label) { m_Label = label; }
    const std::string& label() const { return m_Label; }

private:
    std::vector<uint8_t> m_Bytes;
    uint32_t m_Options;
    std::string m_Label;
};

struct MTLTextureDescriptor
{
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    size_t width = 1, height = 1, depth = 1;
    size_t mipmapLevelCount = 1;
    size_t arrayLength = 1;
    size_t sampleCount = 1;
    uint32_t usage = MTLTextureUsageShaderRead;
    MTLStorageMode storageMode = MTLStorageModeShared;
    bool framebufferOnly = false; // drawable textures: no CPU access
};

struct MTLTextureStorage;

class MTLTexture
{
public:
    // Null (with the broken rule reported) for a descriptor Metal refuses.
    static MTLRef<MTLTexture> Create(const MTLTextureDescriptor& descriptor);
    ~MTLTexture();
    MTLTexture(const MTLTexture&) = delete;
    MTLTexture& operator=(const MTLTexture&) = delete;

    MTLTextureType textureType() const { return m_Type; }
    MTLPixelFormat pixelFormat() const { return m_Format; }
    size_t width() const { return m_Width; }
    size_t height() const { return m_Height; }
    size_t depth() const { return m_Depth; }
    size_t mipmapLevelCount() const { return m_LevelCount; }
    size_t arrayLength() const { return m_ArrayLength; }
    size_t sampleCount() const { return m_SampleCount; }
    uint32_t usage() const { return m_Usage; }
    MTLStorageMode storageMode() const { return m_StorageMode; }
    bool framebufferOnly() const { return m_FramebufferOnly; }
    void setLabel(const std::string& label) { m_Label = label; }
    const std::string& label() const { return m_Label; }
    // Slices: array length, times 6 for cubes.
    size_t sliceCount() const;

    void replaceRegion(const MTLRegion& region, size_t level, size_t slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    void replaceRegion(const MTLRegion& region, size_t level, const void* bytes, size_t bytesPerRow)
    {
        replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    void getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, size_t level,
                  size_t slice) const;
    void getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, size_t level) const
    {
        getBytes(bytes, bytesPerRow, 0, region, level, 0);
    }
    MTLRef<MTLTexture> newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type, size_t firstLevel,
                                                     size_t levelCount, size_t firstSlice, size_t sliceCount);

    // For the GPU side of the stand-in (copies, clears, resolves): the bytes of one
    // image (all depth planes and samples of a level of a slice) and its geometry.
    uint8_t* ImageBytes(size_t level, size_t slice) const;
    size_t LevelWidth(size_t level) const;
    size_t LevelHeight(size_t level) const;
    size_t LevelDepth(size_t level) const;
    size_t RowBytes(size_t level) const;
    // Block rows between the texture and caller memory (bytesPerRow apart, depth planes bytesPerImage apart).
    void CopyRows(const MTLRegion& region, size_t level, size_t slice, uint8_t* bytes, size_t bytesPerRow,
                  size_t bytesPerImage, bool toTexture) const;
    // The region lies within the level (and on block edges); reports a broken rule when not.
    bool CheckRegion(const MTLRegion& region, size_t level, size_t slice, const char* what) const;

private:
    MTLTexture() = default;
    MTLTextureType m_Type = MTLTextureType2D;
    MTLPixelFormat m_Format = MTLPixelFormatInvalid;
    size_t m_Width = 0, m_Height = 0, m_Depth = 1, m_LevelCount = 1, m_ArrayLength = 1, m_SampleCount = 1;
    uint32_t m_Usage = 0;
    MTLStorageMode m_StorageMode = MTLStorageModeShared;
    bool m_FramebufferOnly = false;
    std::string m_Label;
    std::shared_ptr<MTLTextureStorage> m_Storage;
    size_t m_FirstLevel = 0, m_FirstSlice = 0;
};
