// The contact solver's wide passes: packing a colour's contacts into groups once per
// step, and the velocity and position passes over the groups, four lanes at a time with
// SSE2 (the x86-64 baseline) or eight with AVX2 where the processor has it. Each lane
// performs exactly the scalar pass's operations in the same order (no fused operations,
// selects instead of branches), so a lane's result is bit for bit the scalar one and
// neither the grouping of contacts into lanes nor the width changes anything. Only for
// contacts that share no body they write, as a colour's contacts: the lanes' velocities
// are loaded together and stored back together.
#include <atomic>
#include <cmath>
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSetUp.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2WideContactGroup.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Runtime/Core/Platform/PlatformQueries.h"

static_assert(b2ContactSolver::kWideLanes == b2_wideLanes);

void b2ContactSolver::AllocateWideGroups(int32_t groupCount)
{
    // The scratch stack keeps 16-byte alignment; the eight-wide loads want 32.
    m_WideGroupCount = groupCount;
    m_WideGroupMemory = m_Allocator->Allocate(groupCount * static_cast<int32_t>(sizeof(b2WideContactGroup)) + 16);
    const uintptr_t address = reinterpret_cast<uintptr_t>(m_WideGroupMemory);
    m_WideGroups = reinterpret_cast<b2WideContactGroup*>((address + 31) & ~static_cast<uintptr_t>(31));
}

void b2ContactSolver::AssignWideGroup(int32_t group, int32_t firstContact, int32_t laneCount)
{
    m_WideGroups[group].firstContact = firstContact;
    m_WideGroups[group].laneCount = laneCount;
}

