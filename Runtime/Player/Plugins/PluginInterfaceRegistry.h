#pragma once
// The process-wide registry of the plain function tables native plugins find by 128-bit
// identifiers, and the four-slot function table through which a plugin would reach it.
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Modules/PluginInterfaceGUID.h"

class PluginInterfaceRegistry
{
public:
    // The first registration of an identifier wins; later ones leave it as it is.
    void AddInterface(const PluginInterfaceGUID& guid, void* pointer);
    // Null when the identifier is absent.
    void* FindInterface(const PluginInterfaceGUID& guid) const;
    size_t GetInterfaceCount() const { return m_Interfaces.size(); }

    typedef std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
                     stl_allocator<std::pair<const PluginInterfaceGUID, void*>, kMemPermanent>>
        InterfaceMap;
    const InterfaceMap& GetInterfaces() const { return m_Interfaces; }

private:
    InterfaceMap m_Interfaces;
};

// The table a plugin is handed, in slot order.
struct PluginInterfaceRegistryFunctions
{
    void* (*FindInterface)(const PluginInterfaceGUID* guid);
    void (*AddInterface)(const PluginInterfaceGUID* guid, void* pointer);
    void* (*FindInterfaceByHalves)(uint64_t high, uint64_t low);
    void (*AddInterfaceByHalves)(uint64_t high, uint64_t low, void* pointer);
};

// The process's registry: made at runtime-initialise order -1, gone at its clean-up; null outside.
PluginInterfaceRegistry* GetPluginInterfaceRegistry();
// What the runtime-initialise steps run; tests call them for a registry of their own.
void CreatePluginInterfaceRegistry();
void DestroyPluginInterfaceRegistry();
// The table over the process's registry (its entries do nothing, or find nothing, without one).
const PluginInterfaceRegistryFunctions* GetPluginInterfaceRegistryFunctionTable();
