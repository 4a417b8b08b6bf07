// The 3D physics settings: defaults, their stored form with the bounds applied on read, the layer
// matrix, the default material, and the rebuild of an empty kit scene after a scene load.
#include "Modules/Physics/PhysicsManager.h"

#include <cmath>
#include <cstdio>

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/PhysicsKitConversions.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsTransformSync.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
const float kDefaultBounceThreshold = 2.0f;
const float kDefaultSleepThreshold = 0.005f;
const float kDefaultContactOffset = 0.01f;
const int32_t kDefaultSolverIterations = 6;
const int32_t kDefaultSolverVelocityIterations = 1;
const uint32_t kAllLayers = 0xFFFFFFFFu;

// Zero and negative counts become the minimum and 256 or more the maximum; 1 to 255 pass
// unchanged, so 6 stays 6.
int32_t ClampSolverIterations(int32_t count)
{
    if (count <= 0)
        return PhysicsManager::kMinSolverIterations;
    return count >= 256 ? PhysicsManager::kMaxSolverIterations : count;
}

// Guards both the matrix index and the bit shift of its callers, and logs an error for a layer
// outside the range.
bool AreLayersInRange(int32_t first, int32_t second)
{
    const int32_t count = PhysicsManager::kLayerCount;
    if (first >= 0 && first < count && second >= 0 && second < count)
        return true;
    char message[64];
    std::snprintf(message, sizeof(message), "layer numbers must be between 0 and %d", count - 1);
    ErrorString(message);
    return false;
}
} // namespace

ObjectTypeInfo PhysicsManager::s_TypeRecord;

// Works with or without a loaded kit. Settings and list heads are set up in any case; the default
// material, the event callback and interpolation only when the physics object exists.
PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kMemPhysics), m_CachedDefaultMaterial(nullptr),
      m_Interpolation(false), m_ErrorReport(true), m_InSimulation(false), m_FastCooker(nullptr), m_LastStepTime(0.0),
      m_LastStepLength(0.0f)
{
    // The heads have to be valid empty lists before a body links its node into one.
    for (RigidbodyOrderNode& bucket : m_OrderBuckets)
        bucket.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
    ResetSettings();
    m_FastCooker = CreateFastCooker(GetPxFoundation());
    if (GetPxPhysics() != nullptr)
    {
        ApplyDefaultMaterial();
        if (physx::PxScene* scene = GetPxScene())
        {
            scene->setSimulationEventCallback(nullptr);
            scene->setSimulationEventCallback(this);
        }
        m_Interpolation = true;
    }
}

PhysicsManager::~PhysicsManager()
{
    ReleaseFastCooker(m_FastCooker);
}

// Changes members only. Gravity and bounce threshold reach the kit scene in AwakeAfterLoad, the
// two scene flags when a scene is created from them.
void PhysicsManager::ResetSettings()
{
    m_Gravity = kDefaultGravity;
    m_DefaultMaterial = PPtr<Object>();
    m_BounceThreshold = kDefaultBounceThreshold;
    m_SleepThreshold = kDefaultSleepThreshold;
    m_DefaultContactOffset = kDefaultContactOffset;
    m_DefaultSolverIterations = kDefaultSolverIterations;
    m_DefaultSolverVelocityIterations = kDefaultSolverVelocityIterations;
    m_QueriesHitBackfaces = false;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_EnablePCM = true;
    // Emptied first so that the resize fills every entry with kAllLayers, not just added ones; all
    // layers then collide with each other.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
    m_AutoSimulation = true;
    m_AutoSyncTransforms = true;
}

// Nodes still linked are detached, so that none keeps pointing at list heads that are about to be
// destroyed.
void PhysicsManager::CleanupBeforeDestroy()
{
    for (RigidbodyOrderNode& bucket : m_OrderBuckets)
        bucket.DetachAll();
    m_InterpolationList.DetachAll();
    physx::PxScene* scene = GetPxScene();
    // Another manager may have taken over the callback since; only this object's own registration
    // is removed.
    if (scene != nullptr && scene->getSimulationEventCallback() == this)
        scene->setSimulationEventCallback(nullptr);
    RemoveManagerFromTable(this);
    GlobalGameManager::CleanupBeforeDestroy();
}

// Without the kit the call leaves the settings as they are.
void PhysicsManager::SetDefaultValues()
{
    if (GetPxPhysics() == nullptr)
        return;
    ResetSettings();
    m_LastStepTime = 0.0;
    m_LastStepLength = 0.0f;
    ApplyDefaultMaterial();
    m_Reports.Clear();
}

