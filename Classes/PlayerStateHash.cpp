// The state hash over the live objects and the clocks.
#include "Classes/PlayerStateHash.h"

#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/CityHash.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/Modules/IParticleSystem.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

namespace
{
struct HashState
{
    uint64_t value = 0x6f72766978ull;

    void Mix(const void* data, size_t size)
    {
        const uint64_t chunk = CityHash64(data, size);
        const uint64_t pair[2] = {value, chunk};
        value = CityHash64(pair, sizeof(pair));
    }
    template <class T> void MixValue(const T& item) { Mix(&item, sizeof(item)); }
    static void MixInto(void* self, const void* data, size_t size) { static_cast<HashState*>(self)->Mix(data, size); }
};
} // namespace

uint64_t ComputePlayerStateHash()
{
    HashState hash;
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(Object::GetClassTypeRecord(), ids, true);
    std::sort(ids.begin(), ids.end());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (int32_t id : ids)
    {
        InstanceIDMap* map = GetInstanceIDMap();
        Object* object = map != nullptr ? map->Find(id) : nullptr;
        if (object == nullptr)
            continue;
        bytes.clear();
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().Init(&sink);
        object->TransferBinaryWrite(transfer);
        transfer.GetCachedWriter().FinishWriting();
        hash.MixValue(id);
        hash.MixValue(object->GetTypeRecord()->classID);
        hash.Mix(bytes.data(), bytes.size());
    }
    // Playing state that no transfer holds.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->MixRuntimeState(&HashState::MixInto, &hash);
    if (const TimeManager* time = GetTimeManager())
    {
        hash.MixValue(time->GetFrameCount());
        for (const TimeChannel* channel : {&time->GetDynamicChannel(), &time->GetFixedChannel()})
        {
            hash.MixValue(channel->curTime);
            hash.MixValue(channel->lastTime);
            hash.MixValue(channel->deltaTime);
        }
    }
    return hash.value;
}
