// Systems that emit on a particle's birth, collision or death. Its settings, checks and updates arrive with the
// module's own work; until then it stores "enabled" only.
#pragma once

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

class SubModule : public ParticleSystemModule
{
public:
    SubModule() { ResetToDefaults(); }

    // The module's default settings; off.
    void ResetToDefaults() { enabled = false; }

    static const char* GetTypeString() { return "SubModule"; }
    template <class V> void Transfer(V& transfer) { TransferEnabled(transfer); }
};
