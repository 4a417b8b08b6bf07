#pragma once
// Stands in for the legacy animation module where views observe an animation: a component of the
// Animation class (111) and a provider over states kept per component, in the module's record
// layout. The networking layer knows the component by its class alone and reaches its states only
// through the provider.
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Animation/IAnimationStateNetworkProvider.h"

class AnimationStandIn : public Behaviour
{
    DECLARE_OBJECT_CLASS(AnimationStandIn)
public:
    AnimationStandIn(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // No manager steps it: its states change only through the provider.
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}
    // Registers the class as "Animation" (Behaviour must be registered).
    static void RegisterClass()
    {
        GetObjectTypeRegistry()->RegisterType(
            MakeClassRegistrationDesc(s_TypeRecord, Behaviour::GetClassTypeRecord(), "Animation", "", kClassIDAnimation,
                                      sizeof(AnimationStandIn), &ProduceObjectOfClass<AnimationStandIn>, false));
    }
};
inline ObjectTypeInfo AnimationStandIn::s_TypeRecord;

// One animation state as the provider's record holds it.
struct AnimationStateRecord
{
    bool enabled = false;
    float weight = 0.0f;
    float time = 0.0f;
    bool operator==(const AnimationStateRecord& other) const
    {
        return enabled == other.enabled && weight == other.weight && time == other.time;
    }
};

class AnimationStateTableProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkedStateCount(Orvix::Component& animation) override
    {
        return static_cast<int>(states[&animation].size());
    }
    void Serialize(Orvix::Component& animation, uint8_t* buffer, int count) override
    {
        const std::vector<AnimationStateRecord>& list = states[&animation];
        for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i)
        {
            uint8_t* record = buffer + static_cast<size_t>(i) * kAnimationStateNetworkRecordSize;
            record[0] = list[i].enabled ? 1 : 0;
            std::memcpy(record + 4, &list[i].weight, 4);
            std::memcpy(record + 8, &list[i].time, 4);
        }
    }
    void Deserialize(Orvix::Component& animation, const uint8_t* buffer, int count) override
    {
        std::vector<AnimationStateRecord>& list = states[&animation];
        for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i)
        {
            const uint8_t* record = buffer + static_cast<size_t>(i) * kAnimationStateNetworkRecordSize;
            list[i].enabled = record[0] != 0;
            std::memcpy(&list[i].weight, record + 4, 4);
            std::memcpy(&list[i].time, record + 8, 4);
        }
    }
    std::map<Orvix::Component*, std::vector<AnimationStateRecord>> states;
};
