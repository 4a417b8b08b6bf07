// Two custom per-particle data streams for the renderer's custom vertex streams: each off, a vector
// of one to four curves over the particle's life, or a colour from a gradient.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

class ParticleBuffer;

enum CustomDataMode : int32_t
{
    kCustomDataOff = 0,
    kCustomDataVector = 1,
    kCustomDataColor = 2,
};

class CustomDataModule : public ParticleSystemModule
{
public:
    CustomDataModule() { ResetToDefaults(); }

    // Off; both streams off with four components of constant 0 and a white colour.
    void ResetToDefaults();

    static const char* GetTypeString() { return "CustomDataModule"; }
    template <class V> void Transfer(V& transfer)
    {
        static const char* const kModes[2] = {"mode0", "mode1"};
        static const char* const kCounts[2] = {"vectorComponentCount0", "vectorComponentCount1"};
        static const char* const kColors[2] = {"color0", "color1"};
        static const char* const kVectors[2][4] = {{"vector0_0", "vector0_1", "vector0_2", "vector0_3"},
                                                   {"vector1_0", "vector1_1", "vector1_2", "vector1_3"}};
        TransferEnabled(transfer);
        for (int k = 0; k < 2; ++k)
        {
            transfer.Transfer(mode[k], kModes[k]);
            transfer.Transfer(vectorComponentCount[k], kCounts[k]);
            transfer.Transfer(color[k], kColors[k]);
            for (int j = 0; j < 4; ++j)
                transfer.Transfer(vectors[k][j], kVectors[k][j]);
        }
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // The component counts into [1, 4]; the modes stay as stored.
    void Validate();

    // Fills the streams: vector components for [first, end), colours for every particle.
    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;

    int32_t mode[2];
    int32_t vectorComponentCount[2];
    MinMaxGradient color[2];
    MinMaxCurve vectors[2][4];
};

// "CustomDataModule.enabled", the scalar and minimum scalar of the eight curves and the channels of
// both streams' colours; 33 paths.
class CustomDataModulePropertyBindings : public TableModulePropertyBindings
{
public:
    CustomDataModulePropertyBindings();
};
