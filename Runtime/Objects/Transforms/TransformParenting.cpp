// Changing the shape of a transform tree: re-parenting (moving a subtree
// within or between hierarchy blocks), sibling order and detaching for
// destruction. Each change keeps the chain invariants, marks the change
// systems, reports hierarchy events and sends the engine messages.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Transforms/TransformSceneAccess.h"

// Changes the parent, the order or the membership of a transform while keeping two views of the
// tree in step: the m_Father and m_Children links, and the chain and subtree sizes inside the
// hierarchy block. SetParent checks the request, announces it, edits the links, lets
// MoveSubtreeUnder move the elements and only then reports the result. Hierarchy events go out
// before the engine messages, when both views already agree. SetSiblingIndex relinks the chain
// within one block, and DetachForDestruction takes the subtree out of its parent's block.
static bool IsBeingDestroyed(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsBeingDestroyed();
}

static bool IsInActivationWalk(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActivating();
}

static void SendChildrenChanged(Transform* transform)
{
    if (transform == nullptr)
        return;
    MessageData data;
    transform->SendMessage(kTransformChildrenChangedMessage, data);
}

// Removes the child's entry; nothing happens when it is not listed.
static void RemoveChild(Transform::TransformList& children, const Transform* child)
{
    // The last child is removed without a scan, so taking children off from back to front stays
    // cheap.
    if (!children.empty() && children.back() == child)
    {
        children.pop_back();
        return;
    }
    for (Transform** slot = children.begin(); slot != children.end(); ++slot)
    {
        if (*slot == child)
        {
            // Erasing keeps the order of the remaining children, which is the sibling order.
            children.erase(slot);
            return;
        }
    }
}

// Moves the elements and returns the event that describes the move. There are three cases: a new
// block for a new root, a relink within one block, and a copy into the parent's block. The caller
// has already changed the child lists and made room; oldParent and parent are never both null,
// because SetParent returns early when they are equal.
int32_t Transform::MoveSubtreeUnder(Transform* oldParent, Transform* parent, int32_t afterIndex)
{
    TransformHierarchy& source = *m_Hierarchy;
    // The range is taken before anything moves, as later steps still need its place in the source
    // block after the copy.
    const int32_t first = int32_t(m_ElementIndex);
    const int32_t count = int32_t(source.m_SubtreeSizes[first]);
    const int32_t last = TransformHierarchy::GetSubtreeEnd(source, first);

    if (parent == nullptr)
    {
        // Becomes a root: the subtree moves into a block of its own.
        TransformHierarchy* hierarchy = CreateTransformHierarchy(uint32_t(count), GetMemoryLabel());
        // The copy has to come first: unlinking and releasing the range gives up the source
        // elements it reads.
        TransformHierarchy::CopySubtreeToNew(source, uint32_t(first), *hierarchy, 0, false);
        TransformHierarchy::UnlinkRange(source, first, last);
        TransformHierarchy::ReleaseRangeToFree(source, first, last);
        TransformHierarchy::AddToAncestorCounts(source, int32_t(oldParent->m_ElementIndex), -count);
        TransformHierarchy::RebindTransforms(*hierarchy, 0);
        return kHierarchyParentChangedNewHierarchy;
    }

    TransformHierarchy& destination = *parent->m_Hierarchy;
    const int32_t parentIndex = int32_t(parent->m_ElementIndex);
    if (&destination == &source)
    {
        // Within one block only the chain and the subtree sizes change.
        TransformHierarchy::UnlinkRange(source, first, last);
        // oldParent is not null here: a root that shares its block with the new parent would be
        // that parent's ancestor, which SetParent has refused. Moving 3 elements away from a
        // parent of size 5 leaves 2, and a new parent of size 1 grows to 4. An ancestor of both
        // gets -3 and then +3 and so ends unchanged.
        TransformHierarchy::AddToAncestorCounts(source, int32_t(oldParent->m_ElementIndex), -count);
        // Needs afterIndex to lie outside first to last, since that range has just been taken out
        // of the chain.
        TransformHierarchy::LinkRangeAfter(source, afterIndex, first, last);
        TransformHierarchy::AddToAncestorCounts(source, parentIndex, count);
        TransformHierarchy::RebindTransforms(source, uint32_t(first));
        return kHierarchyParentChanged;
    }

    int32_t copiedFirst = -1, copiedLast = -1;
    TransformHierarchy::CopySubtreeToFree(source, uint32_t(first), destination, copiedFirst, copiedLast, 0, false);
    // A former root was the top of its whole block, so nothing is left behind and the block is
    // freed instead of returning a range to it. The transforms are rebound before that, or they
    // would still refer to freed memory.
    if (oldParent == nullptr)
    {
        TransformHierarchy::LinkRangeAfter(destination, afterIndex, copiedFirst, copiedLast);
        TransformHierarchy::AddToAncestorCounts(destination, parentIndex, count);
        TransformHierarchy::RebindTransforms(destination, uint32_t(copiedFirst));
        FreeTransformHierarchy(&source);
        return kHierarchyParentChangedNewHierarchy;
    }
    TransformHierarchy::UnlinkRange(source, first, last);
    TransformHierarchy::AddToAncestorCounts(source, int32_t(oldParent->m_ElementIndex), -count);
    TransformHierarchy::ReleaseRangeToFree(source, first, last);
    TransformHierarchy::LinkRangeAfter(destination, afterIndex, copiedFirst, copiedLast);
    TransformHierarchy::AddToAncestorCounts(destination, parentIndex, count);
    TransformHierarchy::RebindTransforms(destination, uint32_t(copiedFirst));
    return kHierarchyParentChangedNewHierarchy;
}

