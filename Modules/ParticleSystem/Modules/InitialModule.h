// Per-particle start values of new particles (lifetime, speed, size, rotation, colour), the gravity
// modifier and the particle limit; always on. Starts particles emitted at once and the batches of a
// queued emission, and applies gravity and clears the per-step accumulators every step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;
class ParticleBuffer;
class ParticleSystemSettings;
struct EmissionBatch;
struct ParticleSystemRuntimeState;

class InitialModule : public ParticleSystemModule
{
public:
    enum
    {
        kStoredVersion = 3,
    };

    InitialModule() { ResetToDefaults(); }

    // The module's default settings, switched on; the emission overrides back to their defaults.
    void ResetToDefaults();

    static const char* GetTypeString() { return "InitialModule"; }
    template <class V> void Transfer(V& transfer);
    // Clamps after a transfer: lifetime [0.05, 100000], speed and gravity [-100000, 100000], the sizes
    // [0, 100000], the limit at least 0, the rotation share [0, 1].
    void Validate();

    // Generator i gets seed + 367 i.
    void ResetRandom(uint32_t seed) { startRandom.Seed(seed); }
    void SetEmitOverrides(uint32_t color, const Vector3f& sizeMultiplier, const Vector3f& rotationOffset,
                          const Vector3f& axisOfRotation, float lifetimeMultiplier);
    void ResetEmitOverrides();

    // Start values of the particles [first, count) at curve time t (the emitter matrix in simulation space).
    void Start(ParticleBuffer& buffer, const Matrix4x4f& emitter, size_t first, float t);
    // Starts one batch at index `started`, skipping blocks of four that are already dead; returns how
    // many particles were written (the running count grows by as much).
    size_t StartBatch(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitter,
                      const Vector3f& emitterVelocity, const EmissionBatch& batch, size_t started);
    // Gravity and the per-step clears of [first, end) with the step of each particle of a block.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                size_t first, size_t end, const float dt[4], bool rotationOn) const;
    // The gravity the modifier scales: zero without a modifier, the 3D physics gravity, else the
    // default with a one-time warning.
    Vector3f GetGravity() const;

private:
    // Sizes y and z: drawn, or copies of x.
    void StartSizesYZ(bool drawn, float t, const float x[4], float y[4], float z[4]);
    // Rotations about x and y (drawn with 3D rotation on, else 0) with the block's signs.
    void StartRotation3D(ParticleBuffer& buffer, size_t block, float t, const float sign[4], const Vector3f& offset);

public:
    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection;
    int32_t maxNumParticles;
    bool size3D;
    bool rotation3D;
    MinMaxCurve gravityModifier;

    // The inherit-velocity amount old data kept here; only the safe reader fills it.
    float inheritVelocity = 0.0f;
    uint32_t emitColor;
    Vector3f emitSizeMultiplier;
    Vector3f emitRotationOffset;
    Vector3f emitAxisOfRotation;
    float emitLifetimeMultiplier;
    Rand4 startRandom;
};

// The initial module's animatable values and three main settings ("looping", "simulationSpeed",
// "startDelay"), 30 paths; values are stored as written (the checks run after reads only).
class InitialModulePropertyBindings : public TableModulePropertyBindings
{
public:
    InitialModulePropertyBindings();
};

// The missing-physics gravity warning is logged once per process; tests make it due again.
void ResetInitialModuleGravityWarningForTests();

template <class V> void InitialModule::Transfer(V& transfer)
{
    transfer.SetVersion(kStoredVersion);
    enabled = true;
    TransferEnabled(transfer);
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            inheritVelocity = 0.0f;
            transfer.Transfer(inheritVelocity, "inheritVelocity");
        }
    }
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startSizeY, "startSizeY");
    transfer.Transfer(startSizeZ, "startSizeZ");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(2))
        {
            // Older data kept the modifier as a plain number.
            float modifier = 0.0f;
            transfer.Transfer(modifier, "gravityModifier");
            gravityModifier.Initialize(kMinMaxCurveConstant, modifier);
            return;
        }
    }
    transfer.Transfer(gravityModifier, "gravityModifier");
}
