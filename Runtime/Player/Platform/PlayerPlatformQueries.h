#pragma once
// The small answers the player gives about itself: whether it is playing, the
// runtime platform (the iOS player), its name, capabilities, system-language
// codes and the frame statistics the graphics back ends copy when presenting.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

enum
{
    kRuntimePlatformIPhonePlayer = 8,
    kSystemLanguageCodeCount = 40,
};

struct PlayerFrameStats
{
    uint64_t values[7];
};

// True from process start; nothing in the player clears it.
bool IsPlaying();
int32_t GetRuntimePlatform();
// Records that the family was asked for; no family (0).
int32_t GetOperatingSystemFamily();
bool WasOperatingSystemFamilyQueried();
core::string GetPlatformName();
bool SupportsCapabilityA();
bool SupportsCapabilityB();
// The code for a managed system-language number 0 to 39, else empty.
core::string GetSystemLanguageCode(int32_t language);
const PlayerFrameStats& GetPlayerFrameStats();
