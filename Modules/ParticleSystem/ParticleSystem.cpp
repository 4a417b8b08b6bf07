// The particle system component: owned data and its shared release, the awake, reset and
// deactivation steps, the active list, transform interests, the stored form and the class set-up.
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <atomic>

#include "Modules/ParticleSystem/MinMaxCurveTransfer.h"
#include "Modules/ParticleSystem/MinMaxGradientTransfer.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettingsTransfer.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Implements the particle system component: creating and freeing its data, waking, resetting and
// deactivating it, storing it, and registering the class. Settings and state belong to the
// component alone, while the buffer and module set are shared under the buffer's reference count.
// The manager's active list and each system's activeIndex mirror one another, so both change
// together. InitializeClass obtains the two dispatch ids that SetTransformInterest later needs. A
// load runs Transfer first; AwakeAfterLoad then refreshes what the modules derive from the loaded
// values.
ObjectTypeInfo ParticleSystem::s_TypeRecord;

namespace
{
// Moves, rotations and scale changes of a system's transform.
const uint32_t kParticleTransformChangeKinds = 7;

// Ids handed out by the two change dispatches in InitializeClass. A negative value means not
// registered, and the code using them tests for that first.
int32_t s_TransformSystem = -1;
int32_t s_HierarchySystem = -1;

// Returns null when the transform has no game object or that object carries no particle system.
// The cast is sound because the lookup asks for this very type.
ParticleSystem* ParticleSystemOf(Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(gameObject->FindComponentOfType(ParticleSystem::GetClassTypeRecord()));
}

Transform* TransformOf(const ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}
} // namespace

void RetainParticleData(ParticleBuffer& buffer)
{
    // The count is a plain integer in the buffer that several threads may change, so it is
    // accessed through an atomic reference here and in the release.
    std::atomic_ref<int32_t>(buffer.refCount).fetch_add(1, std::memory_order_seq_cst);
}

void ReleaseParticleData(ParticleBuffer* buffer, ParticleSystemModuleSet* modules)
{
    if (buffer == nullptr)
        return;
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder. With a count
    // of 2, the first release sees 2 and returns; the second sees 1 and frees both objects.
    if (std::atomic_ref<int32_t>(buffer->refCount).fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    EngineDelete(modules, kMemParticles);
    EngineDelete(buffer, kMemParticles);
}

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Orvix::Component(label, mode), particles(nullptr), settings(nullptr), state(nullptr), modules(nullptr),
      collisionQuality(0), collisionInterval(0), collisionCountdown(0), collisionBudget(0), activeIndex(-1),
      jobPending(0), hierarchyInterest(false)
{
    // State and settings use the component's own label, the modules and buffer the particle label.
    // The deletes must name the same labels, and the shared release can do so without having the
    // component at hand.
    state = EngineNew<ParticleSystemRuntimeState>(label);
    settings = EngineNew<ParticleSystemSettings>(label);
    modules = EngineNew<ParticleSystemModuleSet>(kMemParticles);
    particles = EngineNew<ParticleBuffer>(kMemParticles);
}

ParticleSystem::~ParticleSystem()
{
    FreeOwnedData();
}

void ParticleSystem::FreeOwnedData()
{
    // A system destroyed while listed must not stay in the manager's list.
    RemoveFromActiveList();
    // State and settings are not shared, so they are deleted directly. The buffer and modules go
    // through the release below, since a render job may still hold them.
    if (state != nullptr)
        EngineDelete(state, GetMemoryLabel());
    if (settings != nullptr)
        EngineDelete(settings, GetMemoryLabel());
    state = nullptr;
    settings = nullptr;
    ReleaseParticleData(particles, modules);
    // With the pointers null and activeIndex at -1, a second call finds nothing left to free.
    particles = nullptr;
    modules = nullptr;
}

void ParticleSystem::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    if (mode == 0 || mode == 16)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The collision and lights modules join here as they gain settings of their own.
    modules->initial.Validate();
    modules->shape.Validate();
    // Validation comes first so that the shape module prepares itself from checked values.
    modules->shape.Awake(*this, *settings);
    modules->force.SeedFrameRandom(*settings);
    modules->collision.SeedRandom(*settings);
    modules->lights.SeedRandom(*settings);
    modules->noise.ResetScroll();
    // Transfer leaves isSubEmitter true after a read. A system that gets past the mode and active
    // checks starts as an ordinary one, until a parent marks it as driven again.
    state->isSubEmitter = false;
    state->keepRotation3D = false;
    state->keepSize3D = false;
    // The global qualifier is needed: inside this class the plain name would find the member that
    // asks about this system's own playback.
    if (::IsPlaying() && settings->playOnAwake)
        Play(true);
    // Joining depends on there being something to update: existing particles or a live system. An
    // idle one stays out of the list, and one already listed is left alone by AddToActiveList.
    if (particles->GetParticleCount() > 0 || IsAlive())
        AddToActiveList();
}

