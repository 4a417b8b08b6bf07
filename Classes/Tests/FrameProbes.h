#pragma once
// Pixels of a frame the player wrote, checked against the colours a scene puts there: each probe
// names what it looks at, so a failure says which object is out of place.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct FrameProbe
{
    const char* what;
    int x, y; // from the bottom left, as the frame is read back
    int rgb[3];
};

// Each probe's channels within the tolerance, in the RGBA frame of the width.
inline void ExpectFrameProbes(const std::vector<uint8_t>& rgba, int width, const std::vector<FrameProbe>& probes,
                              const char* shot, int tolerance = 3)
{
    for (const FrameProbe& probe : probes)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(rgba[size_t((probe.y * width + probe.x) * 4 + channel)], probe.rgb[channel], tolerance)
                << probe.what << " in " << shot << ", channel " << channel;
}