// Keeps the scene's root list equal to the transforms without a parent: a former root leaves it, a
// new root joins it, and a move from one parent to another changes nothing.
void Transform::UpdateSceneRootAfterReparent(Transform* oldParent)
{
    if (oldParent == nullptr)
        RemoveFromSceneRootList();
    if (m_Father != nullptr || oldParent == nullptr)
        return;
    // The scene of the tree it came from, else the active scene.
    Transform* from = oldParent->m_SceneRootNode.IsInList() ? oldParent : &oldParent->GetRoot();
    TransformSceneAccess* scenes = GetTransformSceneAccess();
    RuntimeScene* scene = from->m_Scene;
    if (scene == nullptr && scenes != nullptr)
        scene = scenes->GetActiveScene();
    // A persistent transform is not entered in a scene, even when it has become a root.
    if (scene != nullptr && scenes != nullptr && !IsPersistent())
        scenes->AddRootTransform(*scene, *this);
}

// Returns true when the parent is set, also if it already was, and false when the move is refused.
// All refusals come before the first message, so a refused call changes nothing and tells nobody.
bool Transform::SetParent(Transform* parent, SetParentMode mode)
{
    Transform* oldParent = m_Father;
    if (parent == oldParent)
        return true;
    if (IsBeingDestroyed(this) || IsBeingDestroyed(parent))
        return false;
    if (IsInActivationWalk(oldParent) || IsInActivationWalk(parent))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }
    // Starts at the new parent itself, so this also refuses a transform as its own parent. With B
    // under A, moving A under B visits B, then A, and stops.
    for (const Transform* ancestor = parent; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
            return false;
    }

    MessageData data;
    // Sent while the old links still stand, so receivers see the tree as it was.
    BroadcastMessage(kBeforeTransformParentChangedMessage, data);

    EnsureHierarchy();
    if (parent != nullptr)
        parent->EnsureHierarchy();
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldScale;
    ReparentLayout layout;
    // The world placement has to be read before the links change, because it depends on the old
    // parents. Without rotation or scale, a transform at world x 5 under a parent at 2 has local
    // 3; under a new parent at 1 it needs local 4 to stay.
    if (mode == kWorldPositionStays)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldScale = GetWorldRotationAndScale();
        RecordLayoutBeforeReparent(layout);
    }

    if (oldParent != nullptr)
        RemoveChild(oldParent->m_Children, this);
    int32_t afterIndex = -1;
    if (parent != nullptr)
    {
        // A move within one block takes no new elements, so only a move from another block may
        // need room. With 3 moving and 10 in use, a capacity of 12 is too small and the block is
        // resized to 26.
        if (oldParent == nullptr || oldParent->m_Hierarchy != parent->m_Hierarchy)
        {
            const uint32_t needed = m_Hierarchy->m_SubtreeSizes[m_ElementIndex] + parent->m_Hierarchy->GetUsedCount();
            if (needed > parent->m_Hierarchy->m_Capacity)
                parent->ResizeHierarchy(needed * 2);
        }
        // Taken after the resize and before this transform joins the child list, so it names the
        // end of the parent's existing subtree in the block that will be used.
        afterIndex = int32_t(parent->GetLastDescendantIndex());
        parent->m_Children.push_back(this);
    }
    m_Father = parent;

    // A move to another block yields 5, which shares bits with both the rebuilt and the
    // parent-changed event, so systems listening for either hear it.
    const int32_t event = MoveSubtreeUnder(oldParent, parent, afterIndex);
    // Fetched again because the move may have put the transform into another block and freed the
    // old one.
    TransformHierarchy& hierarchy = *m_Hierarchy;
    TransformHierarchy::MarkSubtreeChanged(
        hierarchy, m_ElementIndex,
        GetTransformInterestMask(kTransformChangePositionBit | kTransformChangeRotationBit | kTransformChangeScaleBit |
                                 kTransformChangeParentBit));
    QueueTransformHierarchy(hierarchy);

    if (mode == kWorldPositionStays)
    {
        TransformHierarchy::SetWorldPlacement(hierarchy, m_ElementIndex, worldPosition, worldRotation, worldScale);
        RestoreLayoutAfterReparent(layout);
    }

    QueueTransformHierarchy(*m_Hierarchy);
    DispatchHierarchyEventToSubtree(*m_Hierarchy, int32_t(m_ElementIndex), event);
    // An ancestor of both parents is reported in both upward walks.
    if (oldParent != nullptr)
        DispatchHierarchyEventUpwards(*oldParent->m_Hierarchy, int32_t(oldParent->m_ElementIndex),
                                      kHierarchyChildrenChanged);
    if (parent != nullptr)
        DispatchHierarchyEventUpwards(*parent->m_Hierarchy, int32_t(parent->m_ElementIndex), kHierarchyChildrenChanged);

    // The parent flag makes this call refresh activation and broadcast the parent message as well;
    // the old and new parent hear of their children afterwards.
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentChanged);
    SendChildrenChanged(oldParent);
    SendChildrenChanged(parent);
    UpdateSceneRootAfterReparent(oldParent);
    return true;
}

