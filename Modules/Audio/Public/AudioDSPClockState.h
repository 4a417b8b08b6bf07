#pragma once
// The one record of the mix's clock that the audio manager and every native effect share: the
// master DSP advances the clock on the kit's mixer thread while the main thread reads it, so the
// clock and the flags are atomics; the layout stays that of plain fields for the effects.
#include <atomic>
#include <cstdint>

struct AudioDSPClockState
{
    enum Flags : uint32_t
    {
        kFlagUpdated = 1u << 0,
        kFlagPlayerNotRunning = 1u << 1,
    };

    std::atomic<uint64_t> dspClock{0};
    std::atomic<uint32_t> flags{0};
    uint32_t sampleRate = 0;
    uint32_t dspBufferSize = 0;
};
static_assert(sizeof(std::atomic<uint64_t>) == 8 && std::atomic<uint64_t>::is_always_lock_free);
static_assert(sizeof(AudioDSPClockState) == 24);

AudioDSPClockState& GetAudioDSPClockState();
