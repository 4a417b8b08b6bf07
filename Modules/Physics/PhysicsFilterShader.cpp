// The pair filter: never-collide marks, the layer matrix and ignore lists, then the pair flags.
#include "Modules/Physics/PhysicsFilterShader.h"

#include <algorithm>

#include "Modules/Physics/PhysicsManager.h"

namespace
{
const uint32_t kNeverCollideBit = 0x10;
const uint32_t kContinuousBits = 0x3FF3;
} // namespace

// Binary search, so keys must be in ascending order; in an unsorted list a key that is present
// could be missed. An empty list gives false.
bool PhysicsIgnoreList::Contains(uint64_t key) const
{
    const uint64_t* end = keys.data() + keys.size();
    const uint64_t* found = std::lower_bound(keys.data(), end, key);
    return found != end && *found == key;
}

bool IsCollisionPairIgnored(const physx::PxFilterData& first, const physx::PxFilterData& second)
{
    // word1 is the low half and word3 the high half: 0x10 and 0x2 give 0x200000010. The first key
    // is turned back into a list pointer below, so a zero key has to return before that, and the
    // list must live as long as filter data names it.
    const uint64_t firstKey = MakeKey64(first.word1, first.word3);
    const uint64_t secondKey = MakeKey64(second.word1, second.word3);
    if (firstKey == 0 || secondKey == 0)
        return false;
    const PhysicsIgnoreList* list = reinterpret_cast<const PhysicsIgnoreList*>(static_cast<uintptr_t>(firstKey));
    return list->Contains(secondKey);
}

physx::PxFilterFlags PhysicsSimulationFilterShader(physx::PxFilterObjectAttributes attributes0,
                                                   physx::PxFilterData filterData0,
                                                   physx::PxFilterObjectAttributes attributes1,
                                                   physx::PxFilterData filterData1, physx::PxPairFlags& pairFlags,
                                                   const void*, physx::PxU32)
{
    using namespace physx;
    if ((filterData0.word2 & kNeverCollideBit) != 0)
        return PxFilterFlag::eSUPPRESS;
    const PhysicsManager* manager = GetPhysicsManager();
    const int32_t layer0 = static_cast<int32_t>(filterData0.word0 & 0xFF);
    const int32_t layer1 = static_cast<int32_t>(filterData1.word0 & 0xFF);
    if ((manager != nullptr && manager->GetIgnoreLayerCollision(layer0, layer1)) ||
        IsCollisionPairIgnored(filterData0, filterData1))
        return PxFilterFlag::eSUPPRESS;
    if ((filterData1.word2 & kNeverCollideBit) != 0)
        return PxFilterFlag::eSUPPRESS;

    // The shift drops the layer byte, so bit 8 of word0 becomes pair flag bit 0.
    PxPairFlags flags = static_cast<PxPairFlags>((filterData0.word0 | filterData1.word0) >> 8);
    const bool trigger = ((attributes0 | attributes1) & PxFilterObjectFlag::eTRIGGER) != 0;
    flags |= trigger ? PxPairFlag::eTRIGGER_DEFAULT : PxPairFlag::eCONTACT_DEFAULT;
    // Bits 0 and 1 of one side are matched with bits 2 and 3 of the other. With a = 0x1 and b =
    // 0x4, b >> 2 is 0x1 and the pair gets continuous detection; with a = b = 0x1 both shifts give
    // 0 and it does not.
    const uint32_t a = filterData0.word2, b = filterData1.word2;
    if ((((a & (b >> 2)) | (b & (a >> 2))) & kContinuousBits) != 0)
        flags |= PxPairFlag::eDETECT_CCD_CONTACT | PxPairFlag::eSOLVE_CONTACT;
    pairFlags = flags;
    return PxFilterFlag::eDEFAULT;
}
