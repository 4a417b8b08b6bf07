// Parameter layouts of GPU programs and their prepared values.
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const uint32_t kElementSize[3] = {4, 16, 64};

void AppendBytes(dynamic_array<uint8_t>& out, const void* data, size_t size)
{
    const size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}

void AppendWord(dynamic_array<uint8_t>& out, uint32_t word) { AppendBytes(out, &word, sizeof(word)); }

bool IsBuiltinName(const char* name)
{
    return FindBuiltinInstanceMatrixParam(name, nullptr) || FindBuiltinVectorParam(name, nullptr) ||
           FindBuiltinMatrixParam(name, nullptr) || FindBuiltinTextureParam(name, nullptr);
}

void RecordName(dynamic_array<int>* nameSet, const char* name, int nameID)
{
    if (!nameSet || (name && IsBuiltinName(name)))
        return;
    if (std::find(nameSet->begin(), nameSet->end(), nameID) == nameSet->end())
        nameSet->push_back(nameID);
}

// Values the locals have win over the globals'; missing elements stay zero.
void AppendValues(dynamic_array<uint8_t>& out, const dynamic_array<GpuProgramParameters::ValueParameter>& values,
                  const GpuProgramPropertySource* first, const GpuProgramPropertySource* second)
{
    for (const GpuProgramParameters::ValueParameter& value : values)
    {
        const GpuValueKind kind = value.GetKind();
        const int count = value.ElementCount();
        AppendWord(out, (uint32_t(count) << 16) | (uint32_t(value.index) & 0xFFFFu));
        const size_t at = out.size();
        const size_t bytes = size_t(count) * kElementSize[kind];
        out.resize(at + bytes);
        std::memset(out.data() + at, 0, bytes);
        int found = first ? first->GetValues(value.nameID, kind, out.data() + at, count) : 0;
        if (found <= 0 && second)
            second->GetValues(value.nameID, kind, out.data() + at, count);
    }
    AppendWord(out, GpuProgramParameters::kEndOfValues);
}

size_t PreparedSizeOf(const dynamic_array<GpuProgramParameters::ValueParameter>& values)
{
    size_t size = 4; // end word
    for (const GpuProgramParameters::ValueParameter& value : values)
        size += 4 + size_t(value.ElementCount()) * kElementSize[value.GetKind()];
    return size;
}

void SortAndCount(dynamic_array<GpuProgramParameters::ValueParameter>& values, int counts[3])
{
    std::stable_sort(values.begin(), values.end(),
                     [](const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b) {
                         return a.GetKind() < b.GetKind();
                     });
    counts[0] = counts[1] = counts[2] = 0;
    for (const GpuProgramParameters::ValueParameter& value : values)
        ++counts[value.GetKind()];
}

bool LookupTexture(const GpuProgramPropertySource* first, const GpuProgramPropertySource* second,
                   const GpuProgramParameters::TextureParameter& texture, GfxTextureBinding& binding)
{
    if (first && first->GetTexture(texture.nameID, texture.index, texture.samplerIndex, binding))
        return true;
    return second && second->GetTexture(texture.nameID, texture.index, texture.samplerIndex, binding);
}

bool LookupBuffer(const GpuProgramPropertySource* first, const GpuProgramPropertySource* second, int nameID,
                  uint32_t& value)
{
    if (first && first->GetBuffer(nameID, value))
        return true;
    return second && second->GetBuffer(nameID, value);
}
} // namespace

GpuProgramParameters::GpuProgramParameters() : m_Counts{0, 0, 0}, m_ValuesSize(0) {}

dynamic_array<GpuProgramParameters::ValueParameter>* GpuProgramParameters::ValuesOf(int cbIndex)
{
    if (cbIndex < 0)
        return &m_Values;
    if (size_t(cbIndex) >= m_ConstantBuffers.size())
        return nullptr;
    return &m_ConstantBuffers[cbIndex].values;
}

int GpuProgramParameters::AddConstantBuffer(int nameID, int bindIndex, int kind)
{
    ConstantBuffer& buffer = *m_ConstantBuffers.emplace_back();
    buffer.nameID = nameID;
    buffer.bindIndex = bindIndex;
    buffer.kind = kind;
    return int(m_ConstantBuffers.size()) - 1;
}

