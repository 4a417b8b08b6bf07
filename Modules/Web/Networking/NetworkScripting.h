#pragma once
// The script side of the network views: the managed BitStream's internal calls and a script's own
// state packing through its OnSerializeNetworkView.
#include <cstddef>
#include <cstdint>

#include "Modules/Web/Networking/NetworkViewID.h"

class MonoBehaviour;
class StatePacker;

// What a script method learns of the message that reached it: the sender's time stamp in seconds
// (-1 when unknown), the sender's player ID (-1 when unknown) and the view it is addressed to.
// Laid out as the managed value type.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    // The managed runtime aligns a field of 8 bytes or more to 8.
    alignas(8) NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 32 && offsetof(NetworkMessageInfo, viewID) == 16,
              "the managed value type has this layout");

// Whether the behaviour has a script instance whose class has an OnSerializeNetworkView (from the
// script's method cache).
bool HasScriptStatePacking(const MonoBehaviour& behaviour);
// Calls OnSerializeNetworkView with a managed BitStream over the packer (and the message info when
// the method takes it). The stream is cut loose from the packer when the call returns. False when
// the script raised (the exception is logged with the behaviour).
bool SerializeScriptState(MonoBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfo& info);

// "OrvixEngine.BitStream" calls; a registration step of the module.
void RegisterNetworkingInternalCalls();
