// The hierarchy block: creation and release, element copies, the used and free
// chains, subtree sizes and the scale kinds of elements.
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

// Keeps a transform tree in one block, a header followed by parallel arrays indexed by element,
// and threads a used and a free chain through m_Next and m_Previous. The used chain starts at
// element 0 with each parent ahead of its children, so a subtree is the run of m_SubtreeSizes
// elements from its top; copying, marking and rebinding walk such runs instead of recursing.
// Copies take elements off the free chain. Linking the range, setting parent indices and adjusting
// ancestor counts are separate steps, and the arrays agree again only after the last of them.
static size_t AlignUp(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}

// Offsets of the arrays in the block, in their fixed order.
struct HierarchyLayout
{
    size_t localTRS, parentIndices, subtreeSizes, handlers, transforms, changeFlags, transformTypes, changedSystems,
        interestedSystems, hierarchySystems, next, previous, total;
};

// Each line adds the size of the array placed just before it, so a changed order or element type
// also changes the term on the following line. AlignUp needs a power of two: 50 aligned to 16 is
// 65 & ~15 = 64.
static HierarchyLayout ComputeLayout(uint32_t capacity)
{
    HierarchyLayout layout;
    const size_t n = capacity;
    size_t offset = sizeof(TransformHierarchy);
    offset = layout.localTRS = AlignUp(offset, 16);
    offset = layout.parentIndices = AlignUp(offset + n * sizeof(TransformTRS), 4);
    offset = layout.subtreeSizes = AlignUp(offset + n * sizeof(int32_t), 4);
    offset = layout.handlers = AlignUp(offset + n * sizeof(uint32_t), 4);
    // The handler array before this one has one bit per element in whole words: capacity 32 takes
    // 63 / 32 = 1 word, capacity 33 takes 64 / 32 = 2.
    offset = layout.transforms = AlignUp(offset + size_t((capacity + 31) / 32) * sizeof(uint32_t), 8);
    offset = layout.changeFlags = AlignUp(offset + n * sizeof(Transform*), 1);
    offset = layout.transformTypes = AlignUp(offset + n * sizeof(uint8_t), 4);
    offset = layout.changedSystems = AlignUp(offset + n * sizeof(int32_t), 8);
    offset = layout.interestedSystems = AlignUp(offset + n * sizeof(uint64_t), 8);
    offset = layout.hierarchySystems = AlignUp(offset + n * sizeof(uint64_t), 4);
    offset = layout.next = AlignUp(offset + n * sizeof(uint32_t), 4);
    offset = layout.previous = AlignUp(offset + n * sizeof(int32_t), 4);
    layout.total = offset + n * sizeof(int32_t);
    return layout;
}

template <typename T> static T* ArrayAt(void* block, size_t offset)
{
    return reinterpret_cast<T*>(static_cast<char*>(block) + offset);
}

TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemoryLabel label)
{
    const HierarchyLayout layout = ComputeLayout(capacity);
    // The offsets are aligned relative to the block, so the block itself must start on 16 bytes
    // for the TransformTRS records to be aligned.
    void* block = AllocateMemory(layout.total, 16, label, 0, "", __LINE__);
    if (block == nullptr)
        return nullptr;
    // This form of new leaves the plain header fields unset, so a field added to the struct needs
    // its own assignment below. Of the arrays, only the chains and the handler bits get values
    // here; whoever fills the elements writes the rest.
    TransformHierarchy* hierarchy = new (block) TransformHierarchy;
    hierarchy->m_Capacity = capacity;
    hierarchy->m_LocalTRS = ArrayAt<TransformTRS>(block, layout.localTRS);
    hierarchy->m_ParentIndices = ArrayAt<int32_t>(block, layout.parentIndices);
    hierarchy->m_SubtreeSizes = ArrayAt<uint32_t>(block, layout.subtreeSizes);
    hierarchy->m_ChangedMessageHandlers = ArrayAt<uint32_t>(block, layout.handlers);
    hierarchy->m_Transforms = ArrayAt<Transform*>(block, layout.transforms);
    hierarchy->m_ChangeFlags = ArrayAt<uint8_t>(block, layout.changeFlags);
    hierarchy->m_TransformTypes = ArrayAt<int32_t>(block, layout.transformTypes);
    hierarchy->m_ChangedSystems = ArrayAt<uint64_t>(block, layout.changedSystems);
    hierarchy->m_InterestedSystems = ArrayAt<uint64_t>(block, layout.interestedSystems);
    hierarchy->m_HierarchySystems = ArrayAt<uint32_t>(block, layout.hierarchySystems);
    hierarchy->m_Next = ArrayAt<int32_t>(block, layout.next);
    hierarchy->m_Previous = ArrayAt<int32_t>(block, layout.previous);

    // Every element starts on the free chain 0, 1, ..., capacity - 1.
    for (uint32_t i = 0; i < capacity; ++i)
    {
        hierarchy->m_Next[i] = int32_t(i) + 1;
        hierarchy->m_Previous[i] = int32_t(i) - 1;
    }
    // The loop left the last element pointing one past the end. For capacity 3 the finished chain
    // has next 1, 2, -1 and previous -1, 0, 1.
    if (capacity > 0)
        hierarchy->m_Next[capacity - 1] = -1;
    hierarchy->m_FirstFree = capacity > 0 ? 0 : -1;
    // Handler bits are set and cleared one by one; the words start clean.
    memset(hierarchy->m_ChangedMessageHandlers, 0, size_t((capacity + 31) / 32) * sizeof(uint32_t));

    hierarchy->m_QueuePosition = -1;
    hierarchy->m_CombinedChanged = 0;
    hierarchy->m_MemoryLabel = label;
    hierarchy->m_PositionSystems = hierarchy->m_RotationSystems = hierarchy->m_ScaleSystems = 0;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->CopyKindMasksTo(*hierarchy);
    return hierarchy;
}

