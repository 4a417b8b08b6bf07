// The LOD selection manager: group records, camera states and their expiry, the manager's
// runtime hooks and the collection of the managers culling asks.
#include "Runtime/Graphics/Renderer/LODSelectionManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/IndexPool.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Several renders of one camera within this time share one computation.
const float kCameraLODRecomputeInterval = 0.001f;

// Built on first use, so it doesn't depend on the order in which static objects are constructed.
IndexPool& GetLODManagerIndexPool()
{
    static IndexPool pool(kMemRenderer);
    return pool;
}

// Entries added by growth start at mask 0 and fade 0, from which an animated group switches to its
// LOD at once instead of fading in.
void ResizeState(CameraLODState& state, size_t count)
{
    state.masks.resize_initialized(count, uint8_t(0));
    state.fades.resize_initialized(count, 0.0f);
}
} // namespace

// The stored index is one below the pool's; the destructor adds the one back before releasing it.
LODSelectionManager::LODSelectionManager()
    : m_Index(int32_t(GetLODManagerIndexPool().AllocateIndex()) - 1), m_Records(kMemRenderer), m_LODBias(1.0f),
      m_MaximumLODLevel(0), m_CrossFadeDuration(0.5f), m_CameraStates(kMemRenderer), m_Groups(kMemRenderer),
      m_ChangedGroups(kMemRenderer)
{
    // Slot 0 is filled in both arrays so that records and groups stay parallel and an index of 0
    // can mean "no group".
    m_Records.push_back(MakeEmptyLODGroupRecord());
    m_Groups.push_back(nullptr);
}

LODSelectionManager::~LODSelectionManager()
{
    for (CameraLODState* state : m_CameraStates)
        EngineDelete(state, kMemRenderer);
    // Starts at 1 because slot 0 is null. The descriptions still registered have to be alive here;
    // clearing their index makes a later RemoveGroup return early.
    for (size_t i = 1; i < m_Groups.size(); ++i)
        m_Groups[i]->managerIndex = 0;
    if (m_Index >= 0)
        GetLODManagerIndexPool().Release(uint32_t(m_Index + 1));
}

int32_t LODSelectionManager::AddGroup(LODGroupDescription& group)
{
    const int32_t index = int32_t(m_Records.size());
    m_Records.push_back(MakeEmptyLODGroupRecord());
    m_Groups.push_back(&group);
    group.managerIndex = index;
    // Every state keeps one entry per group, so a state made before the group never reads past its arrays.
    for (CameraLODState* state : m_CameraStates)
        ResizeState(*state, m_Records.size());
    RecomputeGroup(index);
    return index;
}

void LODSelectionManager::RemoveGroup(LODGroupDescription& group)
{
    const int32_t index = group.managerIndex;
    // The pointer comparison rejects a group whose index belongs to another manager or is out of
    // date.
    if (index <= 0 || index >= int32_t(m_Groups.size()) || m_Groups[index] != &group)
        return;
    const int32_t last = int32_t(m_Groups.size()) - 1;
    if (index != last)
    {
        m_Groups[index] = m_Groups[last];
        m_Groups[index]->managerIndex = index;
        m_Records[index] = m_Records[last];
        for (CameraLODState* state : m_CameraStates)
        {
            // The moved group takes its mask and fade along in each camera, so its running
            // cross-fades go on undisturbed.
            state->masks[index] = state->masks[last];
            state->fades[index] = state->fades[last];
        }
    }
    m_Groups.pop_back();
    m_Records.pop_back();
    for (CameraLODState* state : m_CameraStates)
        ResizeState(*state, m_Records.size());
    // The removed index has to go before the last one is renamed to it. Removing group 1 of 3 with
    // marks {1, 3} leaves {3} and then {1}; in the reverse order the moved group would lose its
    // mark.
    m_ChangedGroups.erase(std::remove(m_ChangedGroups.begin(), m_ChangedGroups.end(), index), m_ChangedGroups.end());
    for (int32_t& changed : m_ChangedGroups)
        changed = changed == last ? index : changed;
    group.managerIndex = 0;
}

void LODSelectionManager::UpdateGroup(int32_t index, const Vector3f& referencePoint, float worldSize)
{
    if (index <= 0 || index >= int32_t(m_Records.size()))
        return;
    ComputeLODGroupRecord(m_Records[index], *m_Groups[index], referencePoint, worldSize);
}