void b2ContactSolver::PrepareWideGroups(int32_t beginGroup, int32_t endGroup)
{
    // Held in locals: the compiler can't tell the group stores below from these members.
    b2Contact* const* const contacts = m_Contacts;
    const b2Position* const positions = m_Positions;
    const b2Velocity* const velocities = m_Velocities;
    const b2Transform* const bodyTransforms = m_BodyTransforms;
    const bool warmStarting = m_Step.warmStarting;
    const float dtRatio = m_Step.dtRatio;
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        b2WideContactGroup& group = m_WideGroups[g];
        const int32_t firstContact = group.firstContact;
        const int32_t laneCount = group.laneCount;
        // One bit a lane for each property; the group's summaries are read off them at the end.
        uint32_t onePointLanes = 0, twoPointLanes = 0, anyPointLanes = 0;
        uint32_t positionPointLanes = 0, twoPositionPointLanes = 0, circleLanes = 0, faceBLanes = 0;
        for (int32_t k = 0; k < b2_wideLanes; ++k)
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
            const int32_t contact = firstContact + k;
#if !defined(__SSE2__)
            // The scalar passes stand in for the wide ones and read the constraints.
            PrepareConstraint(contact, m_VelocityConstraints + contact, m_PositionConstraints + contact);
            InitializeVelocityConstraint(m_VelocityConstraints + contact, m_PositionConstraints + contact);
#endif
            // Set up straight into the lane, from the same values and with the same
            // arithmetic as the constraint arrays' set-up.
            const b2Contact* c = contacts[contact];
            const b2Body* bodyA = c->m_FixtureA->GetBody();
            const b2Body* bodyB = c->m_FixtureB->GetBody();
            const b2Manifold* manifold = c->GetManifold();
            const int32_t manifoldPointCount = manifold->pointCount;
            const int32_t indexA = c->m_IslandIndexA;
            const int32_t indexB = c->m_IslandIndexB;

            const b2ContactSetUpBodies bodies =
                b2GatherContactBodies(bodyA->m_InvMass, bodyA->m_InvI, bodyB->m_InvMass, bodyB->m_InvI, positions,
                                      velocities, indexA, indexB);
            const b2Vec2 localCenterA = bodyA->m_Sweep.localCenter;
            const b2Vec2 localCenterB = bodyB->m_Sweep.localCenter;

            const b2Transform xfA = bodyTransforms != nullptr
                                        ? bodyTransforms[indexA]
                                        : b2TransformFromPosition(positions[indexA], localCenterA);
            const b2Transform xfB = bodyTransforms != nullptr
                                        ? bodyTransforms[indexB]
                                        : b2TransformFromPosition(positions[indexB], localCenterB);
            b2WorldManifold worldManifold;
            worldManifold.Initialize(manifold, xfA, c->m_RadiusA, xfB, c->m_RadiusB);
            const b2Vec2 normal = worldManifold.normal;
            const b2Vec2 tangent = b2Cross(normal, 1.0f);

            b2ContactPointSetUp points[b2_maxManifoldPoints];
            for (int32_t j = 0; j < manifoldPointCount; ++j)
                points[j] = b2SetUpContactPoint(worldManifold.points[j], normal, tangent, bodies, c->m_Restitution);
            b2Mat22 K;
            b2Mat22 normalMass;
            K.SetZero();
            normalMass.SetZero();
            int32_t pointCount = manifoldPointCount;
            if (pointCount == 2 && !b2SetUpContactBlock(points[0], points[1], normal, bodies, &K, &normalMass))
                pointCount = 1;

            const uint32_t lane = 1u << k;
            onePointLanes |= pointCount == 1 ? lane : 0u;
            twoPointLanes |= pointCount == 2 ? lane : 0u;
            anyPointLanes |= pointCount >= 1 ? lane : 0u;
            for (int32_t j = 0; j < 2; ++j)
            {
                b2WideContactGroup::Point& p = group.points[j];
                if (j < pointCount)
                {
                    const b2ManifoldPoint& cp = manifold->points[j];
                    p.rAx[k] = points[j].rA.x;
                    p.rAy[k] = points[j].rA.y;
                    p.rBx[k] = points[j].rB.x;
                    p.rBy[k] = points[j].rB.y;
                    p.normalImpulse[k] = warmStarting ? dtRatio * cp.normalImpulse : 0.0f;
                    p.tangentImpulse[k] = warmStarting ? dtRatio * cp.tangentImpulse : 0.0f;
                    p.normalMass[k] = points[j].normalMass;
                    p.tangentMass[k] = points[j].tangentMass;
                    p.velocityBias[k] = points[j].velocityBias;
                }
                else
                {
                    // Unused by the lane (its masks leave it alone): zeros rather than stale values.
                    p.rAx[k] = p.rAy[k] = p.rBx[k] = p.rBy[k] = 0.0f;
                    p.normalImpulse[k] = p.tangentImpulse[k] = 0.0f;
                    p.normalMass[k] = p.tangentMass[k] = p.velocityBias[k] = 0.0f;
                }
            }
            group.normalX[k] = normal.x;
            group.normalY[k] = normal.y;
            group.friction[k] = c->m_Friction;
            group.tangentSpeed[k] = c->m_TangentSpeed;
            group.invMassA[k] = bodies.mA;
            group.invIA[k] = bodies.iA;
            group.invMassB[k] = bodies.mB;
            group.invIB[k] = bodies.iB;
            group.kExX[k] = K.ex.x;
            group.kExY[k] = K.ex.y;
            group.kEyX[k] = K.ey.x;
            group.kEyY[k] = K.ey.y;
            group.nExX[k] = normalMass.ex.x;
            group.nExY[k] = normalMass.ex.y;
            group.nEyX[k] = normalMass.ey.x;
            group.nEyY[k] = normalMass.ey.y;
            group.anyPoint[k] = pointCount >= 1 ? -1 : 0;
            group.onePoint[k] = pointCount == 1 ? -1 : 0;
            group.twoPoints[k] = pointCount == 2 ? -1 : 0;
            const b2Manifold::Type type = manifold->type;
            positionPointLanes |= manifoldPointCount >= 1 ? lane : 0u;
            twoPositionPointLanes |= manifoldPointCount == 2 ? lane : 0u;
            circleLanes |= type == b2Manifold::e_circles ? lane : 0u;
            faceBLanes |= type == b2Manifold::e_faceB ? lane : 0u;
            group.positionPoint1[k] = manifoldPointCount >= 1 ? -1 : 0;
            group.positionPoint2[k] = manifoldPointCount == 2 ? -1 : 0;
            group.circles[k] = type == b2Manifold::e_circles ? -1 : 0;
            group.faceB[k] = type == b2Manifold::e_faceB ? -1 : 0;
            group.localCenterAx[k] = localCenterA.x;
            group.localCenterAy[k] = localCenterA.y;
            group.localCenterBx[k] = localCenterB.x;
            group.localCenterBy[k] = localCenterB.y;
            group.localNormalX[k] = manifold->localNormal.x;
            group.localNormalY[k] = manifold->localNormal.y;
            group.localPointX[k] = manifold->localPoint.x;
            group.localPointY[k] = manifold->localPoint.y;
            for (int32_t j = 0; j < 2; ++j)
            {
                group.localPointsX[j][k] = j < manifoldPointCount ? manifold->points[j].localPoint.x : 0.0f;
                group.localPointsY[j][k] = j < manifoldPointCount ? manifold->points[j].localPoint.y : 0.0f;
            }
            group.radiusA[k] = c->m_RadiusA;
            group.radiusB[k] = c->m_RadiusB;
            group.indexA[k] = indexA;
            group.indexB[k] = indexB;
            group.storeA[k] = (bodies.mA != 0.0f) | (bodies.iA != 0.0f);
            group.storeB[k] = (bodies.mB != 0.0f) | (bodies.iB != 0.0f);
        }
        // "All" is over the occupied lanes only; empty lanes take part in none.
        static_assert(b2_wideLanes < 32);
        const uint32_t occupied = (1u << laneCount) - 1u;
        group.someOnePoint = onePointLanes != 0;
        group.someTwoPoints = twoPointLanes != 0;
        group.allOnePoint = onePointLanes == occupied;
        group.allTwoPoints = twoPointLanes == occupied;
        group.allPoints = anyPointLanes == occupied;
        group.allPositionPoints = positionPointLanes == occupied;
        group.allTwoPositionPoints = twoPositionPointLanes == occupied;
        group.someTwoPositionPoints = twoPositionPointLanes != 0;
        group.someCircles = circleLanes != 0;
        group.someFaceB = faceBLanes != 0;
        group.allFaceB = faceBLanes == occupied;
    }
}

