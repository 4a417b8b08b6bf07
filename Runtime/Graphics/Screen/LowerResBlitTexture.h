#pragma once
// The texture through which the rendered back buffer is sampled when it is copied to the screen at
// another resolution. It holds no pixels: the present path sets its size and binds its device
// texture to the back buffer's surface. Hidden and never saved.
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class LowerResBlitTexture : public Texture
{
    DECLARE_OBJECT_CLASS(LowerResBlitTexture)
public:
    enum
    {
        kClassID = kClassIDLowerResBlitTexture,
        // Hidden in every view and never saved.
        kHideFlags = 61,
    };
    LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    void CleanupBeforeDestroy() override;
    void ApplySamplerSettings() override {}
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetTextureDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }

    // The present path's back-buffer size.
    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

protected:
    ~LowerResBlitTexture() override = default;

private:
    int m_Width = 0;
    int m_Height = 0;
};

void RegisterLowerResBlitTextureClass();
