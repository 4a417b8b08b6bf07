// MinMaxGradient: lazily made gradients and the four-particle colour evaluation.
#include "Modules/ParticleSystem/MinMaxGradient.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Produces packed colours for four particles from fixed colours or from gradients that are
// allocated when a mode first needs them. SetMode stores the mode and makes its gradients; a
// gradient then stays until the destructor, even if the mode no longer uses it.
// EvaluateMinMaxGradient4 reads whether each gradient blends or steps and picks one of four
// template variants, which switch on the mode. Random modes either mix two packed colours through
// LerpColor32 or use the random factor as the gradient time.
Gradient* CreateGradient()
{
    void* memory = AllocateMemory(sizeof(Gradient), 16, kMemParticles, 0, __FILE__, __LINE__);
    return ::new (memory) Gradient();
}

void DestroyGradient(Gradient*& gradient)
{
    if (gradient == nullptr)
        return;
    // Memory and object were made separately, so they are ended separately, under the label used
    // for the allocation.
    gradient->~Gradient();
    FreeMemory(gradient, kMemParticles);
    gradient = nullptr;
}

template <bool Fixed> void EvaluateGradient(const Gradient* gradient, const float t[4], PackedColorRGBA out[4])
{
    if (gradient == nullptr)
    {
        // A missing gradient evaluates as a default-constructed one. The recursion goes one level
        // deep, because the fallback's address is not null.
        const Gradient fallback;
        EvaluateGradient<Fixed>(&fallback, t, out);
        return;
    }
    GradientColors4 colors;
    if constexpr (Fixed)
        gradient->EvaluateFixed4(t, colors);
    else
        gradient->EvaluateBlend4(t, colors);
    for (int i = 0; i < 4; ++i)
        out[i] = PackedColorRGBA::FromColorRGBA(ColorRGBA(colors.r[i], colors.g[i], colors.b[i], colors.a[i]));
}

// Weights are in 1/256 steps, and 128 rounds to the nearest. From 100 to 200 with w = 127: 12700 +
// 128 = 12828, shifted to 50, giving 150. The differences are signed, so falling channels work the
// same way; with w from 0 to 255 the result stays between a and b and the cast cannot wrap.
uint8_t LerpChannel(uint8_t a, uint8_t b, int32_t w)
{
    return uint8_t(int32_t(a) + (((int32_t(b) - int32_t(a)) * w + 128) >> 8));
}
} // namespace

MinMaxGradient::MinMaxGradient()
    : minGradient(nullptr), maxGradient(nullptr), minColor(1.0f, 1.0f, 1.0f, 1.0f), maxColor(1.0f, 1.0f, 1.0f, 1.0f),
      minMaxState(kMinMaxGradientSingleColor)
{
}

MinMaxGradient::~MinMaxGradient()
{
    DestroyGradient(minGradient);
    DestroyGradient(maxGradient);
}

void MinMaxGradient::Initialize(uint16_t mode)
{
    minColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    maxColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    // Existing gradients are overwritten in place, so references handed out earlier remain valid
    // but now show the defaults.
    if (minGradient != nullptr)
        *minGradient = Gradient();
    if (maxGradient != nullptr)
        *maxGradient = Gradient();
    SetMode(mode);
}

void MinMaxGradient::SetMode(uint16_t mode)
{
    // Stored first because the tests below take no argument and go by the object's state.
    minMaxState = mode;
    if (UsesMaxGradient())
        GetOrCreateMaxGradient();
    if (UsesMinGradient())
        GetOrCreateMinGradient();
}

Gradient& MinMaxGradient::GetOrCreateMaxGradient()
{
    if (maxGradient == nullptr)
        maxGradient = CreateGradient();
    return *maxGradient;
}

Gradient& MinMaxGradient::GetOrCreateMinGradient()
{
    if (minGradient == nullptr)
        minGradient = CreateGradient();
    return *minGradient;
}

PackedColorRGBA LerpColor32(PackedColorRGBA a, PackedColorRGBA b, float r)
{
    // Truncates, so r = 0.5 gives 127. A factor outside 0 to 1 would break the weight range
    // LerpChannel relies on.
    const int32_t w = int32_t(r * 255.0f);
    return PackedColorRGBA(LerpChannel(a.r, b.r, w), LerpChannel(a.g, b.g, w), LerpChannel(a.b, b.b, w),
                           LerpChannel(a.a, b.a, w));
}

