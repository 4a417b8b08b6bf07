// Writes of local and world placement. Every setter compares with the stored
// value first, so repeated writes of the same value are cheap and silent;
// a change marks the interested systems over the subtree and either leaves
// the change flag pending (deferred setters) or delivers it at once.
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"
#include "Runtime/Objects/Transforms/TransformSimd.h"

// Exact comparisons: NaN never compares equal, so non-finite input always counts as a change.
static bool StoreTranslation(TransformTRS& trs, const Vector3f& position)
{
    // The W lane is compared too, because LoadTranslation reads four floats at once and the
    // setters keep the fourth at zero. A leftover nonzero W therefore counts as a change and is
    // cleared, while -0 written over 0 compares equal and is dropped.
    if (trs.translation == position && trs.translationW == 0.0f)
        return false;
    trs.translation = position;
    trs.translationW = 0.0f;
    return true;
}

// Expects an already normalized rotation, so callers run NormalizeRotation first. The comparison
// is by component: q and -q describe the same turn but still count as a change.
static bool StoreRotation(TransformTRS& trs, const Quaternionf& normalized)
{
    if (trs.rotation == normalized)
        return false;
    trs.rotation = normalized;
    return true;
}

// Takes the hierarchy and index instead of the TRS alone, because a new scale also requires the
// element's entry in the transform types to be updated.
static bool StoreScale(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& scale)
{
    TransformTRS& trs = hierarchy.m_LocalTRS[index];
    if (trs.scale == scale && trs.scaleW == 0.0f)
        return false;
    trs.scale = scale;
    trs.scaleW = 0.0f;
    // Runs after the new scale is stored and only on a real change. GetLocalToWorldMatrixAndType
    // combines these types, so a scale written without this step would leave it working from an
    // old one.
    TransformHierarchy::UpdateTransformType(hierarchy, index);
    return true;
}

// The three masks are nested, because a turn also moves descendants and a scale can both move them
// and mirror their rotation. With position, rotation and scale masks of 001, 010 and 100, the
// helpers return 001, 011 and 111.
static uint64_t PositionSystems(const TransformHierarchy& hierarchy)
{
    return hierarchy.m_PositionSystems;
}
static uint64_t RotationSystems(const TransformHierarchy& hierarchy)
{
    return hierarchy.m_PositionSystems | hierarchy.m_RotationSystems;
}
static uint64_t ScaleSystems(const TransformHierarchy& hierarchy)
{
    return hierarchy.m_PositionSystems | hierarchy.m_RotationSystems | hierarchy.m_ScaleSystems;
}

// The world value given in the space of the element's parent (a root uses it as is).
static Vector3f PositionInParentSpace(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position)
{
    // WorldToParentSpace converts a position and a rotation together, so the identity is passed
    // along as a dummy and its result is dropped.
    Vector3f local = position;
    Quaternionf unused = Quaternionf::identity;
    // -1 marks a root and has to be tested before the cast, which would turn it into 4294967295.
    if (hierarchy.m_ParentIndices[index] != -1)
        TransformHierarchy::WorldToParentSpace(hierarchy, uint32_t(hierarchy.m_ParentIndices[index]), local, unused);
    return local;
}

// Counterpart of PositionInParentSpace with a zero position as the dummy. The result is not
// normalized here; both callers do that before storing it.
static Quaternionf RotationInParentSpace(const TransformHierarchy& hierarchy, uint32_t index,
                                         const Quaternionf& rotation)
{
    Vector3f unused = Vector3f::zero;
    Quaternionf local = rotation;
    if (hierarchy.m_ParentIndices[index] != -1)
        TransformHierarchy::WorldToParentSpace(hierarchy, uint32_t(hierarchy.m_ParentIndices[index]), unused, local);
    return local;
}

// Needs a hierarchy, as m_Hierarchy is dereferenced without a check; the same holds for the other
// setters. The change flag is only added to this element's pending flags, and extraSystems is
// marked on top of the systems interested in positions.
void Transform::SetLocalPosition(const Vector3f& position, uint64_t extraSystems)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    if (!StoreTranslation(hierarchy.m_LocalTRS[m_ElementIndex], position))
        return;
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, PositionSystems(hierarchy) | extraSystems);
    hierarchy.m_ChangeFlags[m_ElementIndex] |= kPositionChanged;
}

// Normalizing comes before the comparison, so (0, 0, 0, 2) over a stored identity becomes (0, 0,
// 0, 1) and is no change. A zero quaternion is stored as the identity.
void Transform::SetLocalRotation(const Quaternionf& rotation, uint64_t extraSystems)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    if (!StoreRotation(hierarchy.m_LocalTRS[m_ElementIndex], NormalizeRotation(rotation)))
        return;
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, RotationSystems(hierarchy) | extraSystems);
    hierarchy.m_ChangeFlags[m_ElementIndex] |= kRotationChanged;
}

