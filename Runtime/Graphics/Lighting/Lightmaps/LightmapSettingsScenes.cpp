// How the lightmap settings follow the scenes: a loaded scene's lightmaps and GI systems merged into
// the active manager with its renderers' indices moved past the ones held, an unloaded scene's share
// cut out with the remaining renderers moved back, and the whole state handed to a newly active scene.
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettingsHooks.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
enum : uint32_t
{
    // The lower of the two reserved values. An index at or above it passes through merging and
    // unloading unchanged, so a renderer without a lightmap stays without one.
    kFirstReservedIndex = 0xFFFE,
};

// Names a mode for the mismatch warning; every value other than kNonDirectional reads as
// directional.
const char* LightmapsModeName(int32_t mode)
{
    return mode == SharedLightmapData::kNonDirectional ? "Non-Directional" : "Directional";
}

// Every index word of the renderer passes through `adjust`, the static half first.
template <class Adjust> void AdjustLightmapIndexWord(Object& renderer, Adjust adjust)
{
    // The hooks are called without a null check, so callers must have had true from
    // CanAdjustRenderers first.
    const LightmapSettingsHooks& hooks = GetLightmapSettingsHooks();
    const uint32_t word = hooks.getLightmapIndexWord(renderer);
    const uint16_t staticIndex = adjust(uint16_t(word & 0xFFFFu), false);
    const uint16_t dynamicIndex = adjust(uint16_t(word >> 16), true);
    const uint32_t adjusted = uint32_t(staticIndex) | (uint32_t(dynamicIndex) << 16);
    // A renderer whose two halves both came back unchanged is not written at all.
    if (adjusted != word)
        hooks.setLightmapIndexWord(renderer, adjusted);
}

// Reading, writing and recognising a renderer come from separate hooks, and moving indices needs
// all three. With one absent the lists still change, but the renderers are left as they are.
bool CanAdjustRenderers()
{
    const LightmapSettingsHooks& hooks = GetLightmapSettingsHooks();
    return hooks.rendererType != nullptr && hooks.getLightmapIndexWord != nullptr &&
           hooks.setLightmapIndexWord != nullptr;
}

// Visits the queue's items list by list. A visitor that returns false ends the whole walk, not
// just the current list, which lets a search stop at its first match.
template <class Visit> void ForEachLoadedObject(const AwakeFromLoadQueue& queue, Visit visit)
{
    for (int32_t list = 0; list < AwakeFromLoadQueue::kGroupCount; ++list)
    {
        for (const AwakeFromLoadQueue::Item& item : queue.GetList(list))
        {
            if (!visit(item))
                return;
        }
    }
}

// Gives null when no instance ID map exists, so the caller needs only one null test.
Object* FindLive(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->Find(instanceID) : nullptr;
}

// A named function rather than a lambda, because the registry finds the entry again by its address
// when it checks for or removes it.
void OnSceneUnloadedCallback(int32_t sceneHandle)
{
    LightmapSettings::OnSceneUnloaded(sceneHandle);
}

void OnActiveSceneChangedCallback(int32_t previousSceneHandle, int32_t nextSceneHandle)
{
    LightmapSettings::OnActiveSceneChanged(previousSceneHandle, nextSceneHandle);
}

void RegisterSceneCallbacks(void*)
{
    RegisterLightmapSettingsSceneCallbacks();
}

void UnregisterSceneCallbacks(void*)
{
    UnregisterLightmapSettingsSceneCallbacks();
}

// Constructing this static object hands over both functions, so the callbacks come and go with the
// runtime without a call from elsewhere.
RegisterRuntimeInitializeAndCleanup s_LightmapSceneCallbacks(&RegisterSceneCallbacks, &UnregisterSceneCallbacks, 0);
} // namespace

