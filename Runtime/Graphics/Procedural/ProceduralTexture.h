#pragma once
// A 2D texture whose pixels come from a procedural material: uploaded generated results, baked
// pixels stored with it, or a one-pixel red placeholder until either exists. It carries the record
// of the output it receives. Not registered in the player; tests register it.
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Procedural/ProceduralRecords.h"
#include "Runtime/Graphics/Procedural/SubstanceCommands.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class ProceduralMaterial;

class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture)
public:
    static const int32_t kClassID = kClassIDProceduralTexture;
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // The copy a cloned material gets.
    static ProceduralTexture* CreateForMaterial(ProceduralTexture& source, ProceduralMaterial* material);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void PrepareOnLoadThread() override { PrepareOnLoad(); }
    bool SkipReferenceTracking() const override { return false; }

    bool HasMipMaps() const override { return m_TextureParameters.mipLevels != 1; }
    int GetMipmapCount() const override { return m_TextureParameters.mipLevels; }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    int GetTextureDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool chooseMip, int imageIndex) const override;

    void PrepareOnLoad();
    void UploadBakedData();
    void UploadPlaceholder();
    // Main thread; the caller frees the result's buffer afterwards.
    void UploadResult(SubstanceResult result);
    void RebindInMaterial();
    void ReleaseGpuTexture();
    void RefreshFromOutput(const ProceduralOutput& output);
    // The pixels as RGBA32 into a width x height x 4 destination (baked width and height).
    bool CopyPixels32(uint8_t* destination) const;

    ProceduralOutput& GetOutput() { return m_Output; }
    const ProceduralOutput& GetOutput() const { return m_Output; }
    int32_t GetMaterialID() const { return m_SubstanceMaterial.GetInstanceID(); }
    void SetMaterialID(int32_t id) { m_SubstanceMaterial.SetInstanceID(id); }
    int32_t GetOwnerMaterialID() const { return m_OwnerMaterialID; }
    void SetOwnerMaterialID(int32_t id) { m_OwnerMaterialID = id; }
    const TextureParameters& GetTextureParameters() const { return m_TextureParameters; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    ExactArray<uint8_t>& GetBakedData() { return m_BakedData; }
    bool HasGeneratedData() const { return m_HasGeneratedData != 0; }
    void ClearGeneratedData() { m_HasGeneratedData = 0; }
    TextureID GetPreviousTextureID() const { return m_PreviousTextureID; }

protected:
    ~ProceduralTexture() override;

private:
    void UploadPixels(const uint8_t* data, size_t size, const TextureParameters& parameters);

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    int32_t m_OwnerMaterialID = 0;
    TextureParameters m_TextureParameters;
    ExactArray<uint8_t> m_BakedData;
    std::vector<uint8_t> m_SecondBuffer;
    TextureParameters m_BakedParameters;
    TextureID m_PreviousTextureID = 0;
    ProceduralOutput m_Output;
    uint8_t m_HasGeneratedData = 0;
};

// The texture format of a result's pixel format code; unknown codes are reported and give 4.
int32_t TextureFormatFromResultCode(int32_t code, bool report);

void RegisterProceduralTextureClass();
