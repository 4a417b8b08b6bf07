// Pending additions of per-draw sheets and their commit into the kind ranges.
#include "Runtime/Graphics/Shaders/DynamicPropertySheet.h"

#include <cstring>

DynamicPropertySheet::DynamicPropertySheet(MemoryLabel label, MemoryLabel pendingLabel)
    : ShaderPropertySheet(label), m_Pending(pendingLabel)
{
}

int DynamicPropertySheet::AddPendingProperty(int nameID, ShaderPropertyKind kind, const void* value, int count)
{
    if (kind < kShaderPropFloat || kind > kShaderPropMatrix || count <= 0)
        return -1;
    count = CapArrayCount(nameID, count);
    const size_t bytes = size_t(count) * ElementSize(kind);
    const int offset = AppendValueBytes(nameID, bytes);
    if (offset < 0)
        return -1;
    if (value != nullptr)
        std::memcpy(m_Values.data() + offset, value, bytes);
    m_Pending.push_back({int32_t(kind), nameID, uint32_t(offset) | (uint32_t(count) << kCountShift)});
    return offset;
}

void DynamicPropertySheet::CommitPendingAdditions()
{
    const int pending = GetPendingCount();
    if (pending == 0)
        return;
    int perKind[kShaderPropMatrix + 1] = {};
    for (const PendingPropertyAddition& addition : m_Pending)
        ++perKind[addition.kind];
    // before[k]: pending additions of kinds below k, the distance kind k's range moves.
    int before[kShaderPropKindCount + 1] = {};
    for (int k = 1; k <= kShaderPropKindCount; ++k)
        before[k] = before[k - 1] + (k - 1 <= kShaderPropMatrix ? perKind[k - 1] : 0);

    OwnArrays();
    const int oldCount = GetPropertyCount();
    m_Names.resize(size_t(oldCount + pending));
    m_Descriptors.resize(size_t(oldCount + pending));
    // Later ranges first, so that no range is overwritten before it has moved.
    for (int k = kShaderPropKindCount - 1; k > 0; --k)
    {
        const int begin = m_Ranges[k], size = m_Ranges[k + 1] - m_Ranges[k];
        if (size == 0 || before[k] == 0)
            continue;
        std::memmove(m_Names.data() + begin + before[k], m_Names.data() + begin, size_t(size) * sizeof(int32_t));
        std::memmove(m_Descriptors.data() + begin + before[k], m_Descriptors.data() + begin,
                     size_t(size) * sizeof(uint32_t));
    }
    // The next free slot of each kind: the end of its old range, moved.
    int next[kShaderPropMatrix + 1];
    for (int k = 0; k <= kShaderPropMatrix; ++k)
        next[k] = m_Ranges[k + 1] + before[k];
    for (const PendingPropertyAddition& addition : m_Pending)
    {
        const int at = next[addition.kind]++;
        m_Names[at] = addition.nameID;
        m_Descriptors[at] = addition.descriptor;
    }
    for (int k = 1; k <= kShaderPropKindCount; ++k)
        m_Ranges[k] += before[k];
    m_Pending.clear();
}

void DynamicPropertySheet::Clear(bool keepMemory)
{
    ShaderPropertySheet::Clear(keepMemory);
    if (keepMemory)
        m_Pending.clear();
    else
        m_Pending.clear_dealloc();
}
