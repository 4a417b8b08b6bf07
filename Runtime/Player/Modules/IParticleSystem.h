#pragma once
// What the renderer loop and the player's state hash ask of the particle module: complete every
// playing system's pending update before renderer data is brought up to date, and hand over the
// playing state that no stored form holds. The particle module implements it and publishes it
// through SetIParticleSystem.
#include <cstddef>

class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
    virtual void SyncAll() = 0;

    // Takes one piece of state at a time.
    typedef void (*StateMixer)(void* context, const void* data, size_t size);
    // Every particle system's playing state (particle count, loop time and count, emission generator,
    // then each live particle's position, velocity, age, seed and colour), systems in instance-ID order.
    virtual void MixRuntimeState(StateMixer mix, void* context) = 0;
};
