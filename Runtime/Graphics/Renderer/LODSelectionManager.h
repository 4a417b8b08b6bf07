#pragma once
// The LOD selection manager: one record per LOD group (index 0 is a dummy for renderers in no group)
// and one state per camera with the mask and fade of every group as that camera last saw it.
// Culling asks it for a camera's masks once per computation interval; main thread only, except
// for the records, which transform-change jobs may rewrite for their own groups.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Renderer/LODSelection.h"

struct CameraLODParameters
{
    int32_t orthographic = 0;
    Vector3f cameraPosition = Vector3f::zero;
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
};

struct CameraLODState
{
    int32_t cameraID = 0;
    double lastComputationTime = 0.0;
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;
};

// What a computation hands culling: one mask and one fade per group, group 0 included.
struct CameraLODResult
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    int32_t groupCount = 0;
};

class LODSelectionManager
{
public:
    LODSelectionManager();
    ~LODSelectionManager();
    LODSelectionManager(const LODSelectionManager&) = delete;
    LODSelectionManager& operator=(const LODSelectionManager&) = delete;

    int32_t GetIndex() const { return m_Index; }

    // Gives the group the next index (from 1) and computes its record from its transform (or its
    // local point and size when it has none). Every camera state grows to cover it.
    int32_t AddGroup(LODGroupDescription& group);
    // The last group moves into the freed index; its description's index follows.
    void RemoveGroup(LODGroupDescription& group);
    int32_t GetGroupCount() const { return int32_t(m_Records.size()); }
    const LODGroupRecord& GetRecord(int32_t index) const { return m_Records[index]; }
    LODGroupRecord& GetRecord(int32_t index) { return m_Records[index]; }

    void UpdateGroup(int32_t index, const Vector3f& referencePoint, float worldSize);
    // Marks a group whose transform changed; UpdateChangedGroups recomputes it.
    void SetGroupTransformChanged(int32_t index);
    void UpdateChangedGroups();

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    float GetCrossFadeDuration() const { return m_CrossFadeDuration; }

    // Recomputes the camera's masks when more than 0.001 s passed since its last computation
    // (always for a new camera); the result stays valid until the next call on this manager.
    CameraLODResult ComputeCameraLODs(int32_t cameraID, const CameraLODParameters& parameters, float deltaTime,
                                      double now);
    CameraLODResult ComputeCameraLODs(int32_t cameraID, const CameraLODParameters& parameters, float deltaTime);
    // Removes the states not recomputed for longer than the cross-fade duration.
    void ExpireCameraStates(double now);
    void ExpireCameraStates();
    void RemoveCameraState(int32_t cameraID);
    int32_t GetCameraStateCount() const { return int32_t(m_CameraStates.size()); }
    const CameraLODState* FindCameraState(int32_t cameraID) const;

    // The masks and fades of every group for the camera parameters, from the state's previous values.
    void ComputeLODs(const CameraLODParameters& parameters, float deltaTime, CameraLODState& state) const;

private:
    void RecomputeGroup(int32_t index);
    void RemoveCameraStateAt(size_t position);

    int32_t m_Index;
    dynamic_array<LODGroupRecord> m_Records;
    float m_LODBias;
    int32_t m_MaximumLODLevel;
    float m_CrossFadeDuration;
    dynamic_array<CameraLODState*> m_CameraStates;
    dynamic_array<LODGroupDescription*> m_Groups;
    dynamic_array<int32_t> m_ChangedGroups;
};

// Null outside runtime initialisation and cleanup.
LODSelectionManager* GetLODSelectionManager();
// The runtime-initialise hooks call these; creating twice keeps the first manager.
void CreateLODSelectionManager();
void DestroyLODSelectionManager();

enum
{
    // Bit 0 of the collection flags: only this system's own manager.
    kCollectLODManagersOwnOnly = 1,
};
// One slot per index of the managers' index pool, all null, then this system's manager in slot 0.
// Other render modules would add theirs unless flag bit 0 is set (none exists in this build).
void CollectLODSelectionManagers(dynamic_array<LODSelectionManager*>& list, uint32_t flags);
