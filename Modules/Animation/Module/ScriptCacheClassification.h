#pragma once
// Marks the script caches of state-machine behaviours (classes below the engine's
// StateMachineBehaviour) and of those shared between animators (SharedBetweenAnimatorsAttribute).
struct MonoScriptCache;

void ClassifyScriptCache(MonoScriptCache& cache);
