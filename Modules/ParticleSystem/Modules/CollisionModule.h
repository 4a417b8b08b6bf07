// Collisions with planes or the world. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

class CollisionModule : public ParticleSystemModule
{
public:
    CollisionModule()
    {
        m_Dampen.Initialize(kMinMaxCurveConstant, 1.0f);
        m_Bounce.Initialize(kMinMaxCurveConstant, 1.0f);
        m_EnergyLossOnCollision.Initialize(kMinMaxCurveConstant, 1.0f);
        random.SeedAll(0);
        ResetToDefaults();
    }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "CollisionModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }

    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    // Four generators seeded with 0.
    Rand4 random;
};
