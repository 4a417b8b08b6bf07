// The main settings' defaults and checks.
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"

// Sets the main settings to their defaults and forces changed values into range. The constructor
// ends in Reset, so a new object and a reset one hold the same values. Validate works in place,
// clamping single values first and settling the combinations last.
ParticleSystemSettings::ParticleSystemSettings()
{
    startDelay.Initialize(kMinMaxCurveConstant, 1.0f);
    Reset();
}

void ParticleSystemSettings::Reset()
{
    startDelay.Initialize(kMinMaxCurveConstant, 0.0f);
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    randomSeed = 0;
    autoRandomSeed = true;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    useUnscaledTime = false;
    useRigidbodyForVelocity = true;
    stopAction = kParticleStopActionNone;
    moveWithTransform = kParticleSimulationLocal;
    scalingMode = kParticleScalingLocal;
    moveWithCustomTransform = PPtr<Transform>();
}

void ParticleSystemSettings::Validate()
{
    // Written so that a NaN length or speed ends at the lower bound.
    if (!(lengthInSec >= 0.1f))
        lengthInSec = 0.1f;
    if (lengthInSec > 100000.0f)
        lengthInSec = 100000.0f;
    if (!(startDelay.scalar >= 0.0f))
        startDelay.scalar = 0.0f;
    // Comes after the clamp so that it runs on the corrected scalar.
    startDelay.BuildPolynomials();
    if (!(simulationSpeed >= 0.0f))
        simulationSpeed = 0.0f;
    if (simulationSpeed > 100.0f)
        simulationSpeed = 100.0f;
    // Looping is tested first, so a system that does not loop loses prewarm but keeps its start
    // delay.
    if (!looping)
        prewarm = false;
    else if (prewarm)
        startDelay.Initialize(kMinMaxCurveConstant, 0.0f);
}
