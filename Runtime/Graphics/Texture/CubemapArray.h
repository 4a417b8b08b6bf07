#pragma once
// Cubemaps of one square face size, six faces each with their own mips, kept in
// one block and uploaded as one cube-array texture.
#include "Runtime/Graphics/Texture/TextureElementArray.h"

class CubemapArray : public TextureElementArray
{
    DECLARE_OBJECT_CLASS(CubemapArray)
public:
    CubemapArray(MemoryLabel label, ObjectCreationMode mode) : TextureElementArray(label, mode) {}

    // Faces use the width; the height is only range-checked at creation.
    int GetDataHeight() const override { return m_Width; }
    int GetTextureDimension() const override { return 6; }
    int GetCubemapCount() const { return m_Depth / 6; }
    void FillUploadCommand(AsyncUploadCommand& command, int fillArgument) override;
    DECLARE_OBJECT_SERIALIZE()

    bool InitTexture(int width, int height, int cubemapCount, int format, bool mipmaps);
    void UploadTexture() override;
    void RebuildMipMap() override;

protected:
    ~CubemapArray() override = default;
};

void RegisterCubemapArrayClass();
