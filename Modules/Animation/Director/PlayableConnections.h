#pragma once
// A playable's ports, in pooled records of five sizes: a record of level L has room for 4 << L ports
// on each side (4 to 64). A record grows by moving to the next level; at the last level it doubles in
// place. Records of each level come back to a lock-free free list, refilled once a frame when a
// level ran dry.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/AtomicNode.h"

class AtomicStack;
class Playable;

// An output port taken by something that is not a playable.
inline Playable* const kPortTakenByNonPlayable = reinterpret_cast<Playable*>(uintptr_t(2));

inline bool IsConnectedPlayable(const Playable* playable)
{
    return playable != nullptr && playable != kPortTakenByNonPlayable;
}

struct PlayablePort
{
    float weight;
    Playable* playable;
};

// Appends within the room a side has (push_back would move a side off its record's block).
inline void AppendPort(dynamic_array<PlayablePort>& ports, const PlayablePort& port)
{
    const size_t count = ports.size();
    ports.resize(count + 1);
    ports[count] = port;
}

// The link travels on its level's free list.
struct PlayableConnections : AtomicNode
{
    dynamic_array<PlayablePort> m_Inputs{kMemDynamicArray};
    dynamic_array<PlayablePort> m_Outputs{kMemDynamicArray};
    int32_t m_Level = 0;
};

class PlayableConnectionsPool
{
public:
    enum
    {
        kLevelCount = 5,
    };

    PlayableConnectionsPool();
    ~PlayableConnectionsPool();
    PlayableConnectionsPool(const PlayableConnectionsPool&) = delete;
    PlayableConnectionsPool& operator=(const PlayableConnectionsPool&) = delete;

    // A record of the level with both sides empty.
    PlayableConnections* Acquire(int32_t level);
    void Release(PlayableConnections* record);
    // Moves the ports to a record of the next level (the old one comes back to its pool), or at the
    // last level reserves twice the room in place.
    void Grow(PlayableConnections*& record);
    // Once a frame: levels that made records and have none left get as many again.
    void Refill();

    int32_t CreatedCount(int32_t level) const { return m_Created[level].load(std::memory_order_relaxed); }
    int32_t InUseCount(int32_t level) const { return m_InUse[level].load(std::memory_order_relaxed); }

private:
    PlayableConnections* Create(int32_t level);

    float m_RefillFactor = 1.0f;
    std::atomic<int32_t> m_Grow{0};
    std::atomic<int32_t> m_Created[kLevelCount] = {};
    std::atomic<int32_t> m_InUse[kLevelCount] = {};
    AtomicStack* m_Free[kLevelCount];
};
