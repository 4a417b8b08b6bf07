// Orvix::Component (class ID 2): attachment, names, repair and messages.
#include "Runtime/Objects/GameObjects/Component.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace Orvix
{
ObjectTypeInfo Component::s_TypeRecord;

Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_GameObject(nullptr)
{
}

Object* Component::Create(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<Component>(label, mode);
}

int32_t Component::GetGameObjectInstanceID() const
{
    return m_GameObject != nullptr ? m_GameObject->GetInstanceID() : 0;
}

void Component::SetEnabled(bool enabled)
{
    (void)enabled;
    core::string message =
        FormatString("Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
                     GetTypeRecord()->className);
    WarningString(message.c_str());
}

void Component::CheckConsistency()
{
    EditorExtension::CheckConsistency();
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) != -1)
        return;
    core::string message = FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                        GetTypeRecord()->className);
    ErrorStringObject(message.c_str(), m_GameObject->GetInstanceID());
    m_GameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetTypeRecord()->className;
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::SendMessage(const MessageDescriptor& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessage(message, data);
}

void Component::ReceiveMessage(const MessageDescriptor& message, MessageData& data)
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    const uint32_t typeIndex = GetRuntimeTypeIndex();
    if (table.HasMessageCallback(typeIndex, message.messageID))
        table.DispatchMessage(typeIndex, this, message.messageID, data);
}

void Component::MarkGameObject(ObjectMarker& marker) const
{
    marker.MarkObjectReferenced(GetGameObjectInstanceID());
}
} // namespace Orvix

void RegisterComponentClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        Orvix::Component::s_TypeRecord, EditorExtension::GetClassTypeRecord(), "Component", "Orvix", kClassIDComponent,
        sizeof(Orvix::Component), &Orvix::Component::Create, false));
}

static ClassRegistrar s_ComponentRegistrar(&RegisterComponentClass);