void ParticleSystem::ResetFromContext()
{
    // The renderer the system needs beside it is added here once the renderer component exists.
    settings->Reset();
    // The seed is drawn after the settings reset, so the defaults do not replace it. Without a
    // manager, the seed left by Reset stays.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        settings->randomSeed = manager->seedRandom.Next();
    modules->ResetToDefaults();
}

void ParticleSystem::CleanupBeforeDestroy()
{
    // The modules undo their outside registrations while they still exist, before the base class's
    // own cleanup.
    modules->shape.UnregisterFromMesh();
    modules->lights.Cleanup();
    Orvix::Component::CleanupBeforeDestroy();
}

void ParticleSystem::Deactivate(int32_t mode)
{
    (void)mode;
    // The pending update job finishes before anything else, because the lines below change the
    // state and particles it works on.
    SyncJob(true);
    state->needsRestart = true;
    state->stopEmitting = true;
    if (TimeManager* time = GetTimeManager())
        state->stopTime = time->GetCurTime();
    StopAndClear();
    RemoveFromActiveList();
    SetTransformInterest(false);
}

float ParticleSystem::GetStartDelay() const
{
    // Reads just the scalar of the start delay, whatever form the curve has.
    return settings->startDelay.scalar;
}

void ParticleSystem::SetStartDelay(float value)
{
    settings->startDelay.SetScalar(value);
}

float ParticleSystem::GetSimulationSpeed() const
{
    return settings->simulationSpeed;
}

void ParticleSystem::SetSimulationSpeed(float value)
{
    settings->simulationSpeed = value;
}

bool ParticleSystem::GetLooping() const
{
    return settings->looping;
}

void ParticleSystem::SetLooping(bool on)
{
    settings->looping = on;
}

float ParticleSystem::GetDuration() const
{
    return settings->lengthInSec;
}

int32_t ParticleSystem::GetScalingMode() const
{
    return settings->scalingMode;
}

void ParticleSystem::GetTextureSheetTiles(int32_t& x, int32_t& y) const
{
    // Sprite lists and a switched-off sheet show one tile.
    const UVModule& sheet = modules->uv;
    const bool grid = sheet.enabled && sheet.mode == kUVModeGrid;
    x = grid ? sheet.tilesX : 1;
    y = grid ? sheet.tilesY : 1;
}

void ParticleSystem::EnableAxisOfRotationChannel()
{
    if (!particles->hasAxisOfRotation)
        particles->EnableAxisOfRotation();
}

void ParticleSystem::AddToActiveList()
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr || activeIndex >= 0)
        return;
    // The size before the push is the slot this system is about to take. While listed,
    // systems[activeIndex] is this system; otherwise activeIndex is -1.
    activeIndex = int32_t(manager->systems.size());
    manager->systems.push_back(this);
}

void ParticleSystem::RemoveFromActiveList()
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr || activeIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = manager->systems;
    // Removal takes constant time but does not keep order. Removing B from A, B, C, D puts D into
    // slot 1, sets D's activeIndex to 1 and drops the last slot, giving A, D, C.
    ParticleSystem* last = systems.back();
    systems[size_t(activeIndex)] = last;
    last->activeIndex = activeIndex;
    systems.pop_back();
    // This must come last: when the system is itself the final entry, the lines above have just
    // written its old index back into it.
    activeIndex = -1;
}

void ParticleSystem::SetTransformInterest(bool on)
{
    if (hierarchyInterest == on)
        return;
    // Without a transform the flag keeps its old value, so a later call with the same argument
    // tries again.
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    // The hierarchy is dereferenced on the next line, so it has to exist first. Interest is
    // recorded per hierarchy and element index.
    transform->EnsureHierarchy();
    TransformHierarchy& hierarchy = *transform->GetHierarchy();
    const uint32_t index = transform->GetElementIndex();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        if (s_TransformSystem >= 0)
            dispatch->SetSystemInterested(hierarchy, index, s_TransformSystem, on);
    if (s_HierarchySystem >= 0)
        TransformHierarchyChangeDispatch::SetSystemInterested(hierarchy, index, s_HierarchySystem, on);
    hierarchyInterest = on;
}

