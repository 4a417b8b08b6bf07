// Metal textures over pixel buffers: the first full-size texture takes the buffer's bytes into its
// storage, and from then on the buffer reads and writes the texture's memory.
#include "Classes/Orvix/CVTextureCacheMTL.h"

#include "StandIns/Metal/MTLDevice.h"

int32_t CVTextureCacheKindMTL::CreateTexture(CVPixelBuffer& image, uint32_t width, uint32_t height, CVTexture& texture)
{
    const bool fullSize = width == image.width && height == image.height;
    MTLRef<MTLTexture> metal;
    if (fullSize && image.sharedStorage)
        metal = std::static_pointer_cast<MTLTexture>(image.sharedStorage);
    else
    {
        MTLTextureDescriptor d;
        d.pixelFormat = MTLPixelFormatBGRA8Unorm;
        d.width = width;
        d.height = height;
        d.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
        d.storageMode = MTLStorageModeShared;
        metal = m_Device.newTextureWithDescriptor(d);
        if (!metal)
            return kCVReturnError;
        metal->replaceRegion(MTLRegion{MTLOrigin{0, 0, 0}, MTLSize{width, height, 1}}, 0, image.BaseAddress(),
                             image.bytesPerRow);
        if (fullSize)
        {
            // The texture rows are width * 4 bytes apart, as the buffer's are.
            image.sharedStorage = metal;
            image.sharedBase = metal->ImageBytes(0, 0);
            std::vector<uint8_t>().swap(image.bytes);
        }
    }
    texture.metalTexture = metal.get();
    texture.backing = metal;
    return kCVReturnSuccess;
}

void CVTextureCacheKindMTL::ReleaseTexture(CVTexture& texture)
{
    texture.backing.reset();
    texture.metalTexture = nullptr;
}

MTLRef<MTLTexture> MetalTextureRefFromCVTexture(const CVTexture* texture)
{
    if (texture == nullptr || GetMetalTextureFromCVTextureCache(texture) == nullptr)
        return nullptr;
    return std::static_pointer_cast<MTLTexture>(texture->backing);
}