// A lane's point count after the velocity set-up (which drops a redundant second point).
static int32_t LanePointCount(const b2WideContactGroup& group, int32_t k)
{
    return group.twoPoints[k] != 0 ? 2 : (group.anyPoint[k] != 0 ? 1 : 0);
}

// One lane's warm start as WarmStart does it for its constraint.
static void WarmStartLane(const b2WideContactGroup& group, int32_t k, b2Velocity* velocities)
{
    const int32_t pointCount = LanePointCount(group, k);
    const float mA = group.invMassA[k];
    const float iA = group.invIA[k];
    const float mB = group.invMassB[k];
    const float iB = group.invIB[k];
    b2Velocity& velocityA = velocities[group.indexA[k]];
    b2Velocity& velocityB = velocities[group.indexB[k]];
    b2Vec2 vA = velocityA.v;
    float wA = velocityA.w;
    b2Vec2 vB = velocityB.v;
    float wB = velocityB.w;

    const b2Vec2 normal(group.normalX[k], group.normalY[k]);
    const b2Vec2 tangent = b2Cross(normal, 1.0f);
    for (int32_t j = 0; j < pointCount; ++j)
    {
        const b2WideContactGroup::Point& point = group.points[j];
        const b2Vec2 rA(point.rAx[k], point.rAy[k]);
        const b2Vec2 rB(point.rBx[k], point.rBy[k]);
        const b2Vec2 P = point.normalImpulse[k] * normal + point.tangentImpulse[k] * tangent;
        vA -= mA * P;
        wA -= iA * b2Cross(rA, P);
        vB += mB * P;
        wB += iB * b2Cross(rB, P);
    }

    // An immovable side is left alone (other threads may be reading it).
    if (group.storeA[k])
    {
        velocityA.v = vA;
        velocityA.w = wA;
    }
    if (group.storeB[k])
    {
        velocityB.v = vB;
        velocityB.w = wB;
    }
}

void b2ContactSolver::WarmStartWide(int32_t beginGroup, int32_t endGroup)
{
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        const b2WideContactGroup& group = m_WideGroups[g];
#if defined(__SSE2__)
        // Lane by lane in contact order; the lanes share no body they write.
        for (int32_t k = 0; k < group.laneCount; ++k)
            WarmStartLane(group, k, m_Velocities);
#else
        // Without the wide passes the constraints themselves are solved.
        WarmStart(group.firstContact, group.firstContact + group.laneCount);
#endif
    }
}

