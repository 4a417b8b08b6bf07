// Start-up, scene building and shutdown of the kit, in the order the kit expects.
#include "Modules/Physics/PhysicsKitLifetime.h"

#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsControllerManager.h"
#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsTransformSync.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"

namespace
{
physx::PxFoundation* s_Foundation = nullptr;
physx::PxPhysics* s_Physics = nullptr;
physx::PxCooking* s_Cooking = nullptr;
physx::PxScene* s_Scene = nullptr;
physx::PxMaterial* s_DefaultMaterial = nullptr;
PhysicsFoundationFactory s_FoundationFactory = nullptr;
// Outlives CleanupPhysics, so a second start-up does not register the renames again.
bool s_RenamesRegistered = false;

// Every code but debug warnings (2) and performance warnings (128).
const int kKitErrorLevel = -131;

// Looks the manager up at the time of the call, so the registered callback holds no pointer to a
// manager that may be gone.
void RecreateSceneOfManager()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->RecreateScene();
}
} // namespace

physx::PxPhysics* GetPxPhysics()
{
    return s_Physics;
}

// The pointer changes when RecreateScene rebuilds the scene, so fetch it again instead of keeping
// it across scene loads.
physx::PxScene* GetPxScene()
{
    return s_Scene;
}

physx::PxFoundation* GetPxFoundation()
{
    return s_Foundation;
}

physx::PxCooking* GetPxCooking()
{
    return s_Cooking;
}

physx::PxMaterial* GetDefaultPxMaterial()
{
    return s_DefaultMaterial;
}

// Takes effect at the next InitializePhysics; a foundation already created stays in use.
void SetPhysicsFoundationFactory(PhysicsFoundationFactory factory)
{
    s_FoundationFactory = factory;
}

