// World-space reads: positions, rotations, scales, matrices and point and
// direction conversions, composed by walking the parent indices. Nothing is
// cached, so a read costs one step per ancestor.
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"
#include "Runtime/Objects/Transforms/TransformSimd.h"

// Applies levels from index up to the root, so the start decides the space of the point: the
// element for a point in its own space, its parent for a local position. With scale 2 and
// translation (1, 0, 0) under an unrotated, unscaled parent at (0, 5, 0), the point (3, 0, 0)
// becomes (7, 0, 0), then (7, 5, 0).
static float4 WorldPositionOf(const TransformHierarchy& hierarchy, int32_t index, float4 point)
{
    const TransformTRS* trs = hierarchy.m_LocalTRS;
    const int32_t* parents = hierarchy.m_ParentIndices;
    for (int32_t a = index; a != -1; a = parents[a])
        point = ApplyLevel(trs[a], point);
    return point;
}

// Before an ancestor's rotation is applied, the rotation so far is mirrored by the signs of that
// ancestor's scale. Under an unrotated parent with scale (-1, 1, 1), q.y and q.z are negated, so a
// turn of 30 degrees about y reads as -30. The element's own scale plays no part.
static float4 WorldRotationOf(const TransformHierarchy& hierarchy, int32_t index)
{
    const TransformTRS* trs = hierarchy.m_LocalTRS;
    const int32_t* parents = hierarchy.m_ParentIndices;
    float4 rotation = LoadRotation(trs[index]);
    for (int32_t a = parents[index]; a != -1; a = parents[a])
        rotation = QuaternionMultiply(LoadRotation(trs[a]), ReflectBySigns(rotation, LoadScale(trs[a])));
    return rotation;
}

Vector3f Transform::GetPosition() const
{
    const TransformHierarchy& hierarchy = *m_Hierarchy;
    const int32_t parent = hierarchy.m_ParentIndices[m_ElementIndex];
    const float4 local = LoadTranslation(hierarchy.m_LocalTRS[m_ElementIndex]);
    // The local translation is already in parent space, so the walk starts at the parent; starting
    // at the element would apply its own rotation and scale to its position.
    return ToVector3(parent == -1 ? local : WorldPositionOf(hierarchy, parent, local));
}

Quaternionf Transform::GetRotation() const
{
    return ToQuaternion(WorldRotationOf(*m_Hierarchy, int32_t(m_ElementIndex)));
}

// Does the walks of GetPosition and GetRotation in one pass over the ancestors. The two steps in
// the loop must stay in line with WorldPositionOf and WorldRotationOf, or the combined read would
// disagree with the single ones.
void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    const TransformHierarchy& hierarchy = *m_Hierarchy;
    const TransformTRS* trs = hierarchy.m_LocalTRS;
    float4 p = LoadTranslation(trs[m_ElementIndex]);
    float4 q = LoadRotation(trs[m_ElementIndex]);
    for (int32_t a = hierarchy.m_ParentIndices[m_ElementIndex]; a != -1; a = hierarchy.m_ParentIndices[a])
    {
        p = ApplyLevel(trs[a], p);
        q = QuaternionMultiply(LoadRotation(trs[a]), ReflectBySigns(q, LoadScale(trs[a])));
    }
    position = ToVector3(p);
    rotation = ToQuaternion(q);
}

// Builds R·S: each column is multiplied by the scale of its axis, so scale acts before rotation,
// as in ApplyLevel.
Matrix3x3f RotationScaleOfLevel(const TransformTRS& trs)
{
    Matrix3x3f m;
    QuaternionToMatrix(trs.rotation, m);
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) *= trs.scale.x;
        m.Get(r, 1) *= trs.scale.y;
        m.Get(r, 2) *= trs.scale.z;
    }
    return m;
}