bool GpuProgramParameters::AddVectorParam(const char* name, int nameID, int index, int arraySize, int columns,
                                          int cbIndex, dynamic_array<int>* nameSet)
{
    return AddValueParam(name, nameID, index, arraySize, 1, columns, 0, cbIndex, nameSet);
}

bool GpuProgramParameters::AddValueParam(const char* name, int nameID, int index, int arraySize, int rows,
                                         int columns, int flags, int cbIndex, dynamic_array<int>* nameSet)
{
    dynamic_array<ValueParameter>* values = ValuesOf(cbIndex);
    if (!values)
    {
        ErrorString("GpuProgramParameters: constant buffer index out of range");
        return false;
    }
    // The prepared values carry the element count in 16 bits.
    if (arraySize < 0 || arraySize > int(kMaxArraySize))
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "GpuProgramParameters: array size %d of parameter '%s' out of range (at most %d)", arraySize,
                      name ? name : "", int(kMaxArraySize));
        ErrorString(message);
        return false;
    }
    int builtin = -1;
    if (name && FindBuiltinInstanceMatrixParam(name, &builtin))
    {
        InstanceMatrix& matrix = m_InstanceMatrices[builtin];
        matrix.location = index;
        matrix.rows = int16_t(rows);
        matrix.columns = int16_t(columns);
        if (cbIndex >= 0)
            matrix.constantBufferKey =
                m_ConstantBuffers[cbIndex].nameID | (m_ConstantBuffers[cbIndex].bindIndex << 16);
        matrix.flag = uint8_t((flags >> 1) & 1);
        if (builtin == kBuiltinObjectToWorld || builtin == kBuiltinWorldToObject)
            return true;
    }
    ValueParameter value;
    value.nameID = nameID;
    value.index = index;
    value.arraySize = arraySize;
    value.backendValue = 0;
    value.rows = uint8_t(rows);
    value.columns = uint8_t(columns);
    value.flags = uint8_t(flags);
    values->push_back(value);
    RecordName(nameSet, name, nameID);
    return true;
}

void GpuProgramParameters::AddTextureParam(const char* name, int nameID, int index, int samplerIndex,
                                           int dimension, dynamic_array<int>* nameSet)
{
    m_Textures.push_back({nameID, index, samplerIndex, dimension});
    RecordName(nameSet, name, nameID);
}

void GpuProgramParameters::AddBufferParam(const char* name, int nameID, int index, int value0, int value1,
                                          dynamic_array<int>* nameSet)
{
    m_Buffers.push_back({nameID, index, value0, value1});
    RecordName(nameSet, name, nameID);
}

void GpuProgramParameters::FinishLayout()
{
    SortAndCount(m_Values, m_Counts);
    size_t size = PreparedSizeOf(m_Values);
    for (ConstantBuffer& buffer : m_ConstantBuffers)
    {
        SortAndCount(buffer.values, buffer.counts);
        size += PreparedSizeOf(buffer.values);
    }
    size += 12 * m_Textures.size() + 8 * m_BackendEntries.size() + 20 * m_Buffers.size() + 12;
    m_ValuesSize = size;
}

void GpuProgramParameters::PrepareValues(const GpuProgramPropertySource* globals,
                                         const GpuProgramPropertySource* locals, dynamic_array<uint8_t>& out) const
{
    out.reserve(out.size() + m_ValuesSize);
    AppendValues(out, m_Values, locals, globals);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        if (buffer.kind != 0)
            AppendWord(out, kEndOfValues);
        else
            AppendValues(out, buffer.values, locals, globals);
    }

    const size_t countAt = out.size();
    AppendWord(out, 0);
    uint32_t textureCount = 0;
    for (const TextureParameter& texture : m_Textures)
    {
        GfxTextureBinding binding;
        if (!LookupTexture(locals, globals, texture, binding))
        {
            binding.texture = 0;
            binding.dimension = texture.dimension;
            binding.unit = (texture.index & 0xFFFF) | (texture.samplerIndex << 16);
        }
        AppendBytes(out, &binding, sizeof(binding));
        ++textureCount;
    }
    std::memcpy(out.data() + countAt, &textureCount, sizeof(textureCount));

    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        uint32_t id = 0;
        LookupBuffer(locals, globals, m_Buffers[i].nameID, id);
        AppendWord(out, uint32_t(i));
        AppendWord(out, id);
    }
    AppendWord(out, kEndOfBuffers);

    AppendWord(out, uint32_t(m_BackendEntries.size()));
    if (!m_BackendEntries.empty())
        AppendBytes(out, m_BackendEntries.data(), m_BackendEntries.size() * sizeof(uint64_t));
}

