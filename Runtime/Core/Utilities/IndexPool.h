#pragma once
// 24-bit indices with an 8-bit generation: a handle is index | generation << 24,
// so a handle kept after its index was released no longer matches. Handle 0 is
// never valid. Not locked.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class IndexPool
{
public:
    enum : uint32_t
    {
        kIndexMask = 0x00FFFFFF,
        kGenerationShift = 24,
        kInvalidHandle = 0,
    };

    explicit IndexPool(MemoryLabel label);

    // 0 (with an error) when all 2^24 - 1 indices are in use or the pool was cleared.
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }

    // Takes a handle, or a bare index (generation bits 0). A handle or index
    // that is not currently allocated is reported and ignored.
    void Release(uint32_t handleOrIndex);
    bool IsValid(uint32_t handle) const;
    // Releases every allocated entry, in increasing index order.
    void ReleaseAll();
    // Frees the entries; the pool cannot hand out indices afterwards.
    void Clear();

    uint32_t GetEntryCount() const { return uint32_t(m_Entries.size()); }

private:
    bool IsAllocatedIndex(uint32_t index) const
    {
        return index != 0 && index < m_Entries.size() && (m_Entries[index] & kIndexMask) == index;
    }

    dynamic_array<uint32_t> m_Entries;
    uint32_t m_FreeHead;
};