void ParticleSystem::PropagatePlayOnAwake(bool playOnAwake)
{
    settings->playOnAwake = playOnAwake;
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    // Recursion continues through children that have a particle system of their own. A system
    // under a plain child is not reached, even if a system sits above that child.
    for (uint32_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (ParticleSystem* child = ParticleSystemOf(transform->GetChild(i)))
            child->PropagatePlayOnAwake(playOnAwake);
}

void ParticleSystem::OnHierarchyChanged(const TransformElement* records, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // A record names its transform by hierarchy and index, and the slot may be empty.
        Transform* transform = records[i].hierarchy->m_Transforms[records[i].index];
        if (transform == nullptr)
            continue;
        // Handing down the system's own unchanged value brings newly attached children into line
        // with their parent.
        if (ParticleSystem* system = ParticleSystemOf(*transform))
            system->PropagatePlayOnAwake(system->settings->playOnAwake);
    }
}

void ParticleSystem::SyncAll()
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        for (ParticleSystem* system : manager->systems)
            system->SyncJob();
}

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.SetVersion(kStoredVersion);
    // Taken before the settings are overwritten, so a change of scaling mode can be detected after
    // reading.
    const int32_t scalingModeBefore = settings->scalingMode;
    settings->Transfer(transfer);
    settings->Validate();
    state->Transfer(transfer);
    modules->Transfer(transfer);
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemap())
    {
        state->isSubEmitter = true;
        // A dirty flag that is already set survives; loading an equal scaling mode must not cancel
        // a pending refresh.
        state->transformDirty = state->transformDirty || settings->scalingMode != scalingModeBefore;
    }
    if constexpr (TransferFunction::IsSafeRead())
    {
        // Old data kept the inherited share of the emitter's velocity in the initial module.
        const float inherited = modules->initial.inheritVelocity;
        // For example, version 1 data with a share of 0.5 switches the inherit-velocity module on
        // with a constant curve of 0.5. A share of 0 leaves that module as it was read.
        if (transfer.IsVersionAtMost(1) && inherited > 0.0f)
        {
            modules->inheritVelocity.enabled = true;
            modules->inheritVelocity.m_Curve.Initialize(kMinMaxCurveConstant, inherited);
            // The converted share goes through the module's check like a stored one.
            modules->inheritVelocity.Validate();
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

namespace
{
// The running update reads the tables: it finishes before they change.
void OnDidModifyMesh(Object* receiver, int32_t, MessageData&)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(receiver);
    system.SyncJob();
    system.GetModules().shape.BuildTriangleTable();
}

void OnDidDeleteMesh(Object* receiver, int32_t, MessageData&)
{
    // The shape module drops its cached mesh here instead of rebuilding the triangle table from
    // it.
    static_cast<ParticleSystem*>(receiver)->GetModules().shape.ClearCachedMesh();
}
} // namespace

int32_t ParticleSystem::GetTransformChangeSystem()
{
    return s_TransformSystem;
}

int32_t ParticleSystem::GetHierarchyChangeSystem()
{
    return s_HierarchySystem;
}

void ParticleSystem::InitializeClass()
{
    // Data stored under the older field name still loads into the simulation speed.
    RegisterRenamedFieldForClassAndDerived("ParticleSystem", "speed", "simulationSpeed");
    GetMessageDispatchTable().RegisterMessageCallback(ParticleSystem::GetClassTypeRecord(), kDidModifyMeshMessage,
                                                      &OnDidModifyMesh, nullptr);
    GetMessageDispatchTable().RegisterMessageCallback(ParticleSystem::GetClassTypeRecord(), kDidDeleteMeshMessage,
                                                      &OnDidDeleteMesh, Mesh::GetClassTypeRecord());
    CreateParticleSystemManager();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        s_TransformSystem = dispatch->RegisterSystem(kParticleTransformChangeKinds);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        s_HierarchySystem = dispatch->RegisterSystem(kHierarchyChildrenChanged, &ParticleSystem::OnHierarchyChanged);
}

void ParticleSystem::CleanupClass()
{
    DestroyParticleSystemManager();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        if (s_TransformSystem >= 0)
            dispatch->UnregisterSystem(&s_TransformSystem);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        if (s_HierarchySystem >= 0)
            dispatch->UnregisterSystem(&s_HierarchySystem);
    // Reset even when a dispatch is already gone, so the range checks in SetTransformInterest skip
    // stale ids.
    s_TransformSystem = -1;
    s_HierarchySystem = -1;
}

void RegisterParticleSystemClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        ParticleSystem::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "ParticleSystem", "",
        ParticleSystem::kClassID, sizeof(ParticleSystem), &ProduceObjectOfClass<ParticleSystem>, false, true);
    // The manager and dispatch ids are set up through these callbacks, not during registration
    // itself.
    desc.initCallback = &ParticleSystem::InitializeClass;
    desc.cleanupCallback = &ParticleSystem::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_ParticleSystemRegistrar(&RegisterParticleSystemClass);
