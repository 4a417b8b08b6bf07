// The display link's frame interval and in-tick input pumping for the engine's target frame rates.
#include <gtest/gtest.h>

#include "Classes/DisplayLinkTiming.h"

namespace
{
TEST(DisplayLinkTiming, FrameIntervalAndPumpingFollowTheTargetFrameRate)
{
    struct Case
    {
        int32_t rate;   // given to the frame-rate change; 0 or less: computed from the target
        int32_t target; // the engine's target frame rate (-1 when never set)
        int32_t processors;
        int32_t interval;
        bool pumps;
    };
    const Case cases[] = {
        {-1, -1, 4, 2, false}, // never set: 30 frames a second, no pumping
        {60, 60, 4, 1, true},  {60, 60, 1, 1, false}, {45, 45, 4, 1, true}, {20, 20, 4, 3, false},
        {120, 120, 4, 1, true}, // given directly: not capped, still one refresh
        {-1, 120, 4, 1, true},  // computed: capped at 60
        {0, 0, 4, 2, false},    {-5, -5, 4, 2, false}, {1, 1, 4, 60, false},
    };
    for (const Case& c : cases)
    {
        const DisplayLinkTiming timing = ComputeDisplayLinkTiming(c.rate, c.target, c.processors);
        EXPECT_EQ(timing.frameInterval, c.interval) << c.rate << " " << c.target;
        EXPECT_EQ(timing.pumpsInputInTick, c.pumps) << c.rate << " " << c.target << " " << c.processors;
    }
    EXPECT_EQ(ComputeDisplayLinkFrameRate(-1), 30);
    EXPECT_EQ(ComputeDisplayLinkFrameRate(75), 60);
    EXPECT_EQ(ComputeDisplayLinkFrameRate(24), 24);
}
} // namespace
