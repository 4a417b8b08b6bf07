// The particle system component: it owns its settings, runtime state, module set and particle
// buffer, joins the manager's list of active systems, and keeps the transform interests through
// which moves and reparenting reach it. The buffer and the module set are shared with render jobs
// under the buffer's reference count; the last holder frees both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class ParticleBuffer;
class ParticleSystemSettings;
struct ParticleSystemModuleSet;
struct ParticleSystemRuntimeState;

class ParticleSystem final : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem)
    // Version 5: the component's fields, the settings, then the 22 modules in stored order.
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDParticleSystem,
        // The stored layout's version.
        kStoredVersion = 5,
    };

    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);

    // Modes 0 and 16, a system without a game object or on an inactive one: the component base's
    // step only. Otherwise the modules' derived data is refreshed and the system joins the active list.
    void AwakeAfterLoad(int32_t mode) override;
    // Settings and modules back to their defaults, with a fresh random seed from the manager.
    void ResetFromContext() override;
    void CleanupBeforeDestroy() override;
    // Emission stops and the system leaves the active list and its transform interests.
    void Deactivate(int32_t mode) override;

    ParticleBuffer& GetParticleBuffer() const { return *particles; }
    ParticleSystemSettings& GetSettings() const { return *settings; }
    ParticleSystemRuntimeState& GetState() const { return *state; }
    ParticleSystemModuleSet& GetModules() const { return *modules; }

    float GetStartDelay() const;
    // Stores the start delay's scalar and rebuilds its forms.
    void SetStartDelay(float value);
    float GetSimulationSpeed() const;
    void SetSimulationSpeed(float value);
    bool GetLooping() const;
    void SetLooping(bool on);
    float GetDuration() const;
    int32_t GetScalingMode() const;
    // The texture-sheet module's tiles in x and y; (1, 1) while that module is off.
    void GetTextureSheetTiles(int32_t& x, int32_t& y) const;
    // Switches the buffer's axis-of-rotation channel on when it is absent.
    void EnableAxisOfRotationChannel();

    // The active list: unordered; a removal moves the last entry into the freed place.
    void AddToActiveList();
    void RemoveFromActiveList();
    int32_t GetActiveIndex() const { return activeIndex; }

    // Registers or drops interest in moves of the transform and in hierarchy changes; nothing when
    // the hierarchy interest already has the value.
    void SetTransformInterest(bool on);
    bool HasHierarchyInterest() const { return hierarchyInterest; }
    // Stores the value and hands it down to the particle systems below, stopping at children that
    // have none.
    void PropagatePlayOnAwake(bool playOnAwake);

    // Makes the system's state current on the main thread: completes a pending update job and,
    // unless the frame's delta is 0, runs the main-thread remainder.
    void SyncJob(bool withGeometry = false);
    void SyncJobs() { SyncJob(); }
    static void SyncAll();

    // Playback. `Play` starts or resumes; `Stop` ends emission (and clears at once when allowed and
    // nothing is alive); `Simulate` runs the system for a time and leaves it paused.
    enum
    {
        kSimulateFixedStep = 1,
        kSimulateRestart = 2,
    };
    void Play(bool prewarmAllowed = true);
    void Stop(bool clearWhenEmpty = true);
    void StopAndClear();
    void Clear();
    void Simulate(uint32_t flags, float time);
    void SimulateStep(uint32_t flags, float time);
    void PlayPrewarmed();
    bool ComputePrewarmTime(float& prewarmTime, float requested);
    void ResetModulesForPlay();
    bool IsPlaying() const;
    bool IsAlive() const;
    bool IsStopped() const;
    bool HasTimeLeft(double gameTime) const;
    bool CanBeCulled() const;
    void OnBecameVisible();
    void OnBecameInvisible();
    void SuspendWhileCulled();
    // The longest chain of sub-emitter lifetimes below the system, from `base`. A system reached
    // again through its own sub-emitters ends that walk.
    typedef void (*SubEmitterSystemsFunction)(const ParticleSystem& system, dynamic_array<ParticleSystem*>& out);
    static float GetMaxSubEmitterLifetime(const ParticleSystem& system, float base,
                                          SubEmitterSystemsFunction subEmitters = nullptr);

    // The frame's two player-loop steps and the scene-load pass that runs both.
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void UpdateAllAfterSceneLoad();
    static void SyncChangedTransforms();
    static void DistributeCollisionBudget();
    void MainThreadPostUpdate();
    // "OnParticleCollision" to the system's game object and to each hit body's, once per body.
    void SendCollisionMessages();
    int32_t GetCollisionBudget() const { return collisionBudget; }
    bool IsJobPending() const { return jobPending != 0; }
    JobFence& GetJobFence() { return jobFence; }

    static void InitializeClass();
    static void CleanupClass();
    // The hierarchy-change callback: each changed transform's system hands its playOnAwake down.
    static void OnHierarchyChanged(const TransformElement* records, uint32_t count);
    static int32_t GetTransformChangeSystem();
    static int32_t GetHierarchyChangeSystem();

protected:
    ~ParticleSystem() override;

private:
    void FreeOwnedData();
    // Also refuses a second registration of the same interest.
    void SetHierarchyInterestBits(bool on);
    static void ScheduleSystemTree(double time, ParticleSystem* root, dynamic_array<JobFence*>& fences,
                                   class BatchedJobScheduler& batch);
    static void UpdateJob(void* userData);

    ParticleBuffer* particles;
    ParticleSystemSettings* settings;
    ParticleSystemRuntimeState* state;
    ParticleSystemModuleSet* modules;
    int32_t collisionQuality;
    int32_t collisionInterval;
    int32_t collisionCountdown;
    int32_t collisionBudget;
    int32_t activeIndex;
    uint8_t jobPending;
    bool hierarchyInterest;
    JobFence jobFence;
};

// Render jobs that read a system's buffer and modules hold a reference on the buffer while they do.
void RetainParticleData(ParticleBuffer& buffer);
// Drops one reference; the last one frees the module set and the buffer.
void ReleaseParticleData(ParticleBuffer* buffer, ParticleSystemModuleSet* modules);

void RegisterParticleSystemClass();

// The world-collision budget of the systems that share it (medium and low quality): an equal share
// each, capped by its particle count, then what is left in list order.
void ShareCollisionBudget(int32_t total, const int32_t* counts, int32_t* budgets, size_t n);
