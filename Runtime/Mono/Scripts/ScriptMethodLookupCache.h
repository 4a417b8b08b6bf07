#pragma once
// The process-wide cache in front of method searches by name: messages sent
// by name pay one hash and a probe per call after the first, and names a
// class lacks are remembered as null so repeated unanswered sends stay cheap.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

class ScriptMethodLookupCache
{
public:
    enum
    {
        kInitialBucketCount = 32
    };

    // The stored layout is hashed as it is: the padding word stays zero.
    struct Entry
    {
        ScriptingClassPtr klass;
        uint32_t nameHash;
        uint32_t zero;
        ScriptingMethodPtr method;
    };

    ScriptMethodLookupCache();

    // The class's (and its bases') first instance method of that name with any
    // parameter count, or null; searched once per class and name.
    ScriptingMethodPtr Find(ScriptingClassPtr klass, const char* name);

    size_t GetBucketCount() const { return m_Buckets.size(); }
    // Live and deleted entries.
    size_t GetUsedCount() const { return m_Used; }
    size_t GetSearchCount() const { return m_Searches; }

    static uint32_t HashName(const char* name);

private:
    size_t BucketOf(ScriptingClassPtr klass, uint32_t nameHash) const;
    // The entry's index, or the empty slot that ends its probe sequence.
    size_t Probe(ScriptingClassPtr klass, uint32_t nameHash) const;
    void Insert(ScriptingClassPtr klass, uint32_t nameHash, ScriptingMethodPtr method);
    void Rebuild(size_t bucketCount);

    dynamic_array<Entry> m_Buckets;
    size_t m_Used;
    size_t m_Live;
    size_t m_Searches;
};

// Null outside the runtime's lifetime; then FindMethodCached searches uncached.
ScriptMethodLookupCache* GetScriptMethodLookupCache();
void CreateScriptMethodLookupCache();
void DestroyScriptMethodLookupCache();

ScriptingMethodPtr FindMethodCached(ScriptingClassPtr klass, const char* name);
