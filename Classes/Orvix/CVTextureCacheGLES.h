#pragma once
// The OpenGL ES texture cache: a texture made from a BGRA pixel buffer is an upload of the buffer's
// pixels, a copy made when the texture is made (later writes to the buffer need another texture), and
// samples as RGBA. Made on the context current at the time.
#include <cstdint>

#include "Classes/Orvix/CVTextureCache.h"

class CVTextureCacheKindGLES : public CVTextureCacheKind
{
public:
    int32_t CreateTexture(CVPixelBuffer& image, uint32_t width, uint32_t height, CVTexture& texture) override;
    void ReleaseTexture(CVTexture& texture) override;
    void Flush() override;
};

// Uploads width x height BGRA pixels (rows bytesPerRow apart) into the bound GL_TEXTURE_2D: as BGRA
// where the driver takes it, else swizzled to RGBA first. False on a GL error.
bool UploadBGRATexture(const uint8_t* pixels, uint32_t width, uint32_t height, size_t bytesPerRow);
