// The frame's particle update: the begin step schedules one update job per tree of a root system
// and its sub-emitters (finishing at once those that query the world), the end step syncs every
// job, runs the main-thread remainder and retires finished systems.
#include <algorithm>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Runtime/Core/Jobs/BatchedJobScheduler.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Player/Modules/IPhysics2D.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Runs the particle systems' frame in two halves around worker jobs. BeginUpdateAll refreshes
// emitter transforms, copies the frame's deltas into the manager, shares out the ray budgets and
// schedules one job per system, so UpdateJob finds its inputs settled. EndUpdateAll walks the
// active list, where SyncJob waits for a job and runs the messages that belong on the main thread,
// and drops systems that have run dry. The halves meet in jobPending and jobFence: scheduling sets
// them and SyncJob consumes them, so a second sync before the next schedule does nothing but the
// optional geometry wait.
typedef ParticleSystemTreeEntry TreeEntry;

// Query interval and first countdown, in frames, by quality (high, medium, low).
const int32_t kCollisionInterval[3] = {0, 0, 4};
const int32_t kCollisionCountdown[3] = {0, 0, 4};

// True for systems whose job BeginUpdateAll completes before it returns instead of leaving it to
// run until EndUpdateAll. Collision type 1 is also the only type that DistributeCollisionBudget
// gives a budget.
bool QueriesWorld(const ParticleSystem& system)
{
    const ParticleSystemModuleSet& modules = system.GetModules();
    return modules.trigger.enabled || (modules.collision.enabled && modules.collision.type == 1);
}

// Reads the time manager directly, while UpdateJob uses the copies in ParticleSystemManager.
// Without a time manager the delta is 0, which makes SyncJob skip the main-thread work.
float FrameDelta(const ParticleSystem& system)
{
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return 0.0f;
    const TimeChannel& channel = time->GetActiveChannel();
    return system.GetSettings().useUnscaledTime ? channel.unscaledDeltaTime : channel.deltaTime;
}
} // namespace

// Splits total over n systems without giving one more than its count. Each first gets an equal
// share capped by its count, then the leftover goes out in order. With total 100 and counts 10,
// 80, 50 the share is 33, the first pass gives 10, 33, 33 and leaves 24, and the second raises the
// middle one to 57. A negative total gives zeros.
void ShareCollisionBudget(int32_t total, const int32_t* counts, int32_t* budgets, size_t n)
{
    if (n == 0)
        return;
    const int32_t share = std::max(total / int32_t(n), 0);
    int32_t remaining = total;
    for (size_t i = 0; i < n; ++i)
    {
        budgets[i] = std::min(share, counts[i]);
        remaining = std::max(remaining - budgets[i], 0);
    }
    // Earlier entries are served first, so the leftover may be used up before the last ones are
    // reached.
    for (size_t i = 0; i < n; ++i)
    {
        const int32_t more = std::min(counts[i] - budgets[i], remaining);
        budgets[i] += more;
        remaining -= more;
    }
}

// Sets every listed system's collisionBudget for this frame, which UpdateJob later passes to the
// simulation. It must therefore run before the jobs are scheduled.
void ParticleSystem::DistributeCollisionBudget()
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr)
        return;
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : manager->systems)
    {
        const CollisionModule& collision = system->modules->collision;
        if (collision.quality != system->collisionQuality)
        {
            // A changed quality restarts the countdown. A value outside the tables gets interval
            // 0, so such a system is due every frame and draws on the shared budget.
            system->collisionQuality = collision.quality;
            const bool known = collision.quality >= 0 && collision.quality < 3;
            system->collisionInterval = known ? kCollisionInterval[collision.quality] : 0;
            system->collisionCountdown = known ? kCollisionCountdown[collision.quality] : 0;
        }
        // Systems that are disabled, inactive or not yet due keep this zero for the frame.
        system->collisionBudget = 0;
        GameObject* gameObject = system->GetGameObjectPtr();
        if (collision.enabled && collision.type == 1 && system->collisionCountdown == 0 && gameObject != nullptr &&
            gameObject->IsActive())
        {
            // Quality 0 gets one unit per particle outside the shared total; the other qualities
            // compete for particleRaycastBudget.
            if (collision.quality == 0)
                system->collisionBudget = int32_t(system->particles->GetParticleCount());
            else
                shared.push_back(system);
        }
        // The countdown moves even for systems that got no budget. With interval 4 it goes 4, 3,
        // 2, 1, 0 and the system is due at 0, so it queries on every fifth pass.
        if (system->collisionCountdown != 0)
            --system->collisionCountdown;
        else
            system->collisionCountdown = system->collisionInterval;
    }
    if (shared.empty())
        return;
    const QualitySettings* quality = TryGetQualitySettings();
    const int32_t total = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
    dynamic_array<int32_t> counts(kMemTempAlloc);
    dynamic_array<int32_t> budgets(kMemTempAlloc);
    for (ParticleSystem* system : shared)
        counts.push_back(int32_t(system->particles->GetParticleCount()));
    budgets.resize(counts.size());
    ShareCollisionBudget(total, counts.data(), budgets.data(), counts.size());
    for (size_t i = 0; i < shared.size(); ++i)
        shared[i]->collisionBudget = budgets[i];
}

