#pragma once
// The texture kind the GPU draws into: its descriptor and setters, its side of the texture
// interface, its stored form, the creation and release of its device surfaces, and making it (or
// the back buffer) the current target.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/Texture.h"

class ShaderPropertySheet;

// The shape of a render texture; the same fields, in the same order, as the texture keeps them.
struct RenderTextureDesc
{
    enum : uint32_t
    {
        kFlagMipMap = 1u << 0,
        kFlagGenerateMips = 1u << 1,
        kFlagSRGB = 1u << 2,
        kFlagNoAnisotropy = 1u << 3,
        kFlagRandomWrite = 1u << 4,
        kFlagDeferredCreation = 1u << 5,
        kFlagDepthSurfaceOption = 1u << 6,
        kFlagAllowProjectionFlip = 1u << 7,
        kFlagNoResolve = 1u << 8,
        kFlagSampleMultisampledDepth = 1u << 9,
        // Kept under its first name for older callers.
        kFlagDefaultExtra = kFlagAllowProjectionFlip,
    };
    enum : uint32_t
    {
        kMemorylessColor = 1u << 0,
        kMemorylessDepth = 1u << 1,
        kMemorylessMSAA = 1u << 2,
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
    // Bit 0 colour, bit 1 depth, bit 2 multisampled colour have no backing memory.
    uint32_t memoryless = 0;
};

enum : int32_t
{
    kRTDimension2D = 2,
    kRTDimension3D = 3,
    kRTDimensionCube = 4,
    kRTDimension2DArray = 5,
    kRTDimensionCubeArray = 6,
    kRTFormatDepth = 1,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatCount = 28,
    kRTDepthFormatCount = 3,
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
    int GetMipmapCount() const override { return m_MipCount; }
    // Its pixels live on the device only: nothing to upload, unload or extract.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }
    // Destroys the device surfaces and withdraws the secondary ID before the main one goes.
    void CleanupBeforeDestroy() override;
    DECLARE_OBJECT_SERIALIZE()

    void AwakeAfterLoad(int32_t mode) override;

    const RenderTextureDesc& GetDesc() const { return m_Desc; }
    // Raw copy, no checks: tests and the stored form.
    void SetDesc(const RenderTextureDesc& desc) { m_Desc = desc; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }

    // Setters report misuse (a change once the surfaces exist, a value out of range) and then
    // change nothing.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetMipMap(bool on);
    void SetAutoGenerateMips(bool on);
    void SetSRGB(bool on);
    void SetDimension(int dimension);
    void SetShadowSamplingMode(int mode);
    // Copies every field, then passes the checked ones through their setters for their derived effects.
    void SetRenderTextureDesc(const RenderTextureDesc& desc);
    void SetDeferredCreation(bool on);
    // The sampling a reused temporary starts from: defaults, clamped on every axis, no anisotropy.
    void ResetSamplingForReuse();

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }
    bool IsDepthSampleable() const { return m_DepthSampleable; }
    int64_t GetGPUMemorySize() const { return m_GPUMemorySize; }

    // Makes the device surfaces after checking the description against the device; logs and
    // leaves the texture without surfaces on failure.
    bool CreateSurfaces();
    bool Create() { return CreateSurfaces(); }
    bool EnsureCreated() { return CreateSurfaces(); }
    // The texture with its surfaces made, or null.
    static RenderTexture* ValidateTarget(RenderTexture* texture);
    // Back to configurable; the back buffer becomes the target first when this was the active one.
    void Release();
    void DestroySurfaces();
    // Releases every loaded render texture (device reset).
    static void ReleaseAll();
    void DiscardContents(bool color, bool depth);
    static void DiscardBackBuffer(bool color, bool depth);
    void ResolveAntiAliasedSurface();
    // This texture's colour surface resolved into the other's; nothing when the other has none.
    void ResolveInto(RenderTexture& other);
    // Copies a rectangle of the active target into this texture (into the resolve surface when
    // multisampled), making the surfaces first; the rectangle is clipped as ClampCopyRect does, and
    // one left empty copies nothing.
    void CopyFromActive(int x, int y, int width, int height);
    // A negative corner moves to 0 and shortens its side by as much; the sides are limited to the
    // texture's size and never below 0.
    void ClampCopyRect(RectInt& rect) const;
    // Copies from the active target made so far.
    static int64_t GetCopyCount();
    bool NeedsProjectionFlip() const;
    void SetTexelHeightPositive(bool positive);
    // Hands the surfaces back to the device as ones whose contents may go.
    void ReleaseSurfaceHints();
    void ApplySettings();
    void UpdateTexelSize(bool mipMaps);
    bool NeedsSRGBConversion() const;

    // Bytes of one sample's colour (per the format and dimension) and depth buffer.
    static int64_t EstimateMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                      int dimension, bool mipMaps);
    int64_t GetExtraMemoryBytes() const;
    // The device's render-texture memory total, over every texture with surfaces.
    static int64_t GetTotalMemory();

    // Sets the texture's surfaces, or the back buffer's for null or a texture that cannot be made, as
    // the one colour and depth target. The mip level counts only for a texture with mips; face -1 is
    // no cube face. Flags: bit 0 leave the viewport, bit 1 resolve every bound target, bits 2 and 3
    // colour and depth contents need not be kept, bits 4 and 5 passed to the device (bit 5 also skips
    // the resolves).
    static void ActivateAsTarget(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, int depthLayer = 0,
                                 uint32_t flags = 0);
    // Several colour surfaces (null: the back buffer's) with one depth surface; textures[i] owns colors[i].
    static void ActivateSurfaces(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                 RenderTexture* const* textures, int mipLevel, int cubeFace, int depthLayer,
                                 uint32_t flags);
    // The render texture owning the surface, null for none.
    static RenderTexture* FindBySurface(RenderSurfaceHandle surface);
    // Loaded render textures, most recently loaded first.
    static int GetLoadedCount();

protected:
    ~RenderTexture() override;

private:
    bool CreateSurfacesChecked();
    void DestroySurfaceHandles();
    bool ReportIfCreated(const char* message) const;

    RenderTextureDesc m_Desc;
    TextureID m_SecondaryTexID = 0;
    int64_t m_GPUMemorySize = 0;
    bool m_DepthSampleable = false;
    bool m_SRGBRead = false;
    bool m_InLoadedList = false;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolvedColorHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
};

// The render texture behind the device's active colour target of that attachment, else behind its
// active depth target; null for the back buffer.
RenderTexture* GetRenderTextureFromSurface(int colorIndex);

// Binds the texture under the name with scale (1, 1) and offset (0, 0).
void SetRenderTextureProperty(RenderTexture* texture, const char* name, ShaderPropertySheet& sheet);

void RegisterRenderTextureClass();
