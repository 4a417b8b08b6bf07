#pragma once
// The global manager that keeps the service sessions: one per service type, and the list of
// started sessions that the per-frame step updates. It stores nothing of its own.
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

namespace OrvixEngine
{
namespace CloudWebService
{
class CloudServiceSession;

class CloudWebServicesManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(CloudWebServicesManager)
public:
    CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()

    // Null for the unknown type and the count.
    CloudServiceSession* GetOrCreateSession(int32_t type);
    // Main thread, once a frame.
    void Update();

    void AddToUpdateList(CloudServiceSession* session);
    void RemoveFromUpdateList(CloudServiceSession* session);
    void RemoveSession(CloudServiceSession* session);

protected:
    // Every session gets one release.
    ~CloudWebServicesManager() override;

private:
    std::map<int32_t, CloudServiceSession*> m_Sessions;
    dynamic_array<CloudServiceSession*> m_UpdateList;
};

// The manager of the table's slot, null while none is loaded.
CloudWebServicesManager* GetCloudWebServicesManager();
} // namespace CloudWebService
} // namespace OrvixEngine

void RegisterCloudWebServicesManagerClass();
