#pragma once
// The Metal kind of texture cache: a stand-in texture of pixel format 80 made from a BGRA pixel
// buffer. A texture of the buffer's full size shares the buffer's memory (the buffer takes the
// texture's storage and keeps it); a smaller one is a copy of the buffer's top-left corner taken
// when it is made.
#include "Classes/Orvix/CVTextureCache.h"
#include "StandIns/Metal/MTLResources.h"

class MTLDevice;

class CVTextureCacheKindMTL : public CVTextureCacheKind
{
public:
    explicit CVTextureCacheKindMTL(MTLDevice& device) : m_Device(device) {}
    int32_t CreateTexture(CVPixelBuffer& image, uint32_t width, uint32_t height, CVTexture& texture) override;
    void ReleaseTexture(CVTexture& texture) override;
    void Flush() override {}

private:
    MTLDevice& m_Device;
};

// The cache texture's Metal texture, owned; null for another API's texture.
MTLRef<MTLTexture> MetalTextureRefFromCVTexture(const CVTexture* texture);
