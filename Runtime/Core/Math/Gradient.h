#pragma once
// Colour over a 0..1 parameter: up to eight colour keys and, independently, up to
// eight alpha keys, with 16-bit key times (65535 = 1.0) so the value has a fixed
// size and no heap storage. Evaluation works on four parameter values at once.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"

struct GradientColorKey
{
    ColorRGBA color;
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

static_assert(sizeof(GradientColorKey) == 20, "colour key layout is shared with managed code");
static_assert(sizeof(GradientAlphaKey) == 8, "alpha key layout is shared with managed code");

// Four colours as separate channel rows, the layout the evaluators fill.
struct GradientColors4
{
    float r[4];
    float g[4];
    float b[4];
    float a[4];
};

class Gradient
{
public:
    enum
    {
        kMaxKeyCount = 8,
    };
    enum Mode
    {
        kModeBlend = 0,
        kModeFixed = 1,
    };

    Gradient();

    // Only the first eight keys are used; times are clamped to [0, 1], colours are
    // not. Fewer than two keys become two keys of the first key's value at 0 and 1.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void EnsureTwoColorKeys();
    void EnsureTwoAlphaKeys();

    // Stored gradients are untrusted: a key count above eight would make the
    // evaluators read past the key arrays. Reads call this before the two
    // EnsureTwo*Keys calls.
    void ClampKeyCounts();
    // Everything a read does after the fields are in: ClampKeyCounts, then
    // EnsureTwoColorKeys and EnsureTwoAlphaKeys.
    void ValidateAfterRead();

    // Times outside the key range evaluate like the nearest end key.
    void EvaluateBlend4(const float times[4], GradientColors4& out) const;
    void EvaluateFixed4(const float times[4], GradientColors4& out) const;
    // Blend for mode 0, fixed for every other mode; channels clamped to [0, 1].
    void EvaluateColor32x4(const float times[4], PackedColorRGBA out[4]) const;

    int GetColorKeyCount() const { return m_NumColorKeys; }
    int GetAlphaKeyCount() const { return m_NumAlphaKeys; }
    float GetColorTime(int index) const { return m_ColorTimes[index] * (1.0f / 65535.0f); }
    float GetAlphaTime(int index) const { return m_AlphaTimes[index] * (1.0f / 65535.0f); }

    static uint16_t ConvertTime(float time);

    // Serialized as "GradientNEW" (version 2), in this order: "key0".."key7"
    // (ColorRGBA), "ctime0".."ctime7", "atime0".."atime7" (UInt16), "m_Mode" (int),
    // "m_NumColorKeys", "m_NumAlphaKeys" (UInt8), then aligned to 4. Version 1 data
    // stores each key as a packed "rgba" unsigned int. Reads end with ValidateAfterRead.
    // The transfer functions arrive with the transfer visitors.

    // Colour keys in r, g, b of m_Keys[i] (i < colour count), alpha keys in a of
    // m_Keys[i] (i < alpha count): the two key sets share the array.
    ColorRGBA m_Keys[kMaxKeyCount];
    uint16_t m_ColorTimes[kMaxKeyCount];
    uint16_t m_AlphaTimes[kMaxKeyCount];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;
};

static_assert(sizeof(Gradient) == 168, "Gradient is a fixed-size value");