void FreeTransformHierarchy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // The test also covers -2, a hierarchy kept during processing, so the dispatch is told about
    // that one too before the block goes.
    if (hierarchy->m_QueuePosition != -1)
    {
        if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
            dispatch->RemoveFromQueue(*hierarchy);
    }
    FreeMemory(hierarchy, hierarchy->m_MemoryLabel);
}

// The part both kinds of copy share. Subtree sizes carry over unchanged because whole subtrees are
// copied; the counts of ancestors in the destination are not adjusted here.
static void CopyElementRecord(const TransformHierarchy& source, uint32_t i, TransformHierarchy& destination, uint32_t j)
{
    destination.m_LocalTRS[j] = source.m_LocalTRS[i];
    destination.m_TransformTypes[j] = source.m_TransformTypes[i];
    destination.m_SubtreeSizes[j] = source.m_SubtreeSizes[i];
    destination.m_Transforms[j] = source.m_Transforms[i];
    destination.SetChangedMessageHandler(j, source.HasChangedMessageHandler(i));
    destination.m_ChangeFlags[j] = 0;
}

void TransformHierarchy::CopyElement(const TransformHierarchy& source, uint32_t i, TransformHierarchy& destination,
                                     uint32_t j, uint64_t extraSystems)
{
    CopyElementRecord(source, i, destination, j);
    // Pending changes survive the copy, and extraSystems counts only where the element is
    // interested: pending 001, extra 110 and interest 010 give 011.
    const uint64_t changed = source.m_ChangedSystems[i] | (extraSystems & source.m_InterestedSystems[i]);
    destination.m_ChangedSystems[j] = changed;
    destination.m_InterestedSystems[j] = source.m_InterestedSystems[i];
    destination.m_CombinedChanged |= changed;
    destination.m_HierarchySystems[j] = source.m_HierarchySystems[i];
}

void TransformHierarchy::CopyElementFresh(const TransformHierarchy& source, uint32_t i, TransformHierarchy& destination,
                                          uint32_t j, uint64_t extraSystems)
{
    CopyElementRecord(source, i, destination, j);
    // A clone takes over neither the pending changes nor the interests of its source; extraSystems
    // supplies both.
    destination.m_ChangedSystems[j] = extraSystems;
    destination.m_InterestedSystems[j] = extraSystems;
    destination.m_HierarchySystems[j] = 0;
}

static void CopyOne(const TransformHierarchy& source, uint32_t i, TransformHierarchy& destination, uint32_t j,
                    uint64_t extraSystems, bool fresh)
{
    if (fresh)
        TransformHierarchy::CopyElementFresh(source, i, destination, j, extraSystems);
    else
        TransformHierarchy::CopyElement(source, i, destination, j, extraSystems);
}

// Takes the head of the free chain up to and including `last` off it.
static void DetachFreeHead(TransformHierarchy& hierarchy, int32_t last)
{
    // Must read the link behind `last` before it is cut below. The old head already has -1 as its
    // previous, so the range ends up unlinked at both ends.
    hierarchy.m_FirstFree = hierarchy.m_Next[last];
    if (hierarchy.m_FirstFree != -1)
        hierarchy.m_Previous[hierarchy.m_FirstFree] = -1;
    hierarchy.m_Next[last] = -1;
}

