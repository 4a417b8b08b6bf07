#pragma once
// Script-supplied bounding spheres whose visibility from a target camera and distance band from a reference
// point are kept in one state byte each. Every cull of the target camera refreshes the states in jobs and
// reports the spheres whose state changed, through the event sink that the scripting side installs.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

class Plane;
class Transform;

enum
{
    kCullingGroupVisibleBit = 0x80,
    kCullingGroupBandMask = 0x7F,
    // Band indices live in bits 0 to 6; one more threshold would reach the visible bit.
    kMaxCullingGroupBands = 127,
};

// What the managed side receives per changed sphere.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t prevState;
    uint8_t thisState;
    uint8_t unused[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the managed record is 8 bytes");

class CullingGroup
{
public:
    CullingGroup();
    // Leaves the global list and releases the managed object.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    void SetManagedObject(KestromObject* object);
    KestromObject* GetManagedObject() const { return m_ManagedObject.Resolve(); }

    int32_t GetTargetCamera() const { return m_TargetCamera; }
    void SetTargetCamera(int32_t cameraInstanceID) { m_TargetCamera = cameraInstanceID; }

    // The spheres stay the caller's; the states restart at 0 (invisible, band 0). A negative count is none.
    void SetBoundingSpheres(const Sphere* spheres, int32_t count);
    // Uses the first count spheres of those set (at most as many); states of spheres dropped and taken
    // back start at 0.
    void SetBoundingSphereCount(int32_t count);
    int32_t GetBoundingSphereCount() const { return m_SphereCount; }

    // Ascending distances; more than the state byte can count are refused with an error, leaving the bands
    // as they were. An empty list removes the bands.
    bool SetDistanceBands(const float* distances, int32_t count);
    int32_t GetDistanceBandCount() const { return m_BandCount; }
    // When clear, spheres beyond the last band are reported invisible.
    void SetLastBandVisible(bool visible) { m_LastBandVisible = visible; }

    void SetDistanceReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    // While the transform is alive its position replaces the point.
    void SetDistanceReferenceTransform(Transform* transform);
    Vector3f GetDistanceReferencePoint() const;

    uint8_t GetState(int32_t index) const { return m_States[index]; }
    bool IsVisible(int32_t index) const { return (m_States[index] & kCullingGroupVisibleBit) != 0; }
    int32_t GetDistance(int32_t index) const { return m_States[index] & kCullingGroupBandMask; }

    // Position in the global list, -1 when not listed.
    int32_t GetListIndex() const { return m_ListIndex; }

private:
    friend struct CullingGroupAccess;

    ScriptingGCHandle m_ManagedObject;
    int32_t m_ListIndex;
    int32_t m_TargetCamera;
    const Sphere* m_Spheres;
    int32_t m_SphereCount;
    int32_t m_SphereCapacity;
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_PreviousStates;
    Vector3f m_ReferencePoint;
    PPtr<Transform> m_ReferenceTransform;
    int32_t m_BandCount;
    // Squared distances, four lanes per threshold.
    dynamic_array<float> m_BandThresholds;
    bool m_LastBandVisible;
    // Link of the groups waiting to be destroyed on the main thread.
    CullingGroup* m_PendingNext;
};

// The list every cull walks; created and destroyed by the start-up and shutdown steps. Without it groups
// are never listed.
void InitializeCullingGroups();
void CleanupCullingGroups();
// Adding a listed group or removing an unlisted one does nothing.
void AddCullingGroup(CullingGroup& group);
void RemoveCullingGroup(CullingGroup& group);
int32_t GetCullingGroupCount();
CullingGroup* GetCullingGroup(int32_t index);

// Any thread (a managed finaliser): the group is destroyed on the main thread, at the next cull or clean-up,
// so that it never goes while a cull reads it.
void DestroyCullingGroupLater(CullingGroup* group);
// Main thread: destroys the groups handed to DestroyCullingGroupLater.
void DestroyPendingCullingGroups();

// Receives a group's changed spheres in one call per pass (also when there are none).
typedef void (*CullingGroupEventSink)(CullingGroup& group, const CullingGroupEvent* events, int32_t count);
// Returns the previous sink; with none, events are dropped.
CullingGroupEventSink SetCullingGroupEventSink(CullingGroupEventSink sink);

// How many jobs a cull of this many spheres runs in.
int32_t CalculateCullingGroupJobCount(int32_t sphereCount, int32_t workerCount);

// The camera's culling step: refreshes every listed group's states in jobs (after dependsOn), then reports
// the changes of the groups that target this camera: first the spheres that became or stay visible with
// a new state, then every other changed sphere.
void CullCullingGroups(int32_t cameraInstanceID, const Plane* planes, int32_t planeCount, const JobFence& dependsOn);
