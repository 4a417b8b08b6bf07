// Texture record blocks. A free slot's first byte holds the index of the next
// free slot of its block; the free count ends the list, so no index is reserved.
#include "Runtime/GfxDevice/metal/MetalTextureEntryPool.h"

#include <new>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"

namespace
{
// Records are carved out of malloc'ed blocks chained from m_First. Allocate tries the block that
// served last, then the first block with room, then appends a new one; Free finds the owning block
// by address and pushes the slot on that block's list. Blocks stay chained even when every slot is
// free, which keeps the two cached block pointers valid until the destructor runs. The size below
// is rounded up to 16 so that each slot keeps that alignment: 40 bytes would become 48.
constexpr size_t kEntrySize = (sizeof(TextureMetal) + 15) / 16 * 16;
} // namespace

struct MetalTextureEntryPool::Block
{
    alignas(16) unsigned char entries[kEntriesPerBlock][kEntrySize];
    Block* next;
    uint8_t firstFree;
    uint8_t freeCount;

    bool Contains(const void* p) const { return p >= entries[0] && p < entries[kEntriesPerBlock]; }
};

MetalTextureEntryPool::~MetalTextureEntryPool()
{
    // Records still in use are left to the process's end: their owners hold them by pointer.
    for (Block* block = m_First; block != nullptr;)
    {
        // The link lives inside the block, so it must be read before the memory is released.
        Block* next = block->next;
        ENGINE_FREE(kMemGfxDevice, block);
        block = next;
    }
}

// The memory is raw and no constructor runs, so each field has to be set here.
MetalTextureEntryPool::Block* MetalTextureEntryPool::NewBlock()
{
    void* memory = ENGINE_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Block), 16);
    if (!memory)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    // Slot 0 points to 1, and so on; slot 254 stores 255, which is no slot but is never followed,
    // because freeCount reaches 0 first.
    for (int i = 0; i < kEntriesPerBlock; ++i)
        block->entries[i][0] = uint8_t(i + 1);
    block->next = nullptr;
    block->firstFree = 0;
    block->freeCount = kEntriesPerBlock;
    Block** link = &m_First;
    while (*link)
        link = &(*link)->next;
    *link = block;
    return block;
}

TextureMetal* MetalTextureEntryPool::Allocate()
{
    Block* block = m_LastAllocated && m_LastAllocated->freeCount != 0 ? m_LastAllocated : nullptr;
    for (Block* b = m_First; !block && b; b = b->next)
        if (b->freeCount != 0)
            block = b;
    if (!block && !(block = NewBlock()))
        return nullptr;
    // The link must be read before the record is constructed over it. On a fresh block this hands
    // out slot 0 and leaves firstFree 1 and freeCount 254.
    const uint8_t index = block->firstFree;
    block->firstFree = block->entries[index][0];
    --block->freeCount;
    m_LastAllocated = block;
    return new (block->entries[index]) TextureMetal();
}

MetalTextureEntryPool::Block* MetalTextureEntryPool::FindBlock(const TextureMetal* entry) const
{
    if (m_LastFreed && m_LastFreed->Contains(entry))
        return m_LastFreed;
    for (Block* b = m_First; b; b = b->next)
        if (b->Contains(entry))
            return b;
    return nullptr;
}

void MetalTextureEntryPool::Free(TextureMetal* entry)
{
    if (!entry)
        return;
    Block* block = FindBlock(entry);
    // A pointer from outside the pool is ignored.
    if (!block)
        return;
    // The destructor has to run first, since the link written next overwrites the record's first
    // byte.
    entry->~TextureMetal();
    unsigned char* slot = reinterpret_cast<unsigned char*>(entry);
    slot[0] = block->firstFree;
    // Byte distance back to an index: a slot 2 * kEntrySize into the block gives 2. The slot
    // becomes the list head, so it is the next one this block hands out.
    block->firstFree = uint8_t((slot - block->entries[0]) / kEntrySize);
    ++block->freeCount;
    m_LastFreed = block;
}

size_t MetalTextureEntryPool::GetBlockCount() const
{
    size_t count = 0;
    for (Block* b = m_First; b; b = b->next)
        ++count;
    return count;
}

namespace
{
MetalTextureEntryPool* s_MetalTextureEntryPool = nullptr;

void CreateMetalTextureEntryPool(void*)
{
    if (!s_MetalTextureEntryPool)
        s_MetalTextureEntryPool = EngineNew<MetalTextureEntryPool>(kMemGfxDevice);
}

void DestroyMetalTextureEntryPool(void*)
{
    EngineDelete(s_MetalTextureEntryPool, kMemGfxDevice);
    s_MetalTextureEntryPool = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_MetalTextureEntryPoolHooks(&CreateMetalTextureEntryPool,
                                                                 &DestroyMetalTextureEntryPool);
} // namespace

MetalTextureEntryPool& GetMetalTextureEntryPool()
{
    // Does nothing once the pool exists; otherwise a texture registered before start-up, or after
    // clean-up, gets a new pool.
    CreateMetalTextureEntryPool(nullptr);
    return *s_MetalTextureEntryPool;
}
