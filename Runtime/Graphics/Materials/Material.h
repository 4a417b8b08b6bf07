#pragma once
// The material asset: a shader with the values it draws with. The saved values (what files and
// scripts see) are merged with the shader's defaults into a built sheet inside counted shared data,
// rebuilt lazily when found stale and copied before a write while renderers still hold it.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Materials/MaterialPropertySlots.h"
#include "Runtime/Graphics/Materials/OrvixPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class PassContext;
class RuntimePass;
class RuntimeSubProgram;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class Texture;
class Matrix4x4f;
struct RenderStateOverride;

class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material)
public:
    static const int32_t kClassID = kClassIDMaterial;
    Material(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // Made from code (awake mode 4, label "BaseObject" on every path below).
    static Material* CreateObject(int32_t awakeMode, MemoryLabel label);
    // Named after the shader; null shader: draws with the error shader.
    static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
    static Material* CreateMaterialCopy(const Material& source, uint32_t hideFlags);
    // The renderer's own copy of the material ("<name> (Instance)"), made on the first call and
    // returned again after; rendererInstanceID names the renderer.
    static Material* GetInstantiatedMaterial(Material* material, int32_t rendererInstanceID, bool allowWithoutPlaying);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;
    int64_t GetExtraMemoryBytes() const override;

    // Shader.
    void SetShader(Shader* shader);
    // The error shader when m_Shader resolves to nothing.
    Shader* GetShader() const;
    int32_t GetShaderID() const { return m_Shader.GetInstanceID(); }
    int GetPassCount() const;

    // Drawing. SetPass returns what ApplyShaderPass returns (-1: no state applied).
    int SetPass(int passIndex, PassContext& context, int subShaderIndex = 0);
    // The batcher's form: draws with the shared data a render node holds (never rebuilt here), its
    // own grab-texture cache and state override; programsOut, when given, receives the six stage
    // programs the pass chose.
    static int SetPassWithSharedData(const SharedMaterialData& sharedData, PassContext& context, Shader* shader,
                                     const RuntimePass& pass, void* grabTextureCache, RuntimeSubProgram** programsOut,
                                     const RenderStateOverride* stateOverride);
    // Built and hashed shared data with one reference added for the caller, who releases it.
    SharedMaterialData* AcquireSharedMaterialData();
    // The same without building: null unless built with current hashes.
    SharedMaterialData* TryAcquireSharedMaterialData();
    // Tests and diagnostics: the current shared data, no reference taken.
    const SharedMaterialData* PeekSharedMaterialData() const { return m_SharedData; }

    // Values by property ID. Setters update saved entries the shader declared and always the built
    // sheet; getters read the built sheet and answer the defaults for absent properties.
    void SetFloat(FastPropertyName name, float value);
    float GetFloat(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBA& color);
    void SetColorComponent(FastPropertyName name, int component, float value);
    ColorRGBA GetColor(FastPropertyName name);
    void SetVector(FastPropertyName name, const Vector4f& value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetFloatArray(FastPropertyName name, const float* values, int count);
    void SetVectorArray(FastPropertyName name, const Vector4f* values, int count);
    void SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int count);
    void SetTexture(FastPropertyName name, Texture* texture);
    Texture* GetTexture(FastPropertyName name);
    void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    // Component 0-1 scale, 2-3 offset.
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    // (scale x, y, offset x, y).
    Vector4f GetTextureScaleAndOffset(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    // Keywords and tags.
    void EnableKeyword(const core::string& name);
    void DisableKeyword(const core::string& name);
    const core::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    void SetOverrideTag(int32_t tagID, int32_t valueID);
    // Passes of that light mode draw nothing with this material while disabled.
    void SetShaderPassEnabled(const core::string& lightMode, bool enabled);

    // Other.
    uint32_t ComputeCRC() const;
    void InvalidateProperties();
    void CopySettingsFrom(const Material& source);
    // A shader going away: shared data built from it takes the error shader (null: every material).
    static void ResetMaterialsUsingShader(Shader* shader);

    const OrvixPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    int32_t GetOwnerRendererInstanceID() const { return m_OwnerRendererInstanceID; }
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }

protected:
    ~Material() override;

private:
    // The built sheet is rebuilt when it is not fresh.
    void EnsureBuilt();
    void BuildProperties();
    // The built sheet, fresh and the material's alone, for a write.
    ShaderPropertySheet& WritableSheet();
    void UpdateHashes();
    void OnPropertyChanged(int32_t nameID);
    void GatherHashInputs();
    void KeywordsChanged();
    void ResetWithShader(Shader* shader);
    void ResetForShaderChange();
    void CreateSharedDataIfNeeded();
    // Makes the material the only holder of its shared data.
    void UnshareSharedMaterialData();
    void ReleaseSharedData();
    void AddShaderPropertiesBeforeWrite();
    // The resolved m_Shader, without the error shader.
    Shader* ResolveShader() const;
    // EnsureBuilt, then the slot of a saved property for a write; null when the sheet is not fresh
    // or lacks the value (the write then takes the general path).
    MaterialPropertySlots::Slot* BuiltWriteSlot(int32_t nameID, MaterialPropertySlots::Kind kind);
    MaterialPropertySlots::Slot* BuiltWriteSlotAfterBuild(int32_t nameID, MaterialPropertySlots::Kind kind);
    // The shared data, the material's alone, after a slot's value changed: hashes go stale when the
    // property feeds them.
    SharedMaterialData& UnsharedForSlotWrite(const MaterialPropertySlots::Slot& slot);
    // The slot of a write that can store straight into the values: fresh shared data the material
    // holds alone, with its own value bytes and its slots made; null otherwise. Inline and free of
    // calls, so that such a write needs no frame; the setters' general forms do the rest.
    MaterialPropertySlots::Slot* DirectWriteSlot(int32_t nameID, MaterialPropertySlots::Kind kind);
    void SetFloatGeneral(FastPropertyName name, float value);
    void SetColorGeneral(FastPropertyName name, const ColorRGBA& color);
    void SetTextureScaleAndOffsetGeneral(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    // A colour written with its gamma flag: the slot learns that the descriptor now carries it.
    void NoteGammaColor(int32_t nameID);

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRendererInstanceID = 0;
    OrvixPropertySheet m_SavedProperties;
    core::string m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    uint32_t m_LightmapFlags = 4;
    SharedMaterialData* m_SharedData = nullptr;
    // The property IDs whose change makes the hashes stale (what the shadow caster and the pass
    // states read), sorted; gathered at each build so that a write looks up one short list.
    dynamic_array<int32_t> m_HashInputs;
    // Made lazily from a fresh sheet; invalidated wherever the sheet is rebuilt or the saved maps
    // are replaced.
    MaterialPropertySlots m_Slots;
};

// Registers the class on the process-wide type registry (RegisterAllClasses runs it).
void RegisterMaterialClass();

// Whether the engine plays, asked before a renderer's material is copied: a copy made outside play
// leaks, which is logged. The composition root installs the player's answer; unset, the engine plays.
void SetMaterialPlayModeQuery(bool (*isPlaying)());
// Lets the shader code tell materials of dying shaders and rebuilt shader forms.
void InstallMaterialShaderHooks();
