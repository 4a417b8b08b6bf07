#pragma once
// The colour gamut the display surface is made in: the first of the player
// settings' gamuts (0 sRGB, 3 wide colour) that the device can show, computed
// once per frame.

// Player-settings and frame-count seam: null answers "not loaded" and "no time manager".
struct MetalColorGamutHooks
{
    // The "m_ColorGamuts" list, in order of preference; null when the settings are not loaded.
    const int* (*getColorGamuts)(int* count) = nullptr;
    // The time manager's frame count, or -1 when there is none.
    int (*getFrameCount)() = nullptr;
};
MetalColorGamutHooks& GetMetalColorGamutHooks();

bool IsColorGamutSupported(int gamut);
int GetSupportedColorGamut();
int GetActiveColorGamut();
// Tests: the cache and hooks back to their start values.
void ResetMetalColorGamut();
