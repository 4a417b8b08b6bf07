#pragma once
// One volume of pixels with an optional 3D mip chain, uploaded as a volume texture.
#include "Runtime/Graphics/Texture/TextureElementArray.h"

class Texture3D : public TextureElementArray
{
    DECLARE_OBJECT_CLASS(Texture3D)
public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode) : TextureElementArray(label, mode) {}

    int GetTextureDimension() const override { return 3; }
    void FillUploadCommand(AsyncUploadCommand& command, int fillArgument) override;
    DECLARE_OBJECT_SERIALIZE()

    bool InitTexture(int width, int height, int depth, int format, bool mipmaps);
    void UploadTexture() override;
    void RebuildMipMap() override;

protected:
    ~Texture3D() override = default;
};

// Bytes of a volume with its mips: every level's pixels, 64-bit.
uint64_t CalculateTexture3DDataSize(int mipCount, int width, int height, int depth, int format);

void RegisterTexture3DClass();
