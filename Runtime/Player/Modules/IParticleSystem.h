#pragma once
// What the renderer loop asks of the particle module: complete every playing system's pending
// update before renderer data is brought up to date. The particle module implements it and
// publishes it through SetIParticleSystem.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
    virtual void SyncAll() = 0;
};