// Builds inverse(S)·Rᵀ. Swapped indices read the transpose, which is the inverse only for a unit
// rotation, and each row takes the inverse scale of its axis. An axis flatter than 1e-9 gives a
// zero row instead of infinity.
Matrix3x3f InverseRotationScaleOfLevel(const TransformTRS& trs)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(trs.rotation, rotation);
    const float inverseScale[3] = {InverseScaleComponent(trs.scale.x), InverseScaleComponent(trs.scale.y),
                                   InverseScaleComponent(trs.scale.z)};
    Matrix3x3f m;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) = inverseScale[r] * rotation.Get(c, r);
    }
    return m;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    const TransformHierarchy& hierarchy = *m_Hierarchy;
    Matrix3x3f rotationScale = RotationScaleOfLevel(hierarchy.m_LocalTRS[m_ElementIndex]);
    for (int32_t a = hierarchy.m_ParentIndices[m_ElementIndex]; a != -1; a = hierarchy.m_ParentIndices[a])
        rotationScale = RotationScaleOfLevel(hierarchy.m_LocalTRS[a]) * rotationScale;
    // Taking the world rotation off the left leaves scale and any shear in the element's own axes.
    // The conjugate serves as the inverse because stored rotations are unit length.
    const Quaternionf inverseRotation = Conjugate(GetRotation());
    return QuaternionToMatrix3x3(inverseRotation) * rotationScale;
}

// Keeps the diagonal and drops the shear. Under a parent with scale (2, 1, 1), a child of unit
// scale turned 90 degrees about z gives (1, 2, 1). Turned 45 degrees it gives (1.5, 1.5, 1), and
// the off-diagonal terms of -0.5 are lost.
Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f m = GetWorldRotationAndScale();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

static void LevelMatrix(const TransformTRS& trs, Matrix4x4f& m)
{
    m.SetTRS(trs.translation, trs.rotation, trs.scale);
}

// The local-to-world walk; with the type, the combined transform type of the same levels as well.
// Inline in both callers, so that the matrix alone costs what its own walk did.
template <bool kWithType>
[[gnu::always_inline]] static inline int32_t ComposeLocalToWorld(const TransformHierarchy& hierarchy, uint32_t index,
                                                                 Matrix4x4f& matrix)
{
    LevelMatrix(hierarchy.m_LocalTRS[index], matrix);
    // Without the type this stays 0 and the caller ignores it. With it, the value is a raw
    // combination that has to pass through FinishCombinedTransformType before use.
    int32_t combined = kWithType ? hierarchy.m_TransformTypes[index] : 0;
    Matrix4x4f level, product;
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
    {
        LevelMatrix(hierarchy.m_LocalTRS[a], level);
        // The ancestor goes on the left, since its level acts after those below it. The result
        // goes to a separate matrix so that no operand is overwritten during the product.
        MultiplyMatrices3x4(level, matrix, product);
        matrix = product;
        if constexpr (kWithType)
            combined = TransformHierarchy::CombineAncestorTransformType(combined, hierarchy.m_TransformTypes[a]);
    }
    return combined;
}

void Transform::GetLocalToWorldMatrix(Matrix4x4f& matrix) const
{
    ComposeLocalToWorld<false>(*m_Hierarchy, m_ElementIndex, matrix);
}

TransformType Transform::GetLocalToWorldMatrixAndType(Matrix4x4f& matrix) const
{
    return TransformHierarchy::FinishCombinedTransformType(
        ComposeLocalToWorld<true>(*m_Hierarchy, m_ElementIndex, matrix));
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    GetLocalToWorldMatrix(matrix);
    return matrix;
}

// diag(inverse(S)) · Rᵀ · translate(-T): the inverse of one level.
static void InverseLevelMatrix(const TransformTRS& trs, Matrix4x4f& m)
{
    const Matrix3x3f linear = InverseRotationScaleOfLevel(trs);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) = linear.Get(r, c);
        // The translation is -(linear · T), because the inverse subtracts T before the linear part
        // acts. With T = (4, 0, 0), no rotation and scale 2, the column is (-2, 0, 0): x = 6 maps
        // to 3 - 2 = 1, and forward 4 + 2 · 1 = 6.
        m.Get(r, 3) = -(linear.Get(r, 0) * trs.translation.x + linear.Get(r, 1) * trs.translation.y +
                        linear.Get(r, 2) * trs.translation.z);
        m.Get(3, r) = 0.0f;
    }
    m.Get(3, 3) = 1.0f;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    const TransformHierarchy& hierarchy = *m_Hierarchy;
    Matrix4x4f matrix, level, product;
    InverseLevelMatrix(hierarchy.m_LocalTRS[m_ElementIndex], matrix);
    for (int32_t a = hierarchy.m_ParentIndices[m_ElementIndex]; a != -1; a = hierarchy.m_ParentIndices[a])
    {
        InverseLevelMatrix(hierarchy.m_LocalTRS[a], level);
        // The order is reversed from ComposeLocalToWorld: the inverse of parent · child is
        // inverse(child) · inverse(parent), so each ancestor's inverse joins on the right.
        MultiplyMatrices3x4(matrix, level, product);
        matrix = product;
    }
    return matrix;
}

