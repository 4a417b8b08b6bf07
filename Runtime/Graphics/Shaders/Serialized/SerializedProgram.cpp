// The stored layout of programs, sub-programs and their parameter records: one transfer template
// per record, made for every visitor that serializes shaders.
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"

#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

namespace
{
// Reading, writing and describing the layout share the same templates, so the order of calls in
// each one is the stored order, and moving a line changes the format. Records nest from
// SerializedProgram through its sub-programs down to single parameters. Parameter names are not
// transferred, only their indices: RebuildPassNameIndices has to run before a write and
// ResolvePassNameIndices after a read. Several int fields are narrowed to one byte, with an Align
// after them where wider fields or further records follow.
const int kSerializedSubProgramVersion = 2;
}

template <class V> void ShaderBindChannel::Transfer(V& transfer)
{
    // Both fields are 32-bit in memory but one byte each when stored, so values must fit -128 to
    // 127. The record takes two bytes, the 2 given in its traits.
    TransferNarrowed<int8_t>(transfer, source, "source");
    TransferNarrowed<int8_t>(transfer, target, "target");
}

template <class V> void ParserBindChannels::Transfer(V& transfer)
{
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_SourceMap, "m_SourceMap");
}

template <class V> void VectorParameter::Transfer(V& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferNarrowed<int8_t>(transfer, m_Type, "m_Type");
    // Already an int8_t in memory, so it needs no narrowing, unlike m_Type.
    transfer.Transfer(m_Dim, "m_Dim");
    // Three 4-byte fields and two single bytes make 14; aligning pads the record to the 16 in its
    // traits, so the next array element starts on a 4-byte boundary.
    transfer.Align();
}

template <class V> void MatrixParameter::Transfer(V& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferNarrowed<int8_t>(transfer, m_Type, "m_Type");
    transfer.Transfer(m_RowCount, "m_RowCount");
    transfer.Align();
}

template <class V> void TextureParameter::Transfer(V& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_SamplerIndex, "m_SamplerIndex");
    // Held as 32 bits here, unlike the m_Dim of a vector, hence the narrowing. The 13 bytes are
    // padded to 16.
    TransferNarrowed<int8_t>(transfer, m_Dim, "m_Dim");
    transfer.Align();
}

template <class V> void BufferBinding::Transfer(V& transfer)
{
    // Serves both m_BufferParams and m_ConstantBufferBindings of a sub-program. Two 4-byte fields
    // leave nothing to align.
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
}

// Matrices come before vectors here, the reverse of the sub-program's own order.
template <class V> void ConstantBuffer::Transfer(V& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_Size, "m_Size");
}

template <class V> void UAVParameter::Transfer(V& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_OriginalIndex, "m_OriginalIndex");
}

template <class V> void SamplerParameter::Transfer(V& transfer)
{
    // Samplers carry no name index, so the pass's name table does not touch them.
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template <class V> void SerializedSubProgram::Transfer(V& transfer)
{
    // Older layouts are not converted: fields a stored layout lacks keep their values.
    transfer.SetVersion(kSerializedSubProgramVersion);
    transfer.Transfer(m_BlobIndex, "m_BlobIndex");
    transfer.Transfer(m_Channels, "m_Channels");
    // Only the indices are stored. m_KeywordSet is rebuilt from them after a read, and they are
    // regenerated from it before a write, so a keyword changed in one alone does not last.
    transfer.Transfer(m_KeywordIndices, "m_KeywordIndices");
    TransferNarrowed<int8_t>(transfer, m_ShaderHardwareTier, "m_ShaderHardwareTier");
    TransferNarrowed<int8_t>(transfer, m_GpuProgramType, "m_GpuProgramType");
    // The tier and program type take two bytes, so padding is needed before the arrays that
    // follow.
    transfer.Align();
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_TextureParams, "m_TextureParams");
    transfer.Transfer(m_BufferParams, "m_BufferParams");
    transfer.Transfer(m_ConstantBuffers, "m_ConstantBuffers");
    transfer.Transfer(m_ConstantBufferBindings, "m_ConstantBufferBindings");
    transfer.Transfer(m_UAVParams, "m_UAVParams");
    transfer.Transfer(m_Samplers, "m_Samplers");
    // With all arrays empty the record adds up to the 56 in its traits: 4 for the blob index, 8
    // for the channels, 4 for the keyword count, 4 for the two padded bytes, 32 for eight array
    // counts and 4 here.
    transfer.Transfer(m_ShaderRequirements, "m_ShaderRequirements");
}

template <class V> void SerializedProgram::Transfer(V& transfer)
{
    transfer.Transfer(m_SubPrograms, "m_SubPrograms");
}

// The template bodies are visible only in this source file, so a new record type needs its own
// line here for other files to link against its Transfer.
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(ShaderBindChannel)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(ParserBindChannels)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(VectorParameter)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(MatrixParameter)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(TextureParameter)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(BufferBinding)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(ConstantBuffer)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(UAVParameter)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SamplerParameter)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedSubProgram)
INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedProgram)
