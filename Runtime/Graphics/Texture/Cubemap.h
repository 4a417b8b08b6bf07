#pragma once
// A Texture2D whose image data holds six square faces, uploaded as one cube texture.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/References/PPtr.h"

class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap)
public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode);

    int GetImageCount() const override { return 6; }
    int GetTextureDimension() const override { return kTexDimCUBE; }
    void FillUploadCommand(AsyncUploadCommand& command, int skip) override;
    void UploadTexture() override;
    // The given image count is ignored: a cube has six faces.
    bool InitTexture(int width, int height, int format, uint32_t flags, int imageCount, int mipCount,
                     intptr_t nativeTexture) override;
    void RebuildMipMap() override;
    DECLARE_OBJECT_SERIALIZE()

    const dynamic_array<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }

protected:
    ~Cubemap() override = default;

private:
    void ClampWrapModes();

    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};

void RegisterCubemapClass();
