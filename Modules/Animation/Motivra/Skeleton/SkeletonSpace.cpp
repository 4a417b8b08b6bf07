// Hierarchy walks over skeleton poses. Parents precede children (node index order), which is what
// lets the whole-pose pass run once in ascending order.
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"

#include <cassert>

namespace motivra
{

using namespace math;

namespace
{

// Moves transforms between parent-relative and model space, for whole poses or for one chain of
// ancestors. The whole-pose pass composes each node onto its finished parent in index order.
// Local-to-model chains recurse up to the stop node and compose on the way back down, while
// model-to-local chains walk upwards from the node. A chain trusts the model transform of the stop
// node's parent, which must be up to date before the call.
int32_t ParentOf(const Skeleton& skeleton, int32_t node)
{
    assert(node >= 0 && uint32_t(node) < skeleton.m_NodeCount);
    return skeleton.m_Nodes[node].m_ParentIndex;
}

// The columns are directions and take only the parent's matrix; the origin also takes its
// translation. Unlike ComposeXform, this keeps the shear that arises when a non-uniformly scaled
// parent has a rotated child.
AffineTransform ComposeAffine(const AffineTransform& p, const AffineTransform& c)
{
    auto apply = [&p](float4 v)
    { return (p.c0 * Shuffle<0, 0, 0, 0>(v) + p.c1 * Shuffle<1, 1, 1, 1>(v)) + p.c2 * Shuffle<2, 2, 2, 2>(v); };
    AffineTransform m;
    m.c0 = apply(c.c0);
    m.c1 = apply(c.c1);
    m.c2 = apply(c.c2);
    m.t = apply(c.t) + p.t;
    return m;
}

// Node 0 copied whatever its parent index says, then every node in ascending order from its parent.
template <typename Transform, typename Compose>
void WholePoseLocalToModel(const Skeleton& skeleton, const SkeletonPoseT<Transform>& local,
                           SkeletonPoseT<Transform>& model, Compose compose)
{
    assert(skeleton.m_NodeCount > 0 && local.m_Count >= skeleton.m_NodeCount && model.m_Count >= skeleton.m_NodeCount);
    const Transform* l = local.m_Transforms.Get();
    Transform* m = model.m_Transforms.Get();
    m[0] = l[0];
    // Works in place too: the parent's index is smaller, so m[parent] already holds a model
    // transform, while l[i] has not been overwritten yet.
    for (uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
        m[i] = compose(m[skeleton.m_Nodes[i].m_ParentIndex], l[i]);
}

} // namespace

// Scales multiply per component, so shear is dropped. With parent t (0, 1, 0), s (2, 1, 1) and no
// rotation, a child at (1, 0, 0) lands at (2, 1, 0).
xform ComposeXform(const xform& parent, const xform& child)
{
    xform m;
    m.t = parent.t + QuatRotate(parent.q, parent.s * child.t);
    m.q = QuatMul(parent.q, child.q);
    m.s = parent.s * child.s;
    return m;
}

// Undoes ComposeXform in reverse order: translation, then rotation, then scale. The conjugate
// equals the inverse only for a unit parent.q. On an axis where the parent's scale counts as zero,
// the local translation and scale become 0 and cannot be recovered.
xform InverseComposeXform(const xform& parent, const xform& model)
{
    const float4 inverseScale = RcpOrZero(parent.s);
    const float4 inverseRotation = QuatConj(parent.q);
    xform l;
    l.t = QuatRotate(inverseRotation, model.t - parent.t) * inverseScale;
    l.q = QuatMul(inverseRotation, model.q);
    l.s = model.s * inverseScale;
    return l;
}

void PoseLocalToModel(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& model)
{
    WholePoseLocalToModel(skeleton, local, model, ComposeXform);
}

void AffinePoseLocalToModel(const Skeleton& skeleton, const AffinePose& local, AffinePose& model)
{
    WholePoseLocalToModel(skeleton, local, model, ComposeAffine);
}

void NodeLocalToModel(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& model, int32_t node,
                      int32_t stop)
{
    const int32_t parent = ParentOf(skeleton, node);
    if (parent == -1)
    {
        model.m_Transforms[node] = local.m_Transforms[node];
        return;
    }
    // Ancestors are refreshed before the composition below reads the parent. When node equals
    // stop, just this node is recomputed, from the parent transform already in model.
    if (node != stop)
        NodeLocalToModel(skeleton, local, model, parent, stop);
    model.m_Transforms[node] = ComposeXform(model.m_Transforms[parent], local.m_Transforms[node]);
}

void NodeModelToLocal(const Skeleton& skeleton, const SkeletonPose& model, SkeletonPose& local, int32_t node,
                      int32_t stop)
{
    for (int32_t i = node;;)
    {
        const int32_t parent = ParentOf(skeleton, i);
        if (parent == -1)
        {
            local.m_Transforms[i] = model.m_Transforms[i];
            return;
        }
        // Going from child to parent matters when both arguments are the same pose: the parent
        // must still hold its model transform here, and it is converted only in the next round.
        local.m_Transforms[i] = InverseComposeXform(model.m_Transforms[parent], model.m_Transforms[i]);
        if (i == stop)
            return;
        i = parent;
    }
}

void NodeRotationLocalToModel(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& model, int32_t node,
                              int32_t stop)
{
    const int32_t parent = ParentOf(skeleton, node);
    if (parent == -1)
    {
        model.m_Transforms[node].q = local.m_Transforms[node].q;
        return;
    }
    if (node != stop)
        NodeRotationLocalToModel(skeleton, local, model, parent, stop);
    // Normalising at each level keeps rounding errors from building up along the chain;
    // ComposeXform does not do this. Translations and scales in model are left as they were.
    model.m_Transforms[node].q = Normalize4(QuatMul(model.m_Transforms[parent].q, local.m_Transforms[node].q));
}

void NodeRotationModelToLocal(const Skeleton& skeleton, const SkeletonPose& model, SkeletonPose& local, int32_t node,
                              int32_t stop)
{
    for (int32_t i = node;;)
    {
        const int32_t parent = ParentOf(skeleton, i);
        if (parent == -1)
        {
            local.m_Transforms[i].q = model.m_Transforms[i].q;
            return;
        }
        local.m_Transforms[i].q = Normalize4(QuatMul(QuatConj(model.m_Transforms[parent].q), model.m_Transforms[i].q));
        if (i == stop)
            return;
        i = parent;
    }
}

// Multiplies the ancestors' rotations on from the left, needing no model pose. A node's own scale
// plays no part, only those of its ancestors. A parent scale of (-1, 1, 1) negates y and z of the
// rotation gathered so far; three negative components cancel out and change nothing.
float4 AccumulateModelRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    float4 c = local.m_Transforms[node].q;
    for (int32_t p = ParentOf(skeleton, node); p >= 0; p = ParentOf(skeleton, p))
    {
        // Signs of the parent's scale as sign bits; x flips with sy·sz, y with sx·sz, z with sx·sy.
        const float4 s = local.m_Transforms[p].s & SignBits<float4>();
        const float4 flips = KeepXYZ(Shuffle<1, 0, 0, 3>(s) ^ Shuffle<2, 2, 1, 3>(s));
        c = QuatMul(local.m_Transforms[p].q, c ^ flips);
    }
    return c;
}

} // namespace motivra