// The destination must be freshly created with room for the subtree: its free chain then runs 0,
// 1, 2, ..., and cutting it after count - 1 leaves the copies linked in order. A scattered source
// run 4, 7, 2 lands in 0, 1, 2.
void TransformHierarchy::CopySubtreeToNew(const TransformHierarchy& source, uint32_t sourceIndex,
                                          TransformHierarchy& destination, uint64_t extraSystems, bool fresh)
{
    const uint32_t count = source.m_SubtreeSizes[sourceIndex];
    DetachFreeHead(destination, int32_t(count) - 1);
    int32_t i = int32_t(sourceIndex);
    for (uint32_t j = 0; j < count; ++j)
    {
        CopyOne(source, uint32_t(i), destination, j, extraSystems, fresh);
        i = source.m_Next[i];
    }
}

// Needs at least as many free elements as the subtree has. The free chain's own links become the
// order of the copy: a source run 1, 2 copied onto free elements 6, 3 returns first 6 and last 3.
void TransformHierarchy::CopySubtreeToFree(const TransformHierarchy& source, uint32_t sourceIndex,
                                           TransformHierarchy& destination, int32_t& first, int32_t& last,
                                           uint64_t extraSystems, bool fresh)
{
    const uint32_t count = source.m_SubtreeSizes[sourceIndex];
    first = destination.m_FirstFree;
    last = -1;
    int32_t i = int32_t(sourceIndex);
    int32_t j = first;
    for (uint32_t k = 0; k < count; ++k)
    {
        CopyOne(source, uint32_t(i), destination, uint32_t(j), extraSystems, fresh);
        last = j;
        i = source.m_Next[i];
        j = destination.m_Next[j];
    }
    DetachFreeHead(destination, last);
}

// Inserting 5..6 after 1 in the chain 0, 1, 2 gives 0, 1, 5, 6, 2. To keep subtrees contiguous, a
// new child's range goes directly after its parent or after the end of a sibling's subtree.
void TransformHierarchy::LinkRangeAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last)
{
    const int32_t old = hierarchy.m_Next[after];
    hierarchy.m_Next[after] = first;
    hierarchy.m_Previous[first] = after;
    hierarchy.m_Next[last] = old;
    if (old != -1)
        hierarchy.m_Previous[old] = last;
}

// Closes the gap and leaves both ends of the range at -1; ReleaseRangeToFree relies on that for
// its new chain head. Parent indices and subtree sizes stay as they were.
void TransformHierarchy::UnlinkRange(TransformHierarchy& hierarchy, int32_t first, int32_t last)
{
    const int32_t before = hierarchy.m_Previous[first];
    const int32_t after = hierarchy.m_Next[last];
    hierarchy.m_Previous[first] = -1;
    if (before != -1)
        hierarchy.m_Next[before] = after;
    hierarchy.m_Next[last] = -1;
    if (after != -1)
        hierarchy.m_Previous[after] = before;
}

void TransformHierarchy::ReleaseRangeToFree(TransformHierarchy& hierarchy, int32_t first, int32_t last)
{
    // The range goes in front: releasing 5..6 onto a free chain that starts at 3 gives 5, 6, 3, so
    // 5 is reused first.
    hierarchy.m_Next[last] = hierarchy.m_FirstFree;
    if (hierarchy.m_FirstFree != -1)
        hierarchy.m_Previous[hierarchy.m_FirstFree] = last;
    hierarchy.m_FirstFree = first;
}

// To move a subtree of 3, pass the old parent with -3 and the new parent with 3. Passing the moved
// element itself would change its own count as well.
void TransformHierarchy::AddToAncestorCounts(TransformHierarchy& hierarchy, int32_t index, int32_t delta)
{
    while (index != -1)
    {
        hierarchy.m_SubtreeSizes[index] = uint32_t(int32_t(hierarchy.m_SubtreeSizes[index]) + delta);
        index = hierarchy.m_ParentIndices[index];
    }
}

int32_t TransformHierarchy::GetSubtreeEnd(const TransformHierarchy& hierarchy, int32_t index)
{
    int32_t last = index;
    for (uint32_t k = 1; k < hierarchy.m_SubtreeSizes[index]; ++k)
        last = hierarchy.m_Next[last];
    return last;
}

void TransformHierarchy::RebindTransforms(TransformHierarchy& hierarchy, uint32_t start)
{
    const uint32_t count = hierarchy.m_SubtreeSizes[start];
    int32_t i = int32_t(start);
    for (uint32_t k = 0; k < count; ++k)
    {
        Transform* transform = hierarchy.m_Transforms[i];
        transform->SetHierarchyHandleInternal(&hierarchy, uint32_t(i));
        const Transform* parent = transform->GetParent();
        const bool isRoot = k == 0 && start == 0;
        // A parent precedes its children in the chain, so its handle already holds the new index
        // when a child reads it here. The parent of a subtree's top lies outside the run and must
        // already be bound to this hierarchy.
        hierarchy.m_ParentIndices[i] = isRoot || parent == nullptr ? -1 : int32_t(parent->GetElementIndex());
        i = hierarchy.m_Next[i];
    }
}

