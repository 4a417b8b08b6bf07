#pragma once
// The kit's scene: its description, the simulation filter shader and event callbacks, and the
// stepping (simulate runs one Bullet step as one task through the CPU dispatcher; fetchResults
// waits for it and reports the step's pair events from Bullet's persistent manifolds).
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "StandIns/PhysicsKit/PxActors.h"
#include "StandIns/PhysicsKit/PxQuery.h"
#include "StandIns/PhysicsKit/PxTask.h"

class btDiscreteDynamicsWorld;

namespace physx
{
class PxControllerManager;
class PxJoint;
class PxPhysics;

struct PxFilterFlag
{
    enum Enum
    {
        eKILL = 1,
        eSUPPRESS = 2,
        eCALLBACK = 4,
        eNOTIFY = 12,
        eDEFAULT = 0
    };
};
typedef PxU16 PxFilterFlags;

struct PxPairFlag
{
    enum Enum
    {
        eSOLVE_CONTACT = 1,
        eMODIFY_CONTACTS = 2,
        eNOTIFY_TOUCH_FOUND = 4,
        eNOTIFY_TOUCH_PERSISTS = 8,
        eNOTIFY_TOUCH_LOST = 16,
        eNOTIFY_THRESHOLD_FORCE_FOUND = 64,
        eNOTIFY_CONTACT_POINTS = 512,
        eDETECT_DISCRETE_CONTACT = 1024,
        eDETECT_CCD_CONTACT = 2048,
        eCONTACT_DEFAULT = 0x401,
        eTRIGGER_DEFAULT = 0x414
    };
};
typedef PxU16 PxPairFlags;

// Bits of a filter object's attributes the shader may test.
struct PxFilterObjectFlag
{
    enum Enum
    {
        eKINEMATIC = 0x10,
        eTRIGGER = 0x20
    };
};
typedef PxU32 PxFilterObjectAttributes;

typedef PxFilterFlags (*PxSimulationFilterShader)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                  PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                                  PxPairFlags& pairFlags, const void* constantBlock,
                                                  PxU32 constantBlockSize);

struct PxContactPairPoint
{
    PxVec3 position;
    PxReal separation;
    PxVec3 normal;
    PxVec3 impulse;
};

struct PxContactPair
{
    PxShape* shapes[2];
    PxU16 flags;  // 1, 2: the first, second shape was removed; 0x20: impulses are given
    PxU16 events; // PxPairFlag touch bits
    std::vector<PxContactPairPoint> points;
    PxU32 extractContacts(PxContactPairPoint* buffer, PxU32 bufferSize) const;
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2];
    PxU16 flags; // 1, 2: the first, second actor was removed
};

struct PxTriggerPair
{
    PxShape* triggerShape;
    PxShape* otherShape;
    PxU32 status; // PxPairFlag::eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST
    PxU8 flags;   // 1, 2: the trigger, other shape was removed (it may be gone: a key, never to be read)
};

struct PxConstraintInfo
{
    void* externalReference;
};

class PxSimulationEventCallback
{
public:
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
    virtual ~PxSimulationEventCallback() {}
};

struct PxSceneFlag
{
    enum Enum
    {
        eENABLE_ACTIVETRANSFORMS = 0x2,
        eENABLE_CCD = 0x4,
        eADAPTIVE_FORCE = 0x10,
        eENABLE_PCM = 0x200
    };
};

struct PxTolerancesScale
{
    PxReal length = 1.0f;
    PxReal mass = 1000.0f;
    PxReal speed = 10.0f;
};

struct PxSceneDesc
{
    explicit PxSceneDesc(const PxTolerancesScale& scale);
    bool isValid() const { return filterShader != nullptr && cpuDispatcher != nullptr; }

    PxVec3 gravity;
    PxSimulationFilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    PxU32 filterShaderDataSize = 0;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    void* contactModifyCallback = nullptr;
    void* filterCallback = nullptr;
    PxU32 broadPhaseType = 0;
    PxReal meshContactMargin;
    PxU32 frictionType = 0;
    PxReal contactCorrelationDistance;
    PxReal bounceThresholdVelocity;
    PxReal frictionOffsetThreshold;
    PxU32 flags = 0;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    void* gpuDispatcher = nullptr;
    void* spuDispatcher = nullptr;
    PxU32 staticStructure = 1;
    PxU32 dynamicStructure = 1;
    PxU32 dynamicTreeRebuildRateHint = 100;
    void* userData = nullptr;
    PxU32 solverBatchSize = 128;
    PxU32 nbContactDataBlocks = 0;
    PxU32 maxNbContactDataBlocks = 65536;
    PxU32 contactReportStreamBufferSize = 8192;
    PxU32 ccdMaxPasses = 1;
    PxU32 simulationOrder = 0;
    PxReal wakeCounterResetValue = 0.4f;
    PxBounds3 sanityBounds;
    PxTolerancesScale tolerancesScale;
};

struct PxSimulationStatistics
{
    PxU32 nbStaticBodies = 0;
    PxU32 nbDynamicBodies = 0;
    PxU32 nbKinematicBodies = 0;
    PxU32 nbActiveDynamicBodies = 0;
};

