// Particles inside or outside trigger colliders. Its settings, checks and updates arrive with the module's own work;
// until then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class TriggerModule : public ParticleSystemModule
{
public:
    TriggerModule() { ResetToDefaults(); }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "TriggerModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }
};
