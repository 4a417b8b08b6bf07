// Limb solvers. Square roots and normalisation through the refined reciprocal square root,
// trigonometry through the polynomials, so the solvers make no library calls of their own. A
// degenerate turn (a straight limb's bend axis, a goal on the top joint, opposite directions) is a
// zero-length quaternion; it is left out and the rotation it would have changed stays as it was.
#include "Modules/Animation/Motivra/Skeleton/LimbIK.h"

#include "Modules/Animation/Motivra/Math/Polynomials.h"
#include "Modules/Animation/Motivra/Skeleton/Muscles.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

#include <cassert>
#include <cmath>

namespace motivra
{

using namespace math;

namespace
{

float4 PositionOf(const SkeletonPose& model, int32_t node)
{
    return KeepXYZ(model.m_Transforms[node].t);
}

// normalize(turn ⊗ q), with the turn normalised first when asked; q itself when the turn has no
// length.
float4 TurnedBy(float4 turn, float4 q, bool normaliseTurn)
{
    const float lengthSqr = Dot4(turn, turn).x();
    if (!(lengthSqr > 0.0f) || !std::isfinite(lengthSqr))
        return q;
    return Normalize4(QuatMul(normaliseTurn ? Normalize4(turn) : turn, q));
}

// The rotation blended toward `toward` by `amount`, its sign first matched to `from`.
float4 BlendRotation(float4 from, float4 toward, float amount)
{
    const float4 aligned = Dot4(from, toward).x() < 0.0f ? Negate(toward) : toward;
    return Normalize4(from + (aligned - from) * float4(amount));
}

} // namespace

void StretchLimb(const Skeleton&, int32_t top, int32_t middle, int32_t end, float4 goal, float4 stretch,
                 SkeletonPose& local, SkeletonPose& model)
{
    const float4 t = PositionOf(model, top), m = PositionOf(model, middle), e = PositionOf(model, end);
    const float4 ratio = Length3(KeepXYZ(goal) - t) / (Length3(m - t) + Length3(e - m));
    const float4 start = float4(1.0f) - stretch;
    if (!(ratio.x() > start.x()))
        return;
    const float4 u = Clamp((ratio - start) / (stretch + stretch), float4(0.0f), float4(1.0f));
    const float4 factor = float4(1.0f) + stretch * (u * u);
    local.m_Transforms[middle].t = local.m_Transforms[middle].t * factor;
    local.m_Transforms[end].t = local.m_Transforms[end].t * factor;
}

void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 goal,
                      SkeletonPose& local, SkeletonPose& model, float weight)
{
    const float4 entryTop = local.m_Transforms[top].q;
    const float4 entryMiddle = local.m_Transforms[middle].q;

    // The middle joint back toward its rest bend in muscle space.
    const float4 reset = RotationToMuscles(skeleton, local, middle) * float4(1.0f, 0.0f, 0.9f, 0.0f);
    MusclesToRotation(skeleton, local, &reset, middle);
    NodeLocalToModel(skeleton, local, model, end, middle);

    {
        const float4 t = PositionOf(model, top), m = PositionOf(model, middle), e = PositionOf(model, end);
        const float4 j = m - t, l = e - m, d = e - t, k = KeepXYZ(goal) - t;
        const float4 jj = Dot3(j, j), ll = Dot3(l, l);
        const float4 lengths = Length3(j) * Length3(l);
        const float4 cosNow = Clamp((jj + ll - Dot3(d, d)) / lengths * float4(0.5f), float4(-1.0f), float4(1.0f));
        const float4 cosGoal = Clamp((jj + ll - Dot3(k, k)) / lengths * float4(0.5f), float4(-1.0f), float4(1.0f));
        const float4 phi = Acos(cosNow) - Acos(cosGoal);
        const float4 bendAxis = Cross3(j, l);
        if (Dot3(bendAxis, bendAxis).x() > 0.0f)
        {
            const float4 half = phi * float4(0.5f);
            const float4 n = Normalize3(bendAxis);
            const float4 turn = Select(float4::FromBits(~0u, ~0u, ~0u, 0u), n * Sin(half), Cos(half));
            xform& mid = model.m_Transforms[middle];
            mid.q = Normalize4(QuatMul(turn, mid.q));
            NodeModelToLocal(skeleton, model, local, middle, middle);
        }
    }

    local.m_Transforms[middle].q = BlendRotation(entryMiddle, local.m_Transforms[middle].q, weight);
    NodeLocalToModel(skeleton, local, model, end, middle);

    // Aim the top joint at the goal by the shortest arc.
    const float4 t = PositionOf(model, top);
    const float4 aim = ShortestArc(PositionOf(model, end) - t, KeepXYZ(goal) - t);
    xform& topModel = model.m_Transforms[top];
    topModel.q = TurnedBy(aim, topModel.q, true);
    NodeModelToLocal(skeleton, model, local, top, top);

    // Back toward the entry rotation by (1 - w)^4.
    const float keep = FastPow4(1.0f - weight);
    local.m_Transforms[top].q = BlendRotation(local.m_Transforms[top].q, entryTop, keep);
}

void OrientLimbToHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 hint,
                      SkeletonPose& local, SkeletonPose& model, float weight, float threshold)
{
    const float4 t = PositionOf(model, top), m = PositionOf(model, middle), e = PositionOf(model, end);
    const float4 d = e - t;
    const float4 dLength = Length3(d);
    if (!(dLength.x() > 0.0f))
        return;
    const float4 a = d / dLength;
    const float4 mt = m - t, ht = KeepXYZ(hint) - t;
    const float4 p = mt - a * Dot3(mt, a);
    const float4 q = ht - a * Dot3(ht, a);
    const float pLength = Length3(p).x(), qLength = Length3(q).x();
    if (!(pLength > 0.0f) || !(qLength > 0.0f))
        return;
    const float straight = (Length3(mt).x() + Length3(e - m).x()) * threshold;
    if (pLength <= straight)
        return;
    const float fade = pLength > 2.0f * straight ? 1.0f : 1.0f - (2.0f * straight - pLength) / straight;
    const float4 arc = ShortestArc(p, q);
    const float4 turn = Select(float4::FromBits(~0u, ~0u, ~0u, 0u), arc * float4(weight) * float4(fade), arc);
    xform& topModel = model.m_Transforms[top];
    topModel.q = TurnedBy(turn, topModel.q, true);
    NodeModelToLocal(skeleton, model, local, top, top);
}

float4 BoneAxisOf(float4 rotation, float4 postRotation)
{
    const float4 f = Normalize4(QuatMul(rotation, postRotation));
    const float x = f.x(), y = f.y(), z = f.z(), w = f.w();
    return float4(2.0f) * float4(x * x + w * w - 0.5f, x * y + z * w, x * z - y * w, 0.0f);
}

void AlignBoneAxis(const Skeleton& skeleton, float4 reference, float4* rotation, int32_t node)
{
    assert(node >= 0 && uint32_t(node) < skeleton.m_NodeCount);
    const int32_t axesIndex = skeleton.m_Nodes[node].m_AxesIndex;
    if (axesIndex < 0)
        return;
    const float4 post = skeleton.m_AxesArray[axesIndex].m_PostRotation;
    const float4 wanted = BoneAxisOf(reference, post);
    const float4 current = BoneAxisOf(*rotation, post);
    *rotation = TurnedBy(ShortestArc(current, wanted), *rotation, false);
}

} // namespace motivra
