#pragma once
// The 128-bit identifier under which a native plugin finds an interface table; the player's registry
// keys on it and the backends register their own tables with it.
#include <cstdint>

struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;

    // By the high half, then the low half, both unsigned.
    bool operator<(const PluginInterfaceGUID& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
    bool operator==(const PluginInterfaceGUID& other) const { return high == other.high && low == other.low; }
};
