// Trail ribbons behind particles: a share of the particles records the path it travels as a short
// ring of time-stamped points in the particle buffer, each point living for a fraction of the
// particle's lifetime. The renderer's trail job turns the points into ribbons.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

class ParticleBuffer;
struct ParticleSystemUpdateData;

class TrailModule : public ParticleSystemModule
{
public:
    TrailModule() { ResetToDefaults(); }

    // Off, every particle recording, points living as long as their particle, 0.2 apart, ribbons a
    // particle wide in white; the clock back to 0.
    void ResetToDefaults();

    static const char* GetTypeString() { return "TrailModule"; }
    template <class V> void Transfer(V& transfer)
    {
        const bool wasWorldSpace = worldSpace;
        TransferEnabled(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(lifetime, "lifetime");
        transfer.Transfer(minVertexDistance, "minVertexDistance");
        transfer.Transfer(textureMode, "textureMode");
        transfer.Transfer(worldSpace, "worldSpace");
        transfer.Transfer(dieWithParticles, "dieWithParticles");
        transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
        transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
        transfer.Transfer(inheritParticleColor, "inheritParticleColor");
        transfer.Transfer(generateLightingData, "generateLightingData");
        transfer.Align();
        transfer.Transfer(colorOverLifetime, "colorOverLifetime");
        transfer.Transfer(widthOverTrail, "widthOverTrail");
        transfer.Transfer(colorOverTrail, "colorOverTrail");
        // Stored points are in the other space once the option flips.
        if (worldSpace != wasWorldSpace)
            clearTrails = true;
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // ratio and the lifetime scalar into [0, 1], a negative distance to 0, the width scalar at least 0.
    void Validate();

    // One post-update: ages every particle's points and records new ones from `first` on.
    void Update(const ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, float dt);

    // Whether the system keeps dead particles until their trail has gone.
    bool KeepsDeadParticles() const { return enabled && !dieWithParticles; }

    float ratio;
    MinMaxCurve lifetime;
    float minVertexDistance;
    int32_t textureMode;
    bool worldSpace;
    bool dieWithParticles;
    bool sizeAffectsWidth;
    bool sizeAffectsLifetime;
    bool inheritParticleColor;
    bool generateLightingData;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;

    // The module's clock, stamping points.
    float time;
    // Set when a read flipped "worldSpace": the next update clears every trail first.
    bool clearTrails;
};

// Vertices the trail job writes for a buffer: 2 × points + 4 for every particle with points.
uint64_t CountTrailVertices(const ParticleBuffer& buffer);

// 27 paths: "TrailModule.enabled", ratio, lifetime, distance, the four animatable flags, the channels
// of both gradients and the width over the trail.
class TrailModulePropertyBindings : public TableModulePropertyBindings
{
public:
    TrailModulePropertyBindings();
};
