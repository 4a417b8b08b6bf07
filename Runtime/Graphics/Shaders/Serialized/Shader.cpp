// The shader's stored record: the blob index is read into temporary arrays and only the device's
// entry is kept, decoded; a written shader carries an empty blob unless it holds an authored one.
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"

#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

// Defines how a shader object is stored and registers its class. Transfer is one template for all
// visitors: the base object, the parsed form, the five arrays of the program blob, the
// dependencies and the baked flag, in that order. Reading passes the blob on to
// LoadShaderBlobEntry, which fills m_ProgramData; writing never takes the blob from there, but
// from m_AuthoredBlob or an empty index.
ObjectTypeInfo Shader::s_TypeRecord;

Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ProgramData(kMemShader), m_Dependencies(kMemShader), m_AuthoredBlob(kMemShader)
{
    InitializeRuntimeSide(mode);
}

// The flag is set even for a blob without entries, and nothing in this file clears it again.
void Shader::SetAuthoredBlob(const ShaderBlobIndex& blob)
{
    m_AuthoredBlob.platforms = blob.platforms;
    m_AuthoredBlob.offsets = blob.offsets;
    m_AuthoredBlob.compressedLengths = blob.compressedLengths;
    m_AuthoredBlob.decompressedLengths = blob.decompressedLengths;
    m_AuthoredBlob.compressedBlob = blob.compressedBlob;
    m_HasAuthoredBlob = true;
}

// Reading, writing and layout building share this list, so the three cannot drift apart. The first
// four arrays run in parallel, one element per platform; the last holds the bytes their offsets
// point into.
template <class V> void Shader::TransferBlob(V& transfer, ShaderBlobIndex& blob)
{
    transfer.Transfer(blob.platforms, "platforms");
    transfer.Transfer(blob.offsets, "offsets");
    transfer.Transfer(blob.compressedLengths, "compressedLengths");
    transfer.Transfer(blob.decompressedLengths, "decompressedLengths");
    transfer.Transfer(blob.compressedBlob, "compressedBlob");
}

template <class V> void Shader::Transfer(V& transfer)
{
    NamedObject::Transfer(transfer);
    // The parsed form names other shaders by string only.
    if constexpr (V::IsRemap())
    {
        // Remapping is about object references, and the dependencies are the only ones this class
        // adds.
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        return;
    }
    else
    {
        transfer.Transfer(m_ParsedForm, "m_ParsedForm");
        if constexpr (V::IsReading())
        {
            ShaderBlobIndex blob(kMemTempAlloc);
            TransferBlob(transfer, blob);
            LoadShaderBlobEntry(blob, m_ProgramData);
        }
        else if constexpr (V::IsWriting())
        {
            if (m_HasAuthoredBlob)
                TransferBlob(transfer, m_AuthoredBlob);
            else
            {
                // The five arrays are written even when empty, since the fields after them are
                // expected at their place.
                ShaderBlobIndex empty(kMemTempAlloc);
                TransferBlob(transfer, empty);
            }
        }
        else
        {
            // A visitor that neither reads nor writes only needs the fields' names and types, so a
            // throwaway index will do.
            ShaderBlobIndex layout(kMemTempAlloc);
            TransferBlob(transfer, layout);
        }
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Align();
        // Whatever a shader held, what it writes is compiled.
        bool baked = V::IsWriting() ? true : m_ShaderIsBaked;
        // Goes through a local, so writing stores true without changing the shader's own flag.
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
        if constexpr (V::IsReading())
            if (transfer.DidReadLastProperty())
                m_ShaderIsBaked = baked;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)

void RegisterShaderClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(Shader::s_TypeRecord, NamedObject::GetClassTypeRecord(), "Shader", "",
                                  Shader::kClassID, sizeof(Shader), &ProduceObjectOfClass<Shader>, false));
}

// Hands over the function instead of calling it, which leaves the time of registration to the
// registrar.
static ClassRegistrar s_ShaderRegistrar(&RegisterShaderClass);
