// A load's own state; its defaults are those of the preload operation.
#include "Runtime/Objects/LoadOperations/LoadOperation.h"

LoadOperation::LoadOperation(int32_t priority)
    : PreloadManagerOperation(priority), m_InstanceIDs(kMemSerialization), m_LoadInRequestOrder(true),
      m_UploadWaitQueue(sizeof(LoadUploadWaitItem), kUploadWaitFirstChunkBytes),
      m_IntegrationQueue(sizeof(int32_t), kIntegrationFirstChunkBytes)
{
}
