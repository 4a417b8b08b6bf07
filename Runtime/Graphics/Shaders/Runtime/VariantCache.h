#pragma once
// The map from a requested keyword set to the variant chosen for it. Lookups take no lock, so that
// render jobs choosing variants of one program only read; insertions serialise on a spin lock and
// publish each bucket after it is complete. Grown tables are kept until Reset, since a job may
// still be probing an older one.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class RuntimeSubProgram;

// A number renewed whenever a cached choice of variants may stop holding: a variant cache reset, a
// program installed in a pass, a pass destroyed. What passes remember of their last choice holds
// only while it is unchanged.
uint64_t GetVariantChoiceGeneration();
void RenewVariantChoiceGeneration();

class VariantCache
{
public:
    static constexpr uint32_t kMinBuckets = 32;
    static constexpr uint32_t kHashSeed = 0x8f37154b;

    VariantCache();
    ~VariantCache();
    VariantCache(const VariantCache&) = delete;
    VariantCache& operator=(const VariantCache&) = delete;

    static uint32_t Hash(const ShaderKeywordSet& keywords);

    // True when the set is present; variant then holds what was stored (null means "no variant").
    bool Find(const ShaderKeywordSet& keywords, uint32_t hash, RuntimeSubProgram*& variant) const;
    // Adds the entry unless the set is already present (entries are never replaced).
    void Insert(const ShaderKeywordSet& keywords, uint32_t hash, RuntimeSubProgram* variant);
    // Back to kMinBuckets empty buckets. Not safe against concurrent lookups: callers reset only
    // while no draw is being recorded from another thread.
    void Reset();

    uint32_t GetBucketCount() const;
    uint32_t GetEntryCount() const;

private:
    struct Bucket
    {
        ShaderKeywordSet keywords;
        uint32_t hash;
        RuntimeSubProgram* variant;
        // Written last with release order: a reader that sees it set sees the whole bucket.
        std::atomic<uint8_t> full;
    };
    struct Table
    {
        uint32_t mask;
        uint32_t used;
        Bucket* buckets;
    };

    static Table* CreateTable(uint32_t bucketCount);
    static void DestroyTable(Table* table);
    static Bucket* Probe(Table& table, const ShaderKeywordSet& keywords, uint32_t hash, bool& found);
    void Rehash(uint32_t bucketCount);

    std::atomic<Table*> m_Table;
    dynamic_array<Table*> m_Retired;
    ReadWriteSpinLock m_InsertLock;
};