// Pushes the loaded gravity and bounce threshold into the kit scene. RecreateScene calls it as
// well, because a fresh scene starts with the constants of CreatePhysicsScene.
void PhysicsManager::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (physx::PxScene* scene = GetPxScene())
    {
        scene->setGravity(ToKit(m_Gravity));
        scene->setBounceThresholdVelocity(m_BounceThreshold);
    }
    // The default material is shared by the whole process, so only the manager in the table may
    // set it.
    if (GetManagerFromTable(kPhysicsManagerSlot) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // The material asset class is not part of this system: whatever the reference resolves to is
    // remembered, and the kit's default material takes the values of a missing material.
    m_CachedDefaultMaterial = m_DefaultMaterial;
    physx::PxMaterial* material = GetDefaultPxMaterial();
    if (material == nullptr)
        return;
    material->setDynamicFriction(0.6f);
    material->setStaticFriction(0.6f);
    material->setRestitution(0.0f);
}

// A set bit means the two layers collide, hence the comparison with zero. Layers out of range log
// an error and count as not ignored, so the filter shader goes on with such a pair.
bool PhysicsManager::GetIgnoreLayerCollision(int32_t first, int32_t second) const
{
    if (!AreLayersInRange(first, second))
        return false;
    return (m_LayerCollisionMatrix[first] & (1u << second)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(int32_t first, int32_t second, bool ignore)
{
    if (!AreLayersInRange(first, second))
        return;
    // Both entries are written to keep the matrix symmetric, since the filter may get a pair in
    // either order. Ignoring layers 8 and 9 in a full matrix turns entry 8 into 0xFFFFFDFF (bit 9
    // cleared) and entry 9 into 0xFFFFFEFF (bit 8 cleared).
    const uint32_t firstBit = 1u << first, secondBit = 1u << second;
    m_LayerCollisionMatrix[first] =
        ignore ? (m_LayerCollisionMatrix[first] & ~secondBit) : (m_LayerCollisionMatrix[first] | secondBit);
    m_LayerCollisionMatrix[second] =
        ignore ? (m_LayerCollisionMatrix[second] & ~firstBit) : (m_LayerCollisionMatrix[second] | firstBit);
}

// Ignored silently while the kit is not loaded; a rejected offset leaves the old one in place.
void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (GetPxPhysics() == nullptr)
        return;
    // NaN is no positive offset either.
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

// Replaces the kit scene with one built from the current settings, but only if no rigid actor is
// left in it. This is how loaded values of m_EnableAdaptiveForce and m_EnablePCM come into effect,
// as they are fixed when a scene is created.
void PhysicsManager::RecreateScene()
{
    physx::PxScene* scene = GetPxScene();
    if (GetPxPhysics() == nullptr || scene == nullptr)
        return;
    // Blocks until a running step has ended; a scene must not be inspected or released in the
    // middle of one.
    if (scene->IsSimulating())
        scene->fetchResults(true);
    using physx::PxActorTypeSelectionFlag;
    // Releasing the scene would pull it from under actors still in use, so a single dynamic or
    // static one keeps the old scene.
    if (scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC) != 0 ||
        scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC) != 0)
        return;
    scene->setSimulationEventCallback(nullptr);
    // Stored reports come from the scene about to be released and must not be processed after it.
    m_Reports.Clear();
    ReleasePhysicsScene();
    CreatePhysicsScene(m_EnableAdaptiveForce, m_EnablePCM);
    // Creation can fail, in which case there is no scene to attach to and AwakeAfterLoad skips its
    // scene part too.
    if (physx::PxScene* created = GetPxScene())
        created->setSimulationEventCallback(this, 0);
    AwakeAfterLoad(0);
}