// Only the axes are free of scale. The position still comes from the full walk, so ancestor scales
// do affect it.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

// The rigid inverse [Rᵀ | -Rᵀ·p] of the matrix without scale.
Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Matrix4x4f matrix = GetLocalToWorldMatrixNoScale();
    const Vector3f position = matrix.GetPosition();
    // The position is saved and cleared before the transpose, which would otherwise move it into
    // the bottom row. The last step then multiplies by the transposed rotation, so it has to
    // follow the transpose.
    matrix.SetPosition(Vector3f::zero);
    matrix.Transpose();
    matrix.SetPosition(-matrix.MultiplyVector3(position));
    return matrix;
}

// Starts at the element itself, so its own translation, rotation and scale apply, unlike in
// GetPosition.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    return ToVector3(WorldPositionOf(*m_Hierarchy, int32_t(m_ElementIndex), FromVector3(point)));
}

// Keeps the length: ancestor scales count only by their sign, and the element's own scale is not
// used. Under an unrotated parent with scale (-3, 1, 1), an unrotated child turns (1, 0, 0) into
// (-1, 0, 0).
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    const TransformHierarchy& hierarchy = *m_Hierarchy;
    const TransformTRS* trs = hierarchy.m_LocalTRS;
    float4 d = QuaternionRotate(LoadRotation(trs[m_ElementIndex]), FromVector3(direction));
    for (int32_t a = hierarchy.m_ParentIndices[m_ElementIndex]; a != -1; a = hierarchy.m_ParentIndices[a])
        d = QuaternionRotate(LoadRotation(trs[a]), NegateWhereNegative(d, LoadScale(trs[a])));
    return ToVector3(d);
}

// Root first: recursion on the parent before the element's own level.
static float4 InversePointFromRoot(const TransformHierarchy& hierarchy, int32_t index, float4 point)
{
    // Parent indices lead only upwards, so recursion supplies the root-first order without a list
    // of ancestors. Its depth is the number of levels above the element.
    const int32_t parent = hierarchy.m_ParentIndices[index];
    if (parent != -1)
        point = InversePointFromRoot(hierarchy, parent, point);
    return UndoLevel(hierarchy.m_LocalTRS[index], point);
}

// Reverses TransformDirection from the root down. Each parent's rotation is undone inside the
// recursion and its signs afterwards, the opposite of the forward order; negating twice restores
// the value, so the same helper undoes the mirroring.
static float4 InverseDirectionFromRoot(const TransformHierarchy& hierarchy, int32_t index, float4 direction)
{
    const int32_t parent = hierarchy.m_ParentIndices[index];
    if (parent != -1)
    {
        direction = InverseDirectionFromRoot(hierarchy, parent, direction);
        direction = NegateWhereNegative(direction, LoadScale(hierarchy.m_LocalTRS[parent]));
    }
    return QuaternionRotate(QuaternionConjugate(LoadRotation(hierarchy.m_LocalTRS[index])), direction);
}

// Reverses TransformPoint except on flat axes: where a scale is below 1e-9 in size, UndoLevel
// returns 0 for that axis and the original coordinate cannot be recovered.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    return ToVector3(InversePointFromRoot(*m_Hierarchy, int32_t(m_ElementIndex), FromVector3(point)));
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return ToVector3(InverseDirectionFromRoot(*m_Hierarchy, int32_t(m_ElementIndex), FromVector3(direction)));
}
