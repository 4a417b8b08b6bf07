#pragma once
// The batches of allocated view IDs: on the server who owns each batch, on a client the batches it
// received and the IDs it can still hand out.
#include <cstdint>
#include <utility>
#include <vector>

#include "Modules/Web/Networking/NetworkViewID.h"

class ViewIDBatchAllocator
{
public:
    void Reset(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayerID, int32_t ownPlayerID);
    // The new batch's index, owned by `playerID`.
    int32_t AllocateBatch(int32_t playerID);
    // False, with nothing fed, for an index whose IDs would not fit in 32 bits.
    bool FeedBatch(int32_t batchIndex);
    // The player owning a view ID; -1 for a batch nobody was given.
    int32_t FindOwner(const NetworkViewID& id) const;

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetMinimumAvailable() const { return m_MinimumAvailable; }
    int32_t GetOutstandingRequests() const { return m_OutstandingRequests; }
    void SetOutstandingRequests(int32_t count) { m_OutstandingRequests = count; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int32_t>& GetOwnBatches() const { return m_OwnBatches; }
    // (first ID, IDs left).
    const std::vector<std::pair<int32_t, int32_t>>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<int32_t> m_OwnBatches;
    std::vector<std::pair<int32_t, int32_t>> m_AvailableRanges;
    int32_t m_BatchSize = 50;
    int32_t m_MinimumAvailable = 100;
    int32_t m_OutstandingRequests = 0;
    int32_t m_OwnPlayerID = -1;
    int32_t m_ServerPlayerID = 0;
};
