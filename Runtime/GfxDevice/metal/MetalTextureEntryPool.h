#pragma once
// The pool the texture records of the backend texture map come from: blocks of
// 255 records, each block keeping its own list of free records by index, so
// registering and unregistering textures allocates only once per 255 records.
#include <cstddef>
#include <cstdint>

struct TextureMetal;

class MetalTextureEntryPool
{
public:
    static constexpr int kEntriesPerBlock = 255;

    MetalTextureEntryPool() = default;
    ~MetalTextureEntryPool();
    MetalTextureEntryPool(const MetalTextureEntryPool&) = delete;
    MetalTextureEntryPool& operator=(const MetalTextureEntryPool&) = delete;

    // An empty record (no textures, all-zero sampler key); null only when memory runs out.
    TextureMetal* Allocate();
    // Destroys the record (releasing its textures) and returns its slot to its block.
    void Free(TextureMetal* entry);
    size_t GetBlockCount() const;

private:
    struct Block;
    Block* NewBlock();
    Block* FindBlock(const TextureMetal* entry) const;

    Block* m_First = nullptr;
    Block* m_LastAllocated = nullptr;
    Block* m_LastFreed = nullptr;
};

// The process's pool: made by the runtime start-up (or the first registration), freed by its clean-up.
MetalTextureEntryPool& GetMetalTextureEntryPool();
