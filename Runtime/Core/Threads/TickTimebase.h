#pragma once
// The platform's monotonic tick counter and its conversion to nanoseconds. On
// Linux a tick is one nanosecond of CLOCK_MONOTONIC (timebase 1/1); the
// conversion still goes through the cached timebase like on other platforms.
#include <cstdint>

uint64_t GetMonotonicTicks();

// ticks × numerator ÷ denominator in unsigned 64-bit arithmetic; 0 when the denominator is 0.
uint64_t MachTicksToNanoseconds(uint64_t ticks);
uint64_t ConvertTicksToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator);
