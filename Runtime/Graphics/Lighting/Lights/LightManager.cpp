// The light manager: the list of registered lights, their transform tracking, the relevance tests
// culling applies and the choice of the main directional light.
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

namespace
{
// Tracks listed lights in two ways: an intrusive linked list that fixes their order, and an array
// of pointers for fast walks. Each light stores its array slot, so leaving the array is one null
// write, and the gaps are closed later in a single pass. Adding a light also marks its transform
// for the change dispatch, and ProcessTransformChanges leads the reported elements back to lights
// and refreshes their records. The relevance and brightness tests work on records alone;
// FindMainLight applies them to the list.
LightManager* s_LightManager = nullptr;

// Position, rotation and scale: any of them moves what a light lights.
constexpr uint32_t kLightTransformKinds =
    kTransformChangePositionBit | kTransformChangeRotationBit | kTransformChangeScaleBit;
// Lights whose object carries every one of these hide flags are editor helpers, never the sun.
constexpr uint32_t kMainLightHiddenFlags = 61;
constexpr float kMinRelevantIntensity = 0.001f;
constexpr float kMinPointRange = 1e-8f;
constexpr float kMinSpotShape = 0.001f;
// Shadows make a light the likelier sun unless another is this much brighter.
constexpr float kShadowedBrightnessScale = 16.0f;

Transform* HierarchyTransformOf(Light& light)
{
    Transform* transform = light.GetTransformPtr();
    // SetInterest dereferences the hierarchy, so it has to exist before the transform is handed
    // back.
    if (transform != nullptr)
        transform->EnsureHierarchy();
    return transform;
}

void SetInterest(Light& light, int32_t system, bool interested)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || system < 0)
        return;
    Transform* transform = HierarchyTransformOf(light);
    if (transform == nullptr)
        return;
    dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(), system, interested);
}

// The transform, game object and light of each changed element, found one level at a time for
// all of them: each level's reads depend only on the level before, so the misses of many elements
// are in flight together instead of one chain after the other.
struct ChangedLight
{
    Transform* transform;
    GameObject* gameObject;
    Light* light;
};

// Each pass fills one field of every entry, and a null from one pass carries into the next, so
// `found` keeps the length and order of `changed`.
void FindChangedLights(const dynamic_array<TransformElement>& changed, dynamic_array<ChangedLight>& found)
{
    found.resize(changed.size());
    for (size_t i = 0; i < found.size(); ++i)
        found[i].transform = changed[i].hierarchy->m_Transforms[changed[i].index];
    for (ChangedLight& entry : found)
        entry.gameObject = entry.transform != nullptr ? entry.transform->GetGameObjectPtr() : nullptr;
    const ObjectTypeInfo* lightType = Light::GetClassTypeRecord();
    for (ChangedLight& entry : found)
        entry.light = entry.gameObject != nullptr
                          ? static_cast<Light*>(entry.gameObject->FindComponentOfType(lightType))
                          : nullptr;
}
} // namespace

LightManager::LightManager()
{
    m_Lights.MakeEmptyHead();
    // Without a dispatch the handle stays -1, which SetInterest and ProcessTransformChanges test
    // before using it.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        m_TransformSystem = dispatch->RegisterSystem(kLightTransformKinds);
}

LightManager::~LightManager()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        if (m_TransformSystem >= 0)
            dispatch->UnregisterSystem(&m_TransformSystem);
    m_TransformSystem = -1;
    // Lights can outlive the manager, and a stale slot would make a later manager's LeaveArray
    // clear another light's entry.
    for (Light* light : m_Dense)
        if (light != nullptr)
            light->m_ManagerSlot = -1;
    m_Dense.clear_dealloc();
    m_Lights.DetachAll();
}

size_t LightManager::Count() const
{
    // Counts by walking the list, as the array's size can include gaps.
    size_t count = 0;
    for (const LightListNode* node = m_Lights.GetNext(); node != &m_Lights; node = node->GetNext())
        ++count;
    return count;
}

void LightManager::AddLight(Light& light)
{
    // A light already listed gives up its old slot first, or the array would hold it twice. It
    // then goes last in both the list and the array, which keeps their orders equal.
    LeaveArray(light);
    light.GetListNode().RemoveFromList();
    light.GetListNode().InsertBefore(&m_Lights);
    light.m_ManagerSlot = int32_t(m_Dense.size());
    m_Dense.push_back(&light);
    // Bounds the gaps when lights come and go without a read in between. With 10 slots, 5 gaps
    // stay (10 > 10 is false) and 6 are closed.
    if (m_GapCount * 2 > m_Dense.size())
        CompactLights();
    SetInterest(light, m_TransformSystem, true);
}

void LightManager::RemoveLight(Light& light)
{
    // The list node decides membership, so a second removal does nothing.
    if (!light.GetListNode().IsInList())
        return;
    light.GetListNode().RemoveFromList();
    LeaveArray(light);
    SetInterest(light, m_TransformSystem, false);
}

void LightManager::ForgetDestroyedLight(Light& light)
{
    LeaveArray(light);
}

