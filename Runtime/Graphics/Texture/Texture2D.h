#pragma once
// A texture whose pixels live in main memory: size, format, mip chain and one or
// more images. Uploads itself, with device-size scaled and padded copies where
// the device cannot use the data size.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Texture/Texture.h"

struct SharedTextureData;

enum Texture2DCreationFlags : uint32_t
{
    kTextureCreateMipChain = 1u << 0,
    kTextureCreateDontFill = 1u << 2,
    kTextureCreateKeepDeviceTextures = 1u << 3,
    kTextureCreateNative = 1u << 4,
};

class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D)
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void SetDefaultValues() override;
    int64_t GetExtraMemoryBytes() const override { return 232; }
    void ApplySamplerSettings() override;
    TextureID GetUnscaledTextureID() const override { return m_UnscaledLoaded ? m_UnscaledTexID : m_TexID; }
    int GetGPUWidth() const override { return m_GPUWidth; }
    int GetGPUHeight() const override { return m_GPUHeight; }
    void GetTexelSize(float& x, float& y) const override;
    bool IsNonPowerOfTwoAllowed() const override;
    bool IsReloadable() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetTextureDimension() const override { return m_TextureDimension; }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool chooseMip, int imageIndex) const override;
    void FillUploadCommand(AsyncUploadCommand& command, int skip) override;
    bool AwaitAsyncUpload() override;
    void PrepareOnLoadThread() override;
    void AwakeAfterLoad(int32_t mode) override;
    DECLARE_OBJECT_SERIALIZE()

    virtual void UploadTexture();
    int GetTextureFormat() const { return m_TextureFormat; }
    // mipCount -1 chooses from the creation flags; nativeTexture 0 is none.
    virtual bool InitTexture(int width, int height, int format, uint32_t flags, int imageCount, int mipCount,
                             intptr_t nativeTexture);
    virtual void RebuildMipMap();
    void RebuildMipsAndUpload()
    {
        RebuildMipMap();
        UploadTexture();
    }
    void UpdateImageData() { UploadTexture(); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // Copy-on-write: a private record before pixels are written.
    void UnshareTextureData();
    SharedTextureData* GetTextureData() const { return m_TexData; }
    void DeleteGPUTextures();
    void DeleteGPUTexturesAndData();
    bool IsUploaded() const { return m_Uploaded; }
    bool HasUnscaledTexture() const { return m_UnscaledLoaded; }
    TextureID GetUnscaledTextureIDRaw() const { return m_UnscaledTexID; }
    void SetReadable(bool readable) { m_IsReadable = readable; }
    // Pixels written straight into the device texture: the texture layer must not drop it.
    void SetUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    void SetUsageModeNoApply(int mode) { m_UsageMode = mode; }

    // Script pixel access on the image data in main memory.
    bool CheckPixelAccess();
    ColorRGBA GetPixelBilinear(int image, float u, float v);
    bool GetPixels(int x, int y, int width, int height, int mip, ColorRGBA* out, int image);
    bool GetPixels32(int x, int y, int width, int height, int mip, uint32_t* out, int image);
    // Mip `mip` of image 0 as RGBA32 into a buffer of bufferPixels pixels (compressed
    // mips decoded where a decoder exists). False without a message when there is no
    // data, the mip does not exist or the format cannot be decoded.
    bool GetPixels32(int mip, uint32_t* output, int bufferPixels);
    void SetPixels(int x, int y, int width, int height, int count, const ColorRGBA* colors, int mip, int image);
    void SetPixels32(int mip, const uint32_t* colors, int count);
    void ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destinationX, int destinationY,
                    int flags);
    // The writable bytes of one mip (after unsharing); null without image data.
    uint8_t* GetWritableImageView(int image, int mip, int& width, int& height, size_t& bytes);

protected:
    ~Texture2D() override;
    void InitTextureInternal(int width, int height, int format, int64_t imageSize, uint32_t flags, int imageCount,
                             int mipCount);
    void PrepareUploadData(SharedTextureData*& main, SharedTextureData*& unscaled);
    SharedTextureData* CreateDeviceSizedData(int format) const;
    void DropTextureData();
    MemoryLabel GetDataLabel() const;
    int GetEffectiveFormat() const;
    // Access, mip and image checks shared by the rectangle reads and writes.
    bool CheckPixelRequest(int mip, int image, const char* undefinedImageMessage);
    // Checks stored sizes before any storage is sized from them.
    bool IsStoredLayoutValid(int width, int height, int format, int imageSize, int imageCount, int mipCount,
                             uint32_t storedBytes) const;
    void UploadOne(TextureID texture, SharedTextureData& data, uint32_t uploadFlags);

    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = -1;
    int32_t m_CompleteImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_GPUWidth = 0;
    int32_t m_GPUHeight = 0;
    uint32_t m_CreationFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledLoaded = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
    TextureID m_UnscaledTexID = 0;
    uint8_t m_AccessMessagesLogged = 0; // one bit per access message, logged once each
};

void RegisterTexture2DClass();
