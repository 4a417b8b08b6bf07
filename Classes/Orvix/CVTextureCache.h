#pragma once
// Texture caches: GPU textures made from 32-bit BGRA pixel buffers kept in memory, for an offscreen
// rendering target and for decoded video frames, whichever rendering API is selected. The pixel
// buffers are plain memory here; how a texture is made from one is the backend's: the OpenGL ES
// backend uploads the buffer (a copy: later writes to the buffer need another upload), the Metal
// stand-in's textures share the buffer's memory. Until a backend installs its kind, creating a cache
// fails with an error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct OrvixDisplaySurfaceBase;

// Status codes as the platform's video kit reports them.
enum CVReturnCode : int32_t
{
    kCVReturnSuccess = 0,
    kCVReturnError = -6660,
    kCVReturnInvalidArgument = -6661,
    kCVReturnInvalidSize = -6681,
};

enum : uint32_t
{
    kCVPixelFormatType_32BGRA = 0x42475241, // 'BGRA'
};

// A BGRA image in memory, rows of width * 4 bytes.
struct CVPixelBuffer
{
    uint32_t width = 0, height = 0;
    size_t bytesPerRow = 0;
    uint32_t pixelFormat = kCVPixelFormatType_32BGRA;
    // OpenGL ES or Metal compatibility, as requested for the selected API.
    bool metalCompatible = false, glesCompatible = false;
    std::vector<uint8_t> bytes;
    // Once a Metal texture is made from the buffer, the texture's memory is the buffer's: bytes is
    // then empty and the texture is kept alive here.
    std::shared_ptr<void> sharedStorage;
    uint8_t* sharedBase = nullptr;
    uint8_t* BaseAddress() { return sharedBase != nullptr ? sharedBase : bytes.data(); }
};

// A texture of a cache: the GL name or the Metal texture, by the cache's API.
struct CVTexture
{
    int32_t api = 0;
    uint32_t glName = 0;
    void* metalTexture = nullptr;
    uint32_t width = 0, height = 0;
    CVPixelBuffer* image = nullptr;
    // The backend's own reference to its texture, when it keeps one.
    std::shared_ptr<void> backing;
};

// How a texture is made, filled by a graphics backend.
class CVTextureCacheKind
{
public:
    virtual ~CVTextureCacheKind() {}
    // The texture of pixel format BGRA 8-bit (Metal 80; OpenGL ES internal format RGBA from BGRA
    // bytes); kCVReturnSuccess or a failure status.
    virtual int32_t CreateTexture(CVPixelBuffer& image, uint32_t width, uint32_t height, CVTexture& texture) = 0;
    virtual void ReleaseTexture(CVTexture& texture) = 0;
    virtual void Flush() = 0;
};
// Installed by the backends for the selected API: OpenGL ES for APIs 2 and 3, Metal for 4. The cache
// keeps the kind it was made with.
void SetCVTextureCacheKind(int32_t api, CVTextureCacheKind* kind);

struct CVTextureCache
{
    int32_t api = 0;
    CVTextureCacheKind* kind = nullptr;
};

// Null with "Error at CVOpenGLESTextureCacheCreate: %d" when the selected API has no cache kind.
CVTextureCache* NewCVTextureCache();
void ReleaseCVTextureCache(CVTextureCache* cache);
void PurgeCVTextureCache(CVTextureCache* cache);
// Null with "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d" when the texture cannot be made.
CVTexture* NewTextureFromCVImage(CVTextureCache* cache, CVPixelBuffer* image, uint32_t width, uint32_t height);
void ReleaseCVTexture(CVTexture* texture);
// Asking for the other API's object is a programming error: reported, and 0 or null.
uint32_t GetGLTextureFromCVTextureCache(const CVTexture* texture);
void* GetMetalTextureFromCVTextureCache(const CVTexture* texture);
uintptr_t TextureHandleFromCVTexture(const CVTexture* texture);
// Null for an empty size.
CVPixelBuffer* NewBGRAPixelBuffer(uint32_t width, uint32_t height);
void ReleasePixelBuffer(CVPixelBuffer* buffer);
CVTexture* NewRenderableCVTexture(CVTextureCache* cache, uint32_t width, uint32_t height, CVPixelBuffer** outBuffer);
// A display surface's offscreen target through a new cache: the cache, its texture and pixel buffer
// are kept on the surface; the texture, or null when no cache or texture could be made.
CVTexture* NewSurfaceTargetCVTexture(OrvixDisplaySurfaceBase& surface);
