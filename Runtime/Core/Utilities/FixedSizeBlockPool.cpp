// Block pool with checked release: every block's state is one bit, so a block
// given back twice or not carved from this pool is caught before it could
// corrupt the free list.
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Carves large allocations, the bubbles, into equal blocks and chains the free ones through their
// own first bytes, which is why a block has at least 8 bytes. Allocate pops the head of that chain
// and adds a bubble when it is empty; Deallocate checks the block and pushes it back. Both turn an
// address into a block number through FindBlockNumber, and that number selects the block's bit. A
// separate registry owns pools and deletes them at shutdown.
FixedSizeBlockPool::FixedSizeBlockPool(MemoryLabel label, const char* name, int blockSize, int bubbleSize,
                                       int alignment)
    : m_BlockSize(blockSize < 8 ? 8 : blockSize), m_BubbleSize(((bubbleSize < 1 ? 1 : bubbleSize) + 4095) & ~4095),
      m_BlocksPerBubble(0), m_Bubbles(label), m_FreeList(nullptr), m_MayGrow(true),
      m_Alignment(alignment < 16 ? 16 : alignment), m_Label(label), m_Name(name ? name : ""), m_SortedBubbles(label),
      m_AllocatedBits(label), m_AllocatedCount(0)
{
    // A block larger than the requested bubble gets a bubble of its own size.
    if (m_BubbleSize < m_BlockSize)
        m_BubbleSize = (m_BlockSize + 4095) & ~4095;
    // At least 1, since the bubble is never smaller than a block. Blocks of 48 bytes in a
    // 4096-byte bubble give 85, and the last 16 bytes stay unused.
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

// Frees the bubbles whether or not blocks are still handed out, so pointers into the pool end with
// it.
FixedSizeBlockPool::~FixedSizeBlockPool()
{
    for (size_t i = 0; i < m_Bubbles.size(); ++i)
        FreeMemory(m_Bubbles[i], m_Label);
    m_Bubbles.clear_dealloc();
}

// Returns no result: when growing is not allowed or memory runs out, the free list stays empty,
// and Allocate tests for that.
void FixedSizeBlockPool::AddBubble()
{
    if (!m_MayGrow)
        return;
    uint8_t* bubble = static_cast<uint8_t*>(AllocateMemory(size_t(m_BubbleSize), size_t(m_Alignment), m_Label,
                                                           kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (bubble == nullptr)
        return;

    // Block numbers use the order of creation, not of addresses, so a later bubble at a lower
    // address does not shift the bits of existing blocks.
    uint32_t bubbleIndex = uint32_t(m_Bubbles.size());
    m_Bubbles.push_back(bubble);

    BubbleRange range = {reinterpret_cast<uintptr_t>(bubble), bubbleIndex};
    // Keeps the ranges sorted by start address, which the binary search in FindBlockNumber depends
    // on.
    size_t at = 0;
    while (at < m_SortedBubbles.size() && m_SortedBubbles[at].start < range.start)
        ++at;
    m_SortedBubbles.insert(m_SortedBubbles.begin() + at, range);

    size_t totalBlocks = m_Bubbles.size() * size_t(m_BlocksPerBubble);
    // New bits start as 0, meaning free. Two bubbles of 85 blocks need (170 + 31) / 32 = 6 words.
    m_AllocatedBits.resize_initialized((totalBlocks + 31) / 32, 0u);

    // Linked in address order, in front of whatever is still free.
    void* next = m_FreeList;
    // Walks from the last block to the first, so the list head ends up at the lowest address.
    for (int i = m_BlocksPerBubble - 1; i >= 0; --i)
    {
        void* block = bubble + size_t(i) * size_t(m_BlockSize);
        *static_cast<void**>(block) = next;
        next = block;
    }
    m_FreeList = next;
}

void* FixedSizeBlockPool::Allocate(size_t size)
{
    // A smaller request still gets a whole block.
    if (size > size_t(m_BlockSize))
    {
        core::string message = FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                                            int(size), m_BlockSize);
        ErrorString(message.c_str());
        return nullptr;
    }
    if (m_FreeList == nullptr)
    {
        AddBubble();
        if (m_FreeList == nullptr)
        {
            ErrorString("out of memory!");
            return nullptr;
        }
    }
    void* block = m_FreeList;
    // The block's first bytes hold the link to the next free block, so it has to be read before
    // the caller can overwrite it. The block is not cleared.
    m_FreeList = *static_cast<void**>(block);
    int64_t number = FindBlockNumber(block);
    if (number >= 0)
        MarkAllocated(size_t(number), true);
    ++m_AllocatedCount;
    return block;
}

void FixedSizeBlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // Both checks come before the link is written into the block: a foreign address would be
    // overwritten, and a block pushed twice could be handed out twice.
    int64_t number = FindBlockNumber(block);
    if (number < 0)
    {
        core::string message =
            FormatString("FixedSizeBlockPool '%s': released a block that does not belong to the pool", m_Name);
        ErrorString(message.c_str());
        return;
    }
    if (!IsMarkedAllocated(size_t(number)))
    {
        core::string message = FormatString("FixedSizeBlockPool '%s': released a block that is already free", m_Name);
        ErrorString(message.c_str());
        return;
    }
    MarkAllocated(size_t(number), false);
    --m_AllocatedCount;
    *static_cast<void**>(block) = m_FreeList;
    // The block goes to the front, so the one released last is the next to be handed out.
    m_FreeList = block;
}

// Gives -1 for any address that is not the exact start of a block in this pool.
int64_t FixedSizeBlockPool::FindBlockNumber(const void* block) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    // The last bubble starting at or below the address.
    size_t lo = 0, hi = m_SortedBubbles.size();
    while (lo < hi)
    {
        size_t mid = (lo + hi) / 2;
        if (m_SortedBubbles[mid].start <= address)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The address lies below every bubble, or there is none yet.
    if (lo == 0)
        return -1;
    const BubbleRange& range = m_SortedBubbles[lo - 1];
    uintptr_t offset = address - range.start;
    // Rejects addresses past the last whole block, including the unused tail, and pointers into
    // the middle of a block.
    if (offset >= uintptr_t(m_BlocksPerBubble) * uintptr_t(m_BlockSize) || offset % uintptr_t(m_BlockSize) != 0)
        return -1;
    // With 85 blocks of 48 bytes, offset 96 in bubble 1 is block 85 + 2 = 87, whose state is bit
    // 23 of word 2.
    return int64_t(range.bubbleIndex) * m_BlocksPerBubble + int64_t(offset / uintptr_t(m_BlockSize));
}

bool FixedSizeBlockPool::IsMarkedAllocated(size_t blockNumber) const
{
    return (m_AllocatedBits[blockNumber / 32] >> (blockNumber % 32)) & 1u;
}

void FixedSizeBlockPool::MarkAllocated(size_t blockNumber, bool allocated)
{
    uint32_t bit = 1u << (blockNumber % 32);
    if (allocated)
        m_AllocatedBits[blockNumber / 32] |= bit;
    else
        m_AllocatedBits[blockNumber / 32] &= ~bit;
}

// The registry of pools destroyed at shutdown.

static dynamic_array<FixedSizeBlockPool*>* s_PoolRegistry = nullptr;

static void CreatePoolRegistry(void*)
{
    // Runs from the start-up callback and from early registrations; the test keeps a list that
    // already holds pools.
    if (s_PoolRegistry == nullptr)
        s_PoolRegistry = EngineNew<dynamic_array<FixedSizeBlockPool*>>(kMemPoolAlloc, kMemPoolAlloc);
}

static void DestroyPoolRegistry(void*)
{
    DestroyRegisteredFixedSizeBlockPools();
}

static RegisterRuntimeInitializeAndCleanup s_PoolRegistryRegistration(CreatePoolRegistry, DestroyPoolRegistry, 0);

// The registry takes ownership: the pool has to come from EngineNew with kMemPoolAlloc, must not
// be deleted elsewhere and must be registered only once.
void RegisterFixedSizeBlockPool(FixedSizeBlockPool* pool)
{
    if (pool == nullptr)
        return;
    // A pool registered before start-up must not be lost: create the list now.
    CreatePoolRegistry(nullptr);
    s_PoolRegistry->push_back(pool);
}

void DestroyRegisteredFixedSizeBlockPools()
{
    if (s_PoolRegistry == nullptr)
        return;
    // The pools go first, because the list is the only record of them here.
    for (size_t i = 0; i < s_PoolRegistry->size(); ++i)
        EngineDelete((*s_PoolRegistry)[i], kMemPoolAlloc);
    EngineDelete(s_PoolRegistry, kMemPoolAlloc);
    // Makes a second call do nothing and lets a later registration start a new list.
    s_PoolRegistry = nullptr;
}

size_t GetRegisteredFixedSizeBlockPoolCount()
{
    return s_PoolRegistry ? s_PoolRegistry->size() : 0;
}
