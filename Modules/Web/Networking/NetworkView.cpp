/*
 * Keeps a view's settings in step with the manager that lists it. Registration, removal and mode
 * changes are forwarded to the view's own manager or, if none was set, to the global one, so the
 * manager has to stay the same while the view is listed.
 */
#include "Modules/Web/Networking/NetworkView.h"

#include "Modules/Web/Networking/NetworkManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo NetworkView::s_TypeRecord;

NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

NetworkManager* NetworkView::GetNetworkManager() const
{
    // The leading :: is needed because the member function hides the free function of the same
    // name.
    return m_Manager != nullptr ? m_Manager : ::GetNetworkManager();
}

void NetworkView::SetGroup(int32_t group)
{
    // The group is later used as a shift count into 32-bit group masks. A refused value leaves the
    // old group in place.
    if (group < 0 || group > 31)
    {
        ErrorString("Network group must be between 0 and 31");
        return;
    }
    m_Group = group;
}

void NetworkView::SetStateSynchronization(int32_t mode)
{
    // Stored before the manager is told, because the manager reads the mode back to choose the
    // list. An unlisted view just keeps the mode until RegisterView files it.
    m_StateSynchronization = mode;
    if (NetworkManager* manager = IsAddedToManager() ? GetNetworkManager() : nullptr)
        manager->ViewSynchronizationChanged(*this);
}

void NetworkView::RegisterWithManager()
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->RegisterView(*this);
}

void NetworkView::UnregisterFromManager()
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->UnregisterView(*this);
}

void RegisterNetworkViewClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(NetworkView::s_TypeRecord, Behaviour::GetClassTypeRecord(), "NetworkView", "",
                                  kClassIDNetworkView, sizeof(NetworkView), &ProduceObjectOfClass<NetworkView>, false));
}

static ClassRegistrar s_NetworkViewRegistrar(&RegisterNetworkViewClass);
