#pragma once
// Four-wide float vectors of the animation kernels. `Float4Sse` is SSE2; `Float4Scalar` is its twin in
// plain code, lane by lane with the same operations in the same order (and the same hardware
// estimates for the reciprocals), so an algorithm written once over either type gives the same bits.
// The kernels use `float4`, the SSE2 type; the tests run the shared algorithms over both.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace motivra::math
{

struct Float4Sse
{
    __m128 v;

    Float4Sse() = default;
    explicit Float4Sse(__m128 value) : v(value) {}
    explicit Float4Sse(float s) : v(_mm_set1_ps(s)) {}
    Float4Sse(float x, float y, float z, float w) : v(_mm_setr_ps(x, y, z, w)) {}

    static Float4Sse Load(const float* aligned) { return Float4Sse(_mm_load_ps(aligned)); }
    void Store(float* aligned) const { _mm_store_ps(aligned, v); }
    static Float4Sse FromBits(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
    {
        return Float4Sse(_mm_castsi128_ps(_mm_setr_epi32(int32_t(x), int32_t(y), int32_t(z), int32_t(w))));
    }

    float x() const { return _mm_cvtss_f32(v); }
    float y() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
    float z() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))); }
    float w() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))); }
    float operator[](int i) const
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, v);
        return lanes[i];
    }
};

inline Float4Sse operator+(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_add_ps(a.v, b.v));
}
inline Float4Sse operator-(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_sub_ps(a.v, b.v));
}
inline Float4Sse operator*(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_mul_ps(a.v, b.v));
}
inline Float4Sse operator/(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_div_ps(a.v, b.v));
}
inline Float4Sse operator&(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_and_ps(a.v, b.v));
}
inline Float4Sse operator|(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_or_ps(a.v, b.v));
}
inline Float4Sse operator^(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_xor_ps(a.v, b.v));
}
// b where the mask is clear: ~mask & b.
inline Float4Sse AndNot(Float4Sse mask, Float4Sse b)
{
    return Float4Sse(_mm_andnot_ps(mask.v, b.v));
}
// The comparisons give all ones in a lane where they hold, zero elsewhere (false for NaN).
inline Float4Sse CmpLt(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_cmplt_ps(a.v, b.v));
}
inline Float4Sse CmpEq(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_cmpeq_ps(a.v, b.v));
}
inline Float4Sse CmpLe(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_cmple_ps(a.v, b.v));
}
inline Float4Sse CmpGt(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_cmpgt_ps(a.v, b.v));
}
inline Float4Sse CmpGe(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_cmpge_ps(a.v, b.v));
}
// a < b ? a : b per lane (b when either is NaN), as the instruction does.
inline Float4Sse Min(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_min_ps(a.v, b.v));
}
inline Float4Sse Max(Float4Sse a, Float4Sse b)
{
    return Float4Sse(_mm_max_ps(a.v, b.v));
}
template <int X, int Y, int Z, int W> inline Float4Sse Shuffle(Float4Sse a)
{
    return Float4Sse(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(W, Z, Y, X)));
}
inline Float4Sse RcpEstimate(Float4Sse a)
{
    return Float4Sse(_mm_rcp_ps(a.v));
}
inline Float4Sse RsqrtEstimate(Float4Sse a)
{
    return Float4Sse(_mm_rsqrt_ps(a.v));
}
// Towards zero; values outside the int32 range (and NaN) give -2^31, as the conversion does.
inline Float4Sse Trunc(Float4Sse a)
{
    return Float4Sse(_mm_cvtepi32_ps(_mm_cvttps_epi32(a.v)));
}
// Nearest integer, ties to even (the default rounding mode); out of range as Trunc.
inline Float4Sse RoundNearest(Float4Sse a)
{
    return Float4Sse(_mm_cvtepi32_ps(_mm_cvtps_epi32(a.v)));
}
// True when the top bit of any of the first three lanes' masks is set.
inline bool AnyXYZ(Float4Sse mask)
{
    return (_mm_movemask_ps(mask.v) & 7) != 0;
}
inline bool AllXYZW(Float4Sse mask)
{
    return _mm_movemask_ps(mask.v) == 15;
}

struct alignas(16) Float4Scalar
{
    float lane[4];

    Float4Scalar() = default;
    explicit Float4Scalar(float s) : lane{s, s, s, s} {}
    Float4Scalar(float x, float y, float z, float w) : lane{x, y, z, w} {}

