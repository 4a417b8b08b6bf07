// Registration, lookups, placeholders and life-cycle callbacks of the runtime
// type registry. The numbering of the class tree lives in RuntimeTypeNumbering.cpp.
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Names/CommonNames.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Objects/Types/ObjectTypeRegistryTables.h"

// Keeps class records findable by class ID and by name, and answers queries about the numbered
// class tree. Registration fills the tables and is refused once the runtime type indices are
// assigned; from then on only the placeholder table still grows, under its own lock. Derived-type
// queries read the numbered array, so they yield nothing before numbering. The free functions at
// the end forward to one process-wide registry and return null or add nothing while it does not
// exist.
void ResetTypeRecordToUnregistered(ObjectTypeInfo& record)
{
    record = ObjectTypeInfo();
}

// With a count of zero, every lookup by runtime type index returns null until the classes are
// numbered.
ObjectTypeRegistry::ObjectTypeRegistry()
    : m_Tables(EngineNew<Tables>(kMemBaseObject)), m_RuntimeTypes(EngineNew<RuntimeTypeArray>(kMemBaseObject)),
      m_IndicesAssigned(false)
{
    m_RuntimeTypes->count = 0;
    for (ObjectTypeInfo*& entry : m_RuntimeTypes->types)
        entry = nullptr;
}

ObjectTypeRegistry::~ObjectTypeRegistry()
{
    // Registered records belong to their classes and are only reset, while placeholders were
    // allocated here and are deleted. Both walks need the tables, which therefore go last.
    for (ObjectTypeInfo* record : m_Tables->registered)
        ResetTypeRecordToUnregistered(*record);
    for (auto& entry : m_Tables->placeholders)
        EngineDelete(entry.second, kMemBaseObject);
    EngineDelete(m_RuntimeTypes, kMemBaseObject);
    EngineDelete(m_Tables, kMemBaseObject);
}

// An error whose console line carries no file and line.
static const int32_t kConflictLogMode = 0x8011;

// The format must take the class name, then the class ID; a third %d for extra is optional, since
// printf-style functions ignore surplus arguments.
static void LogRegistrationRefused(const char* format, const ObjectTypeInfo& type, int extra)
{
    char message[512];
    snprintf(message, sizeof(message), format, type.className, type.classID, extra);
    ErrorString(message);
}