// Needs a valid index above 0, as it reads the group before UpdateGroup checks the range. The size
// grows with the largest axis scale: scale (1, -3, 2) and size 2 give 6. Without a transform the
// local point is taken as a world point.
void LODSelectionManager::RecomputeGroup(int32_t index)
{
    const LODGroupDescription& group = *m_Groups[index];
    if (group.transform != nullptr)
        UpdateGroup(index, group.transform->TransformPoint(group.localReferencePoint),
                    GetLODGroupWorldScale(*group.transform) * group.size);
    else
        UpdateGroup(index, group.localReferencePoint, group.size);
}

void LODSelectionManager::SetGroupTransformChanged(int32_t index)
{
    if (index <= 0 || index >= int32_t(m_Records.size()))
        return;
    // Keeps each index in the list once, so a group that moves several times is recomputed once.
    if (std::find(m_ChangedGroups.begin(), m_ChangedGroups.end(), index) == m_ChangedGroups.end())
        m_ChangedGroups.push_back(index);
}

// Until this runs, selection goes on using the records from before the move, so call it ahead of
// the frame's LOD computations.
void LODSelectionManager::UpdateChangedGroups()
{
    for (int32_t index : m_ChangedGroups)
        RecomputeGroup(index);
    m_ChangedGroups.clear();
}

const CameraLODState* LODSelectionManager::FindCameraState(int32_t cameraID) const
{
    for (const CameraLODState* state : m_CameraStates)
    {
        if (state->cameraID == cameraID)
            return state;
    }
    return nullptr;
}

void LODSelectionManager::ComputeLODs(const CameraLODParameters& parameters, float deltaTime,
                                      CameraLODState& state) const
{
    ResizeState(state, m_Records.size());
    const bool orthographic = parameters.orthographic != 0;
    // Half the view height, at distance 1 for a perspective camera. The expression turns the full
    // angle in degrees into half of it in radians: 60 becomes 0.5236, whose tangent is 0.577.
    const float h = orthographic ? parameters.orthographicSize
                                 : std::tan(parameters.fieldOfView / 360.0f * 2.0f * float(M_PI) * 0.5f);
    // k times the distance is the visible height there, comparable with the switch values. A 60
    // degree view gives 1.155, so a switch value of 4 is reached at distance 3.46; a bias of 2
    // doubles that distance.
    const float k = 2.0f * h / m_LODBias;
    // The part of a full cross-fade that this step covers: 0.1 s of a 0.5 s duration moves the
    // fade by 0.2.
    const float d = deltaTime / m_CrossFadeDuration;
    const int32_t a = m_MaximumLODLevel;
    // The clamp keeps the shift inside the mask. For a level above 7 the bit doesn't match a, but
    // then a is at least the group's LOD count and the group is culled before b is read.
    const uint32_t b = 1u << std::clamp(a, 0, int32_t(kMaximumLODLevels) - 1);
    // Taken after the resize, which may move the arrays.
    uint8_t* masks = state.masks.data();
    float* fades = state.fades.data();
    fades[0] = 0.0f;
    SelectGroupLODs(m_Records.data(), 1, m_Records.size(), parameters.cameraPosition, orthographic, k, a, b, masks,
                    fades, d);
}

// Calls for one camera within the interval get the stored masks even if their parameters differ. A
// group added in between has mask 0 until the next computation.
CameraLODResult LODSelectionManager::ComputeCameraLODs(int32_t cameraID, const CameraLODParameters& parameters,
                                                       float deltaTime, double now)
{
    CameraLODState* state = nullptr;
    for (CameraLODState* candidate : m_CameraStates)
    {
        if (candidate->cameraID == cameraID)
        {
            state = candidate;
            break;
        }
    }
    bool compute = false;
    if (state == nullptr)
    {
        state = EngineNew<CameraLODState>(kMemRenderer);
        state->cameraID = cameraID;
        state->masks = dynamic_array<uint8_t>(kMemRenderer);
        state->fades = dynamic_array<float>(kMemRenderer);
        ResizeState(*state, m_Records.size());
        m_CameraStates.push_back(state);
        compute = true;
    }
    else if (now - state->lastComputationTime > double(kCameraLODRecomputeInterval))
        compute = true;
    if (compute)
    {
        // Also the time that expiry measures from, so a call answered from the stored masks
        // doesn't extend the state's life.
        state->lastComputationTime = now;
        ComputeLODs(parameters, deltaTime, *state);
    }
    CameraLODResult result;
    result.masks = state->masks.data();
    result.fades = state->fades.data();
    result.groupCount = int32_t(state->masks.size());
    return result;
}

