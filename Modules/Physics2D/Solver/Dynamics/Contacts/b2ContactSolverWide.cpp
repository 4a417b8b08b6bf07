// The velocity pass four contacts at a time, with SSE2 (the x86-64 baseline). Each lane
// performs exactly the scalar pass's operations in the same order (no fused operations,
// selects instead of branches), so a lane's result is bit for bit the scalar one and the
// grouping of contacts into lanes changes nothing. Only for contacts that share no body
// they write, as a colour's contacts: the four lanes' velocities are loaded together and
// stored back together. The constraints of a group are packed lane by lane once per step,
// so an iteration loads them whole instead of gathering them contact by contact.
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"

#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

// One group of four contacts in structure-of-arrays form: field[lane]. Lanes past the
// group's contacts hold zeros (no points, so nothing is applied) and are never stored.
struct alignas(16) b2WideContactGroup
{
    struct Point
    {
        alignas(16) float rAx[4];
        alignas(16) float rAy[4];
        alignas(16) float rBx[4];
        alignas(16) float rBy[4];
        alignas(16) float normalImpulse[4];
        alignas(16) float tangentImpulse[4];
        alignas(16) float normalMass[4];
        alignas(16) float tangentMass[4];
        alignas(16) float velocityBias[4];
    };

    Point points[2];
    alignas(16) float normalX[4];
    alignas(16) float normalY[4];
    alignas(16) float friction[4];
    alignas(16) float tangentSpeed[4];
    alignas(16) float invMassA[4];
    alignas(16) float invIA[4];
    alignas(16) float invMassB[4];
    alignas(16) float invIB[4];
    alignas(16) float kExX[4];
    alignas(16) float kExY[4];
    alignas(16) float kEyX[4];
    alignas(16) float kEyY[4];
    alignas(16) float nExX[4];
    alignas(16) float nExY[4];
    alignas(16) float nEyX[4];
    alignas(16) float nEyY[4];
    // All bits set where the lane has at least one point, exactly one, exactly two.
    alignas(16) int32_t anyPoint[4];
    alignas(16) int32_t onePoint[4];
    alignas(16) int32_t twoPoints[4];
    // The position pass's constraint: its own point count (the velocity pass may drop a
    // redundant second point), manifold geometry in the bodies' frames.
    alignas(16) int32_t positionPoint1[4];
    alignas(16) int32_t positionPoint2[4];
    alignas(16) int32_t circles[4];
    alignas(16) int32_t faceB[4];
    alignas(16) float localCenterAx[4];
    alignas(16) float localCenterAy[4];
    alignas(16) float localCenterBx[4];
    alignas(16) float localCenterBy[4];
    alignas(16) float localNormalX[4];
    alignas(16) float localNormalY[4];
    alignas(16) float localPointX[4];
    alignas(16) float localPointY[4];
    alignas(16) float localPointsX[2][4];
    alignas(16) float localPointsY[2][4];
    alignas(16) float radiusA[4];
    alignas(16) float radiusB[4];
    int32_t indexA[4];
    int32_t indexB[4];
    // Whether the lane's side is movable and so written back.
    bool storeA[4];
    bool storeB[4];
    // Over the group's contacts (empty lanes count as anything): whether some have one
    // point, some two, and whether all have two, all one, all at least one. Masks that
    // hold for every contact are left out, and parts no contact needs are skipped.
    bool someOnePoint;
    bool someTwoPoints;
    bool allOnePoint;
    bool allTwoPoints;
    bool allPoints;
    // The same for the position pass: its point counts, circle and face-B manifolds.
    bool allPositionPoints;
    bool allTwoPositionPoints;
    bool someCircles;
    bool someFaceB;
    bool allFaceB;
    int32_t firstContact;
    int32_t laneCount;
};

void b2ContactSolver::AllocateWideGroups(int32_t groupCount)
{
    m_WideGroupCount = groupCount;
    m_WideGroups = static_cast<b2WideContactGroup*>(
        m_Allocator->Allocate(groupCount * static_cast<int32_t>(sizeof(b2WideContactGroup))));
}

