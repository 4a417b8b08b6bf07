// Change flags and the engine messages of transforms: pending flags propagate
// down the subtree and go out as "OnTransformChanged" to the game objects
// whose components handle it; parent and children changes as their own messages.
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

// Carries change flags from a transform to the components below it and wraps the two dispatchers
// so that callers need not test for null. SetChangedFlags and SendTransformChanged deliver at once
// from their own element, while FlushChangeFlags searches a subtree for pending flags and delivers
// from each element that has some. All three end in DeliverTransformChanged, which relies on the
// chain listing a parent before its children. Parent and sibling-order changes send a further
// message after that delivery.
MessageDescriptor kTransformChangedMessage("OnTransformChanged", kUseMessageMask, &PseudoTypes::Int);
MessageDescriptor kBeforeTransformParentChangedMessage("OnBeforeTransformParentChanged", kSendToScripts);
MessageDescriptor kTransformParentChangedMessage("OnTransformParentChanged", kSendToScripts);
MessageDescriptor kTransformChildrenChangedMessage("OnTransformChildrenChanged", kSendToScripts);

void QueueTransformHierarchy(TransformHierarchy& hierarchy)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(hierarchy);
}

void DispatchHierarchyEventToSubtree(TransformHierarchy& hierarchy, int32_t index, int32_t events)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->DispatchSubtree(hierarchy, index, events);
}

void DispatchHierarchyEventUpwards(TransformHierarchy& hierarchy, int32_t index, int32_t events)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->DispatchSelfAndAncestors(hierarchy, index, events);
}

uint64_t GetTransformInterestMask(uint32_t kinds)
{
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return dispatch != nullptr ? dispatch->GetInterestMask(kinds) : 0;
}

bool HandlesTransformChanged(GameObject* gameObject)
{
    return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChangedMessage);
}

namespace
{
// The transform rather than its index: a receiver may restructure the tree.
struct ChangedRecord
{
    Transform* transform;
    int32_t flags;
};

void SendTransformChangedMessage(Transform& transform, int32_t flags)
{
    MessageData data;
    data.SetData<int32_t>(flags, &PseudoTypes::Int);
    transform.SendMessage(kTransformChangedMessage, data);
}
} // namespace

// Works in three passes over the subtree: push flags down, record the receivers while clearing the
// flags, then send. Nothing is sent before all flags are cleared, so changes a receiver makes are
// stored as new pending flags instead of being wiped by this delivery.
void TransformHierarchy::DeliverTransformChanged(TransformHierarchy& hierarchy, uint32_t index, int32_t flags)
{
    uint8_t* changeFlags = hierarchy.m_ChangeFlags;
    const uint32_t count = hierarchy.m_SubtreeSizes[index];
    // Only the bits of the stored mask go into the element's byte and so down to the descendants;
    // the full argument is added again to each record below.
    changeFlags[index] |= uint8_t(flags & kStoredChangeFlagsMask);
    if (count == 1)
    {
        // A transform without children, as most that move are (bodies, sprites): nothing to pass
        // down and at most one message, so no records to gather.
        const int32_t delivered = flags | changeFlags[index];
        changeFlags[index] = 0;
        if (hierarchy.HasChangedMessageHandler(index))
            SendTransformChangedMessage(*hierarchy.m_Transforms[index], delivered);
        return;
    }

    // Descendants inherit their ancestors' kinds and always move; the
    // ancestor-only bit stays only where nothing of their own was pending.
    int32_t i = hierarchy.m_Next[index];
    // Starts at 1 because the top element already has its flags. A parent comes earlier in the
    // chain, so its byte is final when a child reads it.
    for (uint32_t k = 1; k < count; ++k)
    {
        const uint8_t own = changeFlags[i];
        // With a parent at 0x04, a child that had nothing pending gets 0x15, and one that had 0x02
        // gets 0x17 before the next test.
        uint8_t inherited = uint8_t(changeFlags[hierarchy.m_ParentIndices[i]] | own | 0x11);
        // Tests the child's earlier flags, as the combined value is never zero.
        if (own != 0)
            inherited &= uint8_t(~kAncestorChanged);
        changeFlags[i] = inherited;
        i = hierarchy.m_Next[i];
    }

    // Sized for the whole subtree, the most that can have a handler. The pass below clears the
    // flags even when there is no buffer.
    ENGINE_ALLOC_TEMP(records, ChangedRecord, count);
    uint32_t recorded = 0;
    i = int32_t(index);
    for (uint32_t k = 0; k < count; ++k)
    {
        if (hierarchy.HasChangedMessageHandler(uint32_t(i)) && records != nullptr)
            records[recorded++] = ChangedRecord{hierarchy.m_Transforms[i], flags | changeFlags[i]};
        changeFlags[i] = 0;
        i = hierarchy.m_Next[i];
    }

    for (uint32_t r = 0; r < recorded; ++r)
        SendTransformChangedMessage(*records[r].transform, records[r].flags);
}

