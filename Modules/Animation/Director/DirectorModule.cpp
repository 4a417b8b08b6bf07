// The animation module's registration and the director's player-loop steps.
#include "Modules/Animation/Director/DirectorModule.h"

#include "Modules/Animation/Animator/AnimatorScriptCalls.h"
#include "Modules/Animation/Clip/AnimationClipBindings.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Director/PlayableHandleBindings.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Module/MotivraAnimation.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
// A plain function with no arguments, so that one address can be registered with several callback
// arrays and later removed by the same address. Without a manager it does nothing.
void ClearScriptMethodCache()
{
    if (PlayableGraphManager* manager = GetPlayableGraphManager())
        manager->ClearScriptMethodCache();
}

void ClearAudioFields()
{
    if (PlayableGraphManager* manager = GetPlayableGraphManager())
        manager->ClearAudioFields();
}

// Commands, the phase, its processors.
void RunPhase(int32_t phase)
{
    // A missing manager makes the phase a no-op, so the loop steps can run before StartDirector or
    // after ShutdownDirector.
    PlayableGraphManager* manager = GetPlayableGraphManager();
    if (manager == nullptr)
        return;
    // The processors run after the update of the same phase, so they work on what that update
    // produced.
    manager->UpdatePhase(phase);
    manager->RunOutputProcessors(phase);
}

// The gate for phases that belong to play mode. The step before rendering calls RunPhase directly
// because it has conditions of its own.
void RunPlayingPhase(int32_t phase)
{
    if (IsPlayingThisFrame())
        RunPhase(phase);
}
} // namespace

// Frame times have their own step, apart from the phases, and are not gated on playing. The fixed
// step has a separate counterpart below.
void PlayableFrameTimeUpdate()
{
    if (PlayableGraphManager* manager = GetPlayableGraphManager())
        manager->UpdateFrameTimes();
}

void PlayableFixedFrameTimeUpdate()
{
    if (PlayableGraphManager* manager = GetPlayableGraphManager())
        manager->UpdateFixedFrameTimes();
}

void PlayableFixedUpdateAfterScripts()
{
    RunPlayingPhase(kPlayablePhaseFixedAfterScripts);
}

void PlayableFixedUpdateAfterPhysics()
{
    RunPlayingPhase(kPlayablePhaseFixedAfterPhysics);
}

void PlayableUpdateAfterScripts()
{
    RunPlayingPhase(kPlayablePhaseAfterScripts);
}

void PlayableUpdateAfterDelayedCalls()
{
    RunPlayingPhase(kPlayablePhaseAfterDelayedCalls);
}

void PlayableUpdateAfterLegacyAnimation()
{
    RunPlayingPhase(kPlayablePhaseAfterLegacyAnimation);
}

void PlayableDeferredEvaluation()
{
    // Runs the evaluations that were deferred, with no phase number and no playing check.
    if (PlayableGraphManager* manager = GetPlayableGraphManager())
        manager->RunDeferredEvaluations();
}

void PlayableUpdateAfterLateUpdate()
{
    PlayableGraphManager* manager = GetPlayableGraphManager();
    if (manager == nullptr)
        return;
    // Only the phase depends on playing. The two calls after it run in each frame that has a
    // manager, so destruction and commands are not held up when the phase is skipped.
    RunPlayingPhase(kPlayablePhaseAfterLateUpdate);
    // Pending playables are destroyed after the phase has run, so the phase does not lose them
    // midway, and the commands are processed last.
    manager->DestroyPendingPlayablesOfPlayingGraphs();
    manager->ProcessCommands();
}

void PlayableUpdateBeforeRender()
{
    // Rendering, not playing, decides here, so this phase can also run in a frame in which the
    // others are skipped.
    if (!IsRenderingThisFrame())
        return;
    bool (*isDeviceValid)() = GetPlayerFrameServices().isDeviceValid;
    // A service that was never installed counts as having no valid device, and the phase is
    // skipped.
    if (isDeviceValid == nullptr || !isDeviceValid())
        return;
    RunPhase(kPlayablePhaseBeforeRender);
}

void NotifyDirectorPlayerPause(bool paused)
{
    if (PlayableGraphManager* manager = GetPlayableGraphManager())
        manager->NotifyPlayerPause(paused);
}

void StartDirector()
{
    // The manager is created before the callbacks are registered, so a callback that fires right
    // after registration finds it.
    CreatePlayableGraphManager();
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    // The same function goes into three arrays, since objects being torn down and managed classes
    // being reloaded both call for dropping the cached methods. The IsRegistered test keeps a
    // repeated start from adding it twice.
    for (CallbackArray<void()>* array :
         {&callbacks.beforeObjectsTeardown, &callbacks.afterObjectsTeardown, &callbacks.managedClassesReloaded})
        if (!array->IsRegistered(&ClearScriptMethodCache))
            array->Register(&ClearScriptMethodCache);
    if (!callbacks.audioOutputChanged.IsRegistered(&ClearAudioFields))
        callbacks.audioOutputChanged.Register(&ClearAudioFields);
}

void ShutdownDirector()
{
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    // This list must match the one in StartDirector; an array added there and not here would keep
    // calling the function after shutdown.
    for (CallbackArray<void()>* array :
         {&callbacks.beforeObjectsTeardown, &callbacks.afterObjectsTeardown, &callbacks.managedClassesReloaded})
        array->Unregister(&ClearScriptMethodCache);
    callbacks.audioOutputChanged.Unregister(&ClearAudioFields);
    // Destroyed last, after the callbacks that reach the manager are gone, in the reverse of the
    // order used at start.
    DestroyPlayableGraphManager();
}

void RegisterAnimationModule(ModuleRegistrar& registrar)
{
    InstallMotivraAnimation(registrar);
    InstallLegacyAnimation(registrar);
    // Each loop step is tied to one function. Stages 0 and 1 belong to the fixed update and stages
    // 2 to 6 to the frame, with the deferred evaluation listed between stages 4 and 5. A new phase
    // needs its constant, a function above and a line here.
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesPrepare, &PlayableFrameTimeUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesFixedPrepare, &PlayableFixedFrameTimeUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesFixedStage0, &PlayableFixedUpdateAfterScripts);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesFixedStage1, &PlayableFixedUpdateAfterPhysics);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesStage2, &PlayableUpdateAfterScripts);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesStage3, &PlayableUpdateAfterDelayedCalls);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesStage4, &PlayableUpdateAfterLegacyAnimation);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesUpdate, &PlayableDeferredEvaluation);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesStage5, &PlayableUpdateAfterLateUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepPlayablesStage6, &PlayableUpdateBeforeRender);
    // The pause notice arrives through a lifecycle service pointer instead of a loop step, as it
    // follows an event and not the frame.
    registrar.Set(GetPlayerLifecycleServices().setDirectorPaused, &NotifyDirectorPlayerPause);
    registrar.AddRegistrationStep(&RegisterPlayableHandleBindings);
    registrar.AddRegistrationStep(&RegisterAnimationClipBindings);
    registrar.AddRegistrationStep(&RegisterAnimatorBindings);
    // Only the function addresses are handed over here. The manager does not exist until the
    // start-up step runs, which is why the functions above test for null.
    registrar.AddStartupStep(&StartDirector);
    registrar.AddShutdownStep(&ShutdownDirector);
}