void b2ContactSolver::AssignWideGroup(int32_t group, int32_t firstContact, int32_t laneCount)
{
    m_WideGroups[group].firstContact = firstContact;
    m_WideGroups[group].laneCount = laneCount;
}

void b2ContactSolver::PackWideGroups(int32_t beginGroup, int32_t endGroup)
{
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        b2WideContactGroup& group = m_WideGroups[g];
        const int32_t firstContact = group.firstContact;
        const int32_t laneCount = group.laneCount;
        group.someOnePoint = group.someTwoPoints = false;
        group.allOnePoint = group.allTwoPoints = group.allPoints = true;
        group.someCircles = group.someFaceB = false;
        group.allPositionPoints = group.allTwoPositionPoints = group.allFaceB = true;
        for (int32_t k = 0; k < 4; ++k)
        {
            if (k >= laneCount)
            {
                // An empty lane: no points, the first lane's bodies read and never written.
                for (b2WideContactGroup::Point& p : group.points)
                {
                    p.rAx[k] = p.rAy[k] = p.rBx[k] = p.rBy[k] = 0.0f;
                    p.normalImpulse[k] = p.tangentImpulse[k] = 0.0f;
                    p.normalMass[k] = p.tangentMass[k] = p.velocityBias[k] = 0.0f;
                }
                group.normalX[k] = group.normalY[k] = group.friction[k] = group.tangentSpeed[k] = 0.0f;
                group.invMassA[k] = group.invIA[k] = group.invMassB[k] = group.invIB[k] = 0.0f;
                group.kExX[k] = group.kExY[k] = group.kEyX[k] = group.kEyY[k] = 0.0f;
                group.nExX[k] = group.nExY[k] = group.nEyX[k] = group.nEyY[k] = 0.0f;
                group.anyPoint[k] = group.onePoint[k] = group.twoPoints[k] = 0;
                group.positionPoint1[k] = group.positionPoint2[k] = group.circles[k] = group.faceB[k] = 0;
                group.localCenterAx[k] = group.localCenterAy[k] = group.localCenterBx[k] = group.localCenterBy[k] =
                    0.0f;
                group.localNormalX[k] = group.localNormalY[k] = group.localPointX[k] = group.localPointY[k] = 0.0f;
                for (int32_t j = 0; j < 2; ++j)
                    group.localPointsX[j][k] = group.localPointsY[j][k] = 0.0f;
                group.radiusA[k] = group.radiusB[k] = 0.0f;
                group.indexA[k] = group.indexA[0];
                group.indexB[k] = group.indexB[0];
                group.storeA[k] = group.storeB[k] = false;
                continue;
            }
            const b2ContactVelocityConstraint* vc = m_VelocityConstraints + firstContact + k;
            const int32_t pointCount = vc->pointCount;
            group.someOnePoint = group.someOnePoint || pointCount == 1;
            group.someTwoPoints = group.someTwoPoints || pointCount == 2;
            group.allOnePoint = group.allOnePoint && pointCount == 1;
            group.allTwoPoints = group.allTwoPoints && pointCount == 2;
            group.allPoints = group.allPoints && pointCount >= 1;
            for (int32_t j = 0; j < 2; ++j)
            {
                b2WideContactGroup::Point& p = group.points[j];
                if (j < pointCount)
                {
                    const b2VelocityConstraintPoint& vcp = vc->points[j];
                    p.rAx[k] = vcp.rA.x;
                    p.rAy[k] = vcp.rA.y;
                    p.rBx[k] = vcp.rB.x;
                    p.rBy[k] = vcp.rB.y;
                    p.normalImpulse[k] = vcp.normalImpulse;
                    p.tangentImpulse[k] = vcp.tangentImpulse;
                    p.normalMass[k] = vcp.normalMass;
                    p.tangentMass[k] = vcp.tangentMass;
                    p.velocityBias[k] = vcp.velocityBias;
                }
                else
                {
                    // Unused by the lane (its masks leave it alone): zeros rather than stale values.
                    p.rAx[k] = p.rAy[k] = p.rBx[k] = p.rBy[k] = 0.0f;
                    p.normalImpulse[k] = p.tangentImpulse[k] = 0.0f;
                    p.normalMass[k] = p.tangentMass[k] = p.velocityBias[k] = 0.0f;
                }
            }
            group.normalX[k] = vc->normal.x;
            group.normalY[k] = vc->normal.y;
            group.friction[k] = vc->friction;
            group.tangentSpeed[k] = vc->tangentSpeed;
            group.invMassA[k] = vc->invMassA;
            group.invIA[k] = vc->invIA;
            group.invMassB[k] = vc->invMassB;
            group.invIB[k] = vc->invIB;
            group.kExX[k] = vc->K.ex.x;
            group.kExY[k] = vc->K.ex.y;
            group.kEyX[k] = vc->K.ey.x;
            group.kEyY[k] = vc->K.ey.y;
            group.nExX[k] = vc->normalMass.ex.x;
            group.nExY[k] = vc->normalMass.ex.y;
            group.nEyX[k] = vc->normalMass.ey.x;
            group.nEyY[k] = vc->normalMass.ey.y;
            group.anyPoint[k] = pointCount >= 1 ? -1 : 0;
            group.onePoint[k] = pointCount == 1 ? -1 : 0;
            group.twoPoints[k] = pointCount == 2 ? -1 : 0;
            const b2ContactPositionConstraint* pc = m_PositionConstraints + firstContact + k;
            group.allPositionPoints = group.allPositionPoints && pc->pointCount >= 1;
            group.allTwoPositionPoints = group.allTwoPositionPoints && pc->pointCount == 2;
            group.someCircles = group.someCircles || pc->type == b2Manifold::e_circles;
            group.someFaceB = group.someFaceB || pc->type == b2Manifold::e_faceB;
            group.allFaceB = group.allFaceB && pc->type == b2Manifold::e_faceB;
            group.positionPoint1[k] = pc->pointCount >= 1 ? -1 : 0;
            group.positionPoint2[k] = pc->pointCount == 2 ? -1 : 0;
            group.circles[k] = pc->type == b2Manifold::e_circles ? -1 : 0;
            group.faceB[k] = pc->type == b2Manifold::e_faceB ? -1 : 0;
            group.localCenterAx[k] = pc->localCenterA.x;
            group.localCenterAy[k] = pc->localCenterA.y;
            group.localCenterBx[k] = pc->localCenterB.x;
            group.localCenterBy[k] = pc->localCenterB.y;
            group.localNormalX[k] = pc->localNormal.x;
            group.localNormalY[k] = pc->localNormal.y;
            group.localPointX[k] = pc->localPoint.x;
            group.localPointY[k] = pc->localPoint.y;
            for (int32_t j = 0; j < 2; ++j)
            {
                group.localPointsX[j][k] = j < pc->pointCount ? pc->localPoints[j].x : 0.0f;
                group.localPointsY[j][k] = j < pc->pointCount ? pc->localPoints[j].y : 0.0f;
            }
            group.radiusA[k] = pc->radiusA;
            group.radiusB[k] = pc->radiusB;
            group.indexA[k] = vc->indexA;
            group.indexB[k] = vc->indexB;
            group.storeA[k] = vc->invMassA != 0.0f || vc->invIA != 0.0f;
            group.storeB[k] = vc->invMassB != 0.0f || vc->invIB != 0.0f;
        }
    }
}

