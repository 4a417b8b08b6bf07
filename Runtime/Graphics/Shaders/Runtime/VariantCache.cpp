// The keyword-set to variant table: open addressing with quadratic probing, lock-free lookups.
#include "Runtime/Graphics/Shaders/Runtime/VariantCache.h"

#include <new>
#include <xxhash.h>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Stores chosen variants by keyword set in a table that readers walk without a lock while one
// writer at a time adds to it. The same Hash value goes to Find and Insert. A writer completes a
// bucket before setting its full flag, and growth fills a new table before swapping the pointer.
// The counter here is shared by all caches and moves on when remembered choices may have gone
// stale.
std::atomic<uint64_t> s_ChoiceGeneration{1};
} // namespace

uint64_t GetVariantChoiceGeneration()
{
    return s_ChoiceGeneration.load(std::memory_order_acquire);
}

void RenewVariantChoiceGeneration()
{
    s_ChoiceGeneration.fetch_add(1, std::memory_order_acq_rel);
}

VariantCache::VariantCache() : m_Table(CreateTable(kMinBuckets)), m_Retired(kMemShader) {}

VariantCache::~VariantCache()
{
    DestroyTable(m_Table.load(std::memory_order_relaxed));
    for (Table* table : m_Retired)
        DestroyTable(table);
}

uint32_t VariantCache::Hash(const ShaderKeywordSet& keywords)
{
    // Copies the words into a plain array so that the hash covers nothing but the keyword bits.
    uint64_t words[ShaderKeywordSet::kWordCount];
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
        words[i] = keywords.GetWord(i);
    return XXH32(words, sizeof(words), kHashSeed);
}

VariantCache::Table* VariantCache::CreateTable(uint32_t bucketCount)
{
    Table* table = EngineNew<Table>(kMemShader);
    // Needs a power of two, so that masking replaces a modulo: 32 buckets give mask 31. Callers
    // pass kMinBuckets or twice an existing count.
    table->mask = bucketCount - 1;
    table->used = 0;
    void* memory = AllocateMemory(sizeof(Bucket) * bucketCount, alignof(Bucket), kMemShader, 0, __FILE__, __LINE__);
    table->buckets = static_cast<Bucket*>(memory);
    for (uint32_t i = 0; i < bucketCount; ++i)
    {
        Bucket* bucket = new (&table->buckets[i]) Bucket;
        // Filler only: the full flag alone tells whether a bucket is in use.
        for (int w = 0; w < ShaderKeywordSet::kWordCount; ++w)
            bucket->keywords.SetWord(w, ~uint64_t(0));
        bucket->hash = 0;
        bucket->variant = nullptr;
        bucket->full.store(0, std::memory_order_relaxed);
    }
    return table;
}

void VariantCache::DestroyTable(Table* table)
{
    if (table == nullptr)
        return;
    // The mask is one less than the bucket count, hence <=. The buckets were built by placement
    // new, so their destructors are run by hand.
    for (uint32_t i = 0; i <= table->mask; ++i)
        table->buckets[i].~Bucket();
    FreeMemory(table->buckets, kMemShader);
    EngineDelete(table, kMemShader);
}

// Returns the matching bucket, or the first empty one, where the set would go. The growing step
// visits every bucket of a power-of-two table: hash 30 with 32 buckets tries 30, 31, 1, 4, 8.
VariantCache::Bucket* VariantCache::Probe(Table& table, const ShaderKeywordSet& keywords, uint32_t hash, bool& found)
{
    uint32_t index = hash & table.mask;
    for (uint32_t step = 1;; ++step)
    {
        Bucket& bucket = table.buckets[index];
        if (bucket.full.load(std::memory_order_acquire) == 0)
        {
            found = false;
            return &bucket;
        }
        // The hash is a cheap first test; different sets can share one, so the keywords decide.
        if (bucket.hash == hash && bucket.keywords == keywords)
        {
            found = true;
            return &bucket;
        }
        // The tables are at most half full, so an empty bucket is always reached.
        index = (index + step) & table.mask;
    }
}

// On a miss variant is left untouched, so callers go by the return value.
bool VariantCache::Find(const ShaderKeywordSet& keywords, uint32_t hash, RuntimeSubProgram*& variant) const
{
    Table* table = m_Table.load(std::memory_order_acquire);
    bool found = false;
    const Bucket* bucket = Probe(*table, keywords, hash, found);
    if (found)
        variant = bucket->variant;
    return found;
}

void VariantCache::Insert(const ShaderKeywordSet& keywords, uint32_t hash, RuntimeSubProgram* variant)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_InsertLock);
    Table* table = m_Table.load(std::memory_order_relaxed);
    // Keeps the table at most half full: 32 buckets take 16 entries, and the 17th insertion (17 *
    // 2 > 32) doubles them first.
    if ((table->used + 1) * 2 > table->mask + 1)
    {
        Rehash((table->mask + 1) * 2);
        table = m_Table.load(std::memory_order_relaxed);
    }
    bool found = false;
    Bucket* bucket = Probe(*table, keywords, hash, found);
    // Another thread may have added the set before this one got the lock; the first entry stays.
    if (found)
        return;
    bucket->keywords = keywords;
    bucket->hash = hash;
    bucket->variant = variant;
    bucket->full.store(1, std::memory_order_release);
    ++table->used;
}

// Runs with m_InsertLock held by Insert. Stored hashes are reused, and relaxed writes suffice
// because no reader can see the new table yet.
void VariantCache::Rehash(uint32_t bucketCount)
{
    Table* old = m_Table.load(std::memory_order_relaxed);
    Table* table = CreateTable(bucketCount);
    for (uint32_t i = 0; i <= old->mask; ++i)
    {
        const Bucket& from = old->buckets[i];
        if (from.full.load(std::memory_order_relaxed) == 0)
            continue;
        bool found = false;
        Bucket* to = Probe(*table, from.keywords, from.hash, found);
        to->keywords = from.keywords;
        to->hash = from.hash;
        to->variant = from.variant;
        to->full.store(1, std::memory_order_relaxed);
        ++table->used;
    }
    // Publishes the filled table; lookups still walking the old one finish there.
    m_Table.store(table, std::memory_order_release);
    m_Retired.push_back(old);
}

void VariantCache::Reset()
{
    ReadWriteSpinLock::AutoWriteLock lock(m_InsertLock);
    DestroyTable(m_Table.load(std::memory_order_relaxed));
    for (Table* table : m_Retired)
        DestroyTable(table);
    m_Retired.clear();
    m_Table.store(CreateTable(kMinBuckets), std::memory_order_release);
    // Moves the generation on so that choices remembered from the old contents no longer count as
    // current.
    RenewVariantChoiceGeneration();
}

uint32_t VariantCache::GetBucketCount() const
{
    return m_Table.load(std::memory_order_acquire)->mask + 1;
}

uint32_t VariantCache::GetEntryCount() const
{
    return m_Table.load(std::memory_order_acquire)->used;
}
