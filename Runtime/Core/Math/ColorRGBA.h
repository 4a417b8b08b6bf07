#pragma once
// Float colour (four unrestricted channels) and the four-byte packed colour that
// vertex data, gradients and textures store. Serialization of both arrives with
// the transfer visitors.
#include <cstdint>

struct ColorRGBA
{
    float r, g, b, a;

    ColorRGBA() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    ColorRGBA(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    void Set(float inR, float inG, float inB, float inA)
    {
        r = inR;
        g = inG;
        b = inB;
        a = inA;
    }

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    bool operator==(const ColorRGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBA& o) const { return !(*this == o); }

    ColorRGBA& operator+=(const ColorRGBA& o)
    {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    ColorRGBA& operator-=(const ColorRGBA& o)
    {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    ColorRGBA& operator*=(const ColorRGBA& o)
    {
        r *= o.r;
        g *= o.g;
        b *= o.b;
        a *= o.a;
        return *this;
    }
    ColorRGBA& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    ColorRGBA& operator/=(float s)
    {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }

    ColorRGBA operator+(const ColorRGBA& o) const { return ColorRGBA(r + o.r, g + o.g, b + o.b, a + o.a); }
    ColorRGBA operator-(const ColorRGBA& o) const { return ColorRGBA(r - o.r, g - o.g, b - o.b, a - o.a); }
    ColorRGBA operator*(const ColorRGBA& o) const { return ColorRGBA(r * o.r, g * o.g, b * o.b, a * o.a); }
    ColorRGBA operator*(float s) const { return ColorRGBA(r * s, g * s, b * s, a * s); }
    ColorRGBA operator/(float s) const { return ColorRGBA(r / s, g / s, b / s, a / s); }
    ColorRGBA operator-() const { return ColorRGBA(-r, -g, -b, -a); }
};

inline ColorRGBA operator*(float s, const ColorRGBA& c)
{
    return c * s;
}

// Straight per-channel interpolation; t is not clamped.
inline ColorRGBA Lerp(const ColorRGBA& from, const ColorRGBA& to, float t)
{
    return ColorRGBA(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                     from.a + (to.a - from.a) * t);
}

// Four bytes r, g, b, a in memory order: read as a little-endian uint32, r is the
// least significant byte.
struct PackedColorRGBA
{
    uint8_t r, g, b, a;

    PackedColorRGBA() : r(0), g(0), b(0), a(0) {}
    PackedColorRGBA(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA = 255) : r(inR), g(inG), b(inB), a(inA) {}

    uint32_t AsUInt32() const { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24); }
    static PackedColorRGBA FromUInt32(uint32_t v)
    {
        return PackedColorRGBA(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
    }

    // Each channel clamped to [0, 1], scaled to 255 and rounded half up.
    static PackedColorRGBA FromColorRGBA(const ColorRGBA& c)
    {
        return PackedColorRGBA(PackChannel(c.r), PackChannel(c.g), PackChannel(c.b), PackChannel(c.a));
    }

    bool operator==(const PackedColorRGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const PackedColorRGBA& o) const { return !(*this == o); }

private:
    static uint8_t PackChannel(float v)
    {
        // Written so that NaN falls to 0 rather than into an undefined conversion.
        float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return uint8_t(clamped * 255.0f + 0.5f);
    }
};

static_assert(sizeof(ColorRGBA) == 16, "ColorRGBA is four floats");
static_assert(sizeof(PackedColorRGBA) == 4, "PackedColorRGBA is four bytes");
