// The cache calls are the same for both APIs; only the kind that makes textures differs.
#include "Classes/Orvix/CVTextureCache.h"
#include "Classes/Orvix/DisplaySurface.h"

#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace
{
// Indexed by API number, 0 to 4. The entries are borrowed: replacing one deletes nothing.
CVTextureCacheKind* s_Kinds[5] = {};

CVTextureCacheKind* KindFor(int32_t api)
{
    return api >= 0 && api < 5 ? s_Kinds[api] : nullptr;
}

// Larger sizes would overflow the row arithmetic; the platform refuses them too.
const uint32_t kMaxPixelBufferSide = 16384;
} // namespace

// A number outside 0 to 4 is ignored. Existing caches keep the pointer they were made with, so a
// kind must outlive them.
void SetCVTextureCacheKind(int32_t api, CVTextureCacheKind* kind)
{
    if (api >= 0 && api < 5)
        s_Kinds[api] = kind;
}

CVTextureCache* NewCVTextureCache()
{
    const int32_t api = OrvixSelectedRenderingAPI();
    CVTextureCacheKind* kind = KindFor(api);
    if (kind == nullptr)
    {
        // The same text for both APIs.
        ErrorString(FormatString("Error at CVOpenGLESTextureCacheCreate: %d", static_cast<int>(kCVReturnError)).c_str());
        return nullptr;
    }
    CVTextureCache* cache = new CVTextureCache();
    cache->api = api;
    cache->kind = kind;
    return cache;
}

// Frees only the cache record. Textures made from it remain and can still be released, as they
// carry the API number and not the cache.
void ReleaseCVTextureCache(CVTextureCache* cache)
{
    delete cache;
}

void PurgeCVTextureCache(CVTextureCache* cache)
{
    if (cache != nullptr)
        cache->kind->Flush();
}

// A null cache or image keeps the first status, invalid argument. A size may be smaller than the
// image but not empty or larger: from a 640 x 480 image, 320 x 240 goes on to the kind, while 641
// x 480 gives kCVReturnInvalidSize.
CVTexture* NewTextureFromCVImage(CVTextureCache* cache, CVPixelBuffer* image, uint32_t width, uint32_t height)
{
    int32_t status = kCVReturnInvalidArgument;
    if (cache != nullptr && image != nullptr)
    {
        if (width == 0 || height == 0 || width > image->width || height > image->height)
            status = kCVReturnInvalidSize;
        else
        {
            CVTexture* texture = new CVTexture();
            texture->api = cache->api;
            texture->width = width;
            texture->height = height;
            // Borrowed: releasing the texture leaves the pixel buffer alone, and the buffer's
            // holder releases it.
            texture->image = image;
            status = cache->kind->CreateTexture(*image, width, height, *texture);
            if (status == kCVReturnSuccess)
                return texture;
            // ReleaseTexture is not called on this path, so a kind that fails must free its own
            // API object first.
            delete texture;
        }
    }
    ErrorString(FormatString("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", static_cast<int>(status)).c_str());
    return nullptr;
}

void ReleaseCVTexture(CVTexture* texture)
{
    if (texture == nullptr)
        return;
    // The kind is looked up by the texture's own API, so the release does not depend on the API
    // selected now.
    if (CVTextureCacheKind* kind = KindFor(texture->api))
        kind->ReleaseTexture(*texture);
    delete texture;
}

uint32_t GetGLTextureFromCVTextureCache(const CVTexture* texture)
{
    // The test is on the selected API, not on the texture's, so even a null texture is reported
    // here under Metal.
    if (OrvixSelectedRenderingAPI() == apiMetal)
    {
        AssertString("OrvixSelectedRenderingAPI() != apiMetal");
        return 0;
    }
    return texture != nullptr ? texture->glName : 0;
}

void* GetMetalTextureFromCVTextureCache(const CVTexture* texture)
{
    if (OrvixSelectedRenderingAPI() != apiMetal)
    {
        AssertString("OrvixSelectedRenderingAPI() == apiMetal");
        return nullptr;
    }
    return texture != nullptr ? texture->metalTexture : nullptr;
}

uintptr_t TextureHandleFromCVTexture(const CVTexture* texture)
{
    // One integer type carries either the Metal texture's address or the GL name; 0 means no
    // texture.
    if (OrvixSelectedRenderingAPI() == apiMetal)
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

CVPixelBuffer* NewBGRAPixelBuffer(uint32_t width, uint32_t height)
{
    // At the largest side a row is 16384 * 4 = 65536 bytes and the whole buffer 65536 * 16384 =
    // 1073741824 bytes, which still fits 32 bits.
    if (width == 0 || height == 0 || width > kMaxPixelBufferSide || height > kMaxPixelBufferSide)
        return nullptr;
    CVPixelBuffer* buffer = new CVPixelBuffer();
    buffer->width = width;
    buffer->height = height;
    buffer->bytesPerRow = static_cast<size_t>(width) * 4;
    const bool metal = OrvixSelectedRenderingAPI() == apiMetal;
    buffer->metalCompatible = metal;
    buffer->glesCompatible = !metal;
    buffer->bytes.assign(buffer->bytesPerRow * height, 0);
    return buffer;
}

void ReleasePixelBuffer(CVPixelBuffer* buffer)
{
    delete buffer;
}

// The buffer is handed out even when the texture fails, so the caller has to release it either
// way. A refused size gives a null buffer, which the next call reports as an invalid argument.
CVTexture* NewRenderableCVTexture(CVTextureCache* cache, uint32_t width, uint32_t height, CVPixelBuffer** outBuffer)
{
    CVPixelBuffer* buffer = NewBGRAPixelBuffer(width, height);
    if (outBuffer != nullptr)
        *outBuffer = buffer;
    return NewTextureFromCVImage(cache, buffer, width, height);
}

// Overwrites the surface's fields without releasing what they held, so earlier objects must be
// released before the call.
CVTexture* NewSurfaceTargetCVTexture(OrvixDisplaySurfaceBase& surface)
{
    CVTextureCache* cache = NewCVTextureCache();
    surface.cvTextureCache = cache;
    if (cache == nullptr)
        return nullptr;
    CVPixelBuffer* buffer = nullptr;
    CVTexture* texture = NewRenderableCVTexture(cache, surface.targetW, surface.targetH, &buffer);
    surface.cvTextureCacheTexture = texture;
    surface.cvPixelBuffer = buffer;
    return texture;
}
