// Turning a placement given in world space into the local values stored for
// an element: used by the world setters, by re-parenting that keeps the world
// placement and by layout code placing a transform at a world position.
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"
#include "Runtime/Objects/Transforms/TransformSimd.h"

// Converts a world position and rotation to an element's parent space by undoing each ancestor's
// local transform from the root down, then stores the result as local translation and rotation.
// Scale follows in a second pass through matrices, because it depends on the rotation just stored.
// The recursion climbs before it undoes anything: with unrotated, unscaled levels at x=10 (root)
// and x=3 (child), world x=15 becomes 5, then 2.
static void ToSpaceOf(const TransformHierarchy& hierarchy, uint32_t index, float4& position, float4& rotation)
{
    const int32_t parent = hierarchy.m_ParentIndices[index];
    if (parent != -1)
        ToSpaceOf(hierarchy, uint32_t(parent), position, rotation);
    const TransformTRS& level = hierarchy.m_LocalTRS[index];
    position = UndoLevel(level, position);
    rotation = UndoLevelRotation(level, rotation);
}

// The result is in the space of index itself, so a caller placing an element passes that element's
// parent.
void TransformHierarchy::WorldToParentSpace(const TransformHierarchy& hierarchy, uint32_t index, Vector3f& position,
                                            Quaternionf& rotation)
{
    float4 p = FromVector3(position);
    float4 q = FromQuaternion(rotation);
    ToSpaceOf(hierarchy, index, p, q);
    position = ToVector3(p);
    rotation = ToQuaternion(q);
}

bool TransformHierarchy::SetWorldPlacement(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position,
                                           const Quaternionf& rotation, const Matrix3x3f& worldScale)
{
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    const int32_t parent = hierarchy.m_ParentIndices[index];
    if (parent != -1)
        WorldToParentSpace(hierarchy, uint32_t(parent), localPosition, localRotation);

    TransformTRS& trs = hierarchy.m_LocalTRS[index];
    const bool moved = trs.translation != localPosition;
    trs.translation = localPosition;
    trs.translationW = 0.0f;
    // Normalized before the comparison, so that the stored value is compared with what would be
    // stored now.
    const Quaternionf normalized = NormalizeRotation(localRotation);
    const bool turned = trs.rotation != normalized;
    trs.rotation = normalized;
    if (moved || turned)
    {
        // A turn also moves descendants, so the position systems are told in either case.
        const uint64_t systems = hierarchy.m_PositionSystems | (turned ? hierarchy.m_RotationSystems : 0);
        MarkSubtreeChanged(hierarchy, index, systems);
    }

    // L = R(e)ᵀ · P · W, with P the inverse of the parent's world rotation-scale.
    Matrix3x3f parentInverse = Matrix3x3f::identity;
    // Climbing while multiplying on the right leaves the root's inverse nearest to the world
    // matrix, so it is undone first.
    for (int32_t a = parent; a != -1; a = hierarchy.m_ParentIndices[a])
        parentInverse = parentInverse * InverseRotationScaleOfLevel(hierarchy.m_LocalTRS[a]);
    const Matrix3x3f world = QuaternionToMatrix3x3(rotation) * worldScale;
    Matrix3x3f ownTransposed = QuaternionToMatrix3x3(trs.rotation);
    ownTransposed.Transpose();
    const Matrix3x3f local = ownTransposed * (parentInverse * world);
    // Only the diagonal is kept; skew that a per-axis scale cannot express is dropped. Without
    // rotations, a parent scale of 2 and a world scale of 6 give 3.
    const Vector3f scale(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    if (scale == trs.scale)
        return moved || turned;

    trs.scale = scale;
    trs.scaleW = 0.0f;
    UpdateTransformType(hierarchy, index);
    MarkSubtreeChanged(hierarchy, index,
                       hierarchy.m_PositionSystems | hierarchy.m_RotationSystems | hierarchy.m_ScaleSystems);
    return true;
}