// Each stage needs the one before it: foundation, physics object, extensions, cooking, scene,
// controller manager. When the foundation or the physics object fails, the error is logged, the
// later kit objects stay null and the rest of the engine runs on without them.
void InitializePhysics()
{
    using namespace physx;
    if (!s_RenamesRegistered)
    {
        RegisterRenamedFieldForClassAndDerived("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
        RegisterRenamedFieldForClassAndDerived("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
        // Two old names lead to this one field, so data stored under either is read.
        RegisterRenamedFieldForClassAndDerived("PhysicsManager", "m_SolverVelocityIterationCount",
                                               "m_DefaultSolverVelocityIterations");
        RegisterRenamedFieldForClassAndDerived("PhysicsManager", "m_SolverVelocityIterations",
                                               "m_DefaultSolverVelocityIterations");
        s_RenamesRegistered = true;
    }

    InitializeRaycastInterface();
    PhysicsFoundationFactory create = s_FoundationFactory != nullptr ? s_FoundationFactory : &PxCreateFoundation;
    s_Foundation = create(PX_PHYSICS_VERSION, GetNovodexAllocator(), GetPhysicsErrorStream());
    if (s_Foundation == nullptr)
    {
        ErrorString("Couldn't load physics");
    }
    else
    {
        // -131 is ~(2 | 128), all bits set but those two.
        s_Foundation->setErrorLevel(static_cast<PxErrorCode::Enum>(kKitErrorLevel));
        PxTolerancesScale scale;
        s_Physics = PxCreatePhysics(PX_PHYSICS_VERSION, *s_Foundation, scale, false, nullptr);
        if (s_Physics == nullptr)
            ErrorString("Couldn't load physics");
    }

    if (s_Physics != nullptr)
    {
        PxRegisterHeightFields(*s_Physics);
        if (!PxInitExtensions(*s_Physics))
            ErrorString("PxInitExtensions failed!");
        const PxTolerancesScale& scale = s_Physics->getTolerancesScale();
        PxCookingParams params(scale);
        params.targetPlatform = PxPlatform::eARM;
        // Lengths scale with the length unit and areas with its square: at a length of 100 the
        // skin is 2.5 and the area epsilon 600.
        params.skinWidth = 0.025f * scale.length;
        params.areaTestEpsilon = 0.06f * scale.length * scale.length;
        params.meshSizePerformanceTradeoff = 0.55f;
        s_Cooking = PxCreateCooking(PX_PHYSICS_VERSION, *s_Foundation, params);
        // The same values ResetSettings gives these two flags. Stored settings reach a scene when
        // RecreateScene builds the next one.
        CreatePhysicsScene(false, true);
        // Must follow the scene, because the controller manager is made from it.
        CreateControllerManager();
    }

    // The check keeps a repeated start-up from registering the callback twice, which would run the
    // rebuild twice per unload.
    if (!GetGlobalCallbackRegistry().afterSceneUnload.IsRegistered(&RecreateSceneOfManager))
        GetGlobalCallbackRegistry().afterSceneUnload.Register(&RecreateSceneOfManager);
    SetPhysicsInitialized(true);
}

// Overwrites s_Scene without releasing what it held, so an earlier scene must go through
// ReleasePhysicsScene first.
void CreatePhysicsScene(bool enableAdaptiveForce, bool enablePCM)
{
    using namespace physx;
    if (s_Physics == nullptr)
        return;
    const PxTolerancesScale& scale = s_Physics->getTolerancesScale();
    PxSceneDesc desc(scale);
    desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
    desc.filterShader = &PhysicsSimulationFilterShader;
    desc.meshContactMargin = 0.01f * scale.length;
    desc.frictionType = 0;
    desc.contactCorrelationDistance = 0.025f * scale.length;
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.frictionOffsetThreshold = 0.04f * scale.length;
    // PhysX needs this scene flag for the continuous detection that the filter shader asks for
    // pair by pair.
    desc.flags = PxSceneFlag::eENABLE_CCD;
    if (enableAdaptiveForce)
        desc.flags |= PxSceneFlag::eADAPTIVE_FORCE;
    if (enablePCM)
        desc.flags |= PxSceneFlag::eENABLE_PCM;
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.staticStructure = 1;
    desc.dynamicStructure = 1;
    desc.dynamicTreeRebuildRateHint = 100;
    desc.solverBatchSize = 32;
    desc.nbContactDataBlocks = 0;
    desc.maxNbContactDataBlocks = 65536;
    desc.contactReportStreamBufferSize = 8192;
    desc.ccdMaxPasses = 1;
    desc.wakeCounterResetValue = 0.4f;
    desc.sanityBounds.minimum = PxVec3(-8.5070587e37f);
    desc.sanityBounds.maximum = PxVec3(8.5070587e37f);
    s_Scene = s_Physics->createScene(desc);
    if (s_Scene == nullptr)
        return;
    // Comes after s_Scene is set, since the new controller manager is created from GetPxScene.
    RecreateControllerManager();
    // The visual debugger would connect here; this kit offers no connection manager.
    s_Scene->setGravity(PxVec3(0.0f, -9.81f, 0.0f));
    // The material belongs to the physics object and survives a scene rebuild, so later calls only
    // reset its values. The manager's ApplyDefaultMaterial then replaces them, taking friction
    // from 1.0 to 0.6.
    if (s_DefaultMaterial == nullptr)
        s_DefaultMaterial = s_Physics->createMaterial(1.0f, 1.0f, 0.01f);
    else
    {
        s_DefaultMaterial->setStaticFriction(1.0f);
        s_DefaultMaterial->setDynamicFriction(1.0f);
        s_DefaultMaterial->setRestitution(0.01f);
    }
    RegisterPhysicsTransformSystems();
}

// Does nothing without a scene, so the transform systems are unregistered only when a scene had
// been created and had registered them.
void ReleasePhysicsScene()
{
    if (s_Scene == nullptr)
        return;
    UnregisterPhysicsTransformSystems();
    s_Scene->release();
    s_Scene = nullptr;
}

// Takes things down against the order of start-up, as each object depends on those made before it.
// Pointers are cleared along the way, so the getters return null afterwards and InitializePhysics
// can start afresh.
void CleanupPhysics()
{
    SetPhysicsInitialized(false);
    CleanupRaycastInterface();
    GetGlobalCallbackRegistry().afterSceneUnload.Unregister(&RecreateSceneOfManager);
    if (s_Physics != nullptr)
    {
        ReleaseControllerManager();
        // The callback is the manager object; detaching it first keeps the scene's release from
        // reporting to it.
        if (s_Scene != nullptr)
            s_Scene->setSimulationEventCallback(nullptr);
        ReleasePhysicsScene();
        if (s_Cooking != nullptr)
            s_Cooking->release();
        s_Cooking = nullptr;
        physx::PxCloseExtensions();
        // The physics object releases the materials it made, the default one among them.
        s_Physics->release();
        s_Physics = nullptr;
        // Cleared with its owner, so the next start creates a new material instead of writing to a
        // released one.
        s_DefaultMaterial = nullptr;
    }
    // Outside the block above, because the foundation can exist even when the physics object could
    // not be created.
    if (s_Foundation != nullptr)
        s_Foundation->release();
    s_Foundation = nullptr;
}
