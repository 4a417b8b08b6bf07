// The plugin interface registry, its function table and its life at runtime initialisation.
#include "Runtime/Player/Plugins/PluginInterfaceRegistry.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
PluginInterfaceRegistry* s_Registry = nullptr;

void* FindByRecord(const PluginInterfaceGUID* guid)
{
    return s_Registry != nullptr && guid != nullptr ? s_Registry->FindInterface(*guid) : nullptr;
}

void AddByRecord(const PluginInterfaceGUID* guid, void* pointer)
{
    if (s_Registry != nullptr && guid != nullptr)
        s_Registry->AddInterface(*guid, pointer);
}

void* FindByHalves(uint64_t high, uint64_t low)
{
    const PluginInterfaceGUID guid{high, low};
    return FindByRecord(&guid);
}

void AddByHalves(uint64_t high, uint64_t low, void* pointer)
{
    const PluginInterfaceGUID guid{high, low};
    AddByRecord(&guid, pointer);
}

const PluginInterfaceRegistryFunctions kFunctionTable = {&FindByRecord, &AddByRecord, &FindByHalves, &AddByHalves};

RegisterRuntimeInitializeAndCleanup s_RegistryLife([](void*) { CreatePluginInterfaceRegistry(); },
                                                   [](void*) { DestroyPluginInterfaceRegistry(); }, -1);
} // namespace

void PluginInterfaceRegistry::AddInterface(const PluginInterfaceGUID& guid, void* pointer)
{
    m_Interfaces.emplace(guid, pointer);
}

void* PluginInterfaceRegistry::FindInterface(const PluginInterfaceGUID& guid) const
{
    const InterfaceMap::const_iterator found = m_Interfaces.find(guid);
    return found != m_Interfaces.end() ? found->second : nullptr;
}

PluginInterfaceRegistry* GetPluginInterfaceRegistry()
{
    return s_Registry;
}

void CreatePluginInterfaceRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = EngineNew<PluginInterfaceRegistry>(kMemPermanent);
}

void DestroyPluginInterfaceRegistry()
{
    EngineDelete(s_Registry, kMemPermanent);
    s_Registry = nullptr;
}

const PluginInterfaceRegistryFunctions* GetPluginInterfaceRegistryFunctionTable()
{
    return &kFunctionTable;
}
