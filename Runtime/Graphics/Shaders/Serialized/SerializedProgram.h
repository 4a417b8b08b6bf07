#pragma once
// A pass's stored programs: one per stage, each a list of compiled variants (sub-programs) that
// name their code in the shader's program data and describe the vertex channels, parameters and
// buffers the code expects. Parameters name themselves by index into the pass's name table; the
// names are filled in after reading and turned back into indices before writing.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedRecordTraits.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

// One vertex channel binding: source channel to input slot.
struct ShaderBindChannel
{
    int32_t source = 0;
    int32_t target = 0;
    static const char* GetTypeString() { return "ShaderBindChannel"; }
    template <class V> void Transfer(V& transfer);
};

struct ParserBindChannels
{
    dynamic_array<ShaderBindChannel> m_Channels = dynamic_array<ShaderBindChannel>(kMemShader);
    int32_t m_SourceMap = 0;
    static const char* GetTypeString() { return "ParserBindChannels"; }
    template <class V> void Transfer(V& transfer);
};

struct VectorParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_Dim = 0;
    static const char* GetTypeString() { return "VectorParameter"; }
    template <class V> void Transfer(V& transfer);
};

struct MatrixParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_RowCount = 0;
    static const char* GetTypeString() { return "MatrixParameter"; }
    template <class V> void Transfer(V& transfer);
};

struct TextureParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_SamplerIndex = 0;
    int32_t m_Dim = 0;
    static const char* GetTypeString() { return "TextureParameter"; }
    template <class V> void Transfer(V& transfer);
};

// A buffer parameter, or the slot a constant buffer is bound to.
struct BufferBinding
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    static const char* GetTypeString() { return "BufferBinding"; }
    template <class V> void Transfer(V& transfer);
};

struct ConstantBuffer
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    dynamic_array<MatrixParameter> m_MatrixParams = dynamic_array<MatrixParameter>(kMemShader);
    dynamic_array<VectorParameter> m_VectorParams = dynamic_array<VectorParameter>(kMemShader);
    int32_t m_Size = 0;
    static const char* GetTypeString() { return "ConstantBuffer"; }
    template <class V> void Transfer(V& transfer);
};

struct UAVParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_OriginalIndex = 0;
    static const char* GetTypeString() { return "UAVParameter"; }
    template <class V> void Transfer(V& transfer);
};

struct SamplerParameter
{
    uint32_t sampler = 0;
    int32_t bindPoint = 0;
    static const char* GetTypeString() { return "SamplerParameter"; }
    template <class V> void Transfer(V& transfer);
};

// One compiled variant of one stage.
struct SerializedSubProgram
{
    static constexpr uint32_t kNoBlobEntry = 0xFFFFFFFFu;
    static constexpr int32_t kEveryTier = 3;

    uint32_t m_BlobIndex = kNoBlobEntry;
    ParserBindChannels m_Channels;
    dynamic_array<uint16_t> m_KeywordIndices = dynamic_array<uint16_t>(kMemShader);
    // 0, 1 or 2 restrict the variant to that tier; other values mean every tier.
    int32_t m_ShaderHardwareTier = kEveryTier;
    int32_t m_GpuProgramType = 0;
    dynamic_array<VectorParameter> m_VectorParams = dynamic_array<VectorParameter>(kMemShader);
    dynamic_array<MatrixParameter> m_MatrixParams = dynamic_array<MatrixParameter>(kMemShader);
    dynamic_array<TextureParameter> m_TextureParams = dynamic_array<TextureParameter>(kMemShader);
    dynamic_array<BufferBinding> m_BufferParams = dynamic_array<BufferBinding>(kMemShader);
    dynamic_array<ConstantBuffer> m_ConstantBuffers = dynamic_array<ConstantBuffer>(kMemShader);
    dynamic_array<BufferBinding> m_ConstantBufferBindings = dynamic_array<BufferBinding>(kMemShader);
    dynamic_array<UAVParameter> m_UAVParams = dynamic_array<UAVParameter>(kMemShader);
    dynamic_array<SamplerParameter> m_Samplers = dynamic_array<SamplerParameter>(kMemShader);
    // Device features the variant needs, as bits.
    int32_t m_ShaderRequirements = 0;

    // Not stored here: the keywords of m_KeywordIndices as bits (filled through the pass's name
    // table), and the compiled code, copied out of the shader's program data.
    ShaderKeywordSet m_KeywordSet;
    dynamic_array<uint8_t> m_ProgramCode = dynamic_array<uint8_t>(kMemShader);

    static const char* GetTypeString() { return "SerializedSubProgram"; }
    template <class V> void Transfer(V& transfer);
};

// One stage's variants.
struct SerializedProgram
{
    dynamic_array<SerializedSubProgram> m_SubPrograms = dynamic_array<SerializedSubProgram>(kMemShader);
    static const char* GetTypeString() { return "SerializedProgram"; }
    template <class V> void Transfer(V& transfer);
};

SERIALIZED_RECORD_TRAITS(ShaderBindChannel, 2)
SERIALIZED_RECORD_TRAITS(ParserBindChannels, 8)
SERIALIZED_RECORD_TRAITS(VectorParameter, 16)
SERIALIZED_RECORD_TRAITS(MatrixParameter, 16)
SERIALIZED_RECORD_TRAITS(TextureParameter, 16)
SERIALIZED_RECORD_TRAITS(BufferBinding, 8)
SERIALIZED_RECORD_TRAITS(ConstantBuffer, 16)
SERIALIZED_RECORD_TRAITS(UAVParameter, 12)
SERIALIZED_RECORD_TRAITS(SamplerParameter, 8)
SERIALIZED_RECORD_TRAITS(SerializedSubProgram, 56)
SERIALIZED_RECORD_TRAITS(SerializedProgram, 4)
