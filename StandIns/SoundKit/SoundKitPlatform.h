#pragma once
// How the application shell sets the kit up on this platform, before any system starts: whether the
// SDL audio device may be used (only when the application runs a window), a file the mix is written
// to instead (float WAV, 32-bit, the mixer's rate and channels), and the clock that paces every output
// but the device: in System::update, and once more at System::close, the mixer thread mixes whole
// blocks until the DSP clock reaches the clock's sample count. Without a clock, the steady clock since
// System::init paces them.
#include <cstdint>

#include "StandIns/SoundKit/SoundKitTypes.h"

namespace FMOD
{
// Seconds since the output started, as the application counts them.
typedef double (*FMOD_PLATFORM_CLOCK)(void* userdata);

struct PlatformSettings
{
    bool audioDevice = false;
    // Empty: no file output. The file is written when the system closes (and its header at each
    // update), so a run cut short still leaves a readable file.
    const char* fileOutputPath = nullptr;
    FMOD_PLATFORM_CLOCK clock = nullptr;
    void* clockUserData = nullptr;
};

// Replaces the settings for systems initialised from now on (the path is copied).
void Platform_Configure(const PlatformSettings& settings);
PlatformSettings Platform_GetSettings();
} // namespace FMOD
