// The base of the particle modules: the enabled flag every module starts its stored form with. A
// module's own settings, checks and updates are its own; its stored form begins with "enabled".
#pragma once

#include <cstddef>

class ParticleSystemModule
{
public:
    ParticleSystemModule() : enabled(false) {}
    virtual ~ParticleSystemModule() = default;
    ParticleSystemModule(const ParticleSystemModule&) = delete;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = delete;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    // "enabled" (bool, one byte), then alignment to 4 (the safe reader reads it only when stored).
    template <class V> void TransferEnabled(V& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};

// Module updates work on four particles at a time: the blocks start at first, first + 4, ... while
// the block start is below end, so the last block may reach three indices past end (the buffer's
// capacity, a multiple of 32, keeps them inside the arrays).
template <class Block> void ForEachParticleBlock(size_t first, size_t end, Block&& block)
{
    for (size_t start = first; start < end; start += 4)
        block(start);
}
