// The custom data streams: curve components over the normalised age, colours from gradients, the
// checks of stored values and the property table.
#include "Modules/ParticleSystem/Modules/CustomDataModule.h"

#include <algorithm>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Writes up to two streams of four float channels per particle into the buffer's customData
// arrays, from each particle's age and seed. Update skips a stream the buffer does not carry, then
// calls FillVector once per used component or FillColor once for all four channels. Both work in
// blocks of four and discard the lanes past their end. Randoms are derived from seed and salt, so
// no generator state is advanced.
const uint32_t kVectorSalt = 0x73A7F7BBu;
// One below kVectorSalt. Vector components add 0 to 7 to theirs and colour streams subtract 0 or 1
// from this one, so the ten salts do not collide.
const uint32_t kColorSalt = 0x73A7F7BAu;

// Gives two entries per component: the whole curve under ".scalar" and its minScalar as a plain
// float. The arguments are pasted into the path as text, so they must be literal digits: (1, 2)
// gives "CustomDataModule.vector1_2.scalar".
#define CUSTOM_VECTOR(k, j)                                                                                            \
    PARTICLE_MODULE_FIELD(customData, vectors[k][j], "CustomDataModule.vector" #k "_" #j ".scalar",                    \
                          kParticleStoredCurveScalar),                                                                 \
        PARTICLE_MODULE_FIELD(customData, vectors[k][j].minScalar, "CustomDataModule.vector" #k "_" #j ".minScalar",   \
                              kParticleStoredFloat)

// The stream modes and component counts have no entry here.
const ParticlePropertyDescriptor kCustomDataProperties[] = {
    PARTICLE_MODULE_FIELD(customData, enabled, "CustomDataModule.enabled", kParticleStoredBool),
    CUSTOM_VECTOR(0, 0),
    CUSTOM_VECTOR(0, 1),
    CUSTOM_VECTOR(0, 2),
    CUSTOM_VECTOR(0, 3),
    CUSTOM_VECTOR(1, 0),
    CUSTOM_VECTOR(1, 1),
    CUSTOM_VECTOR(1, 2),
    CUSTOM_VECTOR(1, 3),
    PARTICLE_GRADIENT_CHANNELS(customData, color[0], "CustomDataModule.color0"),
    PARTICLE_GRADIENT_CHANNELS(customData, color[1], "CustomDataModule.color1"),
};
#undef CUSTOM_VECTOR

// Needs at least one particle, because count - 1 would wrap at zero; Update ensures this by
// calling it just for a non-empty range inside the particle count.
void FillVector(const MinMaxCurve& curve, const ParticleBuffer& buffer, uint32_t salt, size_t first, size_t end,
                float* out)
{
    if (curve.GetMode() == kMinMaxCurveConstant)
    {
        // A constant needs neither age nor random value, so the evaluation is skipped.
        std::fill(out + first, out + end, curve.scalar);
        return;
    }
    const size_t count = buffer.GetParticleCount();
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             float t[4], r[4], v[4];
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 // Lanes past the last particle repeat it instead of reading
                                 // beyond the live ones: with six particles, block 4 reads 4, 5,
                                 // 5, 5.
                                 const size_t i = std::min(block + k, count - 1);
                                 // The age is stored as a percentage: 25 becomes 0.25 for the
                                 // curve.
                                 t[k] = buffer.agePercent[i] * 0.01f;
                                 r[k] = ParticleRandom01(buffer.randomSeed[i], salt);
                             }
                             EvaluateMinMaxCurve4(curve, t, r, v);
                             // The surplus lanes are dropped, so values at end and beyond stay
                             // untouched.
                             for (size_t k = 0; k < 4 && block + k < end; ++k)
                                 out[block + k] = v[k];
                         });
}

// Colours in floating point: the two-colour form blends per channel, which the 8-bit gradient
// evaluation would round.
void FillColor(const MinMaxGradient& gradient, const ParticleBuffer& buffer, uint32_t salt, ParticleFloatArray* out)
{
    const size_t count = buffer.GetParticleCount();
    const uint16_t form = gradient.GetEvaluatedMode();
    ForEachParticleBlock(0, count,
                         [&](size_t block)
                         {
                             float t[4], r[4];
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 const size_t i = std::min(block + k, count - 1);
                                 t[k] = buffer.agePercent[i] * 0.01f;
                                 r[k] = ParticleRandom01(buffer.randomSeed[i], salt);
                             }
                             ColorRGBA c[4];
                             if (form == kMinMaxGradientSingleColor)
                                 std::fill(c, c + 4, gradient.maxColor);
                             else if (form == kMinMaxGradientRandomBetweenColors)
                                 for (size_t k = 0; k < 4; ++k)
                                     c[k] = gradient.minColor + (gradient.maxColor - gradient.minColor) * r[k];
                             else
                             {
                                 // The remaining modes come back as bytes and are scaled to 0 to
                                 // 1: 128 becomes about 0.502.
                                 PackedColorRGBA packed[4];
                                 EvaluateMinMaxGradient4(gradient, t, r, packed);
                                 for (size_t k = 0; k < 4; ++k)
                                     c[k] = ColorRGBA(packed[k].r / 255.0f, packed[k].g / 255.0f, packed[k].b / 255.0f,
                                                      packed[k].a / 255.0f);
                             }
                             for (size_t k = 0; k < 4 && block + k < count; ++k)
                             {
                                 // out points at four separate arrays, one per channel in the
                                 // order red, green, blue, alpha.
                                 out[0][block + k] = c[k].r;
                                 out[1][block + k] = c[k].g;
                                 out[2][block + k] = c[k].b;
                                 out[3][block + k] = c[k].a;
                             }
                         });
}
} // namespace

// The constructor relies on this to set the mode and count arrays, which have no initial value of
// their own.
void CustomDataModule::ResetToDefaults()
{
    enabled = false;
    for (int k = 0; k < 2; ++k)
    {
        mode[k] = kCustomDataOff;
        vectorComponentCount[k] = 4;
        color[k].Initialize(kMinMaxGradientSingleColor);
        for (MinMaxCurve& curve : vectors[k])
            curve.Initialize(kMinMaxCurveConstant, 0.0f);
    }
}

void CustomDataModule::Validate()
{
    for (int32_t& n : vectorComponentCount)
        n = std::clamp(n, 1, 4);
}

void CustomDataModule::Update(ParticleBuffer& buffer, size_t first, size_t end) const
{
    // An end past the live particles is cut back here, before any index is formed from it.
    end = std::min(end, buffer.GetParticleCount());
    for (int k = 0; k < 2; ++k)
    {
        if (!buffer.hasCustomData[k])
            continue;
        if (mode[k] == kCustomDataVector)
        {
            // The count is clamped again because the field is public and may have changed since
            // Validate. Components above the count keep what their arrays held. The test of first
            // against end skips an empty range.
            for (int j = 0; j < std::clamp(vectorComponentCount[k], 1, 4) && first < end; ++j)
                FillVector(vectors[k][j], buffer, kVectorSalt + uint32_t(4 * k + j), first, end,
                           buffer.customData[k][j].data());
        }
        else if (mode[k] == kCustomDataColor)
            FillColor(color[k], buffer, kColorSalt - uint32_t(k), buffer.customData[k]);
    }
}

// The table's length is taken from the array itself, so entries and count cannot drift apart.
CustomDataModulePropertyBindings::CustomDataModulePropertyBindings()
    : TableModulePropertyBindings(kCustomDataProperties,
                                  int32_t(sizeof(kCustomDataProperties) / sizeof(kCustomDataProperties[0])))
{
}
