// The colour modules: over lifetime and by speed, the packed-gradient searches they tint with, and
// their property tables.
#include "Modules/ParticleSystem/Modules/ColorModule.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Math/GradientOptimized.h"

namespace
{
// Tints particle colours with a gradient sampled at the normalised age or at the speed mapped
// through a range. Both batch updates run through TintColors and differ in the salt and in the
// callable that fills four sample times per block; both single updates run through TintSingle. In
// its key-gradient modes the batch packs the gradients and walks them with SearchPacked, while the
// single path repeats one value across the four-wide evaluation. Each module hands the same salt
// to its batch and single path. The tables at the end tie property paths to the module fields.
const uint32_t kColorSalt = 0x591BC05Cu;
// A second salt, so the random value for the speed tint is drawn separately from the one for the
// age tint although both start from the same particle seed.
const uint32_t kColorBySpeedSalt = 0x40EB95E4u;

// a + (((b - a) w + 128) >> 8) per channel, the shift rounding towards minus infinity.
PackedColorRGBA BlendBytes(PackedColorRGBA a, PackedColorRGBA b, int w)
{
    // With w in 0 to 255 the result stays between x and y, so the cast cannot wrap. Weight 0
    // returns x exactly; weight 255 from 0 to 255 gives (65025 + 128) >> 8 = 254.
    auto channel = [w](uint8_t x, uint8_t y) { return uint8_t(int(x) + ((((int(y) - int(x)) * w) + 128) >> 8)); };
    return PackedColorRGBA(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// Null answers false, which lets TintColors ask about both gradients before it knows that they
// exist.
bool IsFixed(const Gradient* gradient)
{
    return gradient != nullptr && gradient->m_Mode != 0;
}

// The flag has to belong to the gradient that was packed; in a random pair each side keeps its own
// mode.
void Search(const OptimizedGradient& packed, bool fixed, const float t[4], PackedColorRGBA out[4])
{
    if (fixed)
        ParticleGradientFixedSearch(packed, t, out);
    else
        ParticleGradientBlendSearch(packed, t, out);
}

// The tint of the colour pass: the mode decides once per call how the gradient colour is found.
template <class Times>
void TintColors(const MinMaxGradient& gradient, const ParticleBuffer& buffer, PackedColorRGBA* colors, uint32_t salt,
                Times&& times)
{
    const uint16_t mode = gradient.GetEvaluatedMode();
    // The other modes go to EvaluateMinMaxGradient4, so nothing is packed for them.
    const bool packedModes = mode == kMinMaxGradientSingleGradient || mode == kMinMaxGradientRandomBetweenGradients;
    // Packed on every call, on the stack: the max gradient first, the min gradient second.
    OptimizedGradient packed[2];
    if (packedModes && gradient.GetMaxGradient() != nullptr)
        OptimizedGradient::Build(*gradient.GetMaxGradient(), packed[0]);
    if (mode == kMinMaxGradientRandomBetweenGradients && gradient.GetMinGradient() != nullptr)
        OptimizedGradient::Build(*gradient.GetMinGradient(), packed[1]);
    const bool maxFixed = IsFixed(gradient.GetMaxGradient());
    const bool minFixed = IsFixed(gradient.GetMinGradient());
    // The single mode needs the max gradient and the pair needs both. When one is absent the
    // blocks return early and the colours stay as they were, so an unbuilt entry is never
    // searched.
    const bool usable =
        !packedModes || (gradient.GetMaxGradient() != nullptr &&
                         (mode != kMinMaxGradientRandomBetweenGradients || gradient.GetMinGradient() != nullptr));
    // Blocks are written whole: six particles touch colors[0] to colors[7], so the colour array
    // needs room up to a multiple of four.
    ForEachParticleBlock(0, buffer.GetParticleCount(),
                         [&](size_t block)
                         {
                             float t[4], r[4];
                             PackedColorRGBA g[4];
                             times(block, t);
                             ParticleSeedRandoms(buffer, block, salt, r);
                             if (!usable)
                                 return;
                             if (mode == kMinMaxGradientSingleGradient)
                                 Search(packed[0], maxFixed, t, g);
                             else if (mode == kMinMaxGradientRandomBetweenGradients)
                             {
                                 // Both gradients are sampled at the same time, then the
                                 // particle's random value picks a point between the two colours.
                                 PackedColorRGBA lower[4], upper[4];
                                 Search(packed[1], minFixed, t, lower);
                                 Search(packed[0], maxFixed, t, upper);
                                 for (size_t k = 0; k < 4; ++k)
                                     g[k] = LerpColor32(lower[k], upper[k], r[k]);
                             }
                             else
                                 EvaluateMinMaxGradient4(gradient, t, r, g);
                             // The product replaces the colour in place, so tints accumulate and a
                             // second call would tint twice.
                             for (size_t k = 0; k < 4; ++k)
                                 colors[block + k] = MultiplyColorBatch(colors[block + k], g[k]);
                         });
}

// One particle: every mode through the four-wide evaluation with the variant of the key modes.
void TintSingle(const MinMaxGradient& gradient, float time, float random, PackedColorRGBA& color)
{
    const float t[4] = {time, time, time, time};
    const float r[4] = {random, random, random, random};
    const uint16_t mode = gradient.GetEvaluatedMode();
    const bool lowerFixed = mode == kMinMaxGradientRandomBetweenGradients && IsFixed(gradient.GetMinGradient());
    // The max gradient's mode counts in the three modes that sample it. In the plain colour modes
    // a gradient that is still set must not select a fixed variant.
    const bool upperFixed = (mode == kMinMaxGradientSingleGradient || mode == kMinMaxGradientRandomBetweenGradients ||
                             mode == kMinMaxGradientRandomColorFromGradient) &&
                            IsFixed(gradient.GetMaxGradient());
    PackedColorRGBA g[4];
    // The flags are template arguments, hence one branch per combination: the max gradient's flag
    // comes first, the min gradient's second.
    if (upperFixed && lowerFixed)
        EvaluateMinMaxGradient4Variant<true, true>(gradient, t, r, g);
    else if (upperFixed)
        EvaluateMinMaxGradient4Variant<true, false>(gradient, t, r, g);
    else if (lowerFixed)
        EvaluateMinMaxGradient4Variant<false, true>(gradient, t, r, g);
    else
        EvaluateMinMaxGradient4Variant<false, false>(gradient, t, r, g);
    // All four lanes hold the same colour, so lane 0 is enough. The shift product can be one lower
    // than the batch's: 100 times 50 gives 19 here and 20 there.
    color = MultiplyColorSingle(color, g[0]);
}

#define COLOR_CHANNELS(module, name) PARTICLE_GRADIENT_CHANNELS(module, gradient, name ".gradient")

// Each getter returns the address of a live field in the given system and checks nothing itself.
const ParticlePropertyDescriptor kColorProperties[] = {
    {"ColorModule.enabled", kParticleStoredBool,
     [](ParticleSystem& s) -> void* { return &s.GetModules().color.enabled; }},
    COLOR_CHANNELS(color, "ColorModule"),
};

const ParticlePropertyDescriptor kColorBySpeedProperties[] = {
    {"ColorBySpeedModule.enabled", kParticleStoredBool,
     [](ParticleSystem& s) -> void* { return &s.GetModules().colorBySpeed.enabled; }},
    COLOR_CHANNELS(colorBySpeed, "ColorBySpeedModule"),
    PARTICLE_MODULE_FIELD(colorBySpeed, range.x, "ColorBySpeedModule.range.x", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(colorBySpeed, range.y, "ColorBySpeedModule.range.y", kParticleStoredFloat),
};
#undef COLOR_CHANNELS
} // namespace

// Rounds to nearest without dividing: 200 times 100 is 20000, plus 128 is 20128, plus 78 is 20206,
// and the shift gives 78. A factor of 255 keeps the value.
PackedColorRGBA MultiplyColorBatch(PackedColorRGBA c, PackedColorRGBA g)
{
    auto channel = [](uint8_t a, uint8_t b)
    {
        const uint32_t x = uint32_t(a) * uint32_t(b);
        return uint8_t((x + 128u + ((x + 128u) >> 8)) >> 8);
    };
    return PackedColorRGBA(channel(c.r, g.r), channel(c.g, g.g), channel(c.b, g.b), channel(c.a, g.a));
}

// Adding 1 to the gradient byte turns 255 into 256, so white keeps the colour exactly; the shift
// then drops the fraction.
PackedColorRGBA MultiplyColorSingle(PackedColorRGBA c, PackedColorRGBA g)
{
    auto channel = [](uint8_t a, uint8_t b) { return uint8_t((uint32_t(a) * (uint32_t(b) + 1u)) >> 8); };
    return PackedColorRGBA(channel(c.r, g.r), channel(c.g, g.g), channel(c.b, g.b), channel(c.a, g.a));
}

namespace
{
// Both searches: from the first entry (from `from` on) that any of the four times needs, while any of
// them is unfinished, `take` gives an unfinished particle its colour from entry j; a particle is
// finished once the entry's time is above its own. Particles start as opaque white.
template <class Take>
void SearchPacked(const OptimizedGradient& gradient, int from, const float t[4], PackedColorRGBA out[4], Take&& take)
{
    const int n = gradient.count;
    // n doubles as "nothing found": if all four times lie past the last entry, the second loop
    // does not run and the colours stay white.
    int start = n;
    for (int j = from; j < n && start == n; ++j)
        for (int k = 0; k < 4; ++k)
            if (t[k] <= gradient.times[j])
            {
                // The break leaves the lane loop; the outer loop stops because start no longer
                // equals n.
                start = j;
                break;
            }
    bool finished[4] = {false, false, false, false};
    for (int k = 0; k < 4; ++k)
        out[k] = PackedColorRGBA(255, 255, 255, 255);
    for (int j = start; j < n && !(finished[0] && finished[1] && finished[2] && finished[3]); ++j)
        for (int k = 0; k < 4; ++k)
        {
            if (finished[k])
                continue;
            // An unfinished lane is overwritten at each further entry, so its last take is the one
            // that counts.
            out[k] = take(j, t[k]);
            // The comparison is strict, so a time equal to an entry moves on to the next one. With
            // entries at 0, 0.5 and 1, time 0.5 ends on entry 2: the blend gives exactly colour 1
            // (weight 0), the fixed search gives colour 2.
            finished[k] = gradient.times[j] > t[k];
        }
}
} // namespace

// Starts at entry 1 because each take reads entry j - 1. A time before the first entry clamps to 0
// and gets the first colour.
void ParticleGradientBlendSearch(const OptimizedGradient& gradient, const float t[4], PackedColorRGBA out[4])
{
    // Fewer than two entries blend nothing.
    SearchPacked(gradient, 1, t, out,
                 [&gradient](int j, float time)
                 {
                     // The packed list ends on a repeat of time 1, whose span is 0 (an infinite
                     // reciprocal): nothing into it is weight 0, and no weight passes 255.
                     const float into = std::clamp(time - gradient.times[j - 1], 0.0f, 1.0f);
                     // invDelta[j] belongs to the span that ends at entry j. Time 0.5 in a span
                     // from 0.25 to 0.75 gives 0.25 * 2 * 255 = 127.5, so w is 127.
                     const float weight = into > 0.0f ? into * gradient.invDelta[j] * 255.0f : 0.0f;
                     // The limit is tested before the conversion, since turning an infinite float
                     // into an int is undefined.
                     const int w = weight > 0.0f ? (weight < 255.0f ? int(weight) : 255) : 0;
                     return BlendBytes(gradient.colors[j - 1], gradient.colors[j], w);
                 });
}

// A time between two entries takes the colour of the later one, so the search can start at entry 0
// and needs no time in its callable.
void ParticleGradientFixedSearch(const OptimizedGradient& gradient, const float t[4], PackedColorRGBA out[4])
{
    SearchPacked(gradient, 0, t, out, [&gradient](int j, float) { return gradient.colors[j]; });
}

void ColorModule::Update(const ParticleBuffer& buffer, PackedColorRGBA* colors) const
{
    TintColors(gradient, buffer, colors, kColorSalt,
               [&buffer](size_t block, float t[4]) { ParticleAgeTimes(buffer, block, t); });
}

void ColorModule::UpdateSingle(const ParticleRecord& record, PackedColorRGBA& color) const
{
    // The elapsed share of the life: 5 seconds with 2 left gives 0.6. A start lifetime of 0 gives
    // 0 instead of a division by zero.
    const float t =
        record.startLifetime != 0.0f ? (record.startLifetime - record.remainingLifetime) / record.startLifetime : 0.0f;
    TintSingle(gradient, t, ParticleRandom01(record.randomSeed, kColorSalt), color);
}

// The lower end gives way and the upper end stays: (5, 5) becomes (4.999, 5).
void ColorBySpeedModule::Validate()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

void ColorBySpeedModule::Update(const ParticleBuffer& buffer, PackedColorRGBA* colors) const
{
    // Worked out once per call; the callable may hold it by reference because TintColors finishes
    // with it before returning.
    const ParticleSpeedRange speed = RangeToScaleOffset(range, false);
    TintColors(gradient, buffer, colors, kColorBySpeedSalt,
               [&](size_t block, float t[4]) { ParticleSpeedTimes(buffer, block, speed, t); });
}

void ColorBySpeedModule::UpdateSingle(const ParticleRecord& record, PackedColorRGBA& color) const
{
    const ParticleSpeedRange speed = RangeToScaleOffset(range, false);
    const Vector3f v = record.velocity + record.animatedVelocity;
    // Velocity (3, 0, 4) has speed 5; with scale 0.25 and offset -0.5 that gives 0.75. Speed 1
    // gives -0.25, which the next line raises to 0.
    const float value = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * speed.scale + speed.offset;
    const float t = value < 0.0f ? 0.0f : std::min(value, 1.0f);
    TintSingle(gradient, t, ParticleRandom01(record.randomSeed, kColorBySpeedSalt), color);
}

// The count comes from the array's size, so a new table entry is picked up without a second edit.
ColorModulePropertyBindings::ColorModulePropertyBindings()
    : TableModulePropertyBindings(kColorProperties, int32_t(sizeof(kColorProperties) / sizeof(kColorProperties[0])))
{
}

ColorBySpeedModulePropertyBindings::ColorBySpeedModulePropertyBindings()
    : TableModulePropertyBindings(kColorBySpeedProperties,
                                  int32_t(sizeof(kColorBySpeedProperties) / sizeof(kColorBySpeedProperties[0])))
{
}
