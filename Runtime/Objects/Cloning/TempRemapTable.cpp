// Lookups in the sorted remap table by binary search.
#include "Runtime/Objects/Cloning/TempRemapTable.h"

#include <algorithm>

// Orders the pairs by source ID and answers the lookups through one shared binary search, so they
// hold only after sorting and until another pair is added. A hit needs an exact match of the
// source; on a miss one lookup gives 0 and the other gives the ID back.
void TempRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(),
              [](const CloneRemapPair& a, const CloneRemapPair& b) { return a.source < b.source; });
}

const CloneRemapPair* TempRemapTable::LowerBound(int32_t source) const
{
    return std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                            [](const CloneRemapPair& pair, int32_t id) { return pair.source < id; });
}

int32_t TempRemapTable::FindClone(int32_t source) const
{
    const CloneRemapPair* found = LowerBound(source);
    // An ID above every source ends the search at end(), which must not be read.
    return found != m_Pairs.end() && found->source == source ? found->clone : 0;
}

int32_t TempRemapTable::Remap(int32_t instanceID) const
{
    const CloneRemapPair* found = LowerBound(instanceID);
    return found != m_Pairs.end() && found->source == instanceID ? found->clone : instanceID;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags)
{
    (void)metaFlags;
    return m_Table->Remap(instanceID);
}