void GpuProgramParameters::PrepareValuesFromSheet(const GpuProgramPropertySource& sheet,
                                                  dynamic_array<uint8_t>& out) const
{
    AppendValues(out, m_Values, &sheet, nullptr);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        if (buffer.kind == 2)
            AppendWord(out, kEndOfValues);
        else
            AppendValues(out, buffer.values, &sheet, nullptr);
    }

    const size_t countAt = out.size();
    AppendWord(out, 0);
    uint32_t textureCount = 0;
    for (const TextureParameter& texture : m_Textures)
    {
        GfxTextureBinding binding;
        if (!LookupTexture(&sheet, nullptr, texture, binding))
            continue;
        AppendBytes(out, &binding, sizeof(binding));
        ++textureCount;
    }
    std::memcpy(out.data() + countAt, &textureCount, sizeof(textureCount));

    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        uint32_t value = 0;
        if (!sheet.GetBuffer(m_Buffers[i].nameID, value))
            continue;
        AppendWord(out, uint32_t(i));
        AppendWord(out, value);
    }
    AppendWord(out, kEndOfBuffers);
    AppendWord(out, 0);
}

namespace
{
// A packed list is {count, count bindings}; the device is told only when the count is not 0.
template <typename Binding, typename Apply> const uint8_t* ApplyPackedBindings(const uint8_t* packed, Apply apply)
{
    uint32_t count;
    std::memcpy(&count, packed, sizeof(count));
    packed += sizeof(count);
    if (count != 0)
        apply(int(count), reinterpret_cast<const Binding*>(packed));
    return packed + size_t(count) * sizeof(Binding);
}
} // namespace

const uint8_t* ApplyPackedTextureBindings(GfxDevice& device, ShaderType stage, const uint8_t* packed)
{
    return ApplyPackedBindings<GfxTextureBinding>(
        packed, [&](int count, const GfxTextureBinding* bindings) { device.SetTextures(stage, count, bindings); });
}

const uint8_t* ApplyPackedBufferBindings(GfxDevice& device, ShaderType stage, const uint8_t* packed)
{
    return ApplyPackedBindings<GfxBufferBinding>(
        packed, [&](int count, const GfxBufferBinding* bindings) { device.SetShaderBuffers(stage, count, bindings); });
}

void BuildUniformValueCache(const GpuProgramParameters& layout, dynamic_array<int>& offsets,
                            dynamic_array<float>& cache)
{
    offsets.clear();
    int total = 0;
    auto add = [&](const dynamic_array<GpuProgramParameters::ValueParameter>& values) {
        for (const GpuProgramParameters::ValueParameter& value : values)
        {
            offsets.push_back(total);
            total += int(value.rows) * int(value.columns) * std::max(value.arraySize, 1);
        }
    };
    add(layout.GetValueParams());
    for (const GpuProgramParameters::ConstantBuffer& buffer : layout.GetConstantBuffers())
        add(buffer.values);
    const uint32_t quietNaN = 0x7FC00000u;
    float nan;
    std::memcpy(&nan, &quietNaN, sizeof(nan));
    cache.clear();
    cache.resize_initialized(size_t(total), nan);
}

bool IsArrayParameterName(const char* name, int length, int arraySize, bool& isArrayName)
{
    isArrayName = name && length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    return isArrayName || arraySize > 1;
}
