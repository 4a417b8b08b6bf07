// Building a tree's hierarchy from its transforms, resizing, reserving and
// dissolving it again.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"

// Moves transform values between the staging fields of the objects and the shared hierarchy block.
// Building numbers the tree depth first from its root, taking each member's data from its old
// block if it has one and from staging otherwise; resizing copies the used elements into a new
// block, and dissolving writes them back to staging. In each case the old block is freed only
// after its contents and the handles have moved.
uint32_t Transform::CountSubtree() const
{
    uint32_t count = 1;
    for (const Transform* child : m_Children)
        count += child->CountSubtree();
    return count;
}

// Hierarchies that members of the tree headed (element 0) before the build:
// their contents move into the new block, so they are released afterwards.
static void CollectOldRootHierarchies(const Transform& transform, dynamic_array<TransformHierarchy*>& old)
{
    TransformHierarchy* hierarchy = transform.GetHierarchy();
    // Only the head adds its block, so a block shared by many members is listed, and later freed,
    // once.
    if (hierarchy != nullptr && transform.GetElementIndex() == 0)
        old.push_back(hierarchy);
    for (uint32_t c = 0; c < transform.GetChildrenCount(); ++c)
        CollectOldRootHierarchies(transform.GetChild(c), old);
}

void Transform::BuildHierarchy()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    const uint32_t count = root->CountSubtree();
    TransformHierarchy* hierarchy = CreateTransformHierarchy(count, root->GetMemoryLabel());
    if (hierarchy == nullptr)
        return;
    // The count is also the capacity, so this link is already -1 and the new hierarchy starts
    // without free elements.
    hierarchy->m_FirstFree = hierarchy->m_Next[count - 1];
    if (hierarchy->m_FirstFree != -1)
        hierarchy->m_Previous[hierarchy->m_FirstFree] = -1;
    hierarchy->m_Next[count - 1] = -1;

    dynamic_array<TransformHierarchy*> old(kMemTempAlloc);
    // Must run before FillHierarchy, which overwrites the handles that this search reads.
    CollectOldRootHierarchies(*root, old);
    uint32_t counter = 0;
    root->FillHierarchy(*hierarchy, counter, -1);

    // Elements can bring pending changes from their old blocks, while the new block starts out
    // unqueued.
    QueueTransformHierarchy(*hierarchy);
    for (TransformHierarchy* previous : old)
        FreeTransformHierarchy(previous);
    DispatchHierarchyEventToSubtree(*hierarchy, 0, kHierarchyRebuilt);
}

void Transform::FillHierarchy(TransformHierarchy& hierarchy, uint32_t& counter, int32_t parentIndex)
{
    const uint32_t index = counter;
    const TransformHierarchy* old = m_Hierarchy;
    const uint32_t oldIndex = m_ElementIndex;
    m_Hierarchy = &hierarchy;
    m_ElementIndex = index;
    hierarchy.m_ParentIndices[index] = parentIndex;
    hierarchy.m_Transforms[index] = this;
    hierarchy.m_ChangeFlags[index] = 0;
    if (old != nullptr)
    {
        hierarchy.m_LocalTRS[index] = old->m_LocalTRS[oldIndex];
        hierarchy.m_TransformTypes[index] = old->m_TransformTypes[oldIndex];
        hierarchy.SetChangedMessageHandler(index, old->HasChangedMessageHandler(oldIndex));
        hierarchy.m_ChangedSystems[index] = old->m_ChangedSystems[oldIndex];
        hierarchy.m_InterestedSystems[index] = old->m_InterestedSystems[oldIndex];
        hierarchy.m_HierarchySystems[index] = old->m_HierarchySystems[oldIndex];
    }
    else
    {
        TransformTRS& trs = hierarchy.m_LocalTRS[index];
        trs.translation = m_LocalPosition;
        trs.translationW = 0.0f;
        trs.rotation = m_LocalRotation;
        trs.scale = m_LocalScale;
        trs.scaleW = 0.0f;
        TransformHierarchy::UpdateTransformType(hierarchy, index);
        hierarchy.SetChangedMessageHandler(index, HandlesTransformChanged(GetGameObjectPtr()));
        hierarchy.m_ChangedSystems[index] = 0;
        hierarchy.m_InterestedSystems[index] = 0;
        hierarchy.m_HierarchySystems[index] = 0;
    }
    hierarchy.m_CombinedChanged |= hierarchy.m_ChangedSystems[index];
    ++counter;
    for (Transform* child : m_Children)
        child->FillHierarchy(hierarchy, counter, int32_t(index));
    // The counter has moved past all descendants by now. For a root with children B and D, where B
    // has a child C, the indices are root 0, B 1, C 2, D 3; B ends with the counter at 3 and gets
    // size 3 - 1 = 2.
    hierarchy.m_SubtreeSizes[index] = counter - index;
}

void Transform::ResizeHierarchy(uint32_t capacity)
{
    TransformHierarchy* old = m_Hierarchy;
    if (old == nullptr || capacity == old->m_Capacity)
        return;
    if (capacity < old->GetUsedCount())
    {
        AssertString("ResizeHierarchy: the capacity is below the number of used elements");
        return;
    }
    Transform* root = old->m_Transforms[0];
    TransformHierarchy* hierarchy = CreateTransformHierarchy(capacity, root->GetMemoryLabel());
    if (hierarchy == nullptr)
        return;
    // Packs the used elements into 0 .. n - 1 in chain order, so element indices can change as
    // well as the block. Pointers or indices held across a resize must be fetched again.
    TransformHierarchy::CopySubtreeToNew(*old, 0, *hierarchy, 0, false);
    TransformHierarchy::RebindTransforms(*hierarchy, 0);
    FreeTransformHierarchy(old);
    QueueTransformHierarchy(*hierarchy);
    DispatchHierarchyEventToSubtree(*hierarchy, 0, kHierarchyRebuilt);
}

void Transform::ReserveHierarchyFor(uint32_t extraCount)
{
    // Needs an existing hierarchy. With 5 used and 2 extra in a capacity of 6, 7 does not fit and
    // the block grows to 14, leaving room for further additions.
    const uint32_t needed = m_Hierarchy->GetUsedCount() + extraCount;
    if (needed > m_Hierarchy->m_Capacity)
        ResizeHierarchy(needed * 2);
}

void Transform::CopyTRSToStaging()
{
    const TransformTRS& trs = m_Hierarchy->m_LocalTRS[m_ElementIndex];
    m_LocalPosition = trs.translation;
    m_LocalRotation = trs.rotation;
    m_LocalScale = trs.scale;
}

void Transform::DissolveHierarchy()
{
    TransformHierarchy* hierarchy = m_Hierarchy;
    if (hierarchy == nullptr)
        return;
    for (int32_t i = 0; i != -1; i = hierarchy->m_Next[i])
    {
        Transform* transform = hierarchy->m_Transforms[i];
        // The values are read through the handle, so they must be copied before it is cleared. The
        // block stays until after the loop because the chain itself is stored in it.
        transform->CopyTRSToStaging();
        transform->SetHierarchyHandleInternal(nullptr, uint32_t(-1));
    }
    FreeTransformHierarchy(hierarchy);
}

// Follows the last child at each level, which leads to the end of the subtree's run without
// walking the chain as GetSubtreeEnd does. A transform without children returns its own index.
uint32_t Transform::GetLastDescendantIndex() const
{
    const Transform* transform = this;
    while (!transform->m_Children.empty())
        transform = transform->m_Children.back();
    return transform->m_ElementIndex;
}
