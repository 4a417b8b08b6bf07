#pragma once
// PhysicsManager (class 55, manager slot 9): the project's 3D physics settings and the front end's
// owner of the kit scene, whose simulation-event callback it is.
#include <cstdint>

#include "Modules/Physics/PhysicsCompletionTask.h"
#include "Modules/Physics/PhysicsReports.h"
#include "Modules/Physics/RigidbodyInterpolationState.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "StandIns/PhysicsKit/PxScene.h"

class Rigidbody;
typedef ListNode<Rigidbody> RigidbodyOrderNode;
namespace physx
{
class PxCooking;
}

class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    DECLARE_OBJECT_CLASS(PhysicsManager)
public:
    enum
    {
        kLayerCount = 32,
        kMinSolverIterations = 1,
        kMaxSolverIterations = 255,
        kOrderBucketCount = 64,
    };

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;
    // Version 3; older names of four fields are registered as renames at class initialisation.
    DECLARE_OBJECT_SERIALIZE()

    // True when the two layers do not collide. A layer outside 0..31 is logged and counts as not
    // ignored.
    bool GetIgnoreLayerCollision(int32_t first, int32_t second) const;
    void SetIgnoreLayerCollision(int32_t first, int32_t second, bool ignore);
    void SetDefaultContactOffset(float offset);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void ApplyDefaultMaterial();

    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    void SetQueriesHitBackfaces(bool hit) { m_QueriesHitBackfaces = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    bool GetEnablePCM() const { return m_EnablePCM; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    void SetAutoSimulation(bool simulate) { m_AutoSimulation = simulate; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool sync) { m_AutoSyncTransforms = sync; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    bool IsErrorReportEnabled() const { return m_ErrorReport; }
    // The second cooking object the manager keeps from construction to destruction; null without a kit.
    physx::PxCooking* GetFastCooker() const { return m_FastCooker; }
    bool IsInterpolationEnabled() const { return m_Interpolation; }

    // One fixed step of the kit scene: pending transform changes in, the step (waited for while the
    // job queue is helped), poses back in parent-before-child order. Refused (with a warning) for a
    // length that is not positive and from within a step's callbacks.
    void Simulate(float step);
    bool IsInSimulation() const { return m_InSimulation; }
    double GetLastStepTime() const { return m_LastStepTime; }
    float GetLastStepLength() const { return m_LastStepLength; }
    // Transform changes made since the last sync reach the bodies and colliders.
    void SyncTransforms();
    // The same when the settings ask for it (queries, pose reads and module calls use it).
    void AutoSyncTransforms();
    // Before the fixed steps of a frame: interpolated bodies get their simulated poses back.
    void ResetInterpolatedPoses();
    // After the fixed steps: interpolated bodies are blended between their last two poses (or
    // extrapolated along their velocities), parents before children.
    void InterpolateRigidbodies();
    void AddInterpolationState(RigidbodyInterpolationState& state);
    RigidbodyInterpolationList& GetInterpolationList() { return m_InterpolationList; }

    // Moves the node to the end of the bucket of the depth (depths of 63 and more share the last).
    void InsertRigidbodyOrderNode(int32_t depth, RigidbodyOrderNode& node);
    RigidbodyOrderNode& GetOrderBucket(int32_t depth) { return m_OrderBuckets[depth]; }

    // After a scene load destroyed the previous scene's objects: an empty kit scene is built anew.
    void RecreateScene();

    // The trigger, contact and joint-break reports of the steps (PhysicsReports.h).
    PhysicsReports& GetReports() { return m_Reports; }

    // The kit's simulation events: recorded, delivered after the step's write-back.
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxRigidActor** actors, physx::PxU32 count) override;
    void onSleep(physx::PxRigidActor** actors, physx::PxU32 count) override;
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                   physx::PxU32 count) override;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;

protected:
    ~PhysicsManager() override;

private:
    template <class TransferFunction> void ReadSettings(TransferFunction& transfer);
    void ResetSettings();
    void RecordPreviousPoses();
    void WriteBackPoses();

    Vector3f m_Gravity;
    PPtr<Object> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int32_t m_DefaultSolverIterations;
    int32_t m_DefaultSolverVelocityIterations;
    bool m_QueriesHitBackfaces;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    bool m_EnablePCM;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    bool m_AutoSimulation;
    bool m_AutoSyncTransforms;

    Object* m_CachedDefaultMaterial;
    bool m_Interpolation;
    bool m_ErrorReport;
    RigidbodyOrderNode m_OrderBuckets[kOrderBucketCount];
    RigidbodyInterpolationList m_InterpolationList;
    CompletionTask m_CompletionTask;
    bool m_InSimulation;
    PhysicsReports m_Reports;
    physx::PxCooking* m_FastCooker;
    double m_LastStepTime;
    float m_LastStepLength;
};

// The manager in slot 9 of the manager table; null before it is loaded.
PhysicsManager* GetPhysicsManager();

void RegisterPhysicsManagerClass();
