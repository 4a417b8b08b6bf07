// The velocity pass four contacts at a time, with SSE2 (the x86-64 baseline). Each lane
// performs exactly the scalar pass's operations in the same order (no fused operations,
// selects instead of branches), so a lane's result is bit for bit the scalar one and the
// grouping of contacts into lanes changes nothing. Only for contacts that share no body
// they write, as a colour's contacts: the four lanes' velocities are loaded together and
// stored back together.
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace
{
typedef __m128 f4;

inline f4 Add(f4 a, f4 b)
{
    return _mm_add_ps(a, b);
}
inline f4 Sub(f4 a, f4 b)
{
    return _mm_sub_ps(a, b);
}
inline f4 Mul(f4 a, f4 b)
{
    return _mm_mul_ps(a, b);
}
inline f4 Neg(f4 a)
{
    return _mm_xor_ps(a, _mm_set1_ps(-0.0f));
}
// mask ? a : b
inline f4 Select(f4 mask, f4 a, f4 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
// b2Max and b2Min: a > b ? a : b and a < b ? a : b, which is what maxps and minps do.
inline f4 Max(f4 a, f4 b)
{
    return _mm_max_ps(a, b);
}
inline f4 Min(f4 a, f4 b)
{
    return _mm_min_ps(a, b);
}

struct Vec
{
    f4 x, y;
};

// The four lanes' bodies: inverse masses and velocities.
struct Bodies
{
    f4 mA, iA, mB, iB;
    Vec vA, vB;
    f4 wA, wB;

    // ContactBodies::RelativeVelocity: vB + cross(wB, rB) - vA - cross(wA, rA).
    Vec RelativeVelocity(const Vec& rA, const Vec& rB) const
    {
        // b2Cross(s, a) = (-s * a.y, s * a.x)
        const f4 cBx = Mul(Neg(wB), rB.y);
        const f4 cBy = Mul(wB, rB.x);
        const f4 cAx = Mul(Neg(wA), rA.y);
        const f4 cAy = Mul(wA, rA.x);
        return {Sub(Sub(Add(vB.x, cBx), vA.x), cAx), Sub(Sub(Add(vB.y, cBy), vA.y), cAy)};
    }

    // ContactBodies::Apply for the lanes in the mask.
    void Apply(f4 mask, const Vec& P, const Vec& rA, const Vec& rB)
    {
        const f4 nvAx = Sub(vA.x, Mul(mA, P.x));
        const f4 nvAy = Sub(vA.y, Mul(mA, P.y));
        const f4 nwA = Sub(wA, Mul(iA, Sub(Mul(rA.x, P.y), Mul(rA.y, P.x))));
        const f4 nvBx = Add(vB.x, Mul(mB, P.x));
        const f4 nvBy = Add(vB.y, Mul(mB, P.y));
        const f4 nwB = Add(wB, Mul(iB, Sub(Mul(rB.x, P.y), Mul(rB.y, P.x))));
        vA.x = Select(mask, nvAx, vA.x);
        vA.y = Select(mask, nvAy, vA.y);
        wA = Select(mask, nwA, wA);
        vB.x = Select(mask, nvBx, vB.x);
        vB.y = Select(mask, nvBy, vB.y);
        wB = Select(mask, nwB, wB);
    }
};

inline f4 Dot(const Vec& a, const Vec& b)
{
    return Add(Mul(a.x, b.x), Mul(a.y, b.y));
}

// Loads field(lane) of the four lanes.
template <typename F> inline f4 Gather(b2ContactVelocityConstraint* const* vc, F field)
{
    return _mm_set_ps(field(vc[3]), field(vc[2]), field(vc[1]), field(vc[0]));
}

inline void Scatter(f4 value, float* lane0, float* lane1, float* lane2, float* lane3)
{
    alignas(16) float v[4];
    _mm_store_ps(v, value);
    *lane0 = v[0];
    *lane1 = v[1];
    *lane2 = v[2];
    *lane3 = v[3];
}

inline f4 MaskFromBools(bool b0, bool b1, bool b2, bool b3)
{
    return _mm_castsi128_ps(_mm_set_epi32(b3 ? -1 : 0, b2 ? -1 : 0, b1 ? -1 : 0, b0 ? -1 : 0));
}

struct Point
{
    Vec rA, rB;
    f4 normalImpulse, tangentImpulse, normalMass, tangentMass, velocityBias;
};

Point GatherPoint(b2ContactVelocityConstraint* const* vc, int32_t j)
{
    Point p;
    p.rA.x = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].rA.x; });
    p.rA.y = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].rA.y; });
    p.rB.x = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].rB.x; });
    p.rB.y = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].rB.y; });
    p.normalImpulse = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].normalImpulse; });
    p.tangentImpulse = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].tangentImpulse; });
    p.normalMass = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].normalMass; });
    p.tangentMass = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].tangentMass; });
    p.velocityBias = Gather(vc, [j](const b2ContactVelocityConstraint* c) { return c->points[j].velocityBias; });
    return p;
}