struct PxActorTypeSelectionFlag
{
    enum Enum
    {
        eRIGID_STATIC = 1,
        eRIGID_DYNAMIC = 2
    };
};

class PxScene
{
public:
    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    // Waits for a running step, removes and releases nothing but the scene itself: actors still in it
    // are taken out, controller managers made for it lose their controllers' kit objects.
    void release();

    void addActor(PxRigidActor& actor);
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true);
    PxU32 getNbActors(PxU32 typeSelection) const;
    PxU32 getActors(PxU32 typeSelection, PxRigidActor** buffer, PxU32 bufferSize) const;

    void setGravity(const PxVec3& gravity);
    PxVec3 getGravity() const { return m_Gravity; }
    // Recorded only: Bullet bounces every contact by restitution.
    void setBounceThresholdVelocity(PxReal value) { m_BounceThreshold = value; }
    PxReal getBounceThresholdVelocity() const { return m_BounceThreshold; }
    PxU32 getFlags() const { return m_Flags; }

    void setSimulationEventCallback(PxSimulationEventCallback* callback, PxU32 client = 0);
    PxSimulationEventCallback* getSimulationEventCallback(PxU32 client = 0) const;
    void getSimulationStatistics(PxSimulationStatistics& stats) const;
    PxTaskManager* getTaskManager() const { return m_TaskManager.get(); }
    PxCpuDispatcher* getCpuDispatcher() const { return m_TaskManager->getCpuDispatcher(); }
    PxSimulationFilterShader getFilterShader() const { return m_FilterShader; }

    // Starts a step of the length; the completion task runs once the step is done. False (reported)
    // while a step is running or for a length that is not positive and finite.
    bool simulate(PxReal elapsedTime, PxBaseTask* completionTask = nullptr, void* scratchMemBlock = nullptr,
                  PxU32 scratchMemBlockSize = 0, bool controlSimulation = true);
    bool checkResults(bool block = false);
    // Waits for the step (blocking) and delivers its events to the callback on this thread.
    bool fetchResults(bool block = false);
    bool IsSimulating() const { return m_Simulating; }

    // Scene queries over Bullet's broad phase and its single-shape ray and pair tests (PxSceneQuery.cpp).
    // Rays longer than the scene's extent are cut at its far side; every shape reports at most its
    // closest hit; a ray that starts inside a box, sphere or capsule hits it at distance 0. True when
    // anything was hit.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hits,
                 PxHitFlags hitFlags = PxHitFlag::eDEFAULT, const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr);
    // Shapes whose Bullet pair test with the geometry at the pose finds contact.
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr);
    // What the last ray cast was asked for, as the scene received it (for checking callers).
    PxReal GetLastRaycastDistance() const { return m_LastRaycastDistance; }

    // The shader's verdict on a pair of actors, through their first shapes; pair flags out.
    bool FilterPair(const PxRigidActor& a, const PxRigidActor& b, PxPairFlags& pairFlags) const;
    void RefreshPairs(PxRigidActor& actor);
    // Puts a changed actor back into Bullet's world (broad-phase group and pairs anew).
    void RefreshBody(PxRigidActor& actor);
    void UpdateBounds(PxRigidActor& actor);
    // The shape leaves the scene (its actor removed, or it detached): its touching pairs are
    // reported lost at the next fetchResults, flagged as removed on its side.
    void ForgetShape(PxShape& shape, bool actorRemoved);
    struct World;
    World& GetWorld() const { return *m_World; }
    btDiscreteDynamicsWorld& GetBulletWorld() const;
    // Joints (PxJoint.h) in the scene's world; broken ones are reported at the next fetchResults.
    void AddJoint(PxJoint& joint);
    void RemoveJoint(PxJoint& joint);
    void AddControllerManager(PxControllerManager* manager) { m_ControllerManagers.push_back(manager); }
    void RemoveControllerManager(PxControllerManager* manager);

private:
    ~PxScene();
    void Step();
    void CollectPairEvents();
    class StepTask;

    PxPhysics& m_Physics;
    std::unique_ptr<World> m_World;
    std::unique_ptr<PxTaskManager> m_TaskManager;
    std::unique_ptr<StepTask> m_StepTask;
    PxSimulationFilterShader m_FilterShader;
    const void* m_FilterShaderData;
    PxU32 m_FilterShaderDataSize;
    PxSimulationEventCallback* m_Callback;
    PxVec3 m_Gravity;
    PxReal m_BounceThreshold;
    PxU32 m_Flags;
    std::vector<PxRigidActor*> m_Actors;
    std::vector<PxControllerManager*> m_ControllerManagers;
    PxReal m_StepLength;
    PxReal m_LastRaycastDistance = 0.0f;
    std::atomic<bool> m_Simulating;
    std::atomic<bool> m_StepDone;
    // Touching shape pairs of the last step (ordered by the first shape) with their pair flags.
    std::map<std::pair<PxShape*, PxShape*>, PxPairFlags> m_Touching;
    struct ContactEvent
    {
        PxContactPairHeader header;
        PxContactPair pair;
    };
    std::vector<ContactEvent> m_ContactEvents;
    std::vector<PxTriggerPair> m_TriggerEvents;
    std::vector<PxJoint*> m_Joints;
    std::vector<PxConstraintInfo> m_BrokenJoints;
};
} // namespace physx
