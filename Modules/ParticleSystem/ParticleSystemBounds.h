// The box a particle system's particles may occupy, in simulation space: exact from the particles
// for systems updated every frame, estimated from the settings for systems that can be culled, and
// its centre and extent in world space.
#pragma once

#include "Runtime/Core/Math/AABB.h"

class ParticleBuffer;
class ParticleSystem;
struct ParticleSystemRuntimeState;

// Recomputes boundsMin and boundsMax of the state (the end of every update that steps).
void UpdateBounds(const ParticleSystem& system, const ParticleBuffer& buffer, ParticleSystemRuntimeState& state);
// The box in world space: as it is when the system simulates in world space, else through the
// simulation-to-world matrix.
AABB GetBounds(const ParticleSystem& system);