// Gathers transforms from two sources, the change dispatch and the systems' own dirty flags, and
// hands each one that carries a particle system to SyncTransform.
void ParticleSystem::SyncChangedTransforms()
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (manager == nullptr)
        return;
    dynamic_array<TransformElement> changed(kMemTempAlloc);
    if (dispatch != nullptr && GetTransformChangeSystem() >= 0)
        dispatch->GetChangedTransforms(GetTransformChangeSystem(), changed);
    bool added = false;
    for (ParticleSystem* system : manager->systems)
    {
        // Taken before SyncTransform runs below, so it holds the position from before this frame's
        // move. It is set for unmoved systems too, which makes their movement zero.
        system->state->previousEmitterPosition = system->state->simulationToWorld.GetPosition();
        // Systems simulating in a custom space are synced every frame, whatever their dirty flag
        // says.
        const bool custom = system->settings->moveWithTransform == kParticleSimulationCustom;
        if (!system->state->transformDirty && !custom)
            continue;
        system->state->transformDirty = false;
        GameObject* gameObject = system->GetGameObjectPtr();
        Transform* transform =
            gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
        if (transform == nullptr)
            continue;
        transform->EnsureHierarchy();
        changed.push_back(TransformElement{transform->GetHierarchy(), int32_t(transform->GetElementIndex())});
        added = true;
    }
    if (added)
    {
        // A transform can be reported by the dispatch and added by its dirty flag as well. Sorting
        // puts equal entries side by side, which std::unique needs to remove them, so no transform
        // is synced twice.
        std::sort(changed.begin(), changed.end(),
                  [](const TransformElement& a, const TransformElement& b)
                  { return a.hierarchy != b.hierarchy ? a.hierarchy < b.hierarchy : a.index < b.index; });
        changed.erase(std::unique(changed.begin(), changed.end(),
                                  [](const TransformElement& a, const TransformElement& b)
                                  { return a.hierarchy == b.hierarchy && a.index == b.index; }),
                      changed.end());
    }
    for (const TransformElement& element : changed)
    {
        Transform* transform = element.hierarchy->m_Transforms[element.index];
        if (transform == nullptr)
            continue;
        GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        if (ParticleSystem* system =
                static_cast<ParticleSystem*>(gameObject->FindComponentOfType(ParticleSystem::GetClassTypeRecord())))
            SyncTransform(*system, *transform);
        // Culled systems hand their renderer the new bounds here once the renderer exists.
    }
}

// Job entry point. It owns the update data made in ScheduleSystemTree and destroys it when the
// step is done, so nothing may use that data after scheduling.
void ParticleSystem::UpdateJob(void* userData)
{
    ParticleSystemUpdateData* data = static_cast<ParticleSystemUpdateData*>(userData);
    ParticleSystem& system = *data->system;
    const ParticleSystemManager* manager = GetParticleSystemManager();
    float delta = 0.0f;
    if (manager != nullptr)
        delta = system.settings->useUnscaledTime ? manager->unscaledDeltaTime : manager->deltaTime;
    UpdateParticleSystem(*data, 0, system.collisionBudget, delta);
    ParticleSystemUpdateData::Destroy(data);
}

