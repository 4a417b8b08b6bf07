// The installed frame clock and the zero clock before it.
#include "Runtime/Objects/Behaviours/FrameClock.h"

namespace
{
// Keeps one process-wide clock pointer, swapped by SetFrameClock and read by GetFrameClock, with a
// constant zero clock standing in while the pointer is null.
class ZeroFrameClock : public FrameClock
{
public:
    double GetCurTime() const override { return 0.0; }
    double GetFrameTime() const override { return 0.0; }
    double GetFixedTime() const override { return 0.0; }
    int32_t GetFrameCount() const override { return 0; }
};
} // namespace

static const ZeroFrameClock s_ZeroFrameClock;
static const FrameClock* s_FrameClock = nullptr;

const FrameClock& GetFrameClock()
{
    return s_FrameClock != nullptr ? *s_FrameClock : s_ZeroFrameClock;
}

const FrameClock* SetFrameClock(const FrameClock* clock)
{
    const FrameClock* previous = s_FrameClock;
    // Stores the pointer alone, so the clock must outlive its time here.
    s_FrameClock = clock;
    return previous;
}