void b2ContactSolver::StoreImpulsesWide(int32_t beginGroup, int32_t endGroup)
{
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        const b2WideContactGroup& group = m_WideGroups[g];
#if defined(__SSE2__)
        for (int32_t k = 0; k < group.laneCount; ++k)
        {
            b2Manifold* manifold = m_Contacts[group.firstContact + k]->GetManifold();
            const int32_t pointCount = LanePointCount(group, k);
            for (int32_t j = 0; j < pointCount; ++j)
            {
                manifold->points[j].normalImpulse = group.points[j].normalImpulse[k];
                manifold->points[j].tangentImpulse = group.points[j].tangentImpulse[k];
            }
        }
#else
        StoreImpulses(group.firstContact, group.firstContact + group.laneCount);
#endif
    }
}

#if defined(__SSE2__)
#include <emmintrin.h>

namespace b2WideSse2
{
typedef __m128 f4;
constexpr int32_t kLanes = 4;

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
inline f4 Div(f4 a, f4 b)
{
    return _mm_div_ps(a, b);
}
inline f4 Neg(f4 a)
{
    return _mm_xor_ps(a, _mm_set1_ps(-0.0f));
}
inline f4 Sqrt(f4 a)
{
    return _mm_sqrt_ps(a);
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
inline f4 And(f4 a, f4 b)
{
    return _mm_and_ps(a, b);
}
inline f4 Or(f4 a, f4 b)
{
    return _mm_or_ps(a, b);
}
inline f4 CmpGe(f4 a, f4 b)
{
    return _mm_cmpge_ps(a, b);
}
inline f4 CmpGt(f4 a, f4 b)
{
    return _mm_cmpgt_ps(a, b);
}
inline f4 CmpLt(f4 a, f4 b)
{
    return _mm_cmplt_ps(a, b);
}
inline f4 Zero()
{
    return _mm_setzero_ps();
}
inline f4 Set1(float value)
{
    return _mm_set1_ps(value);
}
inline f4 Load(const float* lanes)
{
    return _mm_load_ps(lanes);
}
inline f4 LoadMask(const int32_t* lanes)
{
    return _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes)));
}
inline void Store(float* lanes, f4 value)
{
    _mm_store_ps(lanes, value);
}
// Lanes from separate floats (built in registers, not read back from memory as one).
inline f4 FromScalars(const float* values)
{
    return _mm_set_ps(values[3], values[2], values[1], values[0]);
}

#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolverWideLanes.inc"
} // namespace b2WideSse2

namespace
{
// The widest pass the processor has, at most the limit set (read by every solving thread).
std::atomic<int32_t> g_WideLaneLimit{b2_wideLanes};

bool UseAvx2()
{
    return ProcessorHasAvx2() && g_WideLaneLimit.load(std::memory_order_relaxed) >= 8;
}
} // namespace

int32_t b2ContactSolver::SetWideLaneLimit(int32_t lanes)
{
    return g_WideLaneLimit.exchange(lanes, std::memory_order_relaxed);
}

void b2ContactSolver::SolveVelocityConstraintsWide(int32_t beginGroup, int32_t endGroup)
{
    if (UseAvx2())
    {
        b2SolveVelocityGroupsAvx2(m_WideGroups, beginGroup, endGroup, m_Velocities);
        return;
    }
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        b2WideContactGroup& group = m_WideGroups[g];
        for (int32_t base = 0; base < group.laneCount; base += b2WideSse2::kLanes)
            b2WideSse2::SolveVelocityLanes(group, base, m_Velocities);
    }
}

float b2ContactSolver::SolvePositionConstraintsWide(int32_t beginGroup, int32_t endGroup)
{
    const b2WidePositionTuning tuning = {b2_baumgarteScale, b2_linearSlop, b2_maxLinearCorrection};
    if (UseAvx2())
        return b2SolvePositionGroupsAvx2(m_WideGroups, beginGroup, endGroup, m_Positions, tuning);
    float minSeparation = 0.0f;
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        const b2WideContactGroup& group = m_WideGroups[g];
        for (int32_t base = 0; base < group.laneCount; base += b2WideSse2::kLanes)
            b2WideSse2::SolvePositionLanes(group, base, m_Positions, tuning, minSeparation);
    }
    return minSeparation;
}

#else

int32_t b2ContactSolver::SetWideLaneLimit(int32_t lanes)
{
    (void)lanes;
    return 1;
}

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
