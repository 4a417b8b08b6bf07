#pragma once
// Abstract base of every texture kind: sampler settings, the device texture ID,
// usage mode and stored colour space, texel size, mip count and where streamed
// pixels lie; plus the process-wide texture limit and anisotropic mode.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"

struct SharedTextureData;
struct AsyncUploadCommand;
class ImageView;

// Where pixels lie when they stay in a resource file.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class Texture : public NamedObject
{
    DECLARE_OBJECT_CLASS(Texture)
public:
    virtual void ApplySamplerSettings();
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetGPUWidth() const { return GetDataWidth(); }
    virtual int GetGPUHeight() const { return GetDataHeight(); }
    virtual void GetTexelSize(float& x, float& y) const
    {
        x = m_TexelSizeX;
        y = m_TexelSizeY;
    }
    virtual bool HasMipMaps() const { return m_MipCount > 1; }
    virtual int GetMipmapCount() const { return m_MipCount; }
    virtual int GetShadowSamplingMode() const { return 2; }
    virtual bool HasDepthFormat() const { return false; }
    virtual bool IsNonPowerOfTwoAllowed() const { return false; }
    virtual bool IsReloadable() const { return true; }
    virtual bool HasMemorylessColor() const { return false; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetImageCount() const { return 1; }
    virtual int GetTextureDimension() const = 0;
    virtual int GetStereoUsage() const { return 0; }
    // A texture that must not be sampled right now (a render texture being drawn into)
    // binds as none.
    virtual bool RefusesBinding() const { return false; }
    // The value a texture hands to the shader with its binding; only render textures have one.
    virtual int32_t GetExtraBindingValue() const { return 0; }
    virtual void FillUploadCommand(AsyncUploadCommand& command, int fillArgument)
    {
        (void)command;
        (void)fillArgument;
    }
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromGfxDevice(bool force) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImage(ImageView& destination, int blitMode, bool chooseMip, int imageIndex) const = 0;

    // Subclasses delete their device textures first, then call this.
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    void SetDefaultValues() override;
    void SetName(const char* name) override;
    bool SkipReferenceTracking() const override { return true; }
    DECLARE_OBJECT_SERIALIZE()

    TextureID GetTextureID() const { return m_TexID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWrite() { return m_TextureSettings; }
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int value);
    void SetStoredColorSpaceNoApply(int value) { m_ColorSpace = value; }
    void SetWrapMode(int mode);
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    void SetStreamData(const StreamingInfo& info) { m_StreamData = info; }

    // Loading thread: builds, fills and queues the streamed upload; nothing without a stream path.
    void CreateAsyncUploadCommand(uint32_t uploadFlags, int fillArgument);
    // After load: waits for the streamed upload. False when the texture did not stream.
    virtual bool AwaitAsyncUpload();
    AsyncUploadCommand* GetUploadCommand() const { return m_UploadCommand; }
    uint32_t GetUploadFence() const { return m_UploadFence; }
    // Whether the persistent manager can read this texture again from its file.
    bool CanReloadFromDisk() const;
    // False when the texture keeps image data or is readable; else reloads it from
    // its file with the sampler settings kept.
    bool ReloadFromDiskKeepSettings(bool hasImageData, bool readable);

    static Texture* FindTextureByID(TextureID texture);
    // Enters or removes this texture under its main ID.
    void RegisterTextureID();
    // Enters this texture under another of its IDs (the unscaled one).
    void RegisterTextureIDAs(TextureID texture);
    void UnregisterTextureID();
    static void UnregisterTextureIDOf(TextureID texture);

    static void ReloadAll(bool unload, bool reload, bool force);
    static void InitializeClass();
    static void CleanupClass();

protected:
    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    void ReleaseTextureID();

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    SharedTextureData* m_TexData = nullptr;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
    StreamingInfo m_StreamData;
    AsyncUploadCommand* m_UploadCommand = nullptr;
    uint32_t m_UploadFence = 0;
};

// A stored texture reference: the live object, else loaded by the persistent
// manager (null for IDs below 1). The class is not checked.
Texture* ResolveTextureReference(int32_t instanceID);
// The queued streamed upload of a texture object and its fence; null and 0 otherwise.
AsyncUploadCommand* GetTextureAsyncUploadFence(Object* object, uint32_t& fence);

int GetGlobalTextureMipLimit();
void SetGlobalTextureMipLimit(int limit, bool reupload);
void SetAnisotropicFiltering(int mode);
void SetAnisotropicFilteringMode(int mode, bool force);
int GetAnisotropicFilteringMode();
// Tests: limit 0, anisotropic mode 1, bounds (1, 16).
void ResetTextureGlobals();

void RegisterTextureClass();
