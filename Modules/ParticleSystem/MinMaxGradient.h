// The animatable colour of every particle module: one colour, a gradient, two colours, two
// gradients or a random colour from a gradient, with the gradients made on first need. Colours of
// four particles come out as packed 8-bit colours, blended in integers.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Gradient.h"

enum MinMaxGradientMode : uint16_t
{
    kMinMaxGradientSingleColor = 0,
    kMinMaxGradientSingleGradient = 1,
    kMinMaxGradientRandomBetweenColors = 2,
    kMinMaxGradientRandomBetweenGradients = 3,
    kMinMaxGradientRandomColorFromGradient = 4,
};

class MinMaxGradient
{
public:
    // SingleColor, both colours opaque white, no gradients.
    MinMaxGradient();
    ~MinMaxGradient();
    MinMaxGradient(const MinMaxGradient&) = delete;
    MinMaxGradient& operator=(const MinMaxGradient&) = delete;

    // Both colours opaque white, existing gradients back to the default, then SetMode.
    void Initialize(uint16_t mode);
    // Stores the mode and makes the gradients it uses.
    void SetMode(uint16_t mode);
    Gradient& GetOrCreateMaxGradient();
    Gradient& GetOrCreateMinGradient();
    const Gradient* GetMaxGradient() const { return maxGradient; }
    const Gradient* GetMinGradient() const { return minGradient; }

    bool UsesMaxGradient() const
    {
        return minMaxState == kMinMaxGradientSingleGradient || minMaxState == kMinMaxGradientRandomBetweenGradients ||
               minMaxState == kMinMaxGradientRandomColorFromGradient;
    }
    bool UsesMinGradient() const { return minMaxState == kMinMaxGradientRandomBetweenGradients; }
    // The mode as evaluation takes it: a stored mode above RandomColorFromGradient reads as SingleColor.
    uint16_t GetEvaluatedMode() const { return minMaxState > kMinMaxGradientRandomColorFromGradient ? 0 : minMaxState; }

    // Serialized as "MinMaxGradient" version 2 (MinMaxGradientTransfer.h).
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class V> void Transfer(V& transfer);

private:
    Gradient* minGradient;
    Gradient* maxGradient;

public:
    ColorRGBA minColor;
    ColorRGBA maxColor;
    uint16_t minMaxState;
};

// The 8-bit blend of two colours with a random factor in [0, 1]: weight trunc(r 255), per channel
// a + (((b - a) w + 128) >> 8).
PackedColorRGBA LerpColor32(PackedColorRGBA a, PackedColorRGBA b, float r);

// The colours of four particles at times t with random factors r. The variants fix how the upper
// (max) and lower (min) gradients are evaluated, blended or fixed, so that a per-particle loop
// picks one once; the plain call picks the variant from the gradients' own modes.
template <bool UpperFixed, bool LowerFixed>
void EvaluateMinMaxGradient4Variant(const MinMaxGradient& gradient, const float t[4], const float r[4],
                                    PackedColorRGBA out[4]);
void EvaluateMinMaxGradient4(const MinMaxGradient& gradient, const float t[4], const float r[4],
                             PackedColorRGBA out[4]);

extern template void EvaluateMinMaxGradient4Variant<false, false>(const MinMaxGradient&, const float*, const float*,
                                                                  PackedColorRGBA*);
extern template void EvaluateMinMaxGradient4Variant<true, false>(const MinMaxGradient&, const float*, const float*,
                                                                 PackedColorRGBA*);
extern template void EvaluateMinMaxGradient4Variant<false, true>(const MinMaxGradient&, const float*, const float*,
                                                                 PackedColorRGBA*);
extern template void EvaluateMinMaxGradient4Variant<true, true>(const MinMaxGradient&, const float*, const float*,
                                                                PackedColorRGBA*);
