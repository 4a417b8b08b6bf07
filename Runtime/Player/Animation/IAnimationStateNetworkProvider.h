#pragma once
// The legacy animation module's snapshot of a component's states as the networking layer packs it
// (reached through GetIAnimationStateNetworkProvider, null while no legacy animation is present).
// A record is 12 bytes per state in native byte order: the enabled byte, three unwritten bytes,
// the weight and the time as floats. The component must be a legacy Animation (class 111).
#include <cstddef>
#include <cstdint>

namespace Orvix
{
class Component;
}

constexpr size_t kAnimationStateNetworkRecordSize = 12;

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int GetNetworkedStateCount(Orvix::Component& animation) = 0;
    // The records of the first `count` states (no more than the component has) into `buffer`.
    virtual void Serialize(Orvix::Component& animation, uint8_t* buffer, int count) = 0;
    // The first `count` states (no more than the component has) set from `buffer`'s records.
    virtual void Deserialize(Orvix::Component& animation, const uint8_t* buffer, int count) = 0;
};