void RegisterLightmapSettingsSceneCallbacks()
{
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    // Each entry is tested before it is added, so calling this again does not make one unload cut
    // the lists twice.
    if (!registry.sceneUnloading.IsRegistered(&OnSceneUnloadedCallback))
        registry.sceneUnloading.Register(&OnSceneUnloadedCallback);
    if (!registry.activeSceneChanged.IsRegistered(&OnActiveSceneChangedCallback))
        registry.activeSceneChanged.Register(&OnActiveSceneChangedCallback);
}

void UnregisterLightmapSettingsSceneCallbacks()
{
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    registry.sceneUnloading.Unregister(&OnSceneUnloadedCallback);
    registry.activeSceneChanged.Unregister(&OnActiveSceneChangedCallback);
}

// With index 3 and delta 5 the result is 8. Index 0xFFF0 with delta 20 gives 65540, which becomes
// 0xFFFF instead of wrapping to 4, and index 2 with delta -5 also becomes 0xFFFF. Callers must
// keep reserved values out: 0xFFFF with delta -2 would come back as 0xFFFD, an ordinary index.
uint16_t OffsetLightmapIndex(uint16_t index, int64_t delta)
{
    const int64_t moved = int64_t(index) + delta;
    return moved < 0 || moved >= kFirstReservedIndex ? uint16_t(LightmapSettings::kNoLightmap) : uint16_t(moved);
}

// Brings the active manager up to date with a loaded scene. The queue of loaded objects matters
// only to the additive modes; without an active manager nothing happens.
void LightmapSettings::OnSceneLoaded(int32_t sceneHandle, const AwakeFromLoadQueue& loadedObjects, int32_t loadMode)
{
    LightmapSettings* active = GetLightmapSettings();
    if (active == nullptr)
        return;
    switch (loadMode)
    {
    case kLightmapLoadSingle:
    case kLightmapLoadFirstScene:
        // After a single load all that the manager holds belongs to this one scene, so its ranges
        // are rebuilt under the scene's handle, by which unloading later finds them.
        active->m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
        if (!active->m_Lightmaps.empty())
        {
            // Earlier runs go first, leaving one run over the whole list: 4 lightmaps are recorded
            // with start 0 and size 4.
            active->m_SceneLightmapRanges.clear();
            AddSceneRange(active->m_SceneLightmapRanges, sceneHandle, 0, int32_t(active->m_Lightmaps.size()));
        }
        break;
    case kLightmapLoadAdditive:
    case kLightmapLoadAdditiveWithoutLoading:
        active->MergeAdditiveScene(sceneHandle, loadedObjects);
        break;
    default:
        break;
    }
    // The realtime GI manager would hear of the load here; this player has none.
}

