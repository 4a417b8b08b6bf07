#pragma once
// The name of a network view on the wire: scene IDs fixed by the level (with its prefix) and IDs
// the server hands out in batches. Four compact wire forms of 16 or 32 bits.
#include <cstdint>
#include <string>

namespace NetKit
{
class BitStream;
}

struct NetworkViewID
{
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    // 1 scene ID, 0 allocated ID.
    int32_t m_Type = 0;

    static NetworkViewID SceneID(uint32_t id, uint32_t levelPrefix) { return NetworkViewID{levelPrefix, id, 1}; }
    static NetworkViewID AllocatedID(uint32_t id) { return NetworkViewID{0, id, 0}; }

    bool IsSceneID() const { return m_Type == 1; }
    bool IsNone() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    bool operator==(const NetworkViewID& o) const
    {
        return m_LevelPrefix == o.m_LevelPrefix && m_ID == o.m_ID && m_Type == o.m_Type;
    }
    bool operator!=(const NetworkViewID& o) const { return !(*this == o); }

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;
};
static_assert(sizeof(NetworkViewID) == 12, "the managed value type has this layout");

// Writes nothing for an ID outside the four forms. False then.
bool WriteViewID(NetKit::BitStream& stream, const NetworkViewID& id);
// False when fewer than 16 bits remain or the chosen form runs past the end.
bool ReadViewID(NetKit::BitStream& stream, NetworkViewID& id);