void Transform::SetChangedFlags(int32_t flags)
{
    TransformHierarchy::DeliverTransformChanged(*m_Hierarchy, m_ElementIndex, flags);
    QueueTransformHierarchy(*m_Hierarchy);
}

void Transform::SendTransformChanged(int32_t flags)
{
    TransformHierarchy::DeliverTransformChanged(*m_Hierarchy, m_ElementIndex, flags);
    // The parent change takes precedence: with both flags set, only the parent message goes out. A
    // sibling-order change is told to the parent, whose list was reordered, and not to this
    // transform's subtree.
    if (flags & kParentChanged)
    {
        // Comes before the broadcast, so receivers run after the activation refresh.
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->RefreshActivation();
        MessageData data;
        BroadcastMessage(kTransformParentChangedMessage, data);
    }
    else if ((flags & kSiblingOrderChanged) && m_Father != nullptr)
    {
        MessageData data;
        m_Father->SendMessage(kTransformChildrenChangedMessage, data);
    }
}

void Transform::FlushChangeFlags(int32_t extraFlags)
{
    TransformHierarchy& hierarchy = *m_Hierarchy;
    QueueTransformHierarchy(hierarchy);
    // Lets only bits 6 to 9 of the caller's flags through. Bits 8 and 9 do not fit the stored byte
    // and reach receivers only through the delivery argument.
    const int32_t extra = extraFlags & 0x3C0;
    uint32_t remaining = hierarchy.m_SubtreeSizes[m_ElementIndex];
    int32_t i = int32_t(m_ElementIndex);
    while (remaining > 0 && i != -1)
    {
        const uint8_t pending = hierarchy.m_ChangeFlags[i];
        if (pending == 0)
        {
            i = hierarchy.m_Next[i];
            --remaining;
            continue;
        }
        // Delivery covers the element's whole subtree: step past it.
        const uint32_t size = hierarchy.m_SubtreeSizes[i];
        // Read before the delivery, because receivers may relink the chain.
        const int32_t after = hierarchy.m_Next[TransformHierarchy::GetSubtreeEnd(hierarchy, i)];
        TransformHierarchy::DeliverTransformChanged(hierarchy, uint32_t(i), extra | pending);
        i = after;
        // Stops at 0 instead of wrapping if a receiver changed the sizes. In a subtree of 5 with a
        // clean top, 4 remain; delivering a child of size 3 leaves 1.
        remaining = size < remaining ? remaining - size : 0;
    }
}

// Goes depth first, each transform before its children.
void Transform::BroadcastMessage(const MessageDescriptor& message, MessageData& data)
{
    SendMessage(message, data);
    // By index: a receiver may change the list.
    for (size_t c = 0; c < m_Children.size(); ++c)
        m_Children[c]->BroadcastMessage(message, data);
}
