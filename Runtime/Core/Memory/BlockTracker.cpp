// Block-start bitmap over the whole address space: a directory of 4 GiB regions,
// each a four-level table (address bits 25-31, 18-24, 13-17, then 16 words of 32
// bits for bits 9-12 and 4-8). Every table counts its non-empty children and is
// given up when that count drops to zero (one per level is kept for reuse).
#include "Runtime/Core/Memory/BlockTracker.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
// Level 0 is the root and level 3 the leaf. A leaf holds 16 words of 32 bits at 16 bytes a bit, so
// it covers 8 KiB of addresses; its parents cover 256 KiB, 32 MiB and 4 GiB.
enum
{
    kLevels = 4,
    kLeafLevel = 3,
    kLeafWords = 16,
};

// Allocated with TableSize(level) bytes, not sizeof(Node), so children runs on past its declared
// single entry. Copying a Node by value would lose the rest.
struct Node
{
    uint32_t count;
    void* children[1]; // 128, 128 or 32 entries
};

struct Leaf
{
    uint32_t count;
    uint32_t words[kLeafWords];
};

// Indexed by level; the leaf has no entry, so both arrays may only be read for levels 0 to 2.
const uint32_t kChildCount[kLevels - 1] = {128, 128, 32};
const uint32_t kShift[kLevels - 1] = {25, 18, 13};
} // namespace

static size_t TableSize(int level)
{
    if (level == kLeafLevel)
        return sizeof(Leaf);
    return offsetof(Node, children) + sizeof(void*) * kChildCount[level];
}

// The low half 0x23456780 gives indices 17, 81 and 11 for levels 0, 1 and 2; in the leaf it then
// selects word 3, bit 24.
static uint32_t ChildIndex(uint32_t low, int level)
{
    return (low >> kShift[level]) & (kChildCount[level] - 1);
}

static uint32_t LowBits(const void* ptr)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ptr));
}

static uint32_t RegionKey(const void* ptr)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ptr)) >> 32);
}

// The mask works as a modulo only because capacity is a power of two. The multiplier is odd, so
// keys that differ in the bits under the mask start at different slots.
static uint32_t HashKey(uint32_t key, uint32_t capacity)
{
    return (key * 0x9E3779B1u) & (capacity - 1);
}

BlockTracker::BlockTracker()
    : m_Regions(nullptr), m_LastRegion(nullptr), m_Spare{}, m_Capacity(0), m_RegionCount(0), m_TableBytes(0)
{
}

// Walks the whole subtree, children before their parent, since the child pointers live in the
// parent's memory. Null entries end the recursion, which also covers directory slots that were
// never occupied.
void BlockTracker::FreeTable(void* table, int level)
{
    if (table == nullptr)
        return;
    if (level != kLeafLevel)
    {
        Node* node = static_cast<Node*>(table);
        for (uint32_t i = 0; i < kChildCount[level]; ++i)
            FreeTable(node->children[i], level + 1);
    }
    m_TableBytes -= TableSize(level);
    LowLevelAllocator::Free(table);
}

// For a table whose count dropped to zero: nothing below it is left to walk.
void BlockTracker::ReleaseEmptyTable(void* table, int level)
{
    // A table kept as the spare stays in m_TableBytes because its memory is still held. The caller
    // must already have cleared its last bit or child pointer, as NewTable hands it out again
    // without zeroing it.
    if (m_Spare[level] == nullptr)
    {
        m_Spare[level] = table;
        return;
    }
    m_TableBytes -= TableSize(level);
    LowLevelAllocator::Free(table);
}

BlockTracker::~BlockTracker()
{
    for (uint32_t i = 0; i < m_Capacity; ++i)
        FreeTable(m_Regions[i].root, 0);
    for (int level = 0; level < kLevels; ++level)
        FreeTable(m_Spare[level], level);
    LowLevelAllocator::Free(m_Regions);
}

void* BlockTracker::NewTable(int level)
{
    if (void* spare = m_Spare[level])
    {
        m_Spare[level] = nullptr;
        return spare;
    }
    void* table = LowLevelAllocator::Calloc(1, TableSize(level));
    if (table != nullptr)
        m_TableBytes += TableSize(level);
    return table;
}

// Linear probing from the hashed slot. The loop has no other exit than a match or a free slot, so
// it relies on FindOrAddRegion keeping at least half of the directory free.
BlockTracker::Region* BlockTracker::FindRegion(uint32_t key) const
{
    if (m_LastRegion != nullptr && m_LastRegion->key == key)
        return m_LastRegion;
    if (m_Capacity == 0)
        return nullptr;
    for (uint32_t i = HashKey(key, m_Capacity);; i = (i + 1) & (m_Capacity - 1))
    {
        Region& region = m_Regions[i];
        if (!region.occupied)
            return nullptr;
        if (region.key == key)
        {
            // Entries are never removed and move only in GrowDirectory, so this pointer stays
            // valid until the directory is replaced.
            m_LastRegion = &region;
            return &region;
        }
    }
}

bool BlockTracker::GrowDirectory()
{
    const uint32_t capacity = m_Capacity == 0 ? 8 : m_Capacity * 2;
    Region* regions = static_cast<Region*>(LowLevelAllocator::Calloc(capacity, sizeof(Region)));
    if (regions == nullptr)
        return false;
    // Each entry is hashed again, because its slot depends on the capacity. Only the entries move;
    // the tables under their roots stay where they are.
    for (uint32_t i = 0; i < m_Capacity; ++i)
    {
        const Region& old = m_Regions[i];
        if (!old.occupied)
            continue;
        uint32_t j = HashKey(old.key, capacity);
        while (regions[j].occupied)
            j = (j + 1) & (capacity - 1);
        regions[j] = old;
    }
    LowLevelAllocator::Free(m_Regions);
    // The cached pointer refers to the array just freed, so it has to be dropped before the next
    // lookup.
    m_LastRegion = nullptr;
    m_TableBytes += (capacity - m_Capacity) * sizeof(Region);
    m_Regions = regions;
    m_Capacity = capacity;
    return true;
}

