// The link fires on every N-th refresh of a 60 Hz screen, so the interval is 60 / rate truncated.
#include "Classes/DisplayLinkTiming.h"

int32_t ComputeDisplayLinkFrameRate(int32_t targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 30;
    return targetFrameRate > 60 ? 60 : targetFrameRate;
}

DisplayLinkTiming ComputeDisplayLinkTiming(int32_t rate, int32_t targetFrameRate, int32_t processorCount)
{
    if (rate <= 0)
        rate = ComputeDisplayLinkFrameRate(targetFrameRate);
    // Single precision, as the refresh arithmetic of the display link is.
    const int32_t interval = static_cast<int32_t>(60.0f / static_cast<float>(rate));
    DisplayLinkTiming timing;
    timing.pumpsInputInTick = interval <= 1 && processorCount > 1;
    timing.frameInterval = interval < 1 ? 1 : interval;
    return timing;
}
