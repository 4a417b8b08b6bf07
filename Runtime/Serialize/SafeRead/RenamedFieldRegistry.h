#pragma once
// Old names of renamed serialized fields, so that data written before a rename
// still reads: (type name, new field name) -> old field names. The names are
// kept as the pointers given, so they must live as long as the registry.
#include <map>
#include <set>

#include "Runtime/Core/Containers/stl_allocator.h"

class RenamedFieldRegistry
{
public:
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const;
    };
    struct KeyLess
    {
        bool operator()(const std::pair<const char*, const char*>& a,
                        const std::pair<const char*, const char*>& b) const;
    };
    typedef std::set<const char*, NameLess, stl_allocator<const char*, kMemSerialization>> OldNameSet;

    void Register(const char* typeName, const char* oldName, const char* newName);
    // Null when nothing was registered under the pair.
    const OldNameSet* FindOldNames(const char* typeName, const char* newName) const;
    bool IsOldName(const char* typeName, const char* newName, const char* storedName) const;
    bool IsEmpty() const { return m_Renames.empty(); }

private:
    typedef std::pair<const char*, const char*> Key;
    std::map<Key, OldNameSet, KeyLess, stl_allocator<std::pair<const Key, OldNameSet>, kMemSerialization>> m_Renames;
};

// The process-wide registry; created at runtime initialisation (or by the first
// registration) and destroyed at cleanup.
RenamedFieldRegistry* GetRenamedFieldRegistry();
void CreateRenamedFieldRegistry();
void DestroyRenamedFieldRegistry();

void RegisterRenamedField(const char* typeName, const char* oldName, const char* newName);