// Does nothing for a root, which has no sibling list here. With notify false, the list and chain
// are still updated, but no event, mark or message follows.
void Transform::SetSiblingIndex(int32_t index, bool notify)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    TransformList& siblings = parent->m_Children;
    const uint32_t count = uint32_t(siblings.size());
    // A negative index, taken as unsigned, lands at the end like any index past it.
    const uint32_t requested = uint32_t(index);
    if (requested < count && siblings[requested] == this)
        return;
    // Among 4 siblings, index 9 gives 3, and so does -1, which becomes 4294967295.
    const uint32_t target = requested > count - 1 ? count - 1 : requested;

    // Removing first makes the target the final position: moving A to 2 in A, B, C, D leaves B, C,
    // D and then gives B, C, A, D.
    RemoveChild(siblings, this);
    siblings.insert(siblings.begin() + target, this);

    if (m_Hierarchy != nullptr)
    {
        TransformHierarchy& hierarchy = *m_Hierarchy;
        const int32_t first = int32_t(m_ElementIndex);
        const int32_t last = TransformHierarchy::GetSubtreeEnd(hierarchy, first);
        // The chain must follow the child list: a first child comes right after its parent, any
        // other after the whole subtree of the sibling before it. The parent stays the same, so no
        // subtree size changes.
        const int32_t after =
            target == 0 ? int32_t(parent->m_ElementIndex) : int32_t(siblings[target - 1]->GetLastDescendantIndex());
        TransformHierarchy::UnlinkRange(hierarchy, first, last);
        TransformHierarchy::LinkRangeAfter(hierarchy, after, first, last);
    }

    if (!notify || m_Hierarchy == nullptr)
        return;
    TransformHierarchy& hierarchy = *m_Hierarchy;
    DispatchHierarchyEventUpwards(hierarchy, int32_t(parent->m_ElementIndex), kHierarchyChildrenChanged);
    TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex,
                                           GetTransformInterestMask(kTransformChangeSiblingOrderBit));
    QueueTransformHierarchy(hierarchy);
    SendTransformChanged(kSiblingOrderChanged);
}

void Transform::DetachForDestruction()
{
    // Sent first, while the chain still holds the whole subtree that the event walks.
    if (m_Hierarchy != nullptr)
        DispatchHierarchyEventToSubtree(*m_Hierarchy, int32_t(m_ElementIndex), kHierarchyRemoved);
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    RemoveChild(parent->m_Children, this);
    // The chain is edited only if both share a block; the parent's child list is corrected and its
    // message sent either way.
    if (m_Hierarchy != nullptr && parent->m_Hierarchy == m_Hierarchy)
    {
        TransformHierarchy& hierarchy = *m_Hierarchy;
        const int32_t first = int32_t(m_ElementIndex);
        const int32_t last = TransformHierarchy::GetSubtreeEnd(hierarchy, first);
        const int32_t count = int32_t(hierarchy.m_SubtreeSizes[first]);
        TransformHierarchy::UnlinkRange(hierarchy, first, last);
        TransformHierarchy::ReleaseRangeToFree(hierarchy, first, last);
        TransformHierarchy::AddToAncestorCounts(hierarchy, int32_t(parent->m_ElementIndex), -count);
        DispatchHierarchyEventUpwards(hierarchy, int32_t(parent->m_ElementIndex), kHierarchyChildrenChanged);
    }
    SendChildrenChanged(parent);
}