// A region keeps its directory entry once created; its root comes and goes with its blocks.
BlockTracker::Region* BlockTracker::FindOrAddRegion(uint32_t key)
{
    if (Region* region = FindRegion(key))
        return region;
    // Keeps the directory at most half full: with 8 slots the fifth region gives (4 + 1) * 2 = 10
    // > 8 and grows it to 16.
    if ((m_RegionCount + 1) * 2 > m_Capacity && !GrowDirectory())
        return nullptr;
    // The slot is worked out only after a possible growth, since a new capacity changes it.
    uint32_t i = HashKey(key, m_Capacity);
    while (m_Regions[i].occupied)
        i = (i + 1) & (m_Capacity - 1);
    m_Regions[i].key = key;
    m_Regions[i].occupied = 1;
    m_Regions[i].root = nullptr;
    ++m_RegionCount;
    return &m_Regions[i];
}

bool BlockTracker::Insert(const void* ptr)
{
    Region* region = FindOrAddRegion(RegionKey(ptr));
    if (region == nullptr)
        return false;
    const uint32_t low = LowBits(ptr);

    // The tables on the path; those made here are a suffix of it and are undone when a deeper one cannot be had.
    void* tables[kLevels];
    bool made[kLevels] = {};
    void** slot = &region->root;
    for (int level = 0; level < kLevels; ++level)
    {
        if (*slot == nullptr)
        {
            void* table = NewTable(level);
            if (table == nullptr)
            {
                // Unwinds from the deepest new table upwards. Clearing the parent's pointer and
                // count before the parent itself is released leaves that one all zero too, as a
                // spare must be. The loop stops at the first table that existed before this call.
                for (int undo = level - 1; undo >= 0 && made[undo]; --undo)
                {
                    ReleaseEmptyTable(tables[undo], undo);
                    if (undo == 0)
                        region->root = nullptr;
                    else
                    {
                        Node* parent = static_cast<Node*>(tables[undo - 1]);
                        parent->children[ChildIndex(low, undo - 1)] = nullptr;
                        --parent->count;
                    }
                }
                return false;
            }
            *slot = table;
            made[level] = true;
            if (level > 0)
                ++static_cast<Node*>(tables[level - 1])->count;
        }
        tables[level] = *slot;
        if (level < kLeafLevel)
            slot = &static_cast<Node*>(tables[level])->children[ChildIndex(low, level)];
    }
    Leaf* leaf = static_cast<Leaf*>(tables[kLeafLevel]);
    uint32_t& word = leaf->words[(low >> 9) & (kLeafWords - 1)];
    const uint32_t bit = 1u << ((low >> 4) & 31);
    // Marking a block twice must not raise the count twice, or the leaf would never reach zero and
    // be given up.
    if ((word & bit) == 0)
    {
        word |= bit;
        ++leaf->count;
    }
    return true;
}

// Clears the bit, then climbs from the leaf and gives up each table that has become empty,
// stopping at the first one that still has another child.
bool BlockTracker::Remove(const void* ptr)
{
    Region* region = FindRegion(RegionKey(ptr));
    if (region == nullptr || region->root == nullptr)
        return false;
    const uint32_t low = LowBits(ptr);
    Node* path[kLevels - 1];
    Node* node = static_cast<Node*>(region->root);
    for (int level = 0; level < kLeafLevel; ++level)
    {
        path[level] = node;
        node = static_cast<Node*>(node->children[ChildIndex(low, level)]);
        if (node == nullptr)
            return false;
    }
    // The last step of the walk reached level 3, where the child pointer refers to a Leaf and not
    // to a Node.
    Leaf* leaf = reinterpret_cast<Leaf*>(node);
    uint32_t& word = leaf->words[(low >> 9) & (kLeafWords - 1)];
    const uint32_t bit = 1u << ((low >> 4) & 31);
    if ((word & bit) == 0)
        return false;
    word &= ~bit;
    if (--leaf->count != 0)
        return true;
    ReleaseEmptyTable(leaf, kLeafLevel);
    for (int level = kLeafLevel - 1; level >= 0; --level)
    {
        path[level]->children[ChildIndex(low, level)] = nullptr;
        if (--path[level]->count != 0)
            return true;
        ReleaseEmptyTable(path[level], level);
    }
    // Reached only when the root was emptied and released as well; the next Insert in this region
    // makes a new one.
    region->root = nullptr;
    return true;
}

// The low four address bits take no part, so the answer holds for a whole 16-byte granule. An
// address in a later granule of a block is not reported, as only the start is marked.
bool BlockTracker::Contains(const void* ptr) const
{
    const Region* region = FindRegion(RegionKey(ptr));
    if (region == nullptr)
        return false;
    const uint32_t low = LowBits(ptr);
    const Node* node = static_cast<const Node*>(region->root);
    // The root is null for a region whose blocks have all gone, which ends the loop before its
    // first step.
    for (int level = 0; level < kLeafLevel && node != nullptr; ++level)
        node = static_cast<const Node*>(node->children[ChildIndex(low, level)]);
    if (node == nullptr)
        return false;
    const Leaf* leaf = reinterpret_cast<const Leaf*>(node);
    return (leaf->words[(low >> 9) & (kLeafWords - 1)] >> ((low >> 4) & 31)) & 1u;
}