// Every refusal returns before the record or a table is written, so a refused class leaves no
// partial entry.
bool ObjectTypeRegistry::RegisterType(const TypeRegistrationDesc& desc)
{
    ObjectTypeInfo* record = desc.typeRecord;
    AssertMsg(record != nullptr, "RegisterType needs the class's own type record");
    if (record == nullptr)
        return false;
    const ObjectTypeInfo& type = desc.typeTemplate;

    // After numbering the tables are read without locks and the indices are
    // final: a late class would have no place in the tree.
    if (m_IndicesAssigned)
    {
        LogRegistrationRefused("Class %s (ClassID %d) was registered after the runtime type indices were "
                               "assigned. Register every class during start-up.",
                               type, 0);
        return false;
    }

    // Two separate tests: a record registered under ID 5 and offered again as ID 6 is missed by
    // the ID lookup but found in the record set.
    Tables::IDTable::const_iterator existing = m_Tables->byClassID.find(type.classID);
    const bool sameRecordAgain = IsRegisteredHere(record);
    if (existing != m_Tables->byClassID.end() || sameRecordAgain)
    {
        const ObjectTypeInfo* other = existing != m_Tables->byClassID.end() ? existing->second : record;
        char message[512];
        snprintf(message, sizeof(message),
                 "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                 type.classID, type.className, other->className);
        LogMessage(message, 0, "", __LINE__, kConflictLogMode);
        // Copying the template over a record that is already in the tables
        // would break the entries that point to it.
        if (sameRecordAgain)
            return false;
    }

    if (!type.isStripped && m_Tables->nonStrippedCount >= kMaxRuntimeTypes)
    {
        LogRegistrationRefused("Class %s (ClassID %d) cannot be registered: the type registry holds at most %d types.",
                               type, kMaxRuntimeTypes);
        return false;
    }

    *record = type;
    // Set again after the copy, so that a template with other values cannot make the record look
    // numbered.
    record->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    record->descendantCount = 0;
    m_Tables->byClassID[type.classID] = record;
    m_Tables->registered.push_back(record);
    m_Tables->registeredSet.insert(record);
    // Stripped classes do not use up the limit: with 1024 others registered, a stripped one is
    // still accepted. They can be found by class ID but not by name.
    if (!type.isStripped)
        ++m_Tables->nonStrippedCount;

    // A class without callbacks gets no entry. The record is stored as owner so that the entry can
    // be traced to the class that set it.
    if (desc.initCallback != nullptr || desc.postInitCallback != nullptr || desc.cleanupCallback != nullptr)
        m_Tables->callbacks[type.classID] = {desc.initCallback, desc.postInitCallback, desc.cleanupCallback, record};

    if (!type.isStripped)
        m_Tables->byName[record->className] = record;
    return true;
}

size_t ObjectTypeRegistry::GetRegisteredTypeCount() const
{
    return m_Tables->registered.size();
}

bool ObjectTypeRegistry::IsRegisteredHere(const ObjectTypeInfo* record) const
{
    return m_Tables->registeredSet.find(record) != m_Tables->registeredSet.end();
}

const ObjectTypeInfo* ObjectTypeRegistry::FindTypeByClassID(int32_t classID) const
{
    // -1 and -2 are the table's empty and deleted keys and never stored.
    if (classID == Tables::kEmptyClassID || classID == Tables::kDeletedClassID)
        return nullptr;
    Tables::IDTable::const_iterator it = m_Tables->byClassID.find(classID);
    return it != m_Tables->byClassID.end() ? it->second : nullptr;
}

// Searches the placeholders only, not the registered classes. A new placeholder keeps the default
// name and stays unnumbered, so it derives from nothing. The returned pointer stays valid until
// the registry is destroyed, because the table holds pointers and may rehash freely.
const ObjectTypeInfo* ObjectTypeRegistry::FindOrAddUnregisteredType(int32_t classID)
{
    AssertMsg(classID != Tables::kEmptyClassID && classID != Tables::kDeletedClassID,
              "FindOrAddUnregisteredType called with a reserved class ID");
    if (classID == Tables::kEmptyClassID || classID == Tables::kDeletedClassID)
        return nullptr;
    {
        ReadWriteLock::AutoReadLock lock(m_PlaceholderLock);
        Tables::IDTable::const_iterator it = m_Tables->placeholders.find(classID);
        if (it != m_Tables->placeholders.end())
            return it->second;
    }

    // Allocated between the two locks, so the write lock covers just the insertion.
    ObjectTypeInfo* fresh = EngineNew<ObjectTypeInfo>(kMemBaseObject);
    fresh->classID = classID;
    ReadWriteLock::AutoWriteLock lock(m_PlaceholderLock);
    // Another thread may have added the same ID after the read lock was released. The insertion
    // then fails, the fresh record is deleted and both callers get the first one.
    std::pair<Tables::IDTable::iterator, bool> inserted = m_Tables->placeholders.insert(std::make_pair(classID, fresh));
    if (!inserted.second)
        EngineDelete(fresh, kMemBaseObject);
    return inserted.first->second;
}

const ObjectTypeInfo* ObjectTypeRegistry::FindTypeByName(const char* name, bool caseInsensitive) const
{
    if (name == nullptr)
        return nullptr;
    if (!caseInsensitive)
    {
        Tables::NameTable::const_iterator it = m_Tables->byName.find(name);
        return it != m_Tables->byName.end() ? it->second : nullptr;
    }
    // The table hashes names by exact case, so ignoring case takes a walk over every entry. If
    // names differ only in case, the table's order decides which is returned.
    for (const auto& entry : m_Tables->byName)
    {
        if (CompareCaseInsensitive(entry.first, name) == 0)
            return entry.second;
    }
    return nullptr;
}

// Appends to result without clearing it. The range starts at the base type's own index, so the
// base itself is included unless it is abstract and onlyNonAbstract is set.
void ObjectTypeRegistry::FindAllDerivedTypes(const ObjectTypeInfo* baseType,
                                             dynamic_array<const ObjectTypeInfo*>& result, bool onlyNonAbstract) const
{
    if (baseType == nullptr || !baseType->IsRegisteredAndNumbered())
        return;
    // Preorder numbering keeps a subtree contiguous: index 5 with a count of 3 covers 5, 6 and 7.
    const uint32_t first = baseType->runtimeTypeIndex;
    const uint32_t end = first + baseType->descendantCount;
    // Guards against a record whose range does not fit this registry's array.
    if (end > m_RuntimeTypes->count)
        return;
    // Room for the whole subtree, an upper bound when abstract types are skipped.
    result.reserve(result.size() + baseType->descendantCount);
    for (uint32_t i = first; i < end; ++i)
    {
        const ObjectTypeInfo* type = m_RuntimeTypes->types[i];
        if (onlyNonAbstract && type->isAbstract)
            continue;
        result.push_back(type);
    }
}

// The callback map is ordered by class ID, so callbacks run in ascending ID order, whatever the
// order of registration.
void ObjectTypeRegistry::CallInitializeCallbacks()
{
    for (const auto& entry : m_Tables->callbacks)
    {
        if (entry.second.initCallback != nullptr)
            entry.second.initCallback();
    }
}

void ObjectTypeRegistry::CallPostInitializeCallbacks()
{
    for (const auto& entry : m_Tables->callbacks)
    {
        if (entry.second.postInitCallback != nullptr)
            entry.second.postInitCallback();
    }
}

void ObjectTypeRegistry::CallCleanupCallbacks()
{
    // Cleanup runs in the reverse of initialization: classes 1, 20 and 114 are cleaned up as 114,
    // 20, 1.
    for (auto it = m_Tables->callbacks.rbegin(); it != m_Tables->callbacks.rend(); ++it)
    {
        if (it->second.cleanupCallback != nullptr)
            it->second.cleanupCallback();
    }
}

// The process-wide registry.

static ObjectTypeRegistry* s_ObjectTypeRegistry = nullptr;

// A repeated call keeps the existing registry and its registrations.
void CreateObjectTypeRegistry()
{
    if (s_ObjectTypeRegistry == nullptr)
        s_ObjectTypeRegistry = EngineNew<ObjectTypeRegistry>(kMemBaseObject);
}

void DestroyObjectTypeRegistry()
{
    EngineDelete(s_ObjectTypeRegistry, kMemBaseObject);
    // Cleared so that later lookups return null and a new registry can be created.
    s_ObjectTypeRegistry = nullptr;
}

ObjectTypeRegistry* GetObjectTypeRegistry()
{
    return s_ObjectTypeRegistry;
}

// Null means either an unknown class ID or no registry; callers cannot tell the two apart.
const ObjectTypeInfo* FindTypeByClassID(int32_t classID)
{
    return s_ObjectTypeRegistry != nullptr ? s_ObjectTypeRegistry->FindTypeByClassID(classID) : nullptr;
}

const ObjectTypeInfo* FindOrAddUnregisteredType(int32_t classID)
{
    return s_ObjectTypeRegistry != nullptr ? s_ObjectTypeRegistry->FindOrAddUnregisteredType(classID) : nullptr;
}

const ObjectTypeInfo* FindTypeByName(const char* name, bool caseInsensitive)
{
    return s_ObjectTypeRegistry != nullptr ? s_ObjectTypeRegistry->FindTypeByName(name, caseInsensitive) : nullptr;
}

// Without a registry, result is left as it was.
void FindAllDerivedTypes(const ObjectTypeInfo* baseType, dynamic_array<const ObjectTypeInfo*>& result,
                         bool onlyNonAbstract)
{
    if (s_ObjectTypeRegistry != nullptr)
        s_ObjectTypeRegistry->FindAllDerivedTypes(baseType, result, onlyNonAbstract);
}

const ObjectTypeInfo* GetTypeByRuntimeTypeIndex(uint32_t index)
{
    return s_ObjectTypeRegistry != nullptr ? s_ObjectTypeRegistry->GetTypeByRuntimeTypeIndex(index) : nullptr;
}
