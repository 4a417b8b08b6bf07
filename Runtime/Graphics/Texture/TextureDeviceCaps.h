#pragma once
// The device abilities the texture code decides on (non-power-of-two support,
// mirror-once wrapping, float filtering). The device record does not carry them
// yet, so they live here with full-support defaults until the backends fill them.
#include <cstdint>

struct TextureDeviceCaps
{
    int32_t npotSupport = 2; // 0 none, 1 restricted (no mips, clamp only), 2 full
    bool hasMirrorOnceWrap = true;
    bool canFilterHalfFloat = true;
    bool canFilterFloat = true;
    bool canFilterRenderTextureFormat1 = true;
    bool requiresPowerOfTwoCompressed = false;
};

TextureDeviceCaps& GetTextureDeviceCaps();
// Tests and device start-up: back to full support.
void ResetTextureDeviceCaps();
