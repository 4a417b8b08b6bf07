// Sampler keys to Metal sampler descriptors through the filter and wrap tables.
#include "Runtime/GfxDevice/metal/MetalSamplerCache.h"

#include <algorithm>
#include <cstdio>

#include "StandIns/Metal/MTLDevice.h"

MetalSamplerKey MetalSamplerKey::Make(int filter, int wrapU, int wrapV, int wrapW, int anisotropy, bool hasMips)
{
    MetalSamplerKey key;
    key.bytes[4] = uint8_t(filter);
    key.bytes[5] = uint8_t(wrapU);
    key.bytes[6] = uint8_t(wrapV);
    key.bytes[7] = uint8_t(wrapW);
    key.bytes[8] = uint8_t(std::clamp(anisotropy, 0, 255));
    key.bytes[9] = hasMips ? 1 : 0;
    return key;
}

namespace
{
// Repeat, clamp, mirror and mirror once; mirror once has no address mode of its own.
uint32_t MetalAddressMode(uint8_t wrap)
{
    static const uint32_t modes[4] = {2, 0, 3, 3};
    return wrap < 4 ? modes[wrap] : modes[0];
}
} // namespace

MTLRef<MTLSamplerState> MetalSamplerCache::Get(MTLDevice& device, const MetalSamplerKey& key)
{
    auto found = m_States.find(key);
    if (found != m_States.end())
        return found->second;
    const uint8_t filter = key.bytes[4];
    MTLSamplerDescriptor d;
    d.minFilter = d.magFilter = filter == 0 ? 0 : 1; // nearest, linear
    d.mipFilter = filter >= 2 ? 2 : 1;              // linear for trilinear, else nearest
    if (key.bytes[8] != 0)
        d.maxAnisotropy = std::min<size_t>(key.bytes[8], 16);
    d.sAddressMode = MetalAddressMode(key.bytes[5]);
    d.tAddressMode = MetalAddressMode(key.bytes[6]);
    d.rAddressMode = MetalAddressMode(key.bytes[7]);
    char label[64];
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%i%i", int(filter), int(key.bytes[5]), int(key.bytes[6]),
                  int(key.bytes[7]));
    d.label = label;
    MTLRef<MTLSamplerState> state = device.newSamplerStateWithDescriptor(d);
    m_States.emplace(key, state);
    return state;
}
