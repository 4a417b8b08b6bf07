// Force over a particle's lifetime: three curves of acceleration integrated into the stored velocity
// every step, in the emitter's local space or in world space, with random values from each particle's
// seed or, per frame, from the module's own generators.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;
class ParticleBuffer;
class ParticleSystemSettings;
struct ParticleSystemRuntimeState;

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule()
    {
        frameRandom.SeedAll(0);
        ResetToDefaults();
    }

    // Off; the three curves constant 0, local space, seed randoms. The frame generators stay as they are.
    void ResetToDefaults();

    static const char* GetTypeString() { return "ForceModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    // One step of [first, end): velocity += step x the acceleration at each particle's age. With
    // randomizePerFrame every block draws three values from each frame generator.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleBuffer& buffer, size_t first, size_t end, const float step[4]) const;
    // Every particle of the buffer, placed at its age: the exact velocity and position the acceleration
    // gave it since birth (random values always from the seeds).
    void UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                          ParticleBuffer& buffer) const;
    void CalculateDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal,
                                     float lifetime) const;
    // The frame generators from the settings' random seed (generator k from seed + 367 k).
    void SeedFrameRandom(const ParticleSystemSettings& settings);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;
    // Advanced only by this module's update, which the system calls for its ranges one after another.
    mutable Rand4 frameRandom;
};

// "ForceModule.enabled", the scalar and minScalar of "x", "y" and "z", and "ForceModule.randomizePerFrame";
// 8 paths.
class ForceModulePropertyBindings : public TableModulePropertyBindings
{
public:
    ForceModulePropertyBindings();
};
