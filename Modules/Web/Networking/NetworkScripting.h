#pragma once
// The script side of the network views: the managed BitStream's internal calls and a script's own
// state packing through its OnSerializeNetworkView.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Modules/Web/Networking/NetworkViewID.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace NetKit
{
class BitStream;
}

class MonoBehaviour;
class StatePacker;

// What a script method learns of the message that reached it: the sender's time stamp in seconds
// (-1 when unknown), the sender's player ID (-1 when unknown) and the view it is addressed to.
// Laid out as the managed value type.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, viewID) == 12,
              "the managed value type has this layout");

// Whether the behaviour has a script instance whose class has an OnSerializeNetworkView (from the
// script's method cache).
bool HasScriptStatePacking(const MonoBehaviour& behaviour);
// Calls OnSerializeNetworkView with a managed BitStream over the packer (and the message info when
// the method takes it). The stream is cut loose from the packer when the call returns. False when
// the script raised (the exception is logged with the behaviour).
bool SerializeScriptState(MonoBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfo& info);

// The arguments of one remote procedure call into a script method, read from the call's bits: one
// value per parameter, by the parameter's type code, in 1024-byte blocks the collector scans (so
// strings and arrays made for earlier parameters stay alive), released with the object.
class RPCArguments
{
public:
    enum
    {
        kBlockSize = 1024,
    };
    RPCArguments() = default;
    RPCArguments(const RPCArguments&) = delete;
    RPCArguments& operator=(const RPCArguments&) = delete;
    ~RPCArguments();

    // False when a parameter's type is not one a call can carry, or the bits run out. Array
    // lengths are bounded by the bits left (negative ones refused); string arrays are refused.
    bool Read(ScriptingMethodPtr method, NetKit::BitStream& stream, const NetworkMessageInfo& info);
    // The runtime's argument array.
    void** Get() const { return m_Arguments; }

    // Zero-filled and 8-byte aligned; what is larger than a block gets a block of its own size.
    void* Allocate(size_t size);
    template <class T> T* New() { return static_cast<T*>(Allocate(sizeof(T))); }

private:
    std::vector<void*> m_Blocks;
    size_t m_BlockSize = 0;
    size_t m_Used = 0;
    void** m_Arguments = nullptr;
};

// "OrvixEngine.BitStream" calls; a registration step of the module.
void RegisterNetworkingInternalCalls();