CameraLODResult LODSelectionManager::ComputeCameraLODs(int32_t cameraID, const CameraLODParameters& parameters,
                                                       float deltaTime)
{
    return ComputeCameraLODs(cameraID, parameters, deltaTime, GfxGetTimeSinceStartup());
}

// Fills the gap with the last state, so the order of states isn't kept and a caller's loop has to
// look at the same position again.
void LODSelectionManager::RemoveCameraStateAt(size_t position)
{
    EngineDelete(m_CameraStates[position], kMemRenderer);
    m_CameraStates[position] = m_CameraStates.back();
    m_CameraStates.pop_back();
}

void LODSelectionManager::ExpireCameraStates(double now)
{
    for (size_t i = 0; i < m_CameraStates.size();)
    {
        // A camera that returns after this gets a new state with zero masks, so its animated
        // groups switch at once instead of continuing an old fade.
        if (now - m_CameraStates[i]->lastComputationTime > double(m_CrossFadeDuration))
            RemoveCameraStateAt(i);
        else
            ++i;
    }
}

void LODSelectionManager::ExpireCameraStates()
{
    ExpireCameraStates(GfxGetTimeSinceStartup());
}

void LODSelectionManager::RemoveCameraState(int32_t cameraID)
{
    for (size_t i = 0; i < m_CameraStates.size(); ++i)
    {
        if (m_CameraStates[i]->cameraID == cameraID)
        {
            RemoveCameraStateAt(i);
            return;
        }
    }
}

// Owned by the create and destroy functions below; the quality hooks read it at each call and so
// must cope with null.
static LODSelectionManager* s_LODSelectionManager = nullptr;

LODSelectionManager* GetLODSelectionManager()
{
    return s_LODSelectionManager;
}

namespace
{
// The quality settings push the current level's LOD limits here; the manager may come and go.
void ApplyQualityLODBias(float bias)
{
    if (s_LODSelectionManager != nullptr)
        s_LODSelectionManager->SetLODBias(bias);
}

void ApplyQualityMaximumLODLevel(int32_t level)
{
    if (s_LODSelectionManager != nullptr)
        s_LODSelectionManager->SetMaximumLODLevel(level);
}
} // namespace

void CreateLODSelectionManager()
{
    if (s_LODSelectionManager == nullptr)
        s_LODSelectionManager = EngineNew<LODSelectionManager>(kMemRenderer);
    // Set even when the manager already existed, which restores hooks that were replaced
    // meanwhile.
    QualitySettingsHooks& quality = GetQualitySettingsHooks();
    quality.setLODBias = &ApplyQualityLODBias;
    quality.setMaximumLODLevel = &ApplyQualityMaximumLODLevel;
}

void DestroyLODSelectionManager()
{
    QualitySettingsHooks& quality = GetQualitySettingsHooks();
    // Clears a hook only while it still points here, so one installed by other code stays in
    // place.
    if (quality.setLODBias == &ApplyQualityLODBias)
        quality.setLODBias = nullptr;
    if (quality.setMaximumLODLevel == &ApplyQualityMaximumLODLevel)
        quality.setMaximumLODLevel = nullptr;
    EngineDelete(s_LODSelectionManager, kMemRenderer);
    s_LODSelectionManager = nullptr;
}

void CollectLODSelectionManagers(dynamic_array<LODSelectionManager*>& list, uint32_t flags)
{
    (void)flags; // No render module with managers of its own exists in this build.
    const uint32_t entries = GetLODManagerIndexPool().GetEntryCount();
    list.clear();
    // The pool's entry count is one above the number of slots, so 3 entries give 2. At least one
    // slot is made so that the write to slot 0 is valid; that slot is null while no manager
    // exists.
    list.resize_initialized(std::max<size_t>(entries > 0 ? entries - 1 : 0, 1), nullptr);
    list[0] = s_LODSelectionManager;
}

namespace
{
void CreateLODSelectionManagerHook(void*)
{
    CreateLODSelectionManager();
}
void DestroyLODSelectionManagerHook(void*)
{
    DestroyLODSelectionManager();
}

// Constructing this object registers both functions, so the manager is made and destroyed with the
// runtime without a direct call from elsewhere.
RegisterRuntimeInitializeAndCleanup s_LODSelectionManagerHooks(&CreateLODSelectionManagerHook,
                                                               &DestroyLODSelectionManagerHook, 0);
} // namespace
