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
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2WideContactGroup.h"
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
    for (int32_t g = beginGroup; g < endGroup; ++g)
    {
        b2WideContactGroup& group = m_WideGroups[g];
        const int32_t firstContact = group.firstContact;
        const int32_t laneCount = group.laneCount;
        group.someOnePoint = group.someTwoPoints = false;
        group.allOnePoint = group.allTwoPoints = group.allPoints = true;
        group.someCircles = group.someFaceB = false;
        group.allPositionPoints = group.allTwoPositionPoints = group.allFaceB = true;
        group.someTwoPositionPoints = false;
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
#if defined(__SSE2__)
            // The wide passes read only the packed form: the constraints are set up on the
            // stack, lane by lane, and never stored.
            b2ContactVelocityConstraint velocityConstraint;
            b2ContactPositionConstraint positionConstraint;
            b2ContactVelocityConstraint* vc = &velocityConstraint;
            b2ContactPositionConstraint* pc = &positionConstraint;
#else
            // The scalar passes stand in for the wide ones and read the constraints.
            b2ContactVelocityConstraint* vc = m_VelocityConstraints + contact;
            b2ContactPositionConstraint* pc = m_PositionConstraints + contact;
#endif
            PrepareConstraint(contact, vc, pc);
            InitializeVelocityConstraint(vc, pc);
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
            group.allPositionPoints = group.allPositionPoints && pc->pointCount >= 1;
            group.allTwoPositionPoints = group.allTwoPositionPoints && pc->pointCount == 2;
            group.someTwoPositionPoints = group.someTwoPositionPoints || pc->pointCount == 2;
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
