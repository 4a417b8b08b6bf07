// Delivery of engine messages to the components of game objects, and the
// game object's combined mask of natively supported messages.
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

// Combines the message masks of a game object's components and routes messages to them through the
// dispatch table. Each list entry holds a type index beside the component pointer, and that index
// picks the callback. Sending to one game object walks its component list; sending to all of them
// gathers instance IDs first and then uses the single form for each one that is still alive and
// active.
MessageDescriptor kDidRemoveComponentMessage("OnDidRemoveComponent", 0, Orvix::Component::GetClassTypeRecord());
MessageDescriptor kLayersChangedMessage("OnLayersChanged", 0);

void GameObject::UpdateMessageMask()
{
    const uint32_t previous = m_SupportedMessages;
    m_SupportedMessages = 0;
    // During destruction the mask stays 0 and the components are not told.
    if (IsBeingDestroyed())
        return;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Orvix::Component* component = m_Component[i].component)
            mask |= component->GetSupportedMessages();
    }
    m_SupportedMessages = mask;
    // Components are told only when the combination changes: masks 1 and 4 give 5, and if the
    // previous value was 5 as well, the second walk is skipped.
    if (mask == previous)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Orvix::Component* component = m_Component[i].component)
            component->ApplyMessageMask(mask);
    }
}

void GameObject::SendMessage(const MessageDescriptor& message, MessageData& data)
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    const int32_t messageID = message.messageID;
    // The length is read again after each call: receivers may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // Copied by value, because a receiver that adds a component may make the array move its
        // storage while the call is running.
        const ComponentPair pair = m_Component[i];
        if (pair.component != nullptr && table.HasMessageCallback(uint32_t(pair.typeIndex), messageID))
            table.DispatchMessage(uint32_t(pair.typeIndex), pair.component, messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageDescriptor& message)
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentPair& pair = m_Component[i];
        if (pair.component == nullptr || !table.HasMessageCallback(uint32_t(pair.typeIndex), message.messageID))
            continue;
        if (table.HandlesMessage(uint32_t(pair.typeIndex), pair.component, message))
            return true;
    }
    return false;
}

void SendMessageToAllGameObjects(const MessageDescriptor& message, MessageData& data)
{
    // The IDs are gathered before the first delivery, so game objects created by a receiver do not
    // get this message.
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(GameObject::GetClassTypeRecord(), instanceIDs, false);
    for (int32_t instanceID : instanceIDs)
    {
        // Looked up again each time: an earlier receiver may have destroyed it.
        InstanceIDMap* map = GetInstanceIDMap();
        GameObject* gameObject = dynamic_object_cast<GameObject>(map != nullptr ? map->Find(instanceID) : nullptr);
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(message, data);
    }
}
