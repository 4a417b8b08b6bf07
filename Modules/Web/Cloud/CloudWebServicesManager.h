#pragma once
// The process-wide keeper of the service sessions: one per service type, and the list of started
// sessions that the per-frame step updates.
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace OrvixEngine
{
namespace CloudWebService
{
class CloudServiceSession;

class CloudWebServicesManager
{
public:
    CloudWebServicesManager();
    // Every session gets one release.
    ~CloudWebServicesManager();
    CloudWebServicesManager(const CloudWebServicesManager&) = delete;
    CloudWebServicesManager& operator=(const CloudWebServicesManager&) = delete;

    // Null for the unknown type and the count.
    CloudServiceSession* GetOrCreateSession(int32_t type);
    // Main thread, once a frame.
    void Update();

    void AddToUpdateList(CloudServiceSession* session);
    void RemoveFromUpdateList(CloudServiceSession* session);
    void RemoveSession(CloudServiceSession* session);

private:
    std::map<int32_t, CloudServiceSession*> m_Sessions;
    dynamic_array<CloudServiceSession*> m_UpdateList;
};

// Null while none exists.
CloudWebServicesManager* GetCloudWebServicesManager();
void CreateCloudWebServicesManager();
void DestroyCloudWebServicesManager();
} // namespace CloudWebService
} // namespace OrvixEngine
