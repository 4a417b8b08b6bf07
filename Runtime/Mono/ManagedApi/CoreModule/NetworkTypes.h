#pragma once
// The legacy networking's managed types: the value types remote procedure calls and state
// synchronization hand to scripts (NetworkPlayer, NetworkViewID, NetworkMessageInfo) and BitStream,
// through which a script's OnSerializeNetworkView packs and unpacks its state.
#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine
{
struct NetworkPlayer
{
    int32_t index;
    static KestromClass* ManagedClass();
};
static_assert(sizeof(NetworkPlayer) == 4, "one player number");

struct NetworkViewID
{
    uint32_t m_LevelPrefix;
    uint32_t m_ID;
    int32_t m_Type;
    static KestromClass* ManagedClass();
};
static_assert(sizeof(NetworkViewID) == 12, "the engine's view ID");

struct NetworkMessageInfo
{
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
    static KestromClass* ManagedClass();
};
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, m_ViewID) == 12,
              "time stamp, sender, view ID");

// Valid only inside the OnSerializeNetworkView call it was passed to; afterwards its calls raise
// NullReferenceException.
struct BitStream : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();

    bool get_isReading();
    bool get_isWriting();
    void Serialize(bool* value);
    void Serialize(int32_t* value);
    void Serialize(float* value, float maxDelta);
    void Serialize(Vector3* value, float maxDelta);
    void Serialize(Quaternion* value, float maxDelta);
    void Serialize(NetworkViewID* value);
};
} // namespace OrvixEngine
