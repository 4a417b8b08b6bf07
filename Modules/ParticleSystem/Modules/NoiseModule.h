// Noise: particles wander along the curl of a gradient-noise field sampled at their position. The
// noise vector, scaled per axis by the strength over the particle's life (and divided by the frequency
// with damping), optionally reshaped by the remap curves, joins the animated velocity, turns the
// particle and scales its size. The field scrolls over time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

class ParticleBuffer;
class ParticleSystemSettings;

class NoiseModule : public ParticleSystemModule
{
public:
    NoiseModule() { ResetToDefaults(); }

    // Off; strength 1 on every axis, frequency 0.5 with damping, one octave (0.5, 2), 3D, no scroll,
    // the remap ramps from -1 to 1 (off), position amount 1, rotation and size amounts 0.
    void ResetToDefaults();

    static const char* GetTypeString() { return "NoiseModule"; }
    // "separateAxes" is stored before "frequency".
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(strength, "strength");
        transfer.Transfer(strengthY, "strengthY");
        transfer.Transfer(strengthZ, "strengthZ");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(frequency, "frequency");
        transfer.Transfer(damping, "damping");
        transfer.Align();
        transfer.Transfer(octaves, "octaves");
        transfer.Transfer(octaveMultiplier, "octaveMultiplier");
        transfer.Transfer(octaveScale, "octaveScale");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(scrollSpeed, "scrollSpeed");
        transfer.Transfer(remap, "remap");
        transfer.Transfer(remapY, "remapY");
        transfer.Transfer(remapZ, "remapZ");
        transfer.Transfer(remapEnabled, "remapEnabled");
        transfer.Align();
        transfer.Transfer(positionAmount, "positionAmount");
        transfer.Transfer(rotationAmount, "rotationAmount");
        transfer.Transfer(sizeAmount, "sizeAmount");
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // Strength, scroll and remap scalars into [-100000, 100000], frequency [0.0001, 100000], octaves
    // [1, 4], octave multiplier [0, 1], octave scale [1, 4], quality [0, 2].
    void Validate();

    // With `advanceScroll` (the regular step) the field first scrolls by step[0] x the scroll speed at
    // systemTime / the duration; then the noise acts on [first, end). A quality outside 0 to 2 logs an
    // error and leaves the particles.
    void Update(const ParticleSystemSettings& settings, ParticleBuffer& buffer, size_t first, size_t end,
                const float step[4], bool advanceScroll, float systemTime) const;
    // Current size = source size x max(0, 1 + 0.5 x size amount x the latest noise), the source being the
    // current size when a size module wrote it in this pass, else the birth size.
    void UpdateSize(ParticleBuffer& buffer, bool sizeWritten, size_t first, size_t end) const;
    void ResetScroll() { scrollOffset = 0.0f; }
    // Whether the buffer must keep the latest noise and current sizes for the size factor.
    bool NeedsSizeChannels() const { return enabled && sizeAmount.scalar > 0.0f; }

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    float frequency;
    bool separateAxes;
    bool damping;
    int32_t octaves;
    float octaveMultiplier;
    float octaveScale;
    int32_t quality;
    MinMaxCurve scrollSpeed;
    // Never stored: the distance scrolled so far, advanced only by the update before its jobs start.
    mutable float scrollOffset;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
};

// "NoiseModule.enabled", the strengths, "frequency", "damping", the octave settings, scroll speed,
// remaps and amounts; 25 paths.
class NoiseModulePropertyBindings : public TableModulePropertyBindings
{
public:
    NoiseModulePropertyBindings();
};
