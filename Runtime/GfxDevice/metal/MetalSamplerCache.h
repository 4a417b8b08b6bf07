#pragma once
// Sampler states of the Metal device, one per distinct sampler key (filter,
// wraps, anisotropy and whether the texture has mips), made on first use.
#include <cstdint>
#include <cstring>
#include <map>

#include "StandIns/Metal/MTLPipeline.h"

class MTLDevice;

struct MetalSamplerKey
{
    // 0-3 zero, 4 filter, 5-7 wrap u, v, w, 8 anisotropy (0 not set), 9 flags (bit 0 has mips), 10-11 zero.
    uint8_t bytes[12] = {};

    static MetalSamplerKey Make(int filter, int wrapU, int wrapV, int wrapW, int anisotropy, bool hasMips);
    bool operator<(const MetalSamplerKey& other) const { return std::memcmp(bytes, other.bytes, 12) < 0; }
    bool operator==(const MetalSamplerKey& other) const { return std::memcmp(bytes, other.bytes, 12) == 0; }
};

class MetalSamplerCache
{
public:
    MTLRef<MTLSamplerState> Get(MTLDevice& device, const MetalSamplerKey& key);
    size_t GetCount() const { return m_States.size(); }

private:
    std::map<MetalSamplerKey, MTLRef<MTLSamplerState>> m_States;
};
