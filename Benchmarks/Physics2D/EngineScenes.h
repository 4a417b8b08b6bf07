#pragma once
// Builds the benchmark scenes in the engine's own solver.
#include "Benchmarks/Physics2D/SceneLayout.h"

class b2World;

namespace physbench
{
// Sets the solver's tuning values to those the reference library hard-codes where
// the two differ (per-step translation and rotation limits).
void ApplyReferenceTuning();
// A new world holding the scene (free with DestroyEngineWorld).
b2World* CreateEngineWorld(const SceneLayout& layout);
void DestroyEngineWorld(b2World* world);
int CountAwakeBodies(const b2World& world);
} // namespace physbench