// Schedules a root and its sub-emitters in the order CollectSystemTree lists them. Entry 0 is the
// root and depends on nothing; the others may wait on the fence their entry points to.
void ParticleSystem::ScheduleSystemTree(double time, ParticleSystem* root, dynamic_array<JobFence*>& fences,
                                        BatchedJobScheduler& batch)
{
    dynamic_array<TreeEntry> tree(kMemTempAlloc);
    tree.reserve(16);
    tree.push_back(TreeEntry{root, nullptr, 0});
    CollectSystemTree(*root, tree, 0);
    for (size_t i = 0; i < tree.size(); ++i)
    {
        ParticleSystem* system = tree[i].system;
        if (system == nullptr)
            continue;
        if (i > 0)
        {
            // Sub-emitters are started but marked as no longer emitting on their own. This also
            // lets EndUpdateAll retire them once they hold no particles.
            StartSubEmitterChild(*system);
            system->state->stopEmitting = true;
            system->state->stopTime = time;
        }
        ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(*system);
        PrepareModules(*data);
        for (int32_t e = 0; e < data->entryCount; ++e)
        {
            // A spawn target that already has a job pending would be touched by two jobs at once,
            // so its job is completed before this system's is scheduled.
            ParticleSystem* child = data->entries[e].system;
            if (child == nullptr || child->jobPending == 0)
                continue;
            ErrorStringObject("Sub-emitters must be children of the system that spawns them", system->GetInstanceID());
            child->jobPending = 0;
            child->jobFence.Complete();
        }
        system->jobPending = 1;
        // The dependency is read from the other system's fence at this moment, so that system must
        // have been scheduled earlier in the loop.
        batch.ScheduleJob(system->jobFence, &ParticleSystem::UpdateJob, data,
                          tree[i].dependsOn != nullptr ? *tree[i].dependsOn : JobFence());
        if (QueriesWorld(*system))
            fences.push_back(&system->jobFence);
    }
}

void ParticleSystem::BeginUpdateAll()
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr)
        return;
    // Last frame's render jobs still read the buffers.
    CompleteParticleGeometryJobs();
    SyncChangedTransforms();
    if (const TimeManager* time = GetTimeManager())
    {
        manager->deltaTime = time->GetActiveChannel().deltaTime;
        manager->unscaledDeltaTime = time->GetActiveChannel().unscaledDeltaTime;
    }
    // Clearing and marking are separate passes. In a single loop, a child listed after its parent
    // would have its fresh mark wiped and would be taken for a root.
    for (ParticleSystem* system : manager->systems)
        system->state->drivenByParent = false;
    for (ParticleSystem* system : manager->systems)
        MarkSubEmitters(*system);
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : manager->systems)
        if (!system->state->drivenByParent)
            roots.push_back(system);
    if (!roots.empty())
    {
        // Physics takes in moved transforms before any job can query the world; with no roots
        // nothing will query, so the sync is skipped.
        if (IPhysics2D* physics2D = GetIPhysics2D())
            physics2D->SyncTransformsIfAuto();
        if (IPhysics* physics = GetIPhysics())
            physics->AutoSyncTransforms();
    }
    DistributeCollisionBudget();
    // The previous frame's geometry jobs are finished here once particles render.
    const TimeManager* timeManager = GetTimeManager();
    const double now = timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    dynamic_array<JobFence*> fences(kMemTempAlloc);
    {
        BatchedJobScheduler batch(0, 100);
        for (ParticleSystem* root : roots)
            ScheduleSystemTree(now, root, fences, batch);
        batch.KickJobs();
    }
    // Waits only for the world-querying jobs, last scheduled first. The others keep running until
    // EndUpdateAll or another SyncJob call.
    for (size_t i = fences.size(); i-- > 0;)
        if (fences[i]->IsSet())
            fences[i]->Complete();
    // The world queries' pushes, now that every job that collects them is done.
    IPhysics2D* physics2D = GetIPhysics2D();
    IRaycast* raycast = GetIRaycast();
    for (ParticleSystem* system : manager->systems)
    {
        dynamic_array<ParticleColliderForce>& forces = system->state->colliderForces;
        // A fence that is still set means the job may be writing this list, so it is left alone
        // and its forces stay queued.
        if (forces.empty() || system->jobFence.IsSet())
            continue;
        const CollisionModule& collision = system->modules->collision;
        if (collision.collisionMode == kParticleCollision2D && physics2D != nullptr)
            physics2D->ApplyParticleForces(forces.data(), forces.size());
        else if (collision.collisionMode == kParticleCollision3D && raycast != nullptr)
            raycast->AddForcesAtPositions(forces);
        forces.clear();
    }
}