// The friction part of one point (SolveVelocityConstraints' first loop), for the lanes in the mask.
void SolveFriction(f4 mask, Bodies& bodies, Point& p, const Vec& tangent, f4 tangentSpeed, f4 friction)
{
    const Vec dv = bodies.RelativeVelocity(p.rA, p.rB);
    const f4 vt = Sub(Dot(dv, tangent), tangentSpeed);
    f4 lambda = Mul(p.tangentMass, Neg(vt));
    const f4 maxFriction = Mul(friction, p.normalImpulse);
    // b2Clamp(a, low, high) = b2Max(low, b2Min(a, high))
    const f4 newImpulse = Max(Neg(maxFriction), Min(Add(p.tangentImpulse, lambda), maxFriction));
    lambda = Sub(newImpulse, p.tangentImpulse);
    p.tangentImpulse = Select(mask, newImpulse, p.tangentImpulse);
    bodies.Apply(mask, {Mul(lambda, tangent.x), Mul(lambda, tangent.y)}, p.rA, p.rB);
}
} // namespace

void b2ContactSolver::SolveVelocityConstraintsWide(int32_t begin, int32_t end)
{
    int32_t i = begin;
    for (; i + 4 <= end; i += 4)
    {
        b2ContactVelocityConstraint* vc[4] = {m_VelocityConstraints + i, m_VelocityConstraints + i + 1,
                                              m_VelocityConstraints + i + 2, m_VelocityConstraints + i + 3};
        b2Velocity* velA[4];
        b2Velocity* velB[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            velA[k] = m_Velocities + vc[k]->indexA;
            velB[k] = m_Velocities + vc[k]->indexB;
        }

        Bodies bodies;
        bodies.mA = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->invMassA; });
        bodies.iA = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->invIA; });
        bodies.mB = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->invMassB; });
        bodies.iB = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->invIB; });
        bodies.vA.x = _mm_set_ps(velA[3]->v.x, velA[2]->v.x, velA[1]->v.x, velA[0]->v.x);
        bodies.vA.y = _mm_set_ps(velA[3]->v.y, velA[2]->v.y, velA[1]->v.y, velA[0]->v.y);
        bodies.wA = _mm_set_ps(velA[3]->w, velA[2]->w, velA[1]->w, velA[0]->w);
        bodies.vB.x = _mm_set_ps(velB[3]->v.x, velB[2]->v.x, velB[1]->v.x, velB[0]->v.x);
        bodies.vB.y = _mm_set_ps(velB[3]->v.y, velB[2]->v.y, velB[1]->v.y, velB[0]->v.y);
        bodies.wB = _mm_set_ps(velB[3]->w, velB[2]->w, velB[1]->w, velB[0]->w);

        const f4 one = MaskFromBools(vc[0]->pointCount >= 1, vc[1]->pointCount >= 1, vc[2]->pointCount >= 1,
                                     vc[3]->pointCount >= 1);
        const f4 single = MaskFromBools(vc[0]->pointCount == 1, vc[1]->pointCount == 1, vc[2]->pointCount == 1,
                                        vc[3]->pointCount == 1);
        const f4 two = MaskFromBools(vc[0]->pointCount == 2, vc[1]->pointCount == 2, vc[2]->pointCount == 2,
                                     vc[3]->pointCount == 2);

        const Vec normal = {Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->normal.x; }),
                            Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->normal.y; })};
        // b2Cross(normal, 1.0f) = (1 * n.y, -1 * n.x)
        const f4 unit = _mm_set1_ps(1.0f);
        const Vec tangent = {Mul(unit, normal.y), Mul(Neg(unit), normal.x)};
        const f4 friction = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->friction; });
        const f4 tangentSpeed = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->tangentSpeed; });

        Point p1 = GatherPoint(vc, 0);
        Point p2 = GatherPoint(vc, 1);

        // Friction first: non-penetration matters more and is solved last.
        SolveFriction(one, bodies, p1, tangent, tangentSpeed, friction);
        SolveFriction(two, bodies, p2, tangent, tangentSpeed, friction);

        // One point.
        {
            const f4 vn = Dot(bodies.RelativeVelocity(p1.rA, p1.rB), normal);
            f4 lambda = Mul(Neg(p1.normalMass), Sub(vn, p1.velocityBias));
            const f4 newImpulse = Max(Add(p1.normalImpulse, lambda), _mm_setzero_ps());
            lambda = Sub(newImpulse, p1.normalImpulse);
            p1.normalImpulse = Select(single, newImpulse, p1.normalImpulse);
            bodies.Apply(single, {Mul(lambda, normal.x), Mul(lambda, normal.y)}, p1.rA, p1.rB);
        }

        // Two points: the block solver's four cases, the first that holds taken.
        {
            const f4 kExX = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->K.ex.x; });
            const f4 kExY = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->K.ex.y; });
            const f4 kEyX = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->K.ey.x; });
            const f4 kEyY = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->K.ey.y; });
            const f4 nExX = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->normalMass.ex.x; });
            const f4 nExY = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->normalMass.ex.y; });
            const f4 nEyX = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->normalMass.ey.x; });
            const f4 nEyY = Gather(vc, [](const b2ContactVelocityConstraint* c) { return c->normalMass.ey.y; });

            const f4 ax = p1.normalImpulse;
            const f4 ay = p2.normalImpulse;
            const f4 vn1 = Dot(bodies.RelativeVelocity(p1.rA, p1.rB), normal);
            const f4 vn2 = Dot(bodies.RelativeVelocity(p2.rA, p2.rB), normal);
            // b -= b2Mul(K, a)
            const f4 bx = Sub(Sub(vn1, p1.velocityBias), Add(Mul(kExX, ax), Mul(kEyX, ay)));
            const f4 by = Sub(Sub(vn2, p2.velocityBias), Add(Mul(kExY, ax), Mul(kEyY, ay)));
            const f4 zero = _mm_setzero_ps();

            // Case 1: both points active.
            const f4 x1x = Neg(Add(Mul(nExX, bx), Mul(nEyX, by)));
            const f4 x1y = Neg(Add(Mul(nExY, bx), Mul(nEyY, by)));
            const f4 ok1 = _mm_and_ps(_mm_cmpge_ps(x1x, zero), _mm_cmpge_ps(x1y, zero));
            // Case 2: only the first point.
            const f4 x2x = Mul(Neg(p1.normalMass), bx);
            const f4 vn2Case2 = Add(Mul(kExY, x2x), by);
            const f4 ok2 = _mm_and_ps(_mm_cmpge_ps(x2x, zero), _mm_cmpge_ps(vn2Case2, zero));
            // Case 3: only the second point.
            const f4 x3y = Mul(Neg(p2.normalMass), by);
            const f4 vn1Case3 = Add(Mul(kEyX, x3y), bx);
            const f4 ok3 = _mm_and_ps(_mm_cmpge_ps(x3y, zero), _mm_cmpge_ps(vn1Case3, zero));
            // Case 4: neither point.
            const f4 ok4 = _mm_and_ps(_mm_cmpge_ps(bx, zero), _mm_cmpge_ps(by, zero));

            const f4 xx = Select(ok1, x1x, Select(ok2, x2x, zero));
            const f4 xy = Select(ok1, x1y, Select(ok2, zero, Select(ok3, x3y, zero)));
            const f4 solved = _mm_and_ps(two, _mm_or_ps(_mm_or_ps(ok1, ok2), _mm_or_ps(ok3, ok4)));

            const f4 dx = Sub(xx, ax);
            const f4 dy = Sub(xy, ay);
            const Vec P1 = {Mul(dx, normal.x), Mul(dx, normal.y)};
            const Vec P2 = {Mul(dy, normal.x), Mul(dy, normal.y)};
            const Vec P = {Add(P1.x, P2.x), Add(P1.y, P2.y)};
            const f4 nvAx = Sub(bodies.vA.x, Mul(bodies.mA, P.x));
            const f4 nvAy = Sub(bodies.vA.y, Mul(bodies.mA, P.y));
            const f4 crossA =
                Add(Sub(Mul(p1.rA.x, P1.y), Mul(p1.rA.y, P1.x)), Sub(Mul(p2.rA.x, P2.y), Mul(p2.rA.y, P2.x)));
            const f4 nwA = Sub(bodies.wA, Mul(bodies.iA, crossA));
            const f4 nvBx = Add(bodies.vB.x, Mul(bodies.mB, P.x));
            const f4 nvBy = Add(bodies.vB.y, Mul(bodies.mB, P.y));
            const f4 crossB =
                Add(Sub(Mul(p1.rB.x, P1.y), Mul(p1.rB.y, P1.x)), Sub(Mul(p2.rB.x, P2.y), Mul(p2.rB.y, P2.x)));
            const f4 nwB = Add(bodies.wB, Mul(bodies.iB, crossB));
            bodies.vA.x = Select(solved, nvAx, bodies.vA.x);
            bodies.vA.y = Select(solved, nvAy, bodies.vA.y);
            bodies.wA = Select(solved, nwA, bodies.wA);
            bodies.vB.x = Select(solved, nvBx, bodies.vB.x);
            bodies.vB.y = Select(solved, nvBy, bodies.vB.y);
            bodies.wB = Select(solved, nwB, bodies.wB);
            p1.normalImpulse = Select(solved, xx, p1.normalImpulse);
            p2.normalImpulse = Select(solved, xy, p2.normalImpulse);
        }

        Scatter(p1.normalImpulse, &vc[0]->points[0].normalImpulse, &vc[1]->points[0].normalImpulse,
                &vc[2]->points[0].normalImpulse, &vc[3]->points[0].normalImpulse);
        Scatter(p1.tangentImpulse, &vc[0]->points[0].tangentImpulse, &vc[1]->points[0].tangentImpulse,
                &vc[2]->points[0].tangentImpulse, &vc[3]->points[0].tangentImpulse);
        Scatter(p2.normalImpulse, &vc[0]->points[1].normalImpulse, &vc[1]->points[1].normalImpulse,
                &vc[2]->points[1].normalImpulse, &vc[3]->points[1].normalImpulse);
        Scatter(p2.tangentImpulse, &vc[0]->points[1].tangentImpulse, &vc[1]->points[1].tangentImpulse,
                &vc[2]->points[1].tangentImpulse, &vc[3]->points[1].tangentImpulse);

        // Velocities back, leaving immovable sides alone as the scalar pass does.
        alignas(16) float out[6][4];
        _mm_store_ps(out[0], bodies.vA.x);
        _mm_store_ps(out[1], bodies.vA.y);
        _mm_store_ps(out[2], bodies.wA);
        _mm_store_ps(out[3], bodies.vB.x);
        _mm_store_ps(out[4], bodies.vB.y);
        _mm_store_ps(out[5], bodies.wB);
        for (int32_t k = 0; k < 4; ++k)
        {
            if (vc[k]->invMassA != 0.0f || vc[k]->invIA != 0.0f)
            {
                velA[k]->v.x = out[0][k];
                velA[k]->v.y = out[1][k];
                velA[k]->w = out[2][k];
            }
            if (vc[k]->invMassB != 0.0f || vc[k]->invIB != 0.0f)
            {
                velB[k]->v.x = out[3][k];
                velB[k]->v.y = out[4][k];
                velB[k]->w = out[5][k];
            }
        }
    }
    SolveVelocityConstraints(i, end);
}

#else

void b2ContactSolver::SolveVelocityConstraintsWide(int32_t begin, int32_t end)
{
    SolveVelocityConstraints(begin, end);
}

#endif
