// The property name registry: an ordered name map and an ID-indexed name array
// under one reader/writer spin lock, and the pending list that static
// initialisers fill before the registry exists.
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

namespace
{
// Gives each property name an int32 ID and turns IDs back into names. Built-in names get a tag
// combined with an index; other names count up from 0 and index an array. Registration goes
// through RegisterPropertyName, which searches under the read lock and inserts under the write
// lock. Before PropertyNameRegistry::Create, FastPropertyName::Init only queues its destination;
// Create then fills in the queued IDs, and Destroy resets them and frees the names.
const char kNoninitName[] = "<noninit>";

struct PropertyNameLess
{
    // Compares the text; the default order on const char* would compare addresses and miss equal
    // names.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The map owns the copied names; ordinaryNames borrows the same pointers, indexed by ID. Whenever
// the write lock is free, nextOrdinaryID equals ordinaryNames.size(). Built-in names are only in
// the map.
struct PropertyNameTable
{
    std::map<const char*, int32_t, PropertyNameLess> names;
    dynamic_array<const char*> ordinaryNames{kMemDynamicArray};
    int32_t nextOrdinaryID = 0;
};

struct PendingPropertyName
{
    int32_t* destination;
    const char* name;
};

// Constant-initialised, so static initialisers of any translation unit find
// them ready; the lock word is 0 before anything runs.
std::atomic<PropertyNameTable*> s_PropertyNames{nullptr};
ReadWriteSpinLock s_PropertyNameLock;
PendingPropertyName s_PendingNames[PropertyNameRegistry::kMaxPendingNames];
int32_t s_PendingNameCount = 0;

void QueuePendingName(int32_t* destination, const char* name)
{
    if (s_PendingNameCount >= PropertyNameRegistry::kMaxPendingNames)
    {
        // Static initialisers run before any error handling could recover.
        char message[160];
        snprintf(message, sizeof(message), "Too many shader property names registered before start-up (limit %d)",
                 static_cast<int>(PropertyNameRegistry::kMaxPendingNames));
        ErrorString(message);
        exit(-1);
    }
    // Only the pointers are kept, so the name and the destination must stay valid: entries are
    // never removed, and each later Create and Destroy that takes effect writes through them
    // again.
    s_PendingNames[s_PendingNameCount++] = {destination, name};
}

int32_t FindBuiltinPropertyID(const char* name)
{
    int index = 0;
    if (FindBuiltinVectorParam(name, &index))
        return kPropertyNameBuiltinVector | index;
    if (FindBuiltinMatrixParam(name, &index))
        return kPropertyNameBuiltinMatrix | index;
    if (FindBuiltinTextureParam(name, &index))
        return kPropertyNameBuiltinTexture | index;
    return -1;
}

int32_t RegisterPropertyName(PropertyNameTable& table, const char* name)
{
    // The placeholder GetName returns for -1 maps back to -1 and never enters the table.
    if (std::strcmp(name, kNoninitName) == 0)
        return -1;
    {
        ReadWriteSpinLock::AutoReadLock lock(s_PropertyNameLock);
        const auto found = table.names.find(name);
        if (found != table.names.end())
            return found->second;
    }
    // The built-in search, the allocation and the copy come before the write lock, which keeps the
    // time under it short.
    int32_t id = FindBuiltinPropertyID(name);
    const bool ordinary = id == -1;
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(ENGINE_MALLOC(kMemShader, length));
    std::memcpy(copy, name, length);

    ReadWriteSpinLock::AutoWriteLock lock(s_PropertyNameLock);
    if (ordinary)
        id = table.nextOrdinaryID++;
    // Another thread may have registered the name since the lookup above.
    const auto inserted = table.names.emplace(copy, id);
    // With nextOrdinaryID at 7, a new name provisionally takes 7. If emplace finds the name
    // already present with ID 4, the copy is freed, the counter goes back to 7 and 4 is returned.
    // The write lock hides the step from others, so ordinary IDs have no gaps.
    if (!inserted.second)
    {
        ENGINE_FREE(kMemShader, copy);
        if (ordinary)
            --table.nextOrdinaryID;
        return inserted.first->second;
    }
    // Pushing under the same lock puts the name at position id, which GetName relies on.
    if (ordinary)
        table.ordinaryNames.push_back(copy);
    return id;
}

void CreatePropertyNameRegistryHook(void*)
{
    PropertyNameRegistry::Create();
}
void DestroyPropertyNameRegistryHook(void*)
{
    PropertyNameRegistry::Destroy();
}
RegisterRuntimeInitializeAndCleanup s_PropertyNameRegistryHooks(&CreatePropertyNameRegistryHook,
                                                                &DestroyPropertyNameRegistryHook, 0);
} // namespace

void FastPropertyName::Init(const char* name)
{
    PropertyNameTable* table = s_PropertyNames.load(std::memory_order_acquire);
    if (table == nullptr)
    {
        QueuePendingName(&index, name);
        return;
    }
    index = RegisterPropertyName(*table, name);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNoninitName;
    const int32_t builtin = index & kPropertyNameIndexMask;
    switch (index & kPropertyNameTagMask)
    {
    case kPropertyNameBuiltinVector:
        return GetBuiltinVectorParamName(builtin);
    case kPropertyNameBuiltinMatrix:
        return GetBuiltinMatrixParamName(builtin);
    case kPropertyNameBuiltinTexture:
        return GetBuiltinTextureParamName(builtin);
    default:
        break;
    }
    PropertyNameTable* table = s_PropertyNames.load(std::memory_order_acquire);
    if (table == nullptr)
        return kNoninitName;
    ReadWriteSpinLock::AutoReadLock lock(s_PropertyNameLock);
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    return size_t(index) < table->ordinaryNames.size() ? table->ordinaryNames[size_t(index)] : kNoninitName;
}

int32_t GetPropertyNameID(const char* name)
{
    PropertyNameTable* table = s_PropertyNames.load(std::memory_order_acquire);
    return table != nullptr ? RegisterPropertyName(*table, name) : -1;
}

DefaultTextureBinding MakeDefaultTextureBinding(const char* defaultTextureName, int32_t dimension)
{
    DefaultTextureBinding binding;
    binding.dimension = dimension;
    // Init would not do here: before Create it would queue the address inside this local, which is
    // gone after the return. Without a registry the index is simply -1.
    binding.defaultName.index = GetPropertyNameID(defaultTextureName);
    return binding;
}

uint32_t GetPropertyNameHash(const char* name)
{
    return ComputeCRC32(name, std::strlen(name)) & 0x0FFFFFFFu;
}

// Walks the whole map, as no index by hash is kept. When several names share a hash, the last in
// strcmp order wins.
int32_t FindPropertyNameIDByHash(uint32_t hash)
{
    PropertyNameTable* table = s_PropertyNames.load(std::memory_order_acquire);
    if (table == nullptr)
        return -1;
    ReadWriteSpinLock::AutoReadLock lock(s_PropertyNameLock);
    int32_t id = -1;
    for (const auto& entry : table->names)
        if (GetPropertyNameHash(entry.first) == hash)
            id = entry.second;
    return id;
}

void PropertyNameRegistry::Create()
{
    if (IsCreated())
        return;
    // The built-in names must be ready before the first registration, which looks each new name up
    // there.
    InitializeBuiltinShaderParamNames();
    PropertyNameTable* table = EngineNew<PropertyNameTable>(kMemShader);
    s_PropertyNames.store(table, std::memory_order_release);
    RegisterPropertyName(*table, "");
    // Runs on the main thread before any other thread starts, like the queueing.
    for (int32_t i = 0; i < s_PendingNameCount; ++i)
        *s_PendingNames[i].destination = RegisterPropertyName(*table, s_PendingNames[i].name);
}

void PropertyNameRegistry::Destroy()
{
    PropertyNameTable* table = s_PropertyNames.exchange(nullptr, std::memory_order_acq_rel);
    if (table == nullptr)
        return;
    // Queued names read -1 again until the next Create, as before the first.
    for (int32_t i = 0; i < s_PendingNameCount; ++i)
        *s_PendingNames[i].destination = -1;
    // Frees each copy once, through the map, which holds built-in and ordinary names alike. The
    // keys dangle until the table is deleted, but neither walking nor destroying the map compares
    // them.
    for (const auto& entry : table->names)
        ENGINE_FREE(kMemShader, const_cast<char*>(entry.first));
    EngineDelete(table, kMemShader);
    CleanupBuiltinShaderParamNames();
}

bool PropertyNameRegistry::IsCreated()
{
    return s_PropertyNames.load(std::memory_order_acquire) != nullptr;
}

int32_t PropertyNameRegistry::GetOrdinaryNameCount()
{
    PropertyNameTable* table = s_PropertyNames.load(std::memory_order_acquire);
    if (table == nullptr)
        return 0;
    ReadWriteSpinLock::AutoReadLock lock(s_PropertyNameLock);
    return table->nextOrdinaryID;
}
