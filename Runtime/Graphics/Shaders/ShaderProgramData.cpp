// Program data entries: the block's table and the binary sub-program parse. Every read is
// bounded by the bytes left, and every count is checked against those bytes before anything is
// reserved for it, so no entry can make the parse read past the block or allocate beyond it.
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

namespace
{
// Finds entries in a block of little-endian words and parses an entry into a heap record.
// FindProgramDataEntry yields an entry's start and length, GetBinarySubProgramType peeks at its
// type, and ReadBinarySubProgram allocates the record that ReadEntryInto fills. All fields go
// through one EntryReader whose position only moves forward, so the order of the reads is the
// format itself. The Add functions append to the record; a constant buffer must be added before
// its parameters, because those go to the last one.
uint32_t LoadWord(const uint8_t* at)
{
    // Assembling single bytes needs no alignment and gives the same value on every host: 32 4F 04
    // 0C becomes 0x0C044F32. The caller makes sure that four bytes are there.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Cursor over one entry that keeps m_At at or before m_End. A failed read may already have
// consumed a length or count word, so reading cannot resume after a false; the parse stops at the
// first one.
class EntryReader
{
public:
    EntryReader(const uint8_t* data, size_t size) : m_At(data), m_End(data + size) {}

    size_t Left() const { return size_t(m_End - m_At); }

    bool Word(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        value = LoadWord(m_At);
        m_At += 4;
        return true;
    }
    bool Int(int& value)
    {
        uint32_t word;
        if (!Word(word))
            return false;
        value = int(int32_t(word));
        return true;
    }
    bool Skip(size_t bytes)
    {
        if (Left() < bytes)
            return false;
        m_At += bytes;
        return true;
    }
    // Bytes of a length-prefixed field, padded to 4.
    bool Bytes(const uint8_t*& bytes, uint32_t& length)
    {
        // Testing the raw length first keeps the rounding below from wrapping. Length 5 with 8
        // bytes left moves on by 8; with 6 left it passes here and fails in Skip.
        if (!Word(length) || length > Left())
            return false;
        bytes = m_At;
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        return Skip(padded); // missing filler fails too
    }
    bool String(core::string& text)
    {
        const uint8_t* bytes;
        uint32_t length;
        if (!Bytes(bytes, length))
            return false;
        text.assign(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    // A count of items each taking at least minItemBytes: larger than the bytes left could hold
    // means a malformed entry, whatever the count says.
    bool Count(uint32_t& count, size_t minItemBytes) { return Word(count) && uint64_t(count) * minItemBytes <= Left(); }

private:
    const uint8_t* m_At;
    const uint8_t* m_End;
};

// The smallest stored sizes: a string is its length word; a parameter a name and six words; a
// group a name, size and count; a binding a name and three words.
const size_t kMinStringBytes = 4;
// 28 bytes here, then 12 and 16. They turn the bytes left into a limit on a count: with 40 bytes
// left, Count accepts one parameter (28) and rejects two (56).
const size_t kMinParameterBytes = 4 + 6 * 4;
const size_t kMinGroupBytes = 4 + 2 * 4;
const size_t kMinBindingBytes = 4 + 3 * 4;
const size_t kChannelPairBytes = 8;
const int kMaxSourceChannel = 31; // sources are bit positions in a 32-bit map

// Chooses between the record's own list and the matching list of its newest constant buffer; the
// member pointers let vectors and matrices share the choice.
template <class Parameter>
dynamic_array<Parameter>& TargetList(SerializedSubProgram& record,
                                     dynamic_array<Parameter> SerializedSubProgram::*loose,
                                     dynamic_array<Parameter> ConstantBuffer::*inBuffer)
{
    if (record.m_ConstantBuffers.empty())
        return record.*loose;
    return record.m_ConstantBuffers.back().*inBuffer;
}

template <class Parameter>
Parameter& AddValueParameter(dynamic_array<Parameter>& list, const char* name, int index, int arraySize, int type)
{
    Parameter& parameter = *list.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_ArraySize = arraySize;
    parameter.m_Type = type;
    return parameter;
}

// Reads the sections in stored order: header, keywords, code, channels, parameter groups,
// bindings. False leaves the record partly filled, and ReadBinarySubProgram then deletes it.
bool ReadEntryInto(EntryReader& reader, SerializedSubProgram& record)
{
    uint32_t magic, count;
    if (!reader.Word(magic) || magic != kBinarySubProgramMagic || !reader.Int(record.m_GpuProgramType) ||
        !reader.Skip(16))
        return false;

    if (!reader.Count(count, kMinStringBytes))
        return false;
    core::string name(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!reader.String(name))
            return false;
        // A full keyword registry answers "no keyword" (and says so once): the variant then
        // simply lacks that bit.
        const int keyword = GetOrAddShaderKeyword(name.c_str());
        if (keyword != kNoShaderKeyword)
            record.m_KeywordSet.Enable(keyword);
    }

    const uint8_t* code;
    uint32_t codeLength;
    if (!reader.Bytes(code, codeLength))
        return false;
    record.m_ProgramCode.assign(code, code + codeLength);

    uint32_t sourceMap;
    if (!reader.Word(sourceMap) || !reader.Count(count, kChannelPairBytes))
        return false;
    record.m_Channels.m_Channels.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        int source, target;
        if (!reader.Int(source) || !reader.Int(target) || source < 0 || source > kMaxSourceChannel)
            return false;
        AddChannelBinding(record, source, target);
    }
    // The stored map is merged, not assigned, so bits set by the pairs above survive even when
    // this word lacks them.
    record.m_Channels.m_SourceMap |= int32_t(sourceMap);

    uint32_t groups;
    if (!reader.Count(groups, kMinGroupBytes))
        return false;
    // No buffer exists while group 0 is read, so TargetList sends its parameters to the loose
    // lists; from group 1 on, the buffer just added takes them. Group 2's parameters thus land in
    // the second buffer. Adding the buffer after its parameters would put them in the previous
    // one.
    for (uint32_t group = 0; group < groups; ++group)
    {
        int size;
        uint32_t parameters;
        if (!reader.String(name) || !reader.Int(size) || !reader.Count(parameters, kMinParameterBytes))
            return false;
        // Group 0 holds the loose parameters; its name and size mean nothing here.
        if (group > 0)
            AddConstantBuffer(record, name.c_str(), size);
        for (uint32_t i = 0; i < parameters; ++i)
        {
            int type, rows, columns, isMatrix, arraySize, index;
            if (!reader.String(name) || !reader.Int(type) || !reader.Int(rows) || !reader.Int(columns) ||
                !reader.Int(isMatrix) || !reader.Int(arraySize) || !reader.Int(index))
                return false;
            // The entry stores both rows and columns, but a matrix keeps only the row count and a
            // vector only the column count, as its dimension.
            if (isMatrix != 0)
                AddMatrixParameter(record, name.c_str(), index, arraySize, type, rows);
            else
                AddVectorParameter(record, name.c_str(), index, arraySize, type, columns);
        }
    }

    uint32_t bindings;
    if (!reader.Count(bindings, kMinBindingBytes))
        return false;
    for (uint32_t i = 0; i < bindings; ++i)
    {
        int kind, index;
        uint32_t extra;
        if (!reader.String(name) || !reader.Int(kind) || !reader.Int(index) || !reader.Word(extra))
            return false;
        // All four fields are read before the switch, so an unknown kind is passed over and the
        // next binding still starts at the right place. For a texture, extra 0x00000302 gives
        // sampler 3 and dimension 2, while 0xFFFFFF02 gives sampler -1 and dimension 2.
        switch (kind)
        {
        case kBindingTexture:
            // The sampler index sits above the dimension byte; the top values mean "no sampler".
            AddTextureParameter(record, name.c_str(), index, extra >= 0xFFFFFF00u ? -1 : int(extra >> 8),
                                int(extra & 0xFF));
            break;
        case kBindingConstantBuffer:
            AddConstantBufferBinding(record, name.c_str(), index);
            break;
        case kBindingBuffer:
            AddBufferParameter(record, name.c_str(), index);
            break;
        case kBindingRandomWrite:
            AddUAVParameter(record, name.c_str(), index, int(extra));
            break;
        case kBindingSampler:
            AddSamplerParameter(record, extra, index);
            break;
        default:
            break;
        }
    }
    return true;
}
} // namespace

bool FindProgramDataEntry(const uint8_t* data, size_t size, uint32_t index, const uint8_t*& entry, size_t& length)
{
    entry = nullptr;
    length = 0;
    if (data == nullptr || size < 4)
        return false;
    const uint32_t count = LoadWord(data);
    // The table is a count word followed by pairs of offset and length. Dividing avoids the
    // overflow count * 8 could have: a 20-byte block has room for (20 - 4) / 8 = 2 pairs, so a
    // count of 3 is refused.
    if ((size - 4) / 8 < count || index >= count)
        return false;
    // Pair 1 has its offset at byte 12 and its length at byte 16; offsets count from the start of
    // the block.
    const uint32_t offset = LoadWord(data + 4 + 8 * size_t(index));
    const uint32_t entryLength = LoadWord(data + 8 + 8 * size_t(index));
    // size - offset is evaluated only once offset <= size holds, so it cannot wrap.
    if (offset > size || entryLength > size - offset)
    {
        // With length still 0, GetBinarySubProgramType answers 0 for this entry and
        // ReadBinarySubProgram fails at the magic and returns null.
        entry = data; // found, but reaching outside the block: parsed as nothing
        return true;
    }
    entry = data + offset;
    length = entryLength;
    return true;
}

int GetBinarySubProgramType(const uint8_t* entry, size_t length)
{
    if (entry == nullptr || length < 8 || LoadWord(entry) != kBinarySubProgramMagic)
        return 0;
    return int(int32_t(LoadWord(entry + 4)));
}

SerializedSubProgram* ReadBinarySubProgram(const uint8_t* entry, size_t length)
{
    if (entry == nullptr)
        return nullptr;
    SerializedSubProgram* record = EngineNew<SerializedSubProgram>(kMemShader);
    EntryReader reader(entry, length);
    if (!ReadEntryInto(reader, *record))
    {
        EngineDelete(record, kMemShader);
        return nullptr;
    }
    return record;
}

void AddConstantBuffer(SerializedSubProgram& record, const char* name, int size)
{
    ConstantBuffer& buffer = *record.m_ConstantBuffers.emplace_back();
    buffer.m_Name = name;
    buffer.m_Size = size;
}

void AddConstantBufferBinding(SerializedSubProgram& record, const char* name, int index)
{
    BufferBinding& binding = *record.m_ConstantBufferBindings.emplace_back();
    binding.m_Name = name;
    binding.m_Index = index;
}

void AddVectorParameter(SerializedSubProgram& record, const char* name, int index, int arraySize, int type,
                        int dimension)
{
    VectorParameter& parameter =
        AddValueParameter(TargetList(record, &SerializedSubProgram::m_VectorParams, &ConstantBuffer::m_VectorParams),
                          name, index, arraySize, type);
    parameter.m_Dim = int8_t(dimension);
}

void AddMatrixParameter(SerializedSubProgram& record, const char* name, int index, int arraySize, int type,
                        int rowCount)
{
    MatrixParameter& parameter =
        AddValueParameter(TargetList(record, &SerializedSubProgram::m_MatrixParams, &ConstantBuffer::m_MatrixParams),
                          name, index, arraySize, type);
    parameter.m_RowCount = int8_t(rowCount);
}

void AddTextureParameter(SerializedSubProgram& record, const char* name, int index, int samplerIndex, int dimension)
{
    TextureParameter& parameter = *record.m_TextureParams.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_SamplerIndex = samplerIndex;
    parameter.m_Dim = dimension;
}

void AddUAVParameter(SerializedSubProgram& record, const char* name, int index, int originalIndex)
{
    UAVParameter& parameter = *record.m_UAVParams.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_OriginalIndex = originalIndex;
}

void AddBufferParameter(SerializedSubProgram& record, const char* name, int index)
{
    BufferBinding& binding = *record.m_BufferParams.emplace_back();
    binding.m_Name = name;
    binding.m_Index = index;
}

void AddSamplerParameter(SerializedSubProgram& record, uint32_t sampler, int bindPoint)
{
    record.m_Samplers.push_back({sampler, bindPoint});
}

void AddChannelBinding(SerializedSubProgram& record, int source, int target)
{
    ParserBindChannels& channels = record.m_Channels;
    // The unsigned 1 lets source 31 reach the top bit without signed overflow.
    channels.m_SourceMap |= int32_t(1u << source);
    if (target == -1)
        return;
    // Keeps at most one channel per target. Binding 0 to 3 and then 5 to 3 leaves the single pair
    // {5, 3}, while the source map keeps both bits, 0x21.
    for (ShaderBindChannel& channel : channels.m_Channels)
        if (channel.target == target)
        {
            channel.source = source;
            return;
        }
    channels.m_Channels.push_back({source, target});
}
