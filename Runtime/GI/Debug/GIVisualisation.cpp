// The GI debug visualisation object, its stepping and drawing.
#include "Runtime/GI/Debug/GIVisualisation.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Debug/GIDebugViews.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Inputs/GIMetaPass.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Keeps one process-wide view object that shows the GI of one renderer at a time. Draw drives it:
// when cycling is due, Step picks the next renderer and its system GUID, then RefreshTexture has
// the manager build that system's texture if its hash moved, and the bounds and texture are drawn.
// The object owns the texture through a raw pointer, so each replacement goes through
// ReleaseTexture.
GIVisualisation* s_Visualisation = nullptr;

// The renderers the view steps through: every record but the later chunks of a terrain, which this
// player's mappings do not have.
struct Entry
{
    int32_t renderer;
    Geo::GeoGuid system;
};

// A record whose systemId is out of range still gets an entry, with a zero GUID, so entry indices
// match the record order in the mapping.
std::vector<Entry> Entries(const EnlightenSceneMapping& mapping)
{
    std::vector<Entry> entries;
    for (const EnlightenRendererInformation& info : mapping.m_Renderers)
    {
        Entry entry{info.renderer.GetInstanceID(), Geo::GeoGuid{0, 0}};
        if (info.systemId >= 0 && size_t(info.systemId) < mapping.m_Systems.size())
        {
            const Hash128& input = mapping.m_Systems[size_t(info.systemId)].inputSystemHash;
            entry.system = Geo::GeoGuid{input.u64[0], input.u64[1]};
        }
        entries.push_back(entry);
    }
    return entries;
}
} // namespace

bool GIVisualisation::Exists()
{
    return s_Visualisation != nullptr;
}

GIVisualisation* GIVisualisation::Get()
{
    return s_Visualisation;
}

void GIVisualisation::Create()
{
    if (s_Visualisation == nullptr)
        s_Visualisation = EngineNew<GIVisualisation>(kMemGI);
}

void GIVisualisation::Destroy()
{
    if (s_Visualisation == nullptr)
        return;
    // Deleting the object would not destroy the texture behind its raw pointer, so it is released
    // first.
    s_Visualisation->ReleaseTexture();
    EngineDelete(s_Visualisation, kMemGI);
    s_Visualisation = nullptr;
}

void GIVisualisation::Step(int32_t offset, const EnlightenSceneMapping* mapping)
{
    const std::vector<Entry> entries = mapping != nullptr ? Entries(*mapping) : std::vector<Entry>();
    const int32_t count = int32_t(entries.size());
    if (count == 0)
        return;
    int32_t index = (offset % count) + currentIndex;
    // The second remainder brings negative results back into range. With 2 entries, index 0 and
    // offset -3: -3 % 2 is -1, and (-1 + 2) % 2 gives 1.
    index = ((index % count) + count) % count;
    // Moves on even when the renderer no longer exists, so the next step gets past it; until then
    // the previous renderer and system stay selected.
    currentIndex = index;
    if (FindObjectByInstanceID(entries[size_t(index)].renderer) != nullptr)
    {
        renderer = entries[size_t(index)].renderer;
        systemGuid = entries[size_t(index)].system;
    }
}

void GIVisualisation::ReleaseTexture()
{
    if (texture != nullptr)
        DestroyObjectImmediate(texture, true);
    texture = nullptr;
    contentHash = Hash128();
}

void GIVisualisation::RefreshTexture(EnlightenRuntimeManager& manager)
{
    const Hash128 hash = manager.GetVisualisationHash(systemGuid, viewType);
    // A build that gave null is tried again on the next call, even with the same hash.
    if (hash == contentHash && texture != nullptr)
        return;
    ReleaseTexture();
    texture = manager.BuildVisualisationTexture(systemGuid, viewType);
    contentHash = hash;
}

void GIVisualisation::Draw(EnlightenRuntimeManager* manager, const EnlightenSceneMapping* mapping, bool playing,
                           double now)
{
    if (!playing || manager == nullptr)
        return;
    if ((cycleSwitch & 0xFF) != 0 && (cycleSwitch & 0xFF00) == 0 && now > nextStepTime)
    {
        // Counted from now, not from the last due time, so a long pause causes one step, not a
        // burst: at 100 with interval 2 the next is due after 102.
        nextStepTime = now + double(interval);
        Step(1, mapping);
    }
    Renderer* shown = dynamic_object_cast<Renderer>(FindObjectByInstanceID(renderer));
    if (shown == nullptr)
        return;
    RefreshTexture(*manager);
    int32_t previousFilter = 0;
    if (texture != nullptr)
    {
        previousFilter = texture->GetSettings().m_FilterMode;
        texture->SetFilterMode(filterMode);
    }
    const AABB& bounds = shown->GetRendererData().m_WorldBounds;
    DrawGIDebugBounds(bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z, bounds.m_Extent.x, bounds.m_Extent.y,
                      bounds.m_Extent.z);
    DrawGIDebugTextureView(texture, 1, shown, viewType, 1.0f);
    // The view's filter mode applies only to this draw.
    if (texture != nullptr)
        texture->SetFilterMode(previousFilter);
}
