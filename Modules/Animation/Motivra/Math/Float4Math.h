#pragma once
// The vector algebra of the animation kernels, written once over the primitives of Float4.h so the
// SSE2 vector and its scalar twin compute the same bits: dot and cross products, the refined
// reciprocals, and quaternions (x, y, z, w; w the scalar part; Hamilton product, left operand the
// parent).
#include "Modules/Animation/Motivra/Math/Float4.h"

namespace motivra::math
{

template <class V> inline V SignBits()
{
    return V::FromBits(0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u);
}
template <class V> inline V Negate(V a)
{
    return a ^ SignBits<V>();
}
template <class V> inline V Abs(V a)
{
    return AndNot(SignBits<V>(), a);
}
// a where the mask is set, b elsewhere.
template <class V> inline V Select(V mask, V a, V b)
{
    return (mask & a) | AndNot(mask, b);
}
template <class V> inline V Clamp(V a, V lo, V hi)
{
    return Min(Max(a, lo), hi);
}
// a with its sign bit flipped in the lanes where `signSource` is negative.
template <class V> inline V MulSign(V a, V signSource)
{
    return a ^ (signSource & SignBits<V>());
}
template <class V> inline V KeepXYZ(V a)
{
    return a & V::FromBits(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u);
}

// Sums broadcast to every lane: (x + y) + (z + w), and (x + y) + z.
template <class V> inline V Dot4(V a, V b)
{
    const V m = a * b;
    const V s = m + Shuffle<1, 0, 3, 2>(m);
    return s + Shuffle<2, 3, 0, 1>(s);
}
template <class V> inline V Dot3(V a, V b)
{
    const V m = a * b;
    return (Shuffle<0, 0, 0, 0>(m) + Shuffle<1, 1, 1, 1>(m)) + Shuffle<2, 2, 2, 2>(m);
}
template <class V> inline V Cross3(V a, V b)
{
    return KeepXYZ(Shuffle<1, 2, 0, 3>(a) * Shuffle<2, 0, 1, 3>(b) - Shuffle<2, 0, 1, 3>(a) * Shuffle<1, 2, 0, 3>(b));
}

// The hardware estimates refined by two Newton-Raphson steps: full single precision.
template <class V> inline V Rsqrt(V a)
{
    const V half = a * V(0.5f);
    V y = RsqrtEstimate(a);
    y = y * (V(1.5f) - half * y * y);
    y = y * (V(1.5f) - half * y * y);
    return y;
}
template <class V> inline V Rcp(V a)
{
    V y = RcpEstimate(a);
    y = y * (V(2.0f) - a * y);
    y = y * (V(2.0f) - a * y);
    return y;
}
// The reciprocal of a scale: 0 for a component too small to divide by.
template <class V> inline V RcpOrZero(V a)
{
    return AndNot(CmpLt(Abs(a), V(1e-9f)), Rcp(a));
}
// 0 for 0 (and for negative input), where the estimate alone would give infinity times zero.
template <class V> inline V Sqrt(V a)
{
    return CmpGt(a, V(0.0f)) & (a * Rsqrt(a));
}
template <class V> inline V Length3(V a)
{
    return Sqrt(Dot3(a, a));
}
template <class V> inline V Normalize4(V q)
{
    return q * Rsqrt(Dot4(q, q));
}
template <class V> inline V Normalize3(V v)
{
    return v * Rsqrt(Dot3(v, v));
}
// Unit rotation, or `fallback` when the quaternion has no length to divide by (a shortest arc
// between opposite or zero-length directions): the degenerate turn is left out.
template <class V> inline V Normalize4Or(V q, V fallback)
{
    const V lengthSqr = Dot4(q, q);
    if (!AllXYZW(CmpGt(lengthSqr, V(0.0f))) || !std::isfinite(lengthSqr.x()))
        return fallback;
    return q * Rsqrt(lengthSqr);
}

template <class V> inline V QuatIdentity()
{
    return V(0.0f, 0.0f, 0.0f, 1.0f);
}
template <class V> inline V QuatConj(V q)
{
    return q ^ V::FromBits(0x80000000u, 0x80000000u, 0x80000000u, 0u);
}
// a ⊗ b: b is applied first.
template <class V> inline V QuatMul(V a, V b)
{
    const V flipW = V::FromBits(0u, 0u, 0u, 0x80000000u);
    const V t0 = Shuffle<3, 3, 3, 3>(a) * b;
    const V t1 = Shuffle<0, 1, 2, 0>(a) * Shuffle<3, 3, 3, 0>(b);
    const V t2 = Shuffle<1, 2, 0, 1>(a) * Shuffle<2, 0, 1, 1>(b);
    const V t3 = Shuffle<2, 0, 1, 2>(a) * Shuffle<1, 2, 0, 2>(b);
    return ((t0 + (t1 ^ flipW)) + (t2 ^ flipW)) - t3;
}

// The columns of q's rotation matrix, as written out for the affine conversion:
//   c0 = (1 - 2y² - 2z², 2xy + 2wz, 2xz - 2wy), c1 = (2xy - 2wz, 1 - 2x² - 2z², 2yz + 2wx),
//   c2 = (2xz + 2wy, 2yz - 2wx, 1 - 2x² - 2y²); fourth components 0. q is used as given.
template <class V> inline void QuatToColumns(V q, V& c0, V& c1, V& c2)
{
    const V q2 = q + q;
    const V zeroW = V::FromBits(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u);
    // Per column: base + first terms - or + second terms, each lane as the formula above reads.
    const V a0 = Shuffle<1, 0, 0, 3>(q) * Shuffle<1, 1, 2, 3>(q2);
    const V b0 = Shuffle<2, 3, 3, 3>(q) * Shuffle<2, 2, 1, 3>(q2);
    c0 = ((V(1.0f, 0.0f, 0.0f, 0.0f) + MulSign(a0, V(-1.0f, 1.0f, 1.0f, 1.0f))) +
          MulSign(b0, V(-1.0f, 1.0f, -1.0f, 1.0f))) &
         zeroW;
    const V a1 = Shuffle<0, 0, 1, 3>(q) * Shuffle<1, 0, 2, 3>(q2);
    const V b1 = Shuffle<3, 2, 3, 3>(q) * Shuffle<2, 2, 0, 3>(q2);
    c1 = ((V(0.0f, 1.0f, 0.0f, 0.0f) + MulSign(a1, V(1.0f, -1.0f, 1.0f, 1.0f))) +
          MulSign(b1, V(-1.0f, -1.0f, 1.0f, 1.0f))) &
         zeroW;
    const V a2 = Shuffle<0, 1, 0, 3>(q) * Shuffle<2, 2, 0, 3>(q2);
    const V b2 = Shuffle<3, 3, 1, 3>(q) * Shuffle<1, 0, 1, 3>(q2);
    c2 = ((V(0.0f, 0.0f, 1.0f, 0.0f) + MulSign(a2, V(1.0f, 1.0f, -1.0f, 1.0f))) +
          MulSign(b2, V(1.0f, -1.0f, -1.0f, 1.0f))) &
         zeroW;
}
// v turned by q's matrix (for a unit q, the rotation of v by q); the fourth component is 0.
template <class V> inline V QuatRotate(V q, V v)
{
    V c0, c1, c2;
    QuatToColumns(q, c0, c1, c2);
    return (c0 * Shuffle<0, 0, 0, 0>(v) + c1 * Shuffle<1, 1, 1, 1>(v)) + c2 * Shuffle<2, 2, 2, 2>(v);
}
// The shortest arc from direction u to direction t, not normalised: (u × t, u·t + |u||t|).
template <class V> inline V ShortestArc(V u, V t)
{
    const V w = Dot3(u, t) + Length3(u) * Length3(t);
    return Select(V::FromBits(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u), Cross3(u, t), w);
}

} // namespace motivra::math
