// The stored layout of the parsed shader and its properties, sub-shaders, passes and
// dependencies. A pass refers to names through its own table: the table is resolved after a pass
// is read and rebuilt before it is written.
#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"

#include "Runtime/Graphics/Shaders/Serialized/PassNameTable.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

// Streams a parsed shader from the top down: the shader passes on its properties, sub-shaders and
// dependencies, a sub-shader its passes, and a pass its state and programs. One template per
// record serves writing, reading and type tree building, so the order of the calls is the stored
// layout, and reordering them changes the format. The pass is the one record with work around its
// fields, because its name table has to agree with what its programs refer to.
template <class V> void SerializedTextureProperty::Transfer(V& transfer)
{
    transfer.Transfer(m_DefaultName, "m_DefaultName");
    transfer.Transfer(m_TexDim, "m_TexDim");
}

template <class V> void SerializedProperty::Transfer(V& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Description, "m_Description");
    transfer.Transfer(m_Attributes, "m_Attributes");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Flags, "m_Flags");
    // The four floats are stored as four named fields, not as an array with a count in front, so
    // they take the 16 bytes that the property's minimum stream size allows for them.
    transfer.Transfer(m_DefValue[0], "m_DefValue[0]");
    transfer.Transfer(m_DefValue[1], "m_DefValue[1]");
    transfer.Transfer(m_DefValue[2], "m_DefValue[2]");
    transfer.Transfer(m_DefValue[3], "m_DefValue[3]");
    transfer.Transfer(m_DefTexture, "m_DefTexture");
}

template <class V> void SerializedProperties::Transfer(V& transfer)
{
    transfer.Transfer(m_Props, "m_Props");
}

template <class V> void SerializedPass::Transfer(V& transfer)
{
    // The table is the first field stored, so it has to be rebuilt before any transfer call;
    // later, the stream would already hold the old one.
    if constexpr (V::IsWriting())
        RebuildPassNameIndices(*this);
    transfer.Transfer(m_NameIndices, "m_NameIndices");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_State, "m_State");
    transfer.Transfer(m_ProgramMask, "m_ProgramMask");
    // Slots 1 to 5 are stored whatever m_ProgramMask says, and slot 0 has no field. The names are
    // part of the layout and do not follow the member's name.
    transfer.Transfer(m_Programs[kProgramVertex], "progVertex");
    transfer.Transfer(m_Programs[kProgramFragment], "progFragment");
    transfer.Transfer(m_Programs[kProgramGeometry], "progGeometry");
    transfer.Transfer(m_Programs[kProgramHull], "progHull");
    transfer.Transfer(m_Programs[kProgramDomain], "progDomain");
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant");
    // Pads after the one-byte flag, so that the string after it starts aligned. The flag and its
    // padding are one of the 4s in the pass's minimum size.
    transfer.Align();
    transfer.Transfer(m_UseName, "m_UseName");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_TextureName, "m_TextureName");
    transfer.Transfer(m_Tags, "m_Tags");
    // The programs come after the table in the stream, so resolving waits until both are in
    // memory.
    if constexpr (V::IsReading())
        ResolvePassNameIndices(*this);
}

template <class V> void SerializedSubShader::Transfer(V& transfer)
{
    transfer.Transfer(m_Passes, "m_Passes");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
}

template <class V> void SerializedShaderDependency::Transfer(V& transfer)
{
    transfer.Transfer(from, "from");
    transfer.Transfer(to, "to");
}

template <class V> void SerializedShader::Transfer(V& transfer)
{
    transfer.Transfer(m_PropInfo, "m_PropInfo");
    transfer.Transfer(m_SubShaders, "m_SubShaders");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_CustomEditorName, "m_CustomEditorName");
    transfer.Transfer(m_FallbackName, "m_FallbackName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    // The seventh field: with its padding it brings the smallest shader record to 7 * 4 = 28
    // bytes.
    transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage");
    transfer.Align();
}

// The header only declares these templates, so a record without a line here fails to link wherever
// it is transferred.
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedTextureProperty)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedProperty)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedProperties)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedPass)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedSubShader)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedShaderDependency)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedShader)