// Leaves only the scale flag pending, although the marked systems include those for position and
// rotation. SetLocalScaleAndNotify passes all three flags.
void Transform::SetLocalScale(const Vector3f& scale, uint64_t extraSystems)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    if (!StoreScale(hierarchy, m_ElementIndex, scale))
        return;
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, ScaleSystems(hierarchy) | extraSystems);
    hierarchy.m_ChangeFlags[m_ElementIndex] |= kScaleChanged;
}

void Transform::SetLocalPositionAndNotify(const Vector3f& position)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    if (!StoreTranslation(hierarchy.m_LocalTRS[m_ElementIndex], position))
        return;
    // The value is stored and the subtree marked before SetChangedFlags, so whatever the delivery
    // reaches already finds the new placement.
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, PositionSystems(hierarchy));
    SetChangedFlags(kPositionChanged);
}

void Transform::SetLocalRotationAndNotify(const Quaternionf& rotation)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    if (!StoreRotation(hierarchy.m_LocalTRS[m_ElementIndex], NormalizeRotation(rotation)))
        return;
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, RotationSystems(hierarchy));
    SetChangedFlags(kRotationChanged);
}

void Transform::SetLocalScaleAndNotify(const Vector3f& scale)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    if (!StoreScale(hierarchy, m_ElementIndex, scale))
        return;
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, ScaleSystems(hierarchy));
    SetChangedFlags(kPositionChanged | kRotationChanged | kScaleChanged);
}

// The comparison happens in parent space after the conversion. Under an unrotated, unscaled parent
// at (10, 0, 0), the world position (12, 0, 0) is stored as (2, 0, 0). Rounding in the conversion
// can make a repeated world value count as a change.
void Transform::SetPosition(const Vector3f& position)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    const Vector3f local = PositionInParentSpace(hierarchy, m_ElementIndex, position);
    if (!StoreTranslation(hierarchy.m_LocalTRS[m_ElementIndex], local))
        return;
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, PositionSystems(hierarchy));
    SetChangedFlags(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    // Normalized after the conversion, which removes both a non-unit input length and the rounding
    // gathered on the way through the ancestors.
    const Quaternionf local = NormalizeRotation(RotationInParentSpace(hierarchy, m_ElementIndex, rotation));
    if (!StoreRotation(hierarchy.m_LocalTRS[m_ElementIndex], local))
        return;
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, RotationSystems(hierarchy));
    SetChangedFlags(kRotationChanged);
}

// Converts both values in one call, then marks and notifies once, where SetPosition followed by
// SetRotation could do each twice.
void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    const int32_t parent = hierarchy.m_ParentIndices[m_ElementIndex];
    if (parent != -1)
        TransformHierarchy::WorldToParentSpace(hierarchy, uint32_t(parent), localPosition, localRotation);
    TransformTRS& trs = hierarchy.m_LocalTRS[m_ElementIndex];
    // Both stores run as separate statements; joined in one || expression, a changed position
    // would skip storing the rotation.
    const bool moved = StoreTranslation(trs, localPosition);
    const bool turned = StoreRotation(trs, NormalizeRotation(localRotation));
    if (!moved && !turned)
        return;
    // The rotation mask already contains the position mask, so it also covers the case where both
    // changed.
    const uint64_t systems = turned ? RotationSystems(hierarchy) : PositionSystems(hierarchy);
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, systems);
    // Both flags are delivered even when only one of the two values changed.
    SetChangedFlags(kPositionChanged | kRotationChanged);
}

void Transform::SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                              const Vector3f& scale)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    TransformTRS& trs = hierarchy.m_LocalTRS[m_ElementIndex];
    const bool moved = StoreTranslation(trs, position);
    const bool turned = StoreRotation(trs, NormalizeRotation(rotation));
    // Tested last, when position and rotation are already stored. The scale mask contains the
    // other two, so one mark and one delivery cover whatever else changed, and the early return
    // prevents a second round.
    if (StoreScale(hierarchy, m_ElementIndex, scale))
    {
        TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, ScaleSystems(hierarchy));
        SetChangedFlags(kPositionChanged | kRotationChanged | kScaleChanged);
        return;
    }
    if (!moved && !turned)
        return;
    const uint64_t systems = turned ? RotationSystems(hierarchy) : PositionSystems(hierarchy);
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, systems);
    SetChangedFlags(kPositionChanged | kRotationChanged);
}

// Still marks the interested systems over the subtree, but neither adds a change flag here nor
// calls SetChangedFlags.
void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    const Vector3f local = PositionInParentSpace(hierarchy, m_ElementIndex, position);
    if (StoreTranslation(hierarchy.m_LocalTRS[m_ElementIndex], local))
        TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, PositionSystems(hierarchy));
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    const Quaternionf local = NormalizeRotation(RotationInParentSpace(hierarchy, m_ElementIndex, rotation));
    if (StoreRotation(hierarchy.m_LocalTRS[m_ElementIndex], local))
        TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex, RotationSystems(hierarchy));
}