void b2ContactSolver::UnpackWideGroups(int32_t beginGroup, int32_t endGroup)
{
#if !defined(__SSE2__)
    // Without the four-wide pass the constraints themselves were solved: nothing to bring back.
    return;
#endif
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        const b2WideContactGroup& group = m_WideGroups[g];
        for (int32_t k = 0; k < group.laneCount; ++k)
        {
            b2ContactVelocityConstraint* vc = m_VelocityConstraints + group.firstContact + k;
            for (int32_t j = 0; j < vc->pointCount; ++j)
            {
                vc->points[j].normalImpulse = group.points[j].normalImpulse[k];
                vc->points[j].tangentImpulse = group.points[j].tangentImpulse[k];
            }
        }
    }
}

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

    // ContactBodies::Apply for the lanes in the mask (all lanes unless Masked).
    template <bool Masked> void Apply(f4 mask, const Vec& P, const Vec& rA, const Vec& rB)
    {
        const f4 nvAx = Sub(vA.x, Mul(mA, P.x));
        const f4 nvAy = Sub(vA.y, Mul(mA, P.y));
        const f4 nwA = Sub(wA, Mul(iA, Sub(Mul(rA.x, P.y), Mul(rA.y, P.x))));
        const f4 nvBx = Add(vB.x, Mul(mB, P.x));
        const f4 nvBy = Add(vB.y, Mul(mB, P.y));
        const f4 nwB = Add(wB, Mul(iB, Sub(Mul(rB.x, P.y), Mul(rB.y, P.x))));
        if (!Masked)
        {
            vA = {nvAx, nvAy};
            wA = nwA;
            vB = {nvBx, nvBy};
            wB = nwB;
            return;
        }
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


inline f4 Load(const float* lanes)
{
    return _mm_load_ps(lanes);
}

inline f4 LoadMask(const int32_t* lanes)
{
    return _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes)));
}

