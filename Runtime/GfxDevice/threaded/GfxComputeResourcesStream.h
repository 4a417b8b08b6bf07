#pragma once
// The stream layout of a compute dispatch's resources, shared by the client
// that writes it and the worker that reads it: four counted lists, each field
// with its own alignment.
#include <cstdint>

#include "Runtime/GfxDevice/ComputeTypes.h"

// field(uint32_t&) and wide(uint64_t&) write or read one value; fits(count)
// decides whether a list's entries follow: false stops the visit (and the
// result is false).
template <typename Field, typename Wide, typename Fits>
bool VisitComputeResources(ComputeResourceBindings& r, Field field, Wide wide, Fits fits)
{
    auto word = [&field](auto& value) { field(reinterpret_cast<uint32_t&>(value)); };
    word(r.textureCount);
    if (!fits(r.textureCount))
        return false;
    for (uint32_t i = 0; i < r.textureCount; ++i)
    {
        word(r.textures[i].texture);
        word(r.textures[i].dimension);
        word(r.textures[i].bindPoint);
    }
    word(r.samplerCount);
    if (!fits(r.samplerCount))
        return false;
    for (uint32_t i = 0; i < r.samplerCount; ++i)
        word(r.samplers[i]);
    word(r.bufferCount);
    if (!fits(r.bufferCount))
        return false;
    for (uint32_t i = 0; i < r.bufferCount; ++i)
    {
        word(r.buffers[i].buffer);
        word(r.buffers[i].bindPoint);
        wide(r.buffers[i].offset);
    }
    word(r.readWriteCount);
    if (!fits(r.readWriteCount))
        return false;
    for (uint32_t i = 0; i < r.readWriteCount; ++i)
    {
        word(r.readWrites[i].id);
        word(r.readWrites[i].bindPoint);
        word(r.readWrites[i].mipLevel);
        word(r.readWrites[i].flags);
        wide(r.readWrites[i].offset);
    }
    return true;
}