// Runs one blocking step: transform changes go into the kit, the kit simulates on the job queue
// while this thread helps, then poses come back and the collected reports are delivered. When it
// returns, no kit work of the step is pending.
void PhysicsManager::Simulate(float step)
{
    // NaN is no positive length either.
    if (!(step > 0.0f))
    {
        WarningString("Physics.Simulate(...) was called with a negative time. This is not supported therefore the "
                      "simulation was not run.");
        return;
    }
    // The flag stays set through the delivery of reports, so a handler that calls Simulate is
    // turned away here instead of starting a step inside a step.
    if (m_InSimulation)
    {
        WarningString("Physics.Simulate(...) was called from a physics callback. This is not supported as it can "
                      "cause many side effects therefore the simulation was not run.");
        return;
    }
    physx::PxScene* scene = GetPxScene();
    if (GetPxPhysics() == nullptr || scene == nullptr)
        return;
    // No visual debugger ever connects here, so only dynamic bodies make a step worth running.
    physx::PxSimulationStatistics statistics;
    // Returns before SyncTransforms, so with no dynamic bodies this call leaves pending transform
    // changes unsynchronised.
    scene->getSimulationStatistics(statistics);
    if (statistics.nbDynamicBodies == 0)
        return;

    // Synchronise first, then record: the recorded poses must include moves made since the last
    // step, or interpolation would blend from an outdated pose.
    SyncTransforms();
    RecordPreviousPoses();
    m_InSimulation = true;
    m_LastStepTime = GetFrameClock().GetFixedTime();
    m_LastStepLength = step;
    // Sets the count to one reference held by this thread, so the task cannot run before
    // removeReference below. It has to be done anew for each step, because the last one left the
    // task marked done.
    m_CompletionTask.Initialize(*scene);
    // If simulate refuses the step, the wait must be skipped: with the reference still held the
    // task would never run and WaitUntilDone would loop forever.
    if (scene->simulate(step, &m_CompletionTask, nullptr, 0, true))
    {
        // Gives up this thread's reference; the task runs once the kit has dropped its own at the
        // end of the step.
        m_CompletionTask.removeReference();
        m_CompletionTask.WaitUntilDone();
        // Makes the results of the step readable and fires the kit's event callbacks, so it must
        // come before the poses are written back and the reports processed.
        scene->fetchResults(true);
    }
    WriteBackPoses();
    // Writing poses back changes transforms as well. Those changes are dropped here, or the next
    // SyncTransforms would send the kit its own results.
    DiscardPhysicsTransformChanges();
    // Comes after the write-back, so handlers see the transforms as the step left them.
    m_Reports.ProcessReports();
    m_Reports.PurgeRemovedTriggerPairs();
    m_InSimulation = false;
}

// Files a body's node under its depth in the hierarchy. Depths from kOrderBucketCount - 1 upwards
// share the last bucket and log an error; negative ones go to bucket 0.
void PhysicsManager::InsertRigidbodyOrderNode(int32_t depth, RigidbodyOrderNode& node)
{
    if (depth >= kOrderBucketCount - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kOrderBucketCount - 1;
    }
    if (depth < 0)
        depth = 0;
    // Unlinked first, so a body whose depth changed moves to its new bucket and is never in two.
    // Inserting before the head appends it at the end.
    node.RemoveFromList();
    node.InsertBefore(&m_OrderBuckets[depth]);
}

// The kit calls this and the other event methods during fetchResults. They only hand the events to
// m_Reports; Simulate has them processed after the poses are written back.
void PhysicsManager::onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count)
{
    m_Reports.OnConstraintBreak(constraints, count);
}
// Wake and sleep events are not used, but the kit's callback interface requires the methods.
void PhysicsManager::onWake(physx::PxRigidActor**, physx::PxU32) {}
void PhysicsManager::onSleep(physx::PxRigidActor**, physx::PxU32) {}
void PhysicsManager::onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                               physx::PxU32 count)
{
    m_Reports.OnContact(header, pairs, count);
}
void PhysicsManager::onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count)
{
    m_Reports.OnTrigger(pairs, count);
}

