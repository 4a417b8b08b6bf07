#pragma once
// The shader object as files store it: its parsed form, the program data of the running device's
// platform (one entry of the stored blob, decoded on reading), and the shaders it depends on.
// What a shader does at run time is built from these.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/Serialized/ShaderBlob.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class RuntimeShader;
class RuntimePass;
class ShaderPropertySheet;
struct ShaderTag;

class Shader : public NamedObject
{
    DECLARE_OBJECT_CLASS(Shader)
public:
    static const int32_t kClassID = kClassIDShader;
    Shader(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    SerializedShader& GetParsedForm() { return m_ParsedForm; }
    const SerializedShader& GetParsedForm() const { return m_ParsedForm; }
    // The decoded entry of the last read; empty when none was stored for this device.
    const dynamic_array<uint8_t>& GetProgramData() const { return m_ProgramData; }
    dynamic_array<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }

    // Programs compiled for every platform, written with the shader in place of the empty blob
    // that a loaded shader writes (it keeps only its own platform's entry).
    void SetAuthoredBlob(const ShaderBlobIndex& blob);
    bool HasAuthoredBlob() const { return m_HasAuthoredBlob; }

    // The run-time side (ShaderObject.cpp): the form drawing reads, built once after loading.
    void AwakeAfterLoad(int32_t mode) override;
    void PrepareOnLoadThread() override;
    void CleanupBeforeDestroy() override;
    // Builds when the shader waits for its build or has no run-time form.
    void EnsureBuilt();
    void Build();
    void PostLoad();
    // Drops its own run-time form for the shared error one (a shader found unable to draw).
    void ResetToDefaultRuntimeShader();
    // Forgets the run-time form without destroying it (the shared form going away).
    void DetachRuntimeShader();
    // Hands the built form over to be the shared default one.
    RuntimeShader* AdoptAsDefaultRuntimeShader();
    // The shared error form stands in for shaders that cannot run.
    bool IsSupported() const;
    RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    bool NeedsBuild() const { return m_NeedsBuild; }
    int GetActiveSubShaderIndex() const;
    ShaderPropertySheet* CreatePropertySheet(MemoryLabel label) const;
    // Index of the first sub-shader whose tag has that value, or -1.
    int FindSubShaderWithTag(ShaderTag tag, ShaderTag value) const;
    // Null (index 0) when the sub-shader casts no shadows; the shader's own caster when the
    // sub-shader has none of its own.
    RuntimePass* GetShadowCasterPassForSubShader(int subShaderIndex, int& passIndex) const;

protected:
    ~Shader() override;

private:
    void InitializeRuntimeSide(ObjectCreationMode mode);
    template <class V> void TransferBlob(V& transfer, ShaderBlobIndex& blob);

    SerializedShader m_ParsedForm;
    dynamic_array<uint8_t> m_ProgramData;
    dynamic_array<PPtr<Shader>> m_Dependencies;
    ShaderBlobIndex m_AuthoredBlob;
    bool m_HasAuthoredBlob = false;
    bool m_ShaderIsBaked = false;
    RuntimeShader* m_RuntimeShader = nullptr;
    RuntimePass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    bool m_NeedsBuild = false;
    // False while the form is the shared default one (or none).
    bool m_OwnsRuntimeShader = false;
};

void RegisterShaderClass();
