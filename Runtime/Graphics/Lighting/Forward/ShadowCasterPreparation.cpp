// The renderer types' shadow-caster preparation callbacks and the per-light gathering for them.
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterPreparation.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"

namespace
{
// Keeps a fixed-size table of callbacks per renderer type and, for one light, hands each
// registered type its visible casters. Registering finds or adds a row for the type and appends
// the callback; unregistering closes the gaps, so the used rows and callbacks stay packed at the
// front. The gathering pass uses a row's position in this shared table as the position in its own
// lists, so the table must not change while the callbacks run.
constexpr uint32_t kRendererTypeMask = 0x3Fu;

struct PrepareCallback
{
    ShadowCasterPrepareFunc* function = nullptr;
    void* userData = nullptr;
};

struct PrepareType
{
    uint32_t rendererType = 0;
    int callbackCount = 0;
    PrepareCallback callbacks[kMaxShadowCasterPrepareCallbacks];
};

PrepareType s_Types[kMaxShadowCasterPrepareTypes];
int s_TypeCount = 0;

int FindType(uint32_t rendererType)
{
    for (int i = 0; i < s_TypeCount; ++i)
        if (s_Types[i].rendererType == rendererType)
            return i;
    return -1;
}
} // namespace

bool RegisterShadowCasterPreparation(uint32_t rendererType, ShadowCasterPrepareFunc* callback, void* userData)
{
    if (callback == nullptr)
    {
        ErrorString("Shadow caster preparation: no callback given");
        return false;
    }
    // Cut to the low six bits here, on removal and on lookup alike, so types that differ only
    // above them share a row: 0x41 and 0x01 both become 1.
    rendererType &= kRendererTypeMask;
    int index = FindType(rendererType);
    if (index < 0)
    {
        if (s_TypeCount == kMaxShadowCasterPrepareTypes)
        {
            ErrorString("Shadow caster preparation: no room for another renderer type");
            return false;
        }
        index = s_TypeCount++;
        // Removal and clearing only lower the counts, so this row may still hold an earlier type's
        // callbacks; the reset puts callbackCount back to 0 before it is read below.
        s_Types[index] = PrepareType();
        s_Types[index].rendererType = rendererType;
    }
    PrepareType& type = s_Types[index];
    // Function and user data together identify a registration, so one function may be registered
    // twice for a type with different user data.
    for (int i = 0; i < type.callbackCount; ++i)
        if (type.callbacks[i].function == callback && type.callbacks[i].userData == userData)
        {
            ErrorString("Shadow caster preparation: the callback is registered already");
            return false;
        }
    if (type.callbackCount == kMaxShadowCasterPrepareCallbacks)
    {
        ErrorString("Shadow caster preparation: no room for another callback of the renderer type");
        return false;
    }
    type.callbacks[type.callbackCount++] = PrepareCallback{callback, userData};
    return true;
}

void UnregisterShadowCasterPreparation(uint32_t rendererType, ShadowCasterPrepareFunc* callback, void* userData)
{
    const int index = FindType(rendererType & kRendererTypeMask);
    if (index < 0)
        return;
    PrepareType& type = s_Types[index];
    for (int i = 0; i < type.callbackCount; ++i)
        if (type.callbacks[i].function == callback && type.callbacks[i].userData == userData)
        {
            // Shifting down keeps the remaining callbacks in the order they were registered, which
            // is the order they are called in.
            for (int j = i + 1; j < type.callbackCount; ++j)
                type.callbacks[j - 1] = type.callbacks[j];
            --type.callbackCount;
            break;
        }
    if (type.callbackCount == 0)
    {
        // Closing up the empty row frees its place for another type; the rows after it move down,
        // so row indices do not last across an unregistration.
        for (int j = index + 1; j < s_TypeCount; ++j)
            s_Types[j - 1] = s_Types[j];
        --s_TypeCount;
    }
}

void ClearShadowCasterPreparations()
{
    s_TypeCount = 0;
}

void PrepareShadowCasterCallbacks(const LightCasterCulling& casters, const RendererCullingList* lists,
                                  const LightRenderData& light)
{
    if (s_TypeCount == 0 || lists == nullptr)
        return;
    dynamic_array<ISceneRenderer*> perType[kMaxShadowCasterPrepareTypes];
    for (int l = 0; l < kRendererListCount; ++l)
    {
        const RendererCullingList& list = lists[l];
        const int count = casters.m_VisibleCount[l];
        for (int i = 0; i < count && list.m_Nodes != nullptr; ++i)
        {
            const int32_t index = casters.m_Visible[l][size_t(i)];
            // A stale or negative index is passed over before it can reach the node array.
            if (index < 0 || index >= list.m_Count)
                continue;
            ISceneRenderer* renderer = list.m_Nodes[index].m_Renderer;
            if (renderer == nullptr)
                continue;
            const int type = FindType(renderer->GetRendererType() & kRendererTypeMask);
            if (type >= 0)
                perType[type].push_back(renderer);
        }
    }
    // Runs after all the lists are gathered, so a callback gets one call per light with the
    // casters of every list together, and none if its type has no visible caster.
    for (int t = 0; t < s_TypeCount; ++t)
    {
        if (perType[t].empty())
            continue;
        const PrepareType& type = s_Types[t];
        for (int c = 0; c < type.callbackCount; ++c)
            type.callbacks[c].function(perType[t].data(), perType[t].size(), light, type.callbacks[c].userData);
    }
}
