// How a module's velocity or acceleration, given along the emitter's local axes or along the world
// axes, reaches the space the particles are simulated in; shared by the velocity, force and limit
// velocity modules.
#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleSystemSettings;
struct ParticleSystemRuntimeState;

// The emitter's rotation and scale (relative to the custom simulation transform when there is one)
// and their inverse.
Matrix3x3f GetEmitterLocalToWorld3x3(const ParticleSystemRuntimeState& state);
Matrix3x3f GetEmitterWorldToLocal3x3(const ParticleSystemRuntimeState& state);

// The matrix a module vector is multiplied by: identity for a local module in a local simulation,
// the emitter scale for a world module in a world simulation, the emitter's rotation and scale for a
// local module in a world simulation, and the emitter's inverse with column i scaled by emitter scale
// component i for a world module in a local simulation.
Matrix3x3f GetVelocitySpaceMatrix(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                  bool inWorldSpace);

// Both directions between simulation space and a module's space, without the emitter scale; `differs`
// is false when the two spaces are the same (the matrices are then identity).
struct VelocitySpaceMatrixPair
{
    bool differs;
    Matrix3x3f simulationToModule;
    Matrix3x3f moduleToSimulation;
};
VelocitySpaceMatrixPair GetVelocitySpaceMatrixPair(const ParticleSystemSettings& settings,
                                                   const ParticleSystemRuntimeState& state, bool inWorldSpace);

inline void AddMatrixVector(const Matrix3x3f& m, float x, float y, float z, float& outX, float& outY, float& outZ)
{
    outX += m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 2) * z;
    outY += m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 2) * z;
    outZ += m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 2) * z;
}
