// The renderer group registry. Groups are never created (their type is not registered), so the
// refresh and entry passes only ever see an empty registry; they are kept to the shape a group
// type would need.
#include "Runtime/Graphics/Renderer/RendererGroupRegistry.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"

namespace
{
RendererGroupRegistry* s_Registry = nullptr;
} // namespace

uint32_t MakeRendererGroupSortKey(uint32_t sortingValue)
{
    const uint32_t low = (sortingValue + 0x8000u) & 0xFFFFu;
    const int32_t high = int16_t(uint16_t(sortingValue >> 16));
    return low << 16 | (uint32_t(high + 0x8000) & 0xFFFFu);
}

RendererGroupRegistry::RendererGroupRegistry() : m_Groups(kMemDynamicArray), m_Entries(kMemDynamicArray) {}

RendererGroupRegistry::~RendererGroupRegistry() = default;

void RendererGroupRegistry::CopyEntries(dynamic_array<RendererGroupEntry>& destination) const
{
    destination.resize_initialized(m_Entries.size(), RendererGroupEntry());
    for (size_t i = 0; i < m_Entries.size(); ++i)
        destination[i] = m_Entries[i];
}

void RendererGroupRegistry::LateUpdate()
{
    if (m_Groups.empty())
        return;
    // A registered group would refresh its members here and write its entry; none can be registered.
    m_Entries.resize_initialized(m_Groups.size(), RendererGroupEntry());
}

void RendererGroupRegistry::RefreshRenderer(BaseRenderer& renderer, const GameObject* gameObject)
{
    if (FindRendererGroup(gameObject) != nullptr)
        return;
    for (int32_t i = 0; i < renderer.GetSortingGroupCount(); ++i)
        renderer.SetSortingGroupID(kRendererNoSortingGroup, i);
}

void RendererGroupRegistry::Create()
{
    if (s_Registry == nullptr)
        s_Registry = EngineNew<RendererGroupRegistry>(kMemManager);
}

void RendererGroupRegistry::Destroy()
{
    if (s_Registry != nullptr)
        EngineDelete(s_Registry, kMemManager);
    s_Registry = nullptr;
}

RendererGroupRegistry* GetRendererGroupRegistry()
{
    return s_Registry;
}

RendererGroup* FindRendererGroup(const GameObject* /*gameObject*/)
{
    return nullptr;
}

void RendererGroupRegistryLateUpdate()
{
    if (s_Registry != nullptr)
        s_Registry->LateUpdate();
}
