#pragma once
// The display link's frame interval from the engine's target frame rate, and whether pending input
// is taken in inside a tick (only where a frame fills the whole refresh period and another core
// can deliver events meanwhile).
#include <cstdint>

// The target frame rate when above zero, capped at 60; else 30.
int32_t ComputeDisplayLinkFrameRate(int32_t targetFrameRate);

struct DisplayLinkTiming
{
    int32_t frameInterval;
    bool pumpsInputInTick;
};

// A rate of zero or less takes the computed one; a positive rate given directly is not capped.
DisplayLinkTiming ComputeDisplayLinkTiming(int32_t rate, int32_t targetFrameRate, int32_t processorCount);
