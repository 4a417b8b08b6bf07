#pragma once
// The storage of one transform tree: a single block with a small header and
// parallel per-element arrays. A Transform is only a handle (hierarchy, index)
// into it; reads, writes, change tracking and world-space walks go by index.
#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class Transform;
class Matrix3x3f;
struct TransformHierarchy;

// Three 4-float vectors, each 16-byte aligned so that it loads as one SIMD
// register; the fourth floats of translation and scale are not used.
struct alignas(16) TransformTRS
{
    Vector3f translation;
    float translationW;
    Quaternionf rotation;
    Vector3f scale;
    float scaleW;
};
static_assert(sizeof(TransformTRS) == 48, "the element record is three SIMD vectors");

// One element of one hierarchy, as the change dispatch and hierarchy events hand them out.
struct TransformElement
{
    TransformHierarchy* hierarchy;
    int32_t index;
};

struct TransformHierarchy
{
    uint32_t m_Capacity;
    // Head of the free chain, -1 when no element is free.
    int32_t m_FirstFree;
    TransformTRS* m_LocalTRS;
    int32_t* m_ParentIndices;
    uint32_t* m_SubtreeSizes;
    // Bit i: the game object of element i handles "OnTransformChanged".
    uint32_t* m_ChangedMessageHandlers;
    Transform** m_Transforms;
    uint8_t* m_ChangeFlags;
    // Place in the change dispatch's queue; -1 not queued, -2 kept during processing.
    int32_t m_QueuePosition;
    uint64_t m_CombinedChanged;
    // Copies of the change dispatch's masks of change kinds 0, 1 and 2.
    uint64_t m_PositionSystems;
    uint64_t m_RotationSystems;
    uint64_t m_ScaleSystems;
    uint64_t* m_ChangedSystems;
    uint64_t* m_InterestedSystems;
    uint32_t* m_HierarchySystems;
    int32_t* m_TransformTypes;
    int32_t* m_Next;
    int32_t* m_Previous;
    MemoryLabel m_MemoryLabel;

    bool HasChangedMessageHandler(uint32_t index) const
    {
        return (m_ChangedMessageHandlers[index >> 5] >> (index & 31)) & 1u;
    }
    void SetChangedMessageHandler(uint32_t index, bool handles)
    {
        const uint32_t bit = 1u << (index & 31);
        m_ChangedMessageHandlers[index >> 5] =
            handles ? (m_ChangedMessageHandlers[index >> 5] | bit) : (m_ChangedMessageHandlers[index >> 5] & ~bit);
    }
    uint32_t GetUsedCount() const { return m_SubtreeSizes[0]; }

    // Copying elements between hierarchies. Parent index, next and previous are
    // left to the caller (RebindTransforms and the chain operations).
    static void CopyElement(const TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& destination,
                            uint32_t destinationIndex, uint64_t extraSystems);
    // With fresh tracking state, for clones.
    static void CopyElementFresh(const TransformHierarchy& source, uint32_t sourceIndex,
                                 TransformHierarchy& destination, uint32_t destinationIndex, uint64_t extraSystems);
    // Into elements 0 .. n - 1 of a freshly created hierarchy.
    static void CopySubtreeToNew(const TransformHierarchy& source, uint32_t sourceIndex,
                                 TransformHierarchy& destination, uint64_t extraSystems, bool fresh);
    // Into free elements; the copied range comes back as an unlinked chain [first, last].
    static void CopySubtreeToFree(const TransformHierarchy& source, uint32_t sourceIndex,
                                  TransformHierarchy& destination, int32_t& first, int32_t& last, uint64_t extraSystems,
                                  bool fresh);

    // Chain operations.
    static void LinkRangeAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last);
    static void UnlinkRange(TransformHierarchy& hierarchy, int32_t first, int32_t last);
    // The range must be unlinked.
    static void ReleaseRangeToFree(TransformHierarchy& hierarchy, int32_t first, int32_t last);
    // The element itself and each ancestor.
    static void AddToAncestorCounts(TransformHierarchy& hierarchy, int32_t index, int32_t delta);
    // The last element of the subtree at index, by walking the chain.
    static int32_t GetSubtreeEnd(const TransformHierarchy& hierarchy, int32_t index);

    // Points the transforms of the subtree at start at this hierarchy and
    // refreshes their parent indices from their parent pointers.
    static void RebindTransforms(TransformHierarchy& hierarchy, uint32_t start);
    // For freshly cloned transforms in `hierarchy`: sets their handles and
    // rebuilds parent pointers and child lists from the source transforms
    // (sourceTransforms by element of `hierarchy`; elementIndexBySourceIndex by
    // element index in the source hierarchy).
    static void RebindClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sourceTransforms,
                                       const int32_t* elementIndexBySourceIndex, uint32_t start);

    // Scale kinds.
    static TransformType ComputeTransformType(const TransformHierarchy& hierarchy, uint32_t index);
    static void UpdateTransformType(TransformHierarchy& hierarchy, uint32_t index);
    static TransformType GetCombinedTransformType(const TransformHierarchy& hierarchy, uint32_t index);
    // Its steps, for walks that compose more on the way up: an ancestor's type joined to the types
    // below it (mirrorings cancel in pairs, scale kinds add up), and the result once every ancestor
    // is in (a non-uniform scale is no longer uniform).
    static int32_t CombineAncestorTransformType(int32_t combined, int32_t ancestor)
    {
        return ((combined ^ ancestor) & kOddNegativeScaleTransform) | ((combined | ancestor) & 3);
    }
    static TransformType FinishCombinedTransformType(int32_t combined)
    {
        return TransformType((combined & kNonUniformScaleTransform) ? combined & ~kUniformScaleTransform : combined);
    }

    // Change tracking (see TransformChangeDispatch).
    static void MarkSubtreeChanged(TransformHierarchy& hierarchy, uint32_t index, uint64_t systems);
    // Propagates change flags through the subtree and sends "OnTransformChanged".
    static void DeliverTransformChanged(TransformHierarchy& hierarchy, uint32_t index, int32_t flags);

    // World placement.
    static void WorldToParentSpace(const TransformHierarchy& hierarchy, uint32_t index, Vector3f& position,
                                   Quaternionf& rotation);
    static bool SetWorldPlacement(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position,
                                  const Quaternionf& rotation, const Matrix3x3f& worldScale);
};

// The type of a local scale, as ComputeTransformType stores it.
TransformType ComputeTransformTypeOfScale(const Vector3f& scale);

TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemoryLabel label);
// Leaves the change dispatch's queue first; null is ignored.
void FreeTransformHierarchy(TransformHierarchy* hierarchy);
