// The velocity-space matrices of the particle modules.
#include "Modules/ParticleSystem/Modules/ParticleVelocitySpace.h"

#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"

// Picks the matrix that carries a vector between a module's axes and the simulation space. Two
// helpers give the emitter's 3x3 part and its inverse; the other two functions compare the spaces
// and choose among these, the identity and a plain scale. Only world simulation counts as world,
// so a custom space takes the same branches as a local one.
Matrix3x3f GetEmitterLocalToWorld3x3(const ParticleSystemRuntimeState& state)
{
    return Matrix3x3f(state.emitterToSimulation);
}

Matrix3x3f GetEmitterWorldToLocal3x3(const ParticleSystemRuntimeState& state)
{
    Matrix3x3f inverse(state.emitterToSimulation);
    // A zero scale leaves no inverse: nothing then reaches the particles rather than not-a-number.
    inverse.Invert();
    return inverse;
}

Matrix3x3f GetVelocitySpaceMatrix(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                  bool inWorldSpace)
{
    const bool worldSimulation = settings.moveWithTransform == kParticleSimulationWorld;
    Matrix3x3f m;
    if (worldSimulation && inWorldSpace)
        return m.SetScale(state.emitterScale);
    if (!worldSimulation && !inWorldSpace)
        return m.SetIdentity();
    if (worldSimulation)
        return GetEmitterLocalToWorld3x3(state);
    m = GetEmitterWorldToLocal3x3(state);
    // Scaling column i equals scaling component i of the vector before the inverse is applied.
    // Without rotation and with a scale of 2 on x in both places, 0.5 * 2 gives 1, so a world
    // speed of 3 stays 3.
    for (int column = 0; column < 3; ++column)
        m.SetColumn(column, m.GetColumn(column) * state.emitterScale[column]);
    return m;
}

VelocitySpaceMatrixPair GetVelocitySpaceMatrixPair(const ParticleSystemSettings& settings,
                                                   const ParticleSystemRuntimeState& state, bool inWorldSpace)
{
    const bool worldSimulation = settings.moveWithTransform == kParticleSimulationWorld;
    VelocitySpaceMatrixPair pair;
    pair.differs = worldSimulation != inWorldSpace;
    if (!pair.differs)
    {
        pair.simulationToModule.SetIdentity();
        pair.moduleToSimulation.SetIdentity();
    }
    else if (worldSimulation)
    {
        pair.simulationToModule = GetEmitterWorldToLocal3x3(state);
        pair.moduleToSimulation = GetEmitterLocalToWorld3x3(state);
    }
    else
    {
        // The mirror of the branch above: here the module is the one in world space, so the two
        // matrices change places.
        pair.simulationToModule = GetEmitterLocalToWorld3x3(state);
        pair.moduleToSimulation = GetEmitterWorldToLocal3x3(state);
    }
    return pair;
}
