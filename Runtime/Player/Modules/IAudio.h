#pragma once
// What the rest of the engine asks of the audio module: pause with the application, stop everything
// at quit, and the mix's clock for the playable graphs' audio clock. The audio module implements it
// and publishes it through SetIAudio.
#include <cstdint>

class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetPause(bool paused) = 0;
    virtual void StopAllSources() = 0;
    // The mix's clock in samples (0 without a sound system).
    virtual uint64_t GetDSPClock() = 0;
    // The output's sample rate (0 without a sound system).
    virtual uint32_t GetOutputSampleRate() = 0;
    // The mix's buffer length in samples (0 without a sound system).
    virtual uint32_t GetDSPBufferSize() = 0;
};
