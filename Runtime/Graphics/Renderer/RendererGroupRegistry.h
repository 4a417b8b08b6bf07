#pragma once
// Renderer groups: components that make every renderer below them sort as one unit. The registry
// keeps the registered groups, a list of groups whose membership must be refreshed, and one sorting
// entry per group rebuilt late in each frame for the culling and sorting to copy.
//
// No group component type is registered in this engine, so no group can exist: lookups find none
// and the registry stays empty. A team adding the type registers it and fills the registry.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class BaseRenderer;
class GameObject;
class RendererGroup;

struct RendererGroupEntry
{
    float position[3];
    float scale[3]; // fixed at 1
    uint32_t sortKey;
};

// ((low half + 0x8000) mod 2^16) << 16 | ((high half, signed, + 0x8000) mod 2^16): with the layer
// value low and the order high this orders like a renderer's own key.
uint32_t MakeRendererGroupSortKey(uint32_t sortingValue);

class RendererGroupRegistry
{
public:
    RendererGroupRegistry();
    ~RendererGroupRegistry();
    RendererGroupRegistry(const RendererGroupRegistry&) = delete;
    RendererGroupRegistry& operator=(const RendererGroupRegistry&) = delete;

    void CopyEntries(dynamic_array<RendererGroupEntry>& destination) const;
    // The frame step: refreshes the dirty groups and rebuilds the top-level groups' entries.
    void LateUpdate();
    // A renderer's membership may have changed: marks its group dirty, or clears every slot's group
    // index when it has none.
    void RefreshRenderer(BaseRenderer& renderer, const GameObject* gameObject);

    int32_t GetGroupCount() const { return int32_t(m_Groups.size()); }

    // The runtime-initialise pair (and the tests' set-up).
    static void Create();
    static void Destroy();

private:
    dynamic_array<RendererGroup*> m_Groups;
    dynamic_array<RendererGroupEntry> m_Entries;
};

// Null outside Create and Destroy.
RendererGroupRegistry* GetRendererGroupRegistry();
// The nearest enabled, active, registered group on the game object or its ancestors; always null
// while no group type exists.
RendererGroup* FindRendererGroup(const GameObject* gameObject);
// The frame step for the player loop (does nothing without the registry).
void RendererGroupRegistryLateUpdate();