// Completes this system's job and runs its main-thread remainder. Without a pending job it returns
// early, so repeated calls send no message twice.
void ParticleSystem::SyncJob(bool withGeometry)
{
    if (withGeometry)
        CompleteParticleGeometryJobs();
    if (jobPending == 0)
        return;
    // Cleared before the handlers run, so a handler that syncs this system again returns at the
    // check above instead of recursing.
    jobPending = 0;
    if (jobFence.IsSet())
        jobFence.Complete();
    // With a zero delta, as when time is paused, the job is still completed but no messages go
    // out.
    if (FrameDelta(*this) == 0.0f)
        return;
    MainThreadPostUpdate();
}

void ParticleSystem::MainThreadPostUpdate()
{
    {
        // Keeps handlers from destroying objects at once while this system's particle lists are
        // still in use.
        DisallowImmediateDestroyScope noImmediateDestroy;
        SendCollisionMessages();
        if (modules->trigger.enabled)
        {
            if (GameObject* gameObject = GetGameObjectPtr())
            {
                MessageData data;
                gameObject->SendMessage(kParticleTriggerMessage, data);
            }
            // Handlers may have written ages past the dead mark; they are capped there after the
            // message returns.
            for (float& age : particles->agePercent)
                age = std::min(age, kParticleDeadAge);
        }
        // The trigger lists are emptied only after the message, so handlers can still read them.
        particles->triggerInside.clear();
        particles->triggerOutside.clear();
        particles->triggerEnter.clear();
        particles->triggerExit.clear();
    }
    if (modules->lights.enabled)
        EnsureLightsCallbackRegistered();
    if (IsStopped())
        SetTransformInterest(false);
}

void ParticleSystem::SendCollisionMessages()
{
    if (particles->collisionEvents.empty())
        return;
    GameObject* own = GetGameObjectPtr();
    // Handlers may change the list (a script reading the events); send from a copy of the targets.
    dynamic_array<int32_t> bodies(kMemTempAlloc);
    // Only neighbouring repeats are merged: component ids 7, 7, 9, 7 give messages for 7, 9, 7.
    // Events with a zero collider id are skipped.
    for (const ParticleCollisionEvent& event : particles->collisionEvents)
        if (event.colliderInstanceID != 0 && (bodies.empty() || bodies.back() != event.componentInstanceID))
            bodies.push_back(event.componentInstanceID);
    for (int32_t id : bodies)
    {
        // Ids are resolved just before sending, since an earlier handler may have changed the
        // objects. One that yields no component or no game object is passed over.
        Orvix::Component* component = dynamic_cast<Orvix::Component*>(ResolveInstanceIDWithFlags(id, 0));
        GameObject* other = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (other == nullptr)
            continue;
        if (own != nullptr)
        {
            MessageData toSystem;
            toSystem.SetData(static_cast<Object*>(other), &GameObject::s_TypeRecord);
            own->SendMessage(kParticleCollisionMessage, toSystem);
        }
        MessageData toCollider;
        toCollider.SetData(static_cast<Object*>(own), &GameObject::s_TypeRecord);
        if (own != nullptr)
            other->SendMessage(kParticleCollisionMessage, toCollider);
    }
}

void ParticleSystem::EndUpdateAll()
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr)
        return;
    for (size_t index = 0; index < manager->systems.size();)
    {
        ParticleSystem* system = manager->systems[index];
        system->SyncJob(false);
        PushParticleBoundsToRenderer(*system);
        // A system stays listed while it has particles or may still emit. Otherwise it is removed
        // and index stays put, because the next system moves into its place; the loop relies on
        // RemoveFromActiveList shrinking the list.
        if (system->particles->GetParticleCount() > 0 || !system->state->stopEmitting)
        {
            ++index;
            continue;
        }
        system->state->playState = kParticleSystemStopped;
        // The lights module stops its lights and the renderer leaves the scene here once they exist.
        system->RemoveFromActiveList();
        const int32_t action = system->settings->stopAction;
        GameObject* gameObject = system->GetGameObjectPtr();
        // The stop action applies only while playing and never to a system driven by a parent, so
        // a finished sub-emitter does not destroy or deactivate its own object.
        if (action != kParticleStopActionNone && !system->state->drivenByParent && ::IsPlaying() &&
            gameObject != nullptr)
        {
            if (action == kParticleStopActionDestroy)
                ScheduleObjectDestruction(gameObject, -100.0f);
            else if (action == kParticleStopActionDeactivate)
                gameObject->SetActive(false);
        }
    }
}

// Runs both halves back to back, so the jobs are synced by the time it returns.
void ParticleSystem::UpdateAllAfterSceneLoad()
{
    BeginUpdateAll();
    EndUpdateAll();
}
