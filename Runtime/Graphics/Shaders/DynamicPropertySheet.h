#pragma once
// The per-draw property sheet of render batching: values of a draw are appended to
// a list of pending additions and join the kind-ordered arrays in one pass.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// A property whose value bytes are already in the sheet but whose name and descriptor
// are not yet in the arrays. Kind is float, vector or matrix.
struct PendingPropertyAddition
{
    int32_t kind;
    int32_t nameID;
    uint32_t descriptor;
};

class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemoryLabel label = kMemShader, MemoryLabel pendingLabel = kMemTempAlloc);

    bool HasDynamicProperties() const override { return !m_Pending.empty(); }

    // Appends count elements of a float, vector or matrix property (null writes zeros)
    // without looking for an existing one; the caller adds each name once per batch.
    // The value offset, or -1 for another kind, a bad count or a full value buffer.
    int AddPendingProperty(int nameID, ShaderPropertyKind kind, const void* value, int count);
    int GetPendingCount() const { return int(m_Pending.size()); }
    const PendingPropertyAddition& GetPending(int index) const { return m_Pending[index]; }

    // Inserts every pending addition at the end of its kind's range, in the order they
    // were added, and empties the list.
    void CommitPendingAdditions();
    // keepMemory as the sheet's; the pending list is emptied too.
    void Clear(bool keepMemory);

private:
    dynamic_array<PendingPropertyAddition> m_Pending;
};