// Joins a loaded scene's manager into this one in a fixed order: find it, note how much is already
// held, move the loaded renderers' indices, then append the lightmaps and GI systems. The indices
// must move by the sizes from before the append.
void LightmapSettings::MergeAdditiveScene(int32_t sceneHandle, const AwakeFromLoadQueue& loadedObjects)
{
    LightmapSettings* loaded = nullptr;
    ForEachLoadedObject(loadedObjects,
                        [&](const AwakeFromLoadQueue::Item& item)
                        {
                            // The walk ends at the first lightmap settings object in the queue. If
                            // none is there, the last failed cast leaves `loaded` null.
                            loaded = dynamic_object_cast<LightmapSettings>(Object::IDToPointer(item.instanceID));
                            return loaded == nullptr;
                        });
    // The queue may contain the active manager itself, which must not be appended to its own
    // lists.
    if (loaded == nullptr || loaded == this)
        return;

    // A scene with neither lightmaps nor GI systems skips the index work, but its probes are still
    // considered below.
    if (!loaded->m_Lightmaps.empty() || !loaded->m_EnlightenSceneMapping.m_Systems.empty())
    {
        // A different mode does not stop the merge: the warning is logged and the current mode
        // stays in force.
        if (loaded->GetLightmapsMode() != GetLightmapsMode())
            WarningStringObject(FormatString("The loaded level has a different lightmaps mode than the current one. "
                                             "Current: %s. Loaded: %s. Will use: %s.",
                                             LightmapsModeName(GetLightmapsMode()),
                                             LightmapsModeName(loaded->GetLightmapsMode()),
                                             LightmapsModeName(GetLightmapsMode()))
                                    .c_str(),
                                GetInstanceID());

        // Checked before any renderer moves: renderers of lightmaps that cannot be added lose their
        // static lightmap instead of pointing past the list (or at another scene's lightmaps).
        const int64_t staticBase = int64_t(m_Lightmaps.size());
        // Realtime indices count system atlases, not systems, so their base is the number of
        // atlases held.
        const int64_t dynamicBase = int64_t(m_EnlightenSceneMapping.m_SystemAtlases.size());
        // Summed in 64 bits. Holding 65000 and loading 600 gives 65600, above 65533, so none of
        // the loaded lightmaps fit.
        const bool lightmapsFit = staticBase + int64_t(loaded->m_Lightmaps.size()) <= kMaxLightmaps;
        // With both bases 0 and enough room the loaded indices are already right and the walk is
        // skipped. Otherwise, with 3 lightmaps and 2 atlases held, a renderer with static index 1
        // and realtime index 0 ends with 4 and 2, its word going from 0x00000001 to 0x00020004.
        if ((staticBase != 0 || dynamicBase != 0 || !lightmapsFit) && CanAdjustRenderers())
        {
            const ObjectTypeInfo* rendererType = GetLightmapSettingsHooks().rendererType;
            ForEachLoadedObject(loadedObjects,
                                [&](const AwakeFromLoadQueue::Item& item)
                                {
                                    // The item carries its type, so objects other than renderers
                                    // are passed over without a lookup.
                                    if (item.type == nullptr || !item.type->IsDerivedFrom(rendererType))
                                        return true;
                                    Object* renderer = FindLive(item.instanceID);
                                    if (renderer == nullptr)
                                        return true;
                                    AdjustLightmapIndexWord(*renderer,
                                                            [&](uint16_t index, bool dynamic) -> uint16_t
                                                            {
                                                                if (index >= kFirstReservedIndex)
                                                                    return index;
                                                                // Decided before the fit test: the GI systems are
                                                                // appended even when the lightmaps are refused, so
                                                                // realtime indices still have to move.
                                                                if (dynamic)
                                                                    return OffsetLightmapIndex(index, dynamicBase);
                                                                if (!lightmapsFit)
                                                                    return uint16_t(kNoLightmap);
                                                                return OffsetLightmapIndex(index, staticBase);
                                                            });
                                    return true;
                                });
        }
        // The result needs no check. A refusal appends nothing, and the loaded renderers were then
        // already set to no static lightmap where they could be adjusted.
        AppendLightmaps(sceneHandle, loaded->m_Lightmaps);

        EnlightenSceneMapping& loadedMapping = loaded->m_EnlightenSceneMapping;
        if (!loadedMapping.m_Systems.empty())
        {
            // A mapping without scene ranges gets them under this scene's handle before the
            // append, since unloading looks its systems up by that handle.
            if (loadedMapping.m_SceneSystemRanges.empty())
                loadedMapping.ResetSceneRanges(sceneHandle);
            m_EnlightenSceneMapping.AppendSceneMapping(sceneHandle, loadedMapping);
        }
    }
    // The last additively loaded scene with probes wins.
    if (loaded->HasLightProbes())
        m_LightProbes = loaded->m_LightProbes;
}