struct Point
{
    Vec rA, rB;
    f4 normalImpulse, tangentImpulse, normalMass, tangentMass, velocityBias;
};

Point LoadPoint(const b2WideContactGroup::Point& lanes)
{
    Point p;
    p.rA = {Load(lanes.rAx), Load(lanes.rAy)};
    p.rB = {Load(lanes.rBx), Load(lanes.rBy)};
    p.normalImpulse = Load(lanes.normalImpulse);
    p.tangentImpulse = Load(lanes.tangentImpulse);
    p.normalMass = Load(lanes.normalMass);
    p.tangentMass = Load(lanes.tangentMass);
    p.velocityBias = Load(lanes.velocityBias);
    return p;
}

// The friction part of one point (SolveVelocityConstraints' first loop), for the lanes in the mask.
template <bool Masked>
inline __attribute__((always_inline)) void SolveFriction(f4 mask, Bodies& bodies, Point& p, const Vec& tangent, f4 tangentSpeed, f4 friction)
{
    const Vec dv = bodies.RelativeVelocity(p.rA, p.rB);
    const f4 vt = Sub(Dot(dv, tangent), tangentSpeed);
    f4 lambda = Mul(p.tangentMass, Neg(vt));
    const f4 maxFriction = Mul(friction, p.normalImpulse);
    // b2Clamp(a, low, high) = b2Max(low, b2Min(a, high))
    const f4 newImpulse = Max(Neg(maxFriction), Min(Add(p.tangentImpulse, lambda), maxFriction));
    lambda = Sub(newImpulse, p.tangentImpulse);
    p.tangentImpulse = Masked ? Select(mask, newImpulse, p.tangentImpulse) : newImpulse;
    bodies.Apply<Masked>(mask, {Mul(lambda, tangent.x), Mul(lambda, tangent.y)}, p.rA, p.rB);
}
} // namespace

