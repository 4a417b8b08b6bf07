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

protected:
    ~Shader() override = default;

private:
    template <class V> void TransferBlob(V& transfer, ShaderBlobIndex& blob);

    SerializedShader m_ParsedForm;
    dynamic_array<uint8_t> m_ProgramData;
    dynamic_array<PPtr<Shader>> m_Dependencies;
    ShaderBlobIndex m_AuthoredBlob;
    bool m_HasAuthoredBlob = false;
    bool m_ShaderIsBaked = false;
};

void RegisterShaderClass();
