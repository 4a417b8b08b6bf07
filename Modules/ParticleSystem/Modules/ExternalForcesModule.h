// Forces of the scene's wind zones: a snapshot of every zone is taken before each update of a
// particle system and each zone's push, times the module's multiplier, joins the particles' velocity.
// Directional zones push every particle along their transform's z axis (with its scale); spherical
// zones pull particles within their radius toward their centre, fading to nothing at the radius.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleBuffer;
struct ParticleSystemUpdateData;
struct WindZone;

// One wind zone at the snapshot's time, in world space.
struct ExternalForceRecord
{
    Vector3f position;
    // The third column of the zone's local-to-world matrix, not normalised.
    Vector3f direction;
    int32_t kind;
    float radius;
    // The zone's main strength times its pulse.
    float strength;
};

// pulse magnitude x ((cos a + cos 0.375a + cos 0.05a) x 0.333) + 1, a = time x pi x pulse frequency.
float WindPulse(float time, float magnitude, float frequency);
ExternalForceRecord MakeExternalForceRecord(const WindZone& zone, float time);

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() { ResetToDefaults(); }

    // Off, multiplier 1.
    void ResetToDefaults();

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    // Before an update (main thread): room for one record per zone of the global list on the
    // temporary job allocator, the time since the scene was loaded, then the records in list order.
    static void AllocateWindRecords(ParticleSystemUpdateData& data);
    static void FillWindRecords(ParticleSystemUpdateData& data);
    // After it: the records freed and the count cleared.
    static void ReleaseWindRecords(ParticleSystemUpdateData& data);

    // One step of [first, end): each record in turn pushes the particles; spherical zones whose sphere
    // misses the system's bounds are skipped, as are zones of another kind.
    void Update(const ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end,
                const float step[4]) const;

    float multiplier;
};

// "ExternalForcesModule.enabled" and "ExternalForcesModule.multiplier"; 2 paths.
class ExternalForcesModulePropertyBindings : public TableModulePropertyBindings
{
public:
    ExternalForcesModulePropertyBindings();
};
