// Behaviour (class ID 8, abstract): the registration rule. Its type record's
// initialise and clean-up callbacks create and destroy the update managers.
// Serialized as the component fields and the "m_Enabled" byte.
#include "Runtime/Objects/Behaviours/Behaviour.h"

#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo Behaviour::s_TypeRecord;

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode)
    : Orvix::Component(label, mode), m_Enabled(1), m_IsAddedToManager(0)
{
}

bool Behaviour::IsGameObjectActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Behaviour::UpdateManagerRegistration(bool active)
{
    if (active)
    {
        const uint8_t enabled = m_Enabled != 0 ? 1 : 0;
        if (enabled == m_IsAddedToManager)
            return;
        m_IsAddedToManager = enabled;
        if (enabled)
            RegisterWithManager();
        else
            UnregisterFromManager();
        return;
    }
    if (m_IsAddedToManager)
    {
        m_IsAddedToManager = 0;
        UnregisterFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerRegistration(IsGameObjectActive());
}

void Behaviour::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    UpdateManagerRegistration(IsGameObjectActive());
}

void Behaviour::Deactivate(int32_t mode)
{
    (void)mode;
    if (!m_IsAddedToManager)
        return;
    m_IsAddedToManager = 0;
    UnregisterFromManager();
}

// Hidden (0x1) plus 0x100: the flags every stored tree gives "m_Enabled".
static const TransferMetaFlags kEnabledMetaFlags = 0x101;

// The raw byte is kept as read: any non-zero value counts as enabled. The
// registration follows at the next awake, not here.
template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

void RegisterBehaviourClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Behaviour::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Behaviour", "",
                                  kClassIDBehaviour, sizeof(Behaviour), nullptr, true);
    desc.initCallback = &CreateBehaviourManagers;
    desc.cleanupCallback = &DestroyBehaviourManagers;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_BehaviourRegistrar(&RegisterBehaviourClass);
