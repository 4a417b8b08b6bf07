#pragma once
// The animation module's registration: the director's player-loop steps, the pause notification,
// and the graph manager's start-up and shutdown with its global callbacks.
class ModuleRegistrar;

void RegisterAnimationModule(ModuleRegistrar& registrar);

// The director steps, in frame order.
void PlayableFrameTimeUpdate();
void PlayableFixedFrameTimeUpdate();
void PlayableFixedUpdateAfterScripts();
void PlayableFixedUpdateAfterPhysics();
void PlayableUpdateAfterScripts();
void PlayableUpdateAfterDelayedCalls();
void PlayableUpdateAfterLegacyAnimation();
void PlayableDeferredEvaluation();
void PlayableUpdateAfterLateUpdate();
void PlayableUpdateBeforeRender();

// The graph manager with its global callbacks, and their removal.
void StartDirector();
void ShutdownDirector();
void NotifyDirectorPlayerPause(bool paused);
