#pragma once
// The texture kind the GPU draws into: its descriptor, its side of the texture interface, its stored
// form, and making it (or the back buffer) the current target. Its device surfaces come from the
// render-targets layer through the texture hooks.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/Texture.h"

// The shape of a render texture; the same fields, in the same order, as the texture keeps them.
struct RenderTextureDesc
{
    enum : uint32_t
    {
        kFlagMipMap = 1u << 0,
        kFlagGenerateMips = 1u << 1,
        kFlagSRGB = 1u << 2,
        // Set from construction on; it belongs to the render-targets layer.
        kFlagDefaultExtra = 1u << 7,
    };

    int32_t width = 256;
    int32_t height = 256;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    // A render texture format: 1 is a depth texture, 3 a shadow map.
    int32_t colorFormat = 0;
    int32_t depthFormat = 2;
    int32_t dimension = 2;
    // 0 compare, 1 raw depth, 2 none.
    int32_t shadowSamplingMode = 2;
    // 1: one texture per eye.
    int32_t stereoUsage = 0;
    uint32_t flags = kFlagGenerateMips | kFlagDefaultExtra;
    // Bit 0: the colour buffer has no backing memory.
    uint32_t memoryless = 0;
};
static_assert(offsetof(RenderTextureDesc, stereoUsage) == 8 * sizeof(int32_t), "stereo usage is the ninth field");

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture)
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);

    int GetShadowSamplingMode() const override { return m_Desc.shadowSamplingMode; }
    bool HasDepthFormat() const override { return m_Desc.colorFormat == 1 || m_Desc.colorFormat == 3; }
    bool HasMemorylessColor() const override { return (m_Desc.memoryless & 1u) != 0; }
    int GetDataWidth() const override { return m_Desc.width; }
    int GetDataHeight() const override { return m_Desc.height; }
    int GetImageCount() const override;
    int GetTextureDimension() const override { return m_Desc.dimension; }
    int GetStereoUsage() const override { return m_Desc.stereoUsage; }
    bool HasMipMaps() const override { return (m_Desc.flags & RenderTextureDesc::kFlagMipMap) != 0; }
    // Its pixels live on the device only: nothing to upload, unload or extract.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }
    // Destroys the device surfaces and withdraws the secondary ID before the main one goes.
    void CleanupBeforeDestroy() override;
    DECLARE_OBJECT_SERIALIZE()

    const RenderTextureDesc& GetDesc() const { return m_Desc; }
    void SetDesc(const RenderTextureDesc& desc) { m_Desc = desc; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    // For the render-targets layer, which makes and destroys the surfaces.
    void SetSurfaceHandles(RenderSurfaceHandle color, RenderSurfaceHandle resolvedColor, RenderSurfaceHandle depth);
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }

    // Makes the device surfaces; false while the render-targets layer is not installed.
    bool Create();
    bool EnsureCreated() { return IsCreated() || Create(); }
    // Hands the surfaces back to the device as ones whose contents may go.
    void ReleaseSurfaceHints();

    // Sets the texture's surfaces, or the back buffer's for null or a texture that cannot be made, as
    // the one colour and depth target. The mip level counts only for a texture with mips; face -1 is
    // no cube face.
    static void ActivateAsTarget(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, int depthLayer = 0,
                                 uint32_t flags = 0);
    // The render texture owning the surface, null when the render-targets layer knows of none.
    static RenderTexture* FindBySurface(RenderSurfaceHandle surface);

protected:
    ~RenderTexture() override;

private:
    RenderTextureDesc m_Desc;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolvedColorHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
};

// The render texture behind the device's active colour target of that attachment, else behind its
// active depth target; null for the back buffer.
RenderTexture* GetRenderTextureFromSurface(int colorIndex);

void RegisterRenderTextureClass();
