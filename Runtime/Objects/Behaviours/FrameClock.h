#pragma once
// The clocks that timed engine work reads: the time manager implements this when
// the player starts. Until one is installed every clock reads 0.
#include <cstdint>

class FrameClock
{
public:
    virtual ~FrameClock() {}
    // The current time as scripts see it: inside a fixed step the fixed-step
    // time, elsewhere the frame time.
    virtual double GetCurTime() const = 0;
    virtual double GetFrameTime() const = 0;
    virtual double GetFixedTime() const = 0;
    virtual int32_t GetFrameCount() const = 0;
};

// Never null: a clock that reads 0 stands in until one is installed.
const FrameClock& GetFrameClock();
// Null restores the zero clock. Returns the previous one (null for the zero clock).
const FrameClock* SetFrameClock(const FrameClock* clock);
