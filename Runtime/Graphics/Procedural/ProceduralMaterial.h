#pragma once
// A material whose textures the procedural engine generates from a package and a list of input
// values. The material keeps the whole state generation needs in one record (ProceduralMaterialData)
// and hands copies of it to the processor, which links, generates and returns them. The class is
// not registered in the player (no processor exists there); tests register it.
#include <cstdint>

#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Procedural/ProceduralRecords.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class ProceduralTexture;

class ProceduralMaterial : public Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial)
public:
    static const int32_t kClassID = kClassIDProceduralMaterial;
    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    static ProceduralMaterial* Create(MemoryLabel label);
    // Material instantiation's copy: shares the source's textures until its first generation.
    static ProceduralMaterial* Clone(ProceduralMaterial& source);

    void AwakeAfterLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void PrepareOnLoadThread() override {}

    void Resolve();
    void QueueGeneration();
    void CloneTextures(bool rename);
    void SetInput(const char* name, const SubstanceValue& value);
    void UpdateAnimation(float time);
    // Texture reloads: regenerates (or re-uploads) every procedural material.
    static void ReloadAll(bool unload, bool reload);
    // A work item coming back from the processor.
    void ApplyWorkItem(const SubstanceWorkItem& item);

    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    bool IsBroken() const { return m_Data.Has(kProceduralBroken); }
    bool IsReadable() const { return m_Data.Has(kProceduralReadable); }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    void SetGenerateMipmaps(bool value) { m_GenerateMipmaps = value; }
    ExactArray<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    int32_t GetPackageID() const { return m_SubstancePackage.instanceID; }
    void SetPackageID(int32_t id) { m_SubstancePackage.instanceID = id; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t rate) { m_AnimationUpdateRate = rate; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    int32_t GetPendingGenerations() const { return m_PendingGenerations; }
    void AddPendingGenerations(int32_t delta) { m_PendingGenerations += delta; }
    int32_t GetCreationLoadCount() const { return m_CreationLoadCount; }

protected:
    ~ProceduralMaterial() override;

private:
    bool CanSetInputs() const;
    SubstanceInput* FindInput(const char* name);
    void SetInputValue(SubstanceInput& input, const SubstanceValue& value);
    // Handle set, linked package, package data, dirty inputs, regenerate all.
    void ReleaseGeneratedState();

    int32_t m_PendingGenerations = 0;
    SubstancePackageReference m_SubstancePackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    ExactArray<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    int32_t m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0;
    int32_t m_CreationLoadCount = 0;
};

void RegisterProceduralMaterialClass();
