// The sessions by service type and their per-frame update.
#include "Modules/Web/Cloud/CloudWebServicesManager.h"

#include <algorithm>

#include "Modules/Web/Cloud/CloudServiceSession.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace OrvixEngine
{
namespace CloudWebService
{
namespace
{
CloudWebServicesManager* s_Manager = nullptr;
} // namespace

CloudWebServicesManager::CloudWebServicesManager() : m_UpdateList(kMemCloudService) {}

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

CloudWebServicesManager* GetCloudWebServicesManager()
{
    return s_Manager;
}

void CreateCloudWebServicesManager()
{
    if (s_Manager == nullptr)
        s_Manager = EngineNew<CloudWebServicesManager>(kMemCloudService);
}

void DestroyCloudWebServicesManager()
{
    CloudWebServicesManager* manager = s_Manager;
    s_Manager = nullptr;
    if (manager != nullptr)
        EngineDelete(manager, kMemCloudService);
}
} // namespace CloudWebService
} // namespace OrvixEngine