// The two flags must match the gradients' own modes; they settle step or blend at compile time,
// outside the loop over particles.
template <bool UpperFixed, bool LowerFixed>
void EvaluateMinMaxGradient4Variant(const MinMaxGradient& gradient, const float t[4], const float r[4],
                                    PackedColorRGBA out[4])
{
    switch (gradient.GetEvaluatedMode())
    {
    case kMinMaxGradientSingleGradient:
        EvaluateGradient<UpperFixed>(gradient.GetMaxGradient(), t, out);
        return;
    case kMinMaxGradientRandomBetweenColors:
    {
        // The end colours are packed once and mixed as bytes, with r = 0 giving minColor.
        const PackedColorRGBA lo = PackedColorRGBA::FromColorRGBA(gradient.minColor);
        const PackedColorRGBA hi = PackedColorRGBA::FromColorRGBA(gradient.maxColor);
        for (int i = 0; i < 4; ++i)
            out[i] = LerpColor32(lo, hi, r[i]);
        return;
    }
    case kMinMaxGradientRandomBetweenGradients:
    {
        PackedColorRGBA lo[4];
        PackedColorRGBA hi[4];
        EvaluateGradient<LowerFixed>(gradient.GetMinGradient(), t, lo);
        EvaluateGradient<UpperFixed>(gradient.GetMaxGradient(), t, hi);
        for (int i = 0; i < 4; ++i)
            out[i] = LerpColor32(lo[i], hi[i], r[i]);
        return;
    }
    case kMinMaxGradientRandomColorFromGradient:
    {
        // The random factors take the place of time here, so t is not read and a particle keeps
        // its colour while its factor stays the same. The gradient's mode is tested directly
        // instead of through UpperFixed.
        const Gradient* upper = gradient.GetMaxGradient();
        if (upper != nullptr && upper->m_Mode != Gradient::kModeBlend)
            EvaluateGradient<true>(upper, r, out);
        else
            EvaluateGradient<false>(upper, r, out);
        return;
    }
    // Single colour and unlisted modes land here and use maxColor; minColor plays no part.
    default:
    {
        const PackedColorRGBA color = PackedColorRGBA::FromColorRGBA(gradient.maxColor);
        for (int i = 0; i < 4; ++i)
            out[i] = color;
        return;
    }
    }
}

// The template body lives in this source file, so these instantiations are what callers elsewhere
// can link against.
template void EvaluateMinMaxGradient4Variant<false, false>(const MinMaxGradient&, const float*, const float*,
                                                           PackedColorRGBA*);
template void EvaluateMinMaxGradient4Variant<true, false>(const MinMaxGradient&, const float*, const float*,
                                                          PackedColorRGBA*);
template void EvaluateMinMaxGradient4Variant<false, true>(const MinMaxGradient&, const float*, const float*,
                                                          PackedColorRGBA*);
template void EvaluateMinMaxGradient4Variant<true, true>(const MinMaxGradient&, const float*, const float*,
                                                         PackedColorRGBA*);

void EvaluateMinMaxGradient4(const MinMaxGradient& gradient, const float t[4], const float r[4], PackedColorRGBA out[4])
{
    const Gradient* upper = gradient.GetMaxGradient();
    const Gradient* lower = gradient.GetMinGradient();
    // Any mode other than blend counts as fixed, and a missing gradient counts as blend.
    const bool upperFixed = upper != nullptr && upper->m_Mode != Gradient::kModeBlend;
    const bool lowerFixed = lower != nullptr && lower->m_Mode != Gradient::kModeBlend;
    if (upperFixed)
        lowerFixed ? EvaluateMinMaxGradient4Variant<true, true>(gradient, t, r, out)
                   : EvaluateMinMaxGradient4Variant<true, false>(gradient, t, r, out);
    else
        lowerFixed ? EvaluateMinMaxGradient4Variant<false, true>(gradient, t, r, out)
                   : EvaluateMinMaxGradient4Variant<false, false>(gradient, t, r, out);
}
