// The registry of renamed serialized fields.
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Keeps, for each type and current field name, the set of names the field had before, and answers
// whether a stored name is one of them. Both orderings compare the text, not the pointers, so
// equal names at different addresses find the same entry. One shared instance serves all callers,
// and whichever comes first, the initialise hook or a registration, creates it.
bool RenamedFieldRegistry::NameLess::operator()(const char* a, const char* b) const
{
    return strcmp(a, b) < 0;
}

bool RenamedFieldRegistry::KeyLess::operator()(const std::pair<const char*, const char*>& a,
                                               const std::pair<const char*, const char*>& b) const
{
    const int type = strcmp(a.first, b.first);
    if (type != 0)
        return type < 0;
    return strcmp(a.second, b.second) < 0;
}

void RenamedFieldRegistry::Register(const char* typeName, const char* oldName, const char* newName)
{
    // The first rename of a pair creates its set; registering the same old name again changes
    // nothing.
    m_Renames[Key(typeName, newName)].insert(oldName);
}

const RenamedFieldRegistry::OldNameSet* RenamedFieldRegistry::FindOldNames(const char* typeName,
                                                                           const char* newName) const
{
    auto found = m_Renames.find(Key(typeName, newName));
    return found == m_Renames.end() ? nullptr : &found->second;
}

bool RenamedFieldRegistry::IsOldName(const char* typeName, const char* newName, const char* storedName) const
{
    const OldNameSet* names = FindOldNames(typeName, newName);
    return names != nullptr && names->count(storedName) != 0;
}

static RenamedFieldRegistry* s_RenamedFieldRegistry = nullptr;

RenamedFieldRegistry* GetRenamedFieldRegistry()
{
    return s_RenamedFieldRegistry;
}

void CreateRenamedFieldRegistry()
{
    // Keeps an existing registry, so the initialise hook does not discard names registered before
    // it ran.
    if (s_RenamedFieldRegistry == nullptr)
        s_RenamedFieldRegistry = EngineNew<RenamedFieldRegistry>(kMemSerialization);
}

void DestroyRenamedFieldRegistry()
{
    EngineDelete(s_RenamedFieldRegistry, kMemSerialization);
    // Lets a later create start afresh and makes the getter return null meanwhile.
    s_RenamedFieldRegistry = nullptr;
}

static void CreateRenamedFieldRegistryHook(void*)
{
    CreateRenamedFieldRegistry();
}
static void DestroyRenamedFieldRegistryHook(void*)
{
    DestroyRenamedFieldRegistry();
}
static RegisterRuntimeInitializeAndCleanup s_RenamedFieldRegistration(CreateRenamedFieldRegistryHook,
                                                                      DestroyRenamedFieldRegistryHook, 0);

void RegisterRenamedField(const char* typeName, const char* oldName, const char* newName)
{
    // A registration may run before the initialise hook, when the pointer is still null.
    CreateRenamedFieldRegistry();
    s_RenamedFieldRegistry->Register(typeName, oldName, newName);
}
