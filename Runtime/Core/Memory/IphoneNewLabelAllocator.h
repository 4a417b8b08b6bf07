#pragma once
// "IOS new_delete": the NewDelete label, that is every global operator new and
// delete, straight on the system heap. Keeps no statistics. The system heap here
// has no safe way to ask whether it owns an arbitrary pointer, so each block
// carries a 16-byte header with this allocator's tag, and ownership is the tag.
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"

class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name = "IOS new_delete");

    void* Allocate(size_t size, int alignment) override;
    // A size of 0 frees the block and gives null, as the system's realloc does.
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;

private:
    // Differs between instances, so one never takes another's blocks for its own.
    uint64_t m_Tag;
};