// The array is emptied first, so without a renderer type the caller gets an empty result, not its
// old contents.
void CollectSceneRenderers(dynamic_array<Object*>& renderers)
{
    renderers.clear();
    const ObjectTypeInfo* rendererType = GetLightmapSettingsHooks().rendererType;
    if (rendererType == nullptr)
        return;
    Object::FindObjectsOfType(rendererType, renderers, false);
    // Renderers of assets (prefabs) belong to no scene and keep their indices.
    renderers.erase(std::remove_if(renderers.begin(), renderers.end(),
                                   [](const Object* renderer) { return renderer->IsPersistent(); }),
                    renderers.end());
}

// Cuts the scene's GI systems and lightmaps from the active manager, then closes the gap in the
// renderers' indices. The two removals each give their own shift, because the static and realtime
// lists shrink independently.
void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle)
{
    LightmapSettings* active = GetLightmapSettings();
    if (active == nullptr)
        return;
    // Stays at its default when the scene has no range of GI systems.
    LightmapIndexShift dynamicShift;
    const int range = active->m_EnlightenSceneMapping.FindSceneRange(sceneHandle);
    if (range >= 0)
        dynamicShift = active->m_EnlightenSceneMapping.RemoveSceneRange(range);
    const LightmapIndexShift staticShift = active->RemoveLightmapsOfScene(sceneHandle);
    // Both removals are already done here, so the lists shrink even when no renderer needs moving
    // or can be moved.
    if ((!staticShift.MovesAnything() && !dynamicShift.MovesAnything()) || !CanAdjustRenderers())
        return;

    dynamic_array<Object*> renderers(kMemTempAlloc);
    CollectSceneRenderers(renderers);
    const auto shift = [](uint16_t index, const LightmapIndexShift& by) -> uint16_t
    {
        // With threshold 5 and delta -2, index 6 becomes 4 while index 4 stays. Reserved values
        // lie above the threshold too and must be held back, or 0xFFFF would turn into 0xFFFD.
        if (!by.MovesAnything() || int64_t(index) < by.threshold || index >= kFirstReservedIndex)
            return index;
        return OffsetLightmapIndex(index, by.delta);
    };
    for (Object* renderer : renderers)
    {
        AdjustLightmapIndexWord(*renderer, [&](uint16_t index, bool dynamic)
                                { return shift(index, dynamic ? dynamicShift : staticShift); });
    }
}

// Needs two nonzero handles and two different managers, one from each scene; in all other cases
// the next scene's manager keeps what it has.
void LightmapSettings::OnActiveSceneChanged(int32_t previousSceneHandle, int32_t nextSceneHandle)
{
    const LightmapSettingsHooks& hooks = GetLightmapSettingsHooks();
    if (previousSceneHandle == 0 || nextSceneHandle == 0 || hooks.getSceneLevelManager == nullptr)
        return;
    LightmapSettings* previous =
        dynamic_object_cast<LightmapSettings>(hooks.getSceneLevelManager(previousSceneHandle, kLightmapSettingsSlot));
    LightmapSettings* next =
        dynamic_object_cast<LightmapSettings>(hooks.getSceneLevelManager(nextSceneHandle, kLightmapSettingsSlot));
    if (previous == nullptr || next == nullptr || previous == next)
        return;
    next->CopyFrom(*previous);
}

// Takes over the probes, the lightmaps with their runs and the GI mapping. The GI settings and the
// shadowmask switch are not copied, so the next scene keeps its own.
void LightmapSettings::CopyFrom(const LightmapSettings& previous)
{
    m_LightProbes = previous.m_LightProbes;
    m_Lightmaps = previous.m_Lightmaps;
    m_SceneLightmapRanges = previous.m_SceneLightmapRanges;
    m_EnlightenSceneMapping = previous.m_EnlightenSceneMapping;
    // Called once the new lightmap list is in place, so that the identifiers match it.
    UpdateLightmapTextureIDs();
    // The realtime identifiers are not part of the copied lists, so they are taken from the
    // previous manager's snapshot.
    const SharedLightmapData& data = *previous.m_Data;
    SetRealtimeLightmapTextureIDs(data.GetRealtimeTable(), data.GetRealtimeCount());
}
