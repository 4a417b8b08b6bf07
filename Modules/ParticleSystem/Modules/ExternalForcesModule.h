// Forces of wind zones. Its settings, checks and updates arrive with the module's own work; until
// then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() { ResetToDefaults(); }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }
};
