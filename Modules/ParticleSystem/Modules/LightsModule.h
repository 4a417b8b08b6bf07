// Lights that follow particles: a share of the particles, chosen at birth, each get a copy of a
// template light's record every update, placed at the particle and coloured and sized from it; light
// culling adds the visible ones to each camera, at most maxLights per camera and light type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Objects/References/PPtr.h"

class ParticleBuffer;
class ParticleSystemSettings;
class SharedLightData;
struct ParticleSystemModuleSet;
struct ParticleSystemRuntimeState;

class LightsModule : public ParticleSystemModule
{
public:
    LightsModule();
    ~LightsModule() override;

    // Off, no share, no template, random choice, the particle's colour, size and alpha used, both
    // curves 1, 20 lights; the accumulator, the template and every light object released.
    void ResetToDefaults();

    static const char* GetTypeString() { return "LightsModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(light, "light");
        transfer.Transfer(randomDistribution, "randomDistribution");
        transfer.Transfer(color, "color");
        transfer.Transfer(range, "range");
        transfer.Transfer(intensity, "intensity");
        transfer.Align();
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        transfer.Transfer(maxLights, "maxLights");
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // ratio into [0, 1], both curve scalars at least 0, maxLights at least 0.
    void Validate();

    void SeedRandom(const ParticleSystemSettings& settings);
    // Main thread, before an update: the template's record, or none.
    void ResolveTemplate();
    // Flags or clears lightFlags from `first` to the end of the buffer for `count` new particles.
    void FlagNewParticles(ParticleBuffer& buffer, size_t first, size_t count);
    // Rebuilds the lights of every flagged particle.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                const ParticleSystemModuleSet& modules, const ParticleBuffer& buffer);
    // Light objects only this module still holds go back to the pool.
    void RecycleLights();
    // For one camera and light type: appends an entry per visible light, raising `count`.
    void AddVisibleLights(const LightCullingCamera& camera, int32_t lightType, dynamic_array<ActiveLight>& entries,
                          int32_t& count) const;
    void Cleanup();

    size_t GetActiveLightCount() const { return activeLights.size(); }
    SharedLightData* GetActiveLight(size_t i) const { return activeLights[i]; }
    size_t GetFreeLightCount() const { return freeLights.size(); }
    const SharedLightData* GetTemplate() const { return templateData; }

    float ratio;
    PPtr<Light> light;
    bool randomDistribution;
    bool color;
    bool range;
    bool intensity;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights;

    ParticleRandom random;
    float ratioAccumulator;
    // Set by the renderer's preparation: 3D sizes are read as volumes (mesh particles).
    bool sizesAsVolumes;

private:
    void ReleaseLists();
    SharedLightData* TakeLightObject();

    SharedLightData* templateData;
    int32_t templateInstanceID;
    dynamic_array<SharedLightData*> activeLights;
    dynamic_array<SharedLightData*> freeLights;
};

// "LightsModule.enabled", ratio, the three flags under their property names and the curves' scalars
// and minimum scalars; 10 paths.
class LightsModulePropertyBindings : public TableModulePropertyBindings
{
public:
    LightsModulePropertyBindings();
};
