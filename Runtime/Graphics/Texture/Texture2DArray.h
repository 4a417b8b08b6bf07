#pragma once
// Layers of one size and format, each with the same mip chain, uploaded as one
// array texture.
#include "Runtime/Graphics/Texture/TextureElementArray.h"

class Texture2DArray : public TextureElementArray
{
    DECLARE_OBJECT_CLASS(Texture2DArray)
public:
    Texture2DArray(MemoryLabel label, ObjectCreationMode mode) : TextureElementArray(label, mode) {}

    int GetTextureDimension() const override { return 5; }
    void FillUploadCommand(AsyncUploadCommand& command, int fillArgument) override;
    DECLARE_OBJECT_SERIALIZE()

    bool InitTexture(int width, int height, int depth, int format, bool mipmaps);
    void UploadTexture() override;
    void RebuildMipMap() override;

protected:
    ~Texture2DArray() override = default;
};

void RegisterTexture2DArrayClass();