void TransformHierarchy::RebindClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sourceTransforms,
                                                const int32_t* elementIndexBySourceIndex, uint32_t start)
{
    // Runs to the end of the chain, not over one subtree, and reads m_ParentIndices rather than
    // setting them, so they and the clones in m_Transforms must be in place first.
    for (int32_t i = int32_t(start); i != -1; i = hierarchy.m_Next[i])
    {
        Transform* clone = hierarchy.m_Transforms[i];
        clone->SetHierarchyHandleInternal(&hierarchy, uint32_t(i));
        const int32_t parentIndex = hierarchy.m_ParentIndices[i];
        clone->SetParentInternal(parentIndex == -1 ? nullptr : hierarchy.m_Transforms[parentIndex]);
        const Transform* source = sourceTransforms[i];
        Transform::TransformList& children = clone->GetChildrenInternal();
        children.resize(source->GetChildrenCount());
        for (uint32_t c = 0; c < source->GetChildrenCount(); ++c)
        {
            const uint32_t sourceChildIndex = source->GetChild(c).GetElementIndex();
            children[c] = hierarchy.m_Transforms[elementIndexBySourceIndex[sourceChildIndex]];
        }
    }
}

TransformType ComputeTransformTypeOfScale(const Vector3f& scale)
{
    const float x = scale.x, y = scale.y, z = scale.z;
    // An odd number of negative axes mirrors: (-1, 1, 1) and (-1, -1, -1) are odd, (-1, -1, 1) is
    // even. signbit counts -0.0 as negative too.
    const bool oddNegative = (std::signbit(x) ^ std::signbit(y) ^ std::signbit(z)) != 0;
    const bool nonUniform = std::fabs(x - y) > 0.0001f || std::fabs(y - z) > 0.0001f || std::fabs(z - x) > 0.0001f;
    const bool farFromOne =
        std::fabs(x - 1.0f) > 0.0001f && std::fabs(y - 1.0f) > 0.0001f && std::fabs(z - 1.0f) > 0.0001f;
    // (1, 1, 1) gives kNoScaleTransform and (2, 2, 2) kUniformScaleTransform. A mirrored scale
    // falls through even with equal axes, so (-1, -1, -1) is stored as non-uniform and odd
    // negative.
    if (!nonUniform && !oddNegative)
        return farFromOne ? kUniformScaleTransform : kNoScaleTransform;
    return oddNegative ? (kNonUniformScaleTransform | kOddNegativeScaleTransform) : kNonUniformScaleTransform;
}

TransformType TransformHierarchy::ComputeTransformType(const TransformHierarchy& hierarchy, uint32_t index)
{
    return ComputeTransformTypeOfScale(hierarchy.m_LocalTRS[index].scale);
}

// Has to follow a write to the element's scale, because GetCombinedTransformType reads the stored
// types and does not look at scales.
void TransformHierarchy::UpdateTransformType(TransformHierarchy& hierarchy, uint32_t index)
{
    hierarchy.m_TransformTypes[index] = ComputeTransformType(hierarchy, index);
}

TransformType TransformHierarchy::GetCombinedTransformType(const TransformHierarchy& hierarchy, uint32_t index)
{
    int32_t combined = hierarchy.m_TransformTypes[index];
    // Mirrorings cancel in pairs on the way up: an odd negative element under an odd negative
    // parent loses the mirror flag but stays non-uniform.
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
        combined = CombineAncestorTransformType(combined, hierarchy.m_TransformTypes[a]);
    return FinishCombinedTransformType(combined);
}

// Each element records only the systems it is interested in: systems 111 on elements interested in
// 001 and 100 add just those bits, and 101 joins m_CombinedChanged. Nothing is queued here;
// TakeOverHierarchyPlace, for one, calls QueueTransformHierarchy afterwards.
void TransformHierarchy::MarkSubtreeChanged(TransformHierarchy& hierarchy, uint32_t index, uint64_t systems)
{
    const uint32_t count = hierarchy.m_SubtreeSizes[index];
    uint64_t combined = 0;
    int32_t i = int32_t(index);
    for (uint32_t k = 0; k < count; ++k)
    {
        const uint64_t bits = systems & hierarchy.m_InterestedSystems[i];
        hierarchy.m_ChangedSystems[i] |= bits;
        combined |= bits;
        i = hierarchy.m_Next[i];
    }
    hierarchy.m_CombinedChanged |= combined;
}