// Each value is read into a local that starts as the current setting and is stored only if the
// property was found, so data lacking a field keeps the old value. Names, order and the two Align
// calls must match the writing branch of Transfer, as binary data is read by position.
template <class TransferFunction> void PhysicsManager::ReadSettings(TransferFunction& transfer)
{
    const bool kitLoaded = GetPxPhysics() != nullptr;
    Vector3f gravity = m_Gravity;
    transfer.Transfer(gravity, "m_Gravity");
    if (transfer.DidReadLastProperty())
        m_Gravity = gravity;
    PPtr<Object> material = m_DefaultMaterial;
    transfer.Transfer(material, "m_DefaultMaterial");
    if (transfer.DidReadLastProperty())
        m_DefaultMaterial = material;
    float bounce = m_BounceThreshold;
    transfer.Transfer(bounce, "m_BounceThreshold");
    if (transfer.DidReadLastProperty())
        m_BounceThreshold = bounce;
    float sleep = m_SleepThreshold;
    transfer.Transfer(sleep, "m_SleepThreshold");
    // Sleep threshold and both iteration counts are taken only with the kit loaded. Without it the
    // stored value is still read, to keep the stream in step, and then dropped.
    if (transfer.DidReadLastProperty() && kitLoaded)
        m_SleepThreshold = sleep;
    float offset = m_DefaultContactOffset;
    transfer.Transfer(offset, "m_DefaultContactOffset");
    // Goes through the setter for its checks: a stored 0 logs an error and the previous offset
    // stays.
    if (transfer.DidReadLastProperty())
        SetDefaultContactOffset(offset);
    int32_t iterations = m_DefaultSolverIterations;
    transfer.Transfer(iterations, "m_DefaultSolverIterations");
    if (transfer.DidReadLastProperty() && kitLoaded)
        m_DefaultSolverIterations = ClampSolverIterations(iterations);
    int32_t velocityIterations = m_DefaultSolverVelocityIterations;
    transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
    if (transfer.DidReadLastProperty() && kitLoaded)
        m_DefaultSolverVelocityIterations = ClampSolverIterations(velocityIterations);
    // One local serves all the flags, so it is reloaded from the matching member before each
    // transfer.
    bool flag = m_QueriesHitBackfaces;
    transfer.Transfer(flag, "m_QueriesHitBackfaces");
    if (transfer.DidReadLastProperty())
        m_QueriesHitBackfaces = flag;
    flag = m_QueriesHitTriggers;
    transfer.Transfer(flag, "m_QueriesHitTriggers");
    if (transfer.DidReadLastProperty())
        m_QueriesHitTriggers = flag;
    flag = m_EnableAdaptiveForce;
    transfer.Transfer(flag, "m_EnableAdaptiveForce");
    if (transfer.DidReadLastProperty())
        m_EnableAdaptiveForce = flag;
    flag = m_EnablePCM;
    transfer.Transfer(flag, "m_EnablePCM");
    if (transfer.DidReadLastProperty())
        m_EnablePCM = flag;
    // The flags before it are single bytes; this skips the padding the writer put ahead of the
    // array.
    transfer.Align();
    dynamic_array<uint32_t> matrix(kMemTempAlloc);
    transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    if (transfer.DidReadLastProperty())
    {
        m_LayerCollisionMatrix.assign(matrix.begin(), matrix.end());
        // The filter reads an entry for every layer: a short matrix lets the missing layers collide.
        while (m_LayerCollisionMatrix.size() < static_cast<size_t>(kLayerCount))
            m_LayerCollisionMatrix.push_back(kAllLayers);
    }
    transfer.Align();
    flag = m_AutoSimulation;
    transfer.Transfer(flag, "m_AutoSimulation");
    if (transfer.DidReadLastProperty())
        m_AutoSimulation = flag;
    flag = m_AutoSyncTransforms;
    transfer.Transfer(flag, "m_AutoSyncTransforms");
    if (transfer.DidReadLastProperty())
        m_AutoSyncTransforms = flag;
}

// Reading goes through ReadSettings for its checks, while writing sends the members as they are.
// The branch is chosen at compile time, so each transfer type gets only its own half.
template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsReading())
    {
        ReadSettings(transfer);
    }
    else
    {
        transfer.Transfer(m_Gravity, "m_Gravity");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
        transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_DefaultSolverIterations, "m_DefaultSolverIterations");
        transfer.Transfer(m_DefaultSolverVelocityIterations, "m_DefaultSolverVelocityIterations");
        transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
        transfer.Transfer(m_EnablePCM, "m_EnablePCM");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        transfer.Align();
        transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
        transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

PhysicsManager* GetPhysicsManager()
{
    // The cast is unchecked, so the slot may hold nothing but a PhysicsManager. An empty slot
    // gives null, which callers have to test for.
    return static_cast<PhysicsManager*>(GetManagerFromTable(kPhysicsManagerSlot));
}

void RegisterPhysicsManagerClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        PhysicsManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "PhysicsManager", "",
        kClassIDPhysicsManager, sizeof(PhysicsManager), &ProduceObjectOfClass<PhysicsManager>, false, true);
    // Ties the kit's lifetime to that of the class: start-up and shutdown run with class
    // initialisation and cleanup, not with a single manager. The kit has to be up before a manager
    // is constructed, as the constructor attaches itself to the existing scene.
    desc.initCallback = &InitializePhysics;
    desc.cleanupCallback = &CleanupPhysics;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, so the class is announced without any explicit call.
static ClassRegistrar s_PhysicsManagerRegistrar(&RegisterPhysicsManagerClass);
