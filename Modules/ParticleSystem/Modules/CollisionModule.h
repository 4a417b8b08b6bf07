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

    // Collision with planes (0) or the world (1), and the world queries' quality (0 high, 1 medium,
    // 2 low); stored with the rest of the module's settings once they are.
    int32_t type = 0;
    int32_t quality = 0;
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    // Four generators seeded with 0.
    Rand4 random;
};