void b2ContactSolver::SolveVelocityConstraintsWide(int32_t beginGroup, int32_t endGroup)
{
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        b2WideContactGroup& group = m_WideGroups[g];
        b2Velocity* velA[4];
        b2Velocity* velB[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            velA[k] = m_Velocities + group.indexA[k];
            velB[k] = m_Velocities + group.indexB[k];
        }

        Bodies bodies;
        bodies.mA = Load(group.invMassA);
        bodies.iA = Load(group.invIA);
        bodies.mB = Load(group.invMassB);
        bodies.iB = Load(group.invIB);
        bodies.vA.x = _mm_set_ps(velA[3]->v.x, velA[2]->v.x, velA[1]->v.x, velA[0]->v.x);
        bodies.vA.y = _mm_set_ps(velA[3]->v.y, velA[2]->v.y, velA[1]->v.y, velA[0]->v.y);
        bodies.wA = _mm_set_ps(velA[3]->w, velA[2]->w, velA[1]->w, velA[0]->w);
        bodies.vB.x = _mm_set_ps(velB[3]->v.x, velB[2]->v.x, velB[1]->v.x, velB[0]->v.x);
        bodies.vB.y = _mm_set_ps(velB[3]->v.y, velB[2]->v.y, velB[1]->v.y, velB[0]->v.y);
        bodies.wB = _mm_set_ps(velB[3]->w, velB[2]->w, velB[1]->w, velB[0]->w);

        const f4 one = LoadMask(group.anyPoint);
        const f4 single = LoadMask(group.onePoint);
        const f4 two = LoadMask(group.twoPoints);

        const Vec normal = {Load(group.normalX), Load(group.normalY)};
        // b2Cross(normal, 1.0f) = (1 * n.y, -1 * n.x)
        const f4 unit = _mm_set1_ps(1.0f);
        const Vec tangent = {Mul(unit, normal.y), Mul(Neg(unit), normal.x)};
        const f4 friction = Load(group.friction);
        const f4 tangentSpeed = Load(group.tangentSpeed);

        Point p1 = LoadPoint(group.points[0]);
        Point p2 = LoadPoint(group.points[1]);

        // Friction first: non-penetration matters more and is solved last.
        if (group.allPoints)
            SolveFriction<false>(one, bodies, p1, tangent, tangentSpeed, friction);
        else
            SolveFriction<true>(one, bodies, p1, tangent, tangentSpeed, friction);
        if (group.allTwoPoints)
            SolveFriction<false>(two, bodies, p2, tangent, tangentSpeed, friction);
        else if (group.someTwoPoints)
            SolveFriction<true>(two, bodies, p2, tangent, tangentSpeed, friction);

        // One point.
        if (group.someOnePoint)
        {
            const f4 vn = Dot(bodies.RelativeVelocity(p1.rA, p1.rB), normal);
            f4 lambda = Mul(Neg(p1.normalMass), Sub(vn, p1.velocityBias));
            const f4 newImpulse = Max(Add(p1.normalImpulse, lambda), _mm_setzero_ps());
            lambda = Sub(newImpulse, p1.normalImpulse);
            const Vec P = {Mul(lambda, normal.x), Mul(lambda, normal.y)};
            if (group.allOnePoint)
            {
                p1.normalImpulse = newImpulse;
                bodies.Apply<false>(single, P, p1.rA, p1.rB);
            }
            else
            {
                p1.normalImpulse = Select(single, newImpulse, p1.normalImpulse);
                bodies.Apply<true>(single, P, p1.rA, p1.rB);
            }
        }

        // Two points: the block solver's four cases, the first that holds taken.
        if (group.someTwoPoints)
        {
            const f4 kExX = Load(group.kExX);
            const f4 kExY = Load(group.kExY);
            const f4 kEyX = Load(group.kEyX);
            const f4 kEyY = Load(group.kEyY);
            const f4 nExX = Load(group.nExX);
            const f4 nExY = Load(group.nExY);
            const f4 nEyX = Load(group.nEyX);
            const f4 nEyY = Load(group.nEyY);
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
            const f4 anyCase = _mm_or_ps(_mm_or_ps(ok1, ok2), _mm_or_ps(ok3, ok4));
            const f4 solved = group.allTwoPoints ? anyCase : _mm_and_ps(two, anyCase);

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

        _mm_store_ps(group.points[0].normalImpulse, p1.normalImpulse);
        _mm_store_ps(group.points[0].tangentImpulse, p1.tangentImpulse);
        _mm_store_ps(group.points[1].normalImpulse, p2.normalImpulse);
        _mm_store_ps(group.points[1].tangentImpulse, p2.tangentImpulse);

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
            if (group.storeA[k])
            {
                velA[k]->v.x = out[0][k];
                velA[k]->v.y = out[1][k];
                velA[k]->w = out[2][k];
            }
            if (group.storeB[k])
            {
                velB[k]->v.x = out[3][k];
                velB[k]->v.y = out[4][k];
                velB[k]->w = out[5][k];
            }
        }
    }
}