void LightManager::LeaveArray(Light& light)
{
    if (light.m_ManagerSlot < 0)
        return;
    // Leaving a gap keeps the slots of all later lights valid; erasing the element would shift
    // them.
    m_Dense[size_t(light.m_ManagerSlot)] = nullptr;
    light.m_ManagerSlot = -1;
    ++m_GapCount;
}

const dynamic_array<Light*>& LightManager::GetLights()
{
    // Closing the gaps here means callers of GetLights meet no null entries.
    if (m_GapCount != 0)
        CompactLights();
    return m_Dense;
}

void LightManager::CompactLights()
{
    // `kept` never runs ahead of the read position, so packing in place loses nothing: [A, null,
    // B] becomes [A, B], and B's slot goes from 2 to 1.
    size_t kept = 0;
    for (Light* light : m_Dense)
    {
        if (light == nullptr)
            continue;
        light->m_ManagerSlot = int32_t(kept);
        m_Dense[kept++] = light;
    }
    m_Dense.resize(kept);
    m_GapCount = 0;
}

void LightManager::ProcessTransformChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || m_TransformSystem < 0)
        return;
    dynamic_array<TransformElement> changed(kMemTempAlloc);
    dispatch->GetChangedTransforms(m_TransformSystem, changed);
    dynamic_array<ChangedLight> found(kMemTempAlloc);
    FindChangedLights(changed, found);
    for (const ChangedLight& entry : found)
    {
        // A changed element need not lead to a light with a record, so both are tested before the
        // update.
        if (entry.light != nullptr && entry.light->GetSharedLightDataPtr() != nullptr)
            entry.light->UpdateTransformData(*entry.transform);
    }
}

Light* LightManager::FindMainLight(bool requireRelevant)
{
    // Both arrays grow in step, so the index chosen among the records also picks the light.
    dynamic_array<Light*> candidates(kMemTempAlloc);
    dynamic_array<const SharedLightData*> records(kMemTempAlloc);
    for (LightListNode* node = First(); node != End(); node = node->GetNext())
    {
        Light& light = *node->GetOwner();
        // All the bits must be set: hide flags of 60 give 60 & 61 = 60, not 61, so that light
        // stays a candidate.
        if ((light.GetHideFlags() & kMainLightHiddenFlags) == kMainLightHiddenFlags)
            continue;
        if (light.GetType() != kLightDirectional)
            continue;
        if (requireRelevant)
        {
            light.EnsureTransformUpToDate();
            // With an all-ones mask, only a light whose own culling mask is zero fails the mask
            // test.
            if (!IsLightRelevant(light.GetSharedLightData(), 0xFFFFFFFFu))
                continue;
        }
        candidates.push_back(&light);
        records.push_back(&light.GetSharedLightData());
    }
    const int best = SelectBrightestLight(records.data(), int(records.size()));
    return best >= 0 ? candidates[best] : nullptr;
}

void InitializeLightManager()
{
    if (s_LightManager == nullptr)
        s_LightManager = new LightManager();
}

void CleanupLightManager()
{
    delete s_LightManager;
    // Clearing the pointer lets InitializeLightManager create a new manager afterwards.
    s_LightManager = nullptr;
}

LightManager* GetLightManager()
{
    return s_LightManager;
}

bool IsLightShapeValid(const SharedLightData& light)
{
    // Point lights have a far lower range limit than spot lights: a range of 0.0005 passes for a
    // point light but fails for a spot light, whatever its angle.
    switch (light.m_Type)
    {
    case kLightPoint:
        return light.m_Range >= kMinPointRange;
    case kLightSpot:
        return light.m_Range >= kMinSpotShape && light.m_SpotAngle >= kMinSpotShape;
    default:
        return true;
    }
}

bool IsLightRelevant(const SharedLightData& light, uint32_t cullingMask)
{
    if (GetLightBakeType(light) == 2)
        return false;
    // One shared bit is enough: masks 6 and 2 give 2, and the light passes.
    if ((light.m_CullingMask & cullingMask) == 0)
        return false;
    if (light.m_Intensity < kMinRelevantIntensity)
        return false;
    return IsLightShapeValid(light);
}

int SelectBrightestLight(const SharedLightData* const* lights, int count)
{
    // The running best starts below every ordinary brightness; only a strictly brighter light replaces it.
    int best = -1;
    // A black light scores 0 and so can still win when nothing brighter is there.
    float bestBrightness = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& light = *lights[i];
        if (light.m_RenderMode == 2)
            continue;
        const ColorRGBA& c = light.m_Color;
        // White at intensity 1 scores 0.3 + 0.59 + 0.11 = 1, or 16 with shadows; a later
        // unshadowed white light then needs an intensity above 16 to replace it.
        float brightness = light.m_Intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
        if (light.m_Shadows.m_Type != 0)
            brightness *= kShadowedBrightnessScale;
        if (brightness > bestBrightness)
        {
            best = i;
            bestBrightness = brightness;
        }
    }
    return best;
}
