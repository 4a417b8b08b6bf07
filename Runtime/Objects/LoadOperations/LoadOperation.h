#pragma once
// A queued load of serialized objects: the objects to read, and the two queues
// through which the loading thread hands its results to the main thread. The
// reading and integrating themselves are the player's (subclasses).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/LoadOperations/LoadItemQueue.h"
#include "Runtime/Objects/LoadOperations/PreloadManagerOperation.h"

// A texture whose upload the loading thread started.
struct LoadUploadWaitItem
{
    void* uploadRequest;
    int32_t uploadFence;
    int32_t instanceID;
};

class LoadOperation : public PreloadManagerOperation
{
public:
    enum
    {
        kUploadWaitFirstChunkBytes = 4096,
        kIntegrationFirstChunkBytes = 32768,
    };

    explicit LoadOperation(int32_t priority);

    dynamic_array<int32_t>& GetInstanceIDs() { return m_InstanceIDs; }
    // Loaded objects still to be integrated on the main thread (instance IDs).
    LoadItemQueue& GetIntegrationQueue() { return m_IntegrationQueue; }
    // Uploads to wait for before integrating (LoadUploadWaitItem).
    LoadItemQueue& GetUploadWaitQueue() { return m_UploadWaitQueue; }

    // True at construction: objects are read in the order they were asked for.
    bool GetLoadInRequestOrder() const { return m_LoadInRequestOrder; }
    void SetLoadInRequestOrder(bool value) { m_LoadInRequestOrder = value; }

private:
    // Released in reverse order: the queues, then the IDs.
    dynamic_array<int32_t> m_InstanceIDs;
    bool m_LoadInRequestOrder;
    LoadItemQueue m_UploadWaitQueue;
    LoadItemQueue m_IntegrationQueue;
};