namespace
{
// A body's transform in the four lanes: rotation from the angle (sine and cosine one lane
// at a time, as b2Rot::Set computes them) and origin from the centre of mass.
struct Transforms
{
    f4 s, c, px, py;

    Transforms(const float* angles, f4 cx, f4 cy, f4 localCenterX, f4 localCenterY)
    {
        alignas(16) float sines[4];
        alignas(16) float cosines[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            b2Rot q;
            q.Set(angles[k]);
            sines[k] = q.s;
            cosines[k] = q.c;
        }
        s = Load(sines);
        c = Load(cosines);
        // xf.p = c - b2Mul(xf.q, localCenter)
        px = Sub(cx, Sub(Mul(c, localCenterX), Mul(s, localCenterY)));
        py = Sub(cy, Add(Mul(s, localCenterX), Mul(c, localCenterY)));
    }

    // b2Mul(xf, v) = (q.c * v.x - q.s * v.y) + p.x, (q.s * v.x + q.c * v.y) + p.y
    Vec Apply(const Vec& v) const
    {
        return {Add(Sub(Mul(c, v.x), Mul(s, v.y)), px), Add(Add(Mul(s, v.x), Mul(c, v.y)), py)};
    }
};
} // namespace

float b2ContactSolver::SolvePositionConstraintsWide(int32_t beginGroup, int32_t endGroup)
{
    float minSeparation = 0.0f;
    const f4 zero = _mm_setzero_ps();
    const f4 half = _mm_set1_ps(0.5f);
    const f4 epsilon = _mm_set1_ps(b2_epsilon);
    const f4 unit = _mm_set1_ps(1.0f);
    const f4 baumgarte = _mm_set1_ps(b2_baumgarteScale);
    const f4 slop = _mm_set1_ps(b2_linearSlop);
    const f4 lowestCorrection = _mm_set1_ps(-b2_maxLinearCorrection);

    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        const b2WideContactGroup& group = m_WideGroups[g];
        b2Position* posA[4];
        b2Position* posB[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            posA[k] = m_Positions + group.indexA[k];
            posB[k] = m_Positions + group.indexB[k];
        }

        const f4 mA = Load(group.invMassA);
        const f4 iA = Load(group.invIA);
        const f4 mB = Load(group.invMassB);
        const f4 iB = Load(group.invIB);
        const Vec localCenterA = {Load(group.localCenterAx), Load(group.localCenterAy)};
        const Vec localCenterB = {Load(group.localCenterBx), Load(group.localCenterBy)};
        const Vec localNormal = {Load(group.localNormalX), Load(group.localNormalY)};
        const Vec localPoint = {Load(group.localPointX), Load(group.localPointY)};
        const f4 radiusA = Load(group.radiusA);
        const f4 radiusB = Load(group.radiusB);
        const f4 circles = LoadMask(group.circles);
        const f4 faceB = LoadMask(group.faceB);

        Vec cA = {_mm_set_ps(posA[3]->c.x, posA[2]->c.x, posA[1]->c.x, posA[0]->c.x),
                  _mm_set_ps(posA[3]->c.y, posA[2]->c.y, posA[1]->c.y, posA[0]->c.y)};
        Vec cB = {_mm_set_ps(posB[3]->c.x, posB[2]->c.x, posB[1]->c.x, posB[0]->c.x),
                  _mm_set_ps(posB[3]->c.y, posB[2]->c.y, posB[1]->c.y, posB[0]->c.y)};
        alignas(16) float aA[4] = {posA[0]->a, posA[1]->a, posA[2]->a, posA[3]->a};
        alignas(16) float aB[4] = {posB[0]->a, posB[1]->a, posB[2]->a, posB[3]->a};
        alignas(16) float separations[2][4];

        for (int32_t j = 0; j < 2; ++j)
        {
            const bool allActive = j == 0 ? group.allPositionPoints : group.allTwoPositionPoints;
            const f4 active = LoadMask(j == 0 ? group.positionPoint1 : group.positionPoint2);
            const Transforms xfA(aA, cA.x, cA.y, localCenterA.x, localCenterA.y);
            const Transforms xfB(aB, cB.x, cB.y, localCenterB.x, localCenterB.y);
            const Vec localClip = {Load(group.localPointsX[j]), Load(group.localPointsY[j])};

            // The face's body holds the plane, the other body the clipped point; circles
            // are measured from A's centre point to B's, as a face of A would be.
            Vec planePoint, clipPoint;
            f4 refS, refC;
            if (group.allFaceB)
            {
                planePoint = xfB.Apply(localPoint);
                clipPoint = xfA.Apply(localClip);
                refS = xfB.s;
                refC = xfB.c;
            }
            else if (!group.someFaceB)
            {
                planePoint = xfA.Apply(localPoint);
                clipPoint = xfB.Apply(localClip);
                refS = xfA.s;
                refC = xfA.c;
            }
            else
            {
                const Vec planePointA = xfA.Apply(localPoint);
                const Vec planePointB = xfB.Apply(localPoint);
                const Vec clipPointA = xfA.Apply(localClip);
                const Vec clipPointB = xfB.Apply(localClip);
                planePoint = {Select(faceB, planePointB.x, planePointA.x), Select(faceB, planePointB.y, planePointA.y)};
                clipPoint = {Select(faceB, clipPointA.x, clipPointB.x), Select(faceB, clipPointA.y, clipPointB.y)};
                refS = Select(faceB, xfB.s, xfA.s);
                refC = Select(faceB, xfB.c, xfA.c);
            }

            // b2Mul(q, localNormal) for faces; (pointB - pointA) normalised for circles.
            Vec normal = {Sub(Mul(refC, localNormal.x), Mul(refS, localNormal.y)),
                          Add(Mul(refS, localNormal.x), Mul(refC, localNormal.y))};
            const Vec d = {Sub(clipPoint.x, planePoint.x), Sub(clipPoint.y, planePoint.y)};
            Vec point = clipPoint;
            if (group.someCircles)
            {
                const f4 length = _mm_sqrt_ps(Add(Mul(d.x, d.x), Mul(d.y, d.y)));
                const f4 invLength = _mm_div_ps(unit, length);
                const f4 shortVector = _mm_cmplt_ps(length, epsilon);
                const Vec circleNormal = {Select(shortVector, d.x, Mul(d.x, invLength)),
                                          Select(shortVector, d.y, Mul(d.y, invLength))};
                normal = {Select(circles, circleNormal.x, normal.x), Select(circles, circleNormal.y, normal.y)};
                point = {Select(circles, Mul(half, Add(planePoint.x, clipPoint.x)), clipPoint.x),
                         Select(circles, Mul(half, Add(planePoint.y, clipPoint.y)), clipPoint.y)};
            }
            const f4 separation = Sub(Sub(Dot(d, normal), radiusA), radiusB);
            // The normal always points from A to B.
            if (group.allFaceB)
                normal = {Neg(normal.x), Neg(normal.y)};
            else if (group.someFaceB)
                normal = {Select(faceB, Neg(normal.x), normal.x), Select(faceB, Neg(normal.y), normal.y)};
            _mm_store_ps(separations[j], separation);

            const Vec rA = {Sub(point.x, cA.x), Sub(point.y, cA.y)};
            const Vec rB = {Sub(point.x, cB.x), Sub(point.y, cB.y)};

            // b2Clamp(baumgarte * (separation + slop), -maxCorrection, 0)
            const f4 C = Max(lowestCorrection, Min(Mul(baumgarte, Add(separation, slop)), zero));
            const f4 rnA = Sub(Mul(rA.x, normal.y), Mul(rA.y, normal.x));
            const f4 rnB = Sub(Mul(rB.x, normal.y), Mul(rB.y, normal.x));
            const f4 K = Add(Add(Add(mA, mB), Mul(Mul(iA, rnA), rnA)), Mul(Mul(iB, rnB), rnB));
            const f4 impulse = Select(_mm_cmpgt_ps(K, zero), _mm_div_ps(Neg(C), K), zero);
            const Vec P = {Mul(impulse, normal.x), Mul(impulse, normal.y)};

            const Vec newCA = {Sub(cA.x, Mul(mA, P.x)), Sub(cA.y, Mul(mA, P.y))};
            const f4 newAA = Sub(Load(aA), Mul(iA, Sub(Mul(rA.x, P.y), Mul(rA.y, P.x))));
            const Vec newCB = {Add(cB.x, Mul(mB, P.x)), Add(cB.y, Mul(mB, P.y))};
            const f4 newAB = Add(Load(aB), Mul(iB, Sub(Mul(rB.x, P.y), Mul(rB.y, P.x))));
            if (allActive)
            {
                cA = newCA;
                cB = newCB;
                _mm_store_ps(aA, newAA);
                _mm_store_ps(aB, newAB);
            }
            else
            {
                cA = {Select(active, newCA.x, cA.x), Select(active, newCA.y, cA.y)};
                cB = {Select(active, newCB.x, cB.x), Select(active, newCB.y, cB.y)};
                _mm_store_ps(aA, Select(active, newAA, Load(aA)));
                _mm_store_ps(aB, Select(active, newAB, Load(aB)));
            }
        }

        // The smallest separation in contact order, point by point, as the one-at-a-time pass takes it.
        for (int32_t k = 0; k < group.laneCount; ++k)
        {
            minSeparation = b2Min(minSeparation, separations[0][k]);
            if (group.positionPoint2[k] != 0)
                minSeparation = b2Min(minSeparation, separations[1][k]);
        }

        alignas(16) float out[4][4];
        _mm_store_ps(out[0], cA.x);
        _mm_store_ps(out[1], cA.y);
        _mm_store_ps(out[2], cB.x);
        _mm_store_ps(out[3], cB.y);
        for (int32_t k = 0; k < 4; ++k)
        {
            if (group.storeA[k])
            {
                posA[k]->c.x = out[0][k];
                posA[k]->c.y = out[1][k];
                posA[k]->a = aA[k];
            }
            if (group.storeB[k])
            {
                posB[k]->c.x = out[2][k];
                posB[k]->c.y = out[3][k];
                posB[k]->a = aB[k];
            }
        }
    }
    return minSeparation;
}

#else

void b2ContactSolver::SolveVelocityConstraintsWide(int32_t beginGroup, int32_t endGroup)
{
    // Group by group in lane order: the contacts of a group share no body, so this is the
    // order the lanes would give.
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        b2WideContactGroup& group = m_WideGroups[g];
        SolveVelocityConstraints(group.firstContact, group.firstContact + group.laneCount);
    }
}

float b2ContactSolver::SolvePositionConstraintsWide(int32_t beginGroup, int32_t endGroup)
{
    float minSeparation = 0.0f;
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        b2WideContactGroup& group = m_WideGroups[g];
        minSeparation =
            b2Min(minSeparation, SolvePositionConstraints(group.firstContact, group.firstContact + group.laneCount));
    }
    return minSeparation;
}

#endif
