// The sessions by service type and their per-frame update.
#include "Modules/Web/Cloud/CloudWebServicesManager.h"

#include <algorithm>

#include "Modules/Web/Cloud/CloudServiceSession.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace OrvixEngine
{
namespace CloudWebService
{
ObjectTypeInfo CloudWebServicesManager::s_TypeRecord;

CloudWebServicesManager::CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_UpdateList(kMemCloudService)
{
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    // A release may remove its session from the map: walk a copy.
    dynamic_array<CloudServiceSession*> sessions(kMemCloudService);
    for (const auto& entry : m_Sessions)
        sessions.push_back(entry.second);
    for (CloudServiceSession* session : sessions)
        session->Release();
    m_Sessions.clear();
    m_UpdateList.clear();
}

CloudServiceSession* CloudWebServicesManager::GetOrCreateSession(int32_t type)
{
    auto found = m_Sessions.find(type);
    if (found != m_Sessions.end())
        return found->second;
    if (type <= kCloudServiceUnknownType || type >= kCloudServiceTypeCount)
        return nullptr;
    CloudServiceSession* session =
        EngineNew<CloudServiceSession>(kMemCloudService, type, GetCloudServiceTypeName(type));
    m_Sessions[type] = session;
    return session;
}

void CloudWebServicesManager::Update()
{
    for (size_t i = 0; i < m_UpdateList.size();)
    {
        if (m_UpdateList[i]->Update())
            m_UpdateList.erase(m_UpdateList.begin() + i);
        else
            ++i;
    }
}

void CloudWebServicesManager::AddToUpdateList(CloudServiceSession* session)
{
    if (std::find(m_UpdateList.begin(), m_UpdateList.end(), session) == m_UpdateList.end())
        m_UpdateList.push_back(session);
}

void CloudWebServicesManager::RemoveFromUpdateList(CloudServiceSession* session)
{
    auto found = std::find(m_UpdateList.begin(), m_UpdateList.end(), session);
    if (found != m_UpdateList.end())
        m_UpdateList.erase(found);
}

void CloudWebServicesManager::RemoveSession(CloudServiceSession* session)
{
    RemoveFromUpdateList(session);
    for (auto it = m_Sessions.begin(); it != m_Sessions.end(); ++it)
        if (it->second == session)
        {
            m_Sessions.erase(it);
            return;
        }
}

template <class TransferFunction> void CloudWebServicesManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)

CloudWebServicesManager* GetCloudWebServicesManager()
{
    return static_cast<CloudWebServicesManager*>(GetManagerFromTable(kCloudWebServicesManagerSlot));
}
} // namespace CloudWebService
} // namespace OrvixEngine

void RegisterCloudWebServicesManagerClass()
{
    using OrvixEngine::CloudWebService::CloudWebServicesManager;
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        CloudWebServicesManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "CloudWebServicesManager", "",
        kClassIDCloudWebServicesManager, sizeof(CloudWebServicesManager),
        &ProduceObjectOfClass<CloudWebServicesManager>, false, true));
}

static ClassRegistrar s_CloudWebServicesManagerRegistrar(&RegisterCloudWebServicesManagerClass);
