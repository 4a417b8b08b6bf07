// The main settings' stored form (inside the particle system's version-5 node). The safe reader
// converts older data: up to version 1 the start delay was a float and the scaling mode absent (2),
// up to 3 a seed of 0 meant an automatic seed, up to 4 the simulation space was a bool.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurveTransfer.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"

template <class V> void ParticleSystemSettings::Transfer(V& transfer)
{
    constexpr bool kSafeRead = V::IsSafeRead();
    transfer.Transfer(lengthInSec, "lengthInSec");
    transfer.Transfer(simulationSpeed, "simulationSpeed");
    transfer.Transfer(stopAction, "stopAction");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(useUnscaledTime, "useUnscaledTime");
    transfer.Transfer(autoRandomSeed, "autoRandomSeed");
    transfer.Transfer(useRigidbodyForVelocity, "useRigidbodyForVelocity");
    transfer.Align();
    if (kSafeRead && transfer.IsVersionAtMost(1))
    {
        float delay = 0.0f;
        transfer.Transfer(delay, "startDelay");
        startDelay.Initialize(kMinMaxCurveConstant, delay);
    }
    else
        transfer.Transfer(startDelay, "startDelay");
    transfer.Align();
    if (kSafeRead && transfer.IsVersionAtMost(4))
    {
        bool local = moveWithTransform == kParticleSimulationLocal;
        transfer.Transfer(local, "moveWithTransform");
        if (transfer.DidReadLastProperty())
            moveWithTransform = local ? kParticleSimulationLocal : kParticleSimulationWorld;
    }
    else
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    transfer.Align();
    transfer.Transfer(moveWithCustomTransform, "moveWithCustomTransform");
    if (kSafeRead && transfer.IsVersionAtMost(1))
        scalingMode = kParticleScalingShape;
    else
        transfer.Transfer(scalingMode, "scalingMode");
    int32_t seed = int32_t(randomSeed);
    if (kSafeRead && transfer.IsVersionAtMost(3))
    {
        seed = 0;
        transfer.Transfer(seed, "randomSeed");
        autoRandomSeed = seed == 0;
    }
    else
        transfer.Transfer(seed, "randomSeed");
    if constexpr (V::IsReading())
        randomSeed = uint32_t(seed);
}
