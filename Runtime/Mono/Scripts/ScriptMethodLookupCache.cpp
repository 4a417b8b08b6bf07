// Open addressing with triangular probing over {class, name hash} keys; the
// table only grows, since classes never change while the runtime runs.
#include "Runtime/Mono/Scripts/ScriptMethodLookupCache.h"

#include <cstring>

#include <xxhash.h>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"

namespace
{
// Stored name hashes are compared with freshly computed ones, so every HashName call has to use
// this same seed. BucketOf uses it too.
const uint32_t kLookupHashSeed = 0x8f37154bu;
// Keys with a null class: hash 0 marks an empty slot, hash 1 a deleted one.
const uint32_t kEmptyHash = 0;
const uint32_t kSearchInstanceMethods = 1;

ScriptMethodLookupCache* s_LookupCache = nullptr;

bool IsEmpty(const ScriptMethodLookupCache::Entry& entry)
{
    return entry.klass == nullptr && entry.nameHash == kEmptyHash;
}

ScriptingMethodPtr SearchHierarchy(ScriptingClassPtr klass, const char* name)
{
    return FindScriptingMethodInHierarchy(klass, name, kSearchInstanceMethods);
}

void CreateLookupCacheCallback(void*)
{
    CreateScriptMethodLookupCache();
}

void DestroyLookupCacheCallback(void*)
{
    DestroyScriptMethodLookupCache();
}

// Constructing this static object hands over both callbacks. Until the create callback has run,
// FindMethodCached searches without a cache.
RegisterRuntimeInitializeAndCleanup s_LookupCacheRegistration(&CreateLookupCacheCallback,
                                                              &DestroyLookupCacheCallback, 0);
} // namespace

ScriptMethodLookupCache::ScriptMethodLookupCache()
    : m_Buckets(kMemLazyScriptCache), m_Used(0), m_Live(0), m_Searches(0)
{
    // Every bucket must start as an empty entry, because Probe stops only at a match or at an
    // empty slot.
    m_Buckets.resize_initialized(kInitialBucketCount, Entry{nullptr, kEmptyHash, 0, nullptr});
}

uint32_t ScriptMethodLookupCache::HashName(const char* name)
{
    return XXH32(name, std::strlen(name), kLookupHashSeed);
}

size_t ScriptMethodLookupCache::BucketOf(ScriptingClassPtr klass, uint32_t nameHash) const
{
    // The key is zeroed first so that the bytes after the 4-byte name hash are the same on each
    // call; stray stack bytes there would send one key to different buckets.
    unsigned char key[16] = {};
    std::memcpy(key, &klass, sizeof(klass));
    std::memcpy(key + 8, &nameHash, sizeof(nameHash));
    return XXH32(key, sizeof(key), kLookupHashSeed) & (m_Buckets.size() - 1);
}

size_t ScriptMethodLookupCache::Probe(ScriptingClassPtr klass, uint32_t nameHash) const
{
    // The mask works as a modulo only while the bucket count is a power of two. The growing steps
    // visit offsets 0, 1, 3, 6, 10 and so on from the first bucket, which for such a size reaches
    // every bucket.
    const size_t mask = m_Buckets.size() - 1;
    size_t index = BucketOf(klass, nameHash);
    // At most half the buckets are used, so an empty slot ends every sequence.
    for (size_t step = 1;; ++step)
    {
        const Entry& entry = m_Buckets[index];
        if ((entry.klass == klass && entry.nameHash == nameHash) || IsEmpty(entry))
            return index;
        index = (index + step) & mask;
    }
}

void ScriptMethodLookupCache::Rebuild(size_t bucketCount)
{
    // The old entries move aside and the new array gets its full size before the first Probe,
    // which takes its mask from that size. Bucket positions depend on the size, so each entry is
    // placed anew rather than copied across by index.
    dynamic_array<Entry> old(kMemLazyScriptCache);
    old.swap(m_Buckets);
    m_Buckets.resize_initialized(bucketCount, Entry{nullptr, kEmptyHash, 0, nullptr});
    m_Used = 0;
    m_Live = 0;
    for (const Entry& entry : old)
        if (entry.klass != nullptr)
        {
            m_Buckets[Probe(entry.klass, entry.nameHash)] = entry;
            ++m_Used;
            ++m_Live;
        }
}

void ScriptMethodLookupCache::Insert(ScriptingClassPtr klass, uint32_t nameHash, ScriptingMethodPtr method)
{
    // This check keeps at least half the buckets empty. With 32 buckets 16 entries fit; the 17th
    // finds 16 + 1 > 16 and rebuilds.
    if (m_Used + 1 > m_Buckets.size() / 2)
    {
        // Sizing starts again from the initial count and doubles, which keeps it a power of two.
        // With 16 live entries, 17 >= 16 rejects 32 buckets and 17 >= 32 fails, so 64 are chosen.
        size_t count = kInitialBucketCount;
        while (m_Live + 1 >= count / 2)
            count *= 2;
        Rebuild(count);
    }
    // The slot is probed here, after a possible rebuild, since an index found earlier would belong
    // to the old array.
    m_Buckets[Probe(klass, nameHash)] = Entry{klass, nameHash, 0, method};
    ++m_Used;
    ++m_Live;
}

ScriptingMethodPtr ScriptMethodLookupCache::Find(ScriptingClassPtr klass, const char* name)
{
    const uint32_t nameHash = HashName(name);
    const Entry& entry = m_Buckets[Probe(klass, nameHash)];
    if (!IsEmpty(entry))
    {
        // Two names may share a 32-bit hash: a stored method of another name
        // is never returned for this one.
        if (entry.method == nullptr || std::strcmp(GetScriptingMethodName(entry.method), name) == 0)
            return entry.method;
        // The slot for this class and hash is already taken by the other name, so this result is
        // not stored and the search repeats on each such call.
        ++m_Searches;
        return SearchHierarchy(klass, name);
    }
    ++m_Searches;
    ScriptingMethodPtr method = SearchHierarchy(klass, name);
    // Insert may replace the bucket array, which leaves the entry reference above dangling; only
    // the method is used from here on.
    Insert(klass, nameHash, method);
    return method;
}

ScriptMethodLookupCache* GetScriptMethodLookupCache()
{
    return s_LookupCache;
}

void CreateScriptMethodLookupCache()
{
    // A second call keeps the existing cache together with its entries.
    if (s_LookupCache == nullptr)
        s_LookupCache = EngineNew<ScriptMethodLookupCache>(kMemLazyScriptCache);
}

void DestroyScriptMethodLookupCache()
{
    EngineDelete(s_LookupCache, kMemLazyScriptCache);
    s_LookupCache = nullptr;
}

ScriptingMethodPtr FindMethodCached(ScriptingClassPtr klass, const char* name)
{
    // A null class marks empty slots in the table and the name goes to strlen, so neither may
    // reach Find as null.
    if (klass == nullptr || name == nullptr)
        return nullptr;
    if (s_LookupCache == nullptr)
        return SearchHierarchy(klass, name);
    return s_LookupCache->Find(klass, name);
}
