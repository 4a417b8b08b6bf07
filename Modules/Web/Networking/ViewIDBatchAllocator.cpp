// The view-ID batch bookkeeping.
#include "Modules/Web/Networking/ViewIDBatchAllocator.h"

#include <algorithm>
#include <cstdint>

void ViewIDBatchAllocator::Reset(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayerID,
                                 int32_t ownPlayerID)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_AvailableRanges.clear();
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
    m_OutstandingRequests = 0;
}

// The index is the batch's place in the owner list, so batches are numbered from 0 without gaps
// and their ID ranges do not overlap.
int32_t ViewIDBatchAllocator::AllocateBatch(int32_t playerID)
{
    const int32_t index = static_cast<int32_t>(m_BatchOwners.size());
    m_BatchOwners.push_back(playerID);
    return index;
}

bool ViewIDBatchAllocator::FeedBatch(int32_t batchIndex)
{
    // The index comes from a message: its first ID must be a number a view can carry.
    const int64_t first = static_cast<int64_t>(batchIndex) * m_BatchSize;
    // The product is taken in 64 bits so it cannot wrap. With batches of 50, index 42949671 gives
    // 2147483550 + 50 = 2147483600 and passes; 42949672 gives 2147483650 and is refused.
    if (batchIndex < 0 || first + m_BatchSize > INT32_MAX)
        return false;
    m_OwnBatches.push_back(batchIndex);
    m_AvailableRanges.push_back(std::make_pair(static_cast<int32_t>(first), m_BatchSize));
    return true;
}

int32_t ViewIDBatchAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayerID;
    // A batch size of 0 would divide by zero, so the ID then counts as part of batch 0.
    const int64_t batch = m_BatchSize != 0 ? static_cast<int64_t>(id.m_ID) / m_BatchSize : 0;
    // With no batch fed, the owner list answers; otherwise a batch missing from the own list is
    // taken to be the server's.
    if (m_OwnBatches.empty())
        return batch >= 0 && batch < static_cast<int64_t>(m_BatchOwners.size()) ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end() ? m_OwnPlayerID
                                                                                            : m_ServerPlayerID;
}
