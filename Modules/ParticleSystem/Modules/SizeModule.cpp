// The size modules: over lifetime and by speed, and their property tables.
#include "Modules/ParticleSystem/Modules/SizeModule.h"

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/SizeCurves.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Drives particle sizes from two modules that share one size pass and differ in what they feed it:
// the first takes curve times from particle age and starts from the birth size, the second takes
// them from speed and can continue from the first one's result. When both are on, the lifetime
// module must therefore update first. The tables tie property paths to the fields of both modules.
const uint32_t kSizeSalt = 0x8D2C8431u;
// Differs from the lifetime salt so that the two modules do not draw the same random value for a
// particle.
const uint32_t kSizeBySpeedSalt = 0xF3857F6Fu;

void ResetRamps(MinMaxCurve& curve, MinMaxCurve& y, MinMaxCurve& z)
{
    for (MinMaxCurve* c : {&curve, &y, &z})
        c->Initialize(kMinMaxCurveCurve, 1.0f);
}

// The scalar rows bind the whole curve object while the minScalar rows bind a plain float, so the
// stored kind in each row has to match its field.
const ParticlePropertyDescriptor kSizeProperties[] = {
    PARTICLE_MODULE_FIELD(size, enabled, "SizeModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(size, curve, "SizeModule.curve.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(size, curve.minScalar, "SizeModule.curve.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(size, y, "SizeModule.y.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(size, y.minScalar, "SizeModule.y.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(size, z, "SizeModule.z.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(size, z.minScalar, "SizeModule.z.minScalar", kParticleStoredFloat),
};

const ParticlePropertyDescriptor kSizeBySpeedProperties[] = {
    PARTICLE_MODULE_FIELD(sizeBySpeed, enabled, "SizeBySpeedModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(sizeBySpeed, curve, "SizeBySpeedModule.curve.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(sizeBySpeed, curve.minScalar, "SizeBySpeedModule.curve.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(sizeBySpeed, y, "SizeBySpeedModule.y.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(sizeBySpeed, y.minScalar, "SizeBySpeedModule.y.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(sizeBySpeed, z, "SizeBySpeedModule.z.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(sizeBySpeed, z.minScalar, "SizeBySpeedModule.z.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(sizeBySpeed, range.x, "SizeBySpeedModule.range.x", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(sizeBySpeed, range.y, "SizeBySpeedModule.range.y", kParticleStoredFloat),
};
} // namespace

void SizeModule::ResetToDefaults()
{
    enabled = false;
    ResetRamps(curve, y, z);
    separateAxes = false;
}

void SizeModule::Update(ParticleBuffer& buffer, size_t first, size_t end) const
{
    // Starting from the birth size keeps the factor from accumulating over successive updates.
    WriteCurrentSizes(*this, buffer, first, end, kSizeSalt, false,
                      [&buffer](size_t block, float t[4]) { ParticleAgeTimes(buffer, block, t); });
}

void SizeBySpeedModule::ResetToDefaults()
{
    enabled = false;
    ResetRamps(curve, y, z);
    range = Vector2f(0.0f, 1.0f);
    separateAxes = false;
}

void SizeBySpeedModule::Validate()
{
    // Moves x and keeps y, so the range keeps a width: (5, 5) becomes (4.999, 5) and (2, 0.5)
    // becomes (0.499, 0.5).
    range.x = std::min(range.x, range.y - 0.001f);
}

void SizeBySpeedModule::Update(ParticleBuffer& buffer, size_t first, size_t end, bool sizeModuleRan) const
{
    // Converted once per update, outside the block callback, as the range is the same for all
    // particles.
    const ParticleSpeedRange speed = RangeToScaleOffset(range, false);
    // `sizeModuleRan` must be true only if the current sizes were rewritten in this update;
    // otherwise the last result would be scaled again. With birth size 2, a lifetime factor of 0.5
    // and a speed factor of 0.5, the result is 0.5; without the lifetime module it is 1.
    WriteCurrentSizes(*this, buffer, first, end, kSizeBySpeedSalt, sizeModuleRan,
                      [&](size_t block, float t[4]) { ParticleSpeedTimes(buffer, block, speed, t); });
}

// The row count is computed from the array, so adding a property needs only a new row.
SizeModulePropertyBindings::SizeModulePropertyBindings()
    : TableModulePropertyBindings(kSizeProperties, int32_t(sizeof(kSizeProperties) / sizeof(kSizeProperties[0])))
{
}

SizeBySpeedModulePropertyBindings::SizeBySpeedModulePropertyBindings()
    : TableModulePropertyBindings(kSizeBySpeedProperties,
                                  int32_t(sizeof(kSizeBySpeedProperties) / sizeof(kSizeBySpeedProperties[0])))
{
}