    static Float4Scalar Load(const float* aligned)
    {
        return Float4Scalar(aligned[0], aligned[1], aligned[2], aligned[3]);
    }
    void Store(float* aligned) const { std::memcpy(aligned, lane, sizeof(lane)); }
    static Float4Scalar FromBits(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
    {
        const uint32_t bits[4] = {x, y, z, w};
        Float4Scalar r;
        std::memcpy(r.lane, bits, sizeof(bits));
        return r;
    }

    float x() const { return lane[0]; }
    float y() const { return lane[1]; }
    float z() const { return lane[2]; }
    float w() const { return lane[3]; }
    float operator[](int i) const { return lane[i]; }
};

namespace scalar_detail
{
inline uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}
inline float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof(f));
    return f;
}
template <typename F> inline Float4Scalar Map(Float4Scalar a, F f)
{
    return Float4Scalar(f(a.lane[0]), f(a.lane[1]), f(a.lane[2]), f(a.lane[3]));
}
template <typename F> inline Float4Scalar Map(Float4Scalar a, Float4Scalar b, F f)
{
    return Float4Scalar(f(a.lane[0], b.lane[0]), f(a.lane[1], b.lane[1]), f(a.lane[2], b.lane[2]),
                        f(a.lane[3], b.lane[3]));
}
inline float Mask(bool holds)
{
    return FromBits(holds ? 0xFFFFFFFFu : 0u);
}
// The conversion's answer for values it cannot represent.
inline bool InInt32Range(float f)
{
    return std::fabs(f) < 2147483648.0f;
}
} // namespace scalar_detail

inline Float4Scalar operator+(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return x + y; });
}
inline Float4Scalar operator-(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return x - y; });
}
inline Float4Scalar operator*(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return x * y; });
}
inline Float4Scalar operator/(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return x / y; });
}
inline Float4Scalar operator&(Float4Scalar a, Float4Scalar b)
{
    using namespace scalar_detail;
    return Map(a, b, [](float x, float y) { return FromBits(Bits(x) & Bits(y)); });
}
inline Float4Scalar operator|(Float4Scalar a, Float4Scalar b)
{
    using namespace scalar_detail;
    return Map(a, b, [](float x, float y) { return FromBits(Bits(x) | Bits(y)); });
}
inline Float4Scalar operator^(Float4Scalar a, Float4Scalar b)
{
    using namespace scalar_detail;
    return Map(a, b, [](float x, float y) { return FromBits(Bits(x) ^ Bits(y)); });
}
inline Float4Scalar AndNot(Float4Scalar mask, Float4Scalar b)
{
    using namespace scalar_detail;
    return Map(mask, b, [](float m, float y) { return FromBits(~Bits(m) & Bits(y)); });
}
inline Float4Scalar CmpLt(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return scalar_detail::Mask(x < y); });
}
inline Float4Scalar CmpEq(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return scalar_detail::Mask(x == y); });
}
inline Float4Scalar CmpLe(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return scalar_detail::Mask(x <= y); });
}
inline Float4Scalar CmpGt(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return scalar_detail::Mask(x > y); });
}
inline Float4Scalar CmpGe(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return scalar_detail::Mask(x >= y); });
}
inline Float4Scalar Min(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return x < y ? x : y; });
}
inline Float4Scalar Max(Float4Scalar a, Float4Scalar b)
{
    return scalar_detail::Map(a, b, [](float x, float y) { return x > y ? x : y; });
}
template <int X, int Y, int Z, int W> inline Float4Scalar Shuffle(Float4Scalar a)
{
    return Float4Scalar(a.lane[X], a.lane[Y], a.lane[Z], a.lane[W]);
}
// The scalar forms of the estimate instructions read the same table as the packed ones.
inline Float4Scalar RcpEstimate(Float4Scalar a)
{
    return scalar_detail::Map(a, [](float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); });
}
inline Float4Scalar RsqrtEstimate(Float4Scalar a)
{
    return scalar_detail::Map(a, [](float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); });
}
inline Float4Scalar Trunc(Float4Scalar a)
{
    return scalar_detail::Map(a, [](float x)
                              { return scalar_detail::InInt32Range(x) ? float(int32_t(x)) : -2147483648.0f; });
}
inline Float4Scalar RoundNearest(Float4Scalar a)
{
    return scalar_detail::Map(
        a, [](float x) { return scalar_detail::InInt32Range(x) ? float(int32_t(std::nearbyint(x))) : -2147483648.0f; });
}
inline bool AnyXYZ(Float4Scalar mask)
{
    using scalar_detail::Bits;
    return ((Bits(mask.lane[0]) | Bits(mask.lane[1]) | Bits(mask.lane[2])) & 0x80000000u) != 0;
}
inline bool AllXYZW(Float4Scalar mask)
{
    using scalar_detail::Bits;
    return (Bits(mask.lane[0]) & Bits(mask.lane[1]) & Bits(mask.lane[2]) & Bits(mask.lane[3]) & 0x80000000u) != 0;
}

using float4 = Float4Sse;

} // namespace motivra::math
