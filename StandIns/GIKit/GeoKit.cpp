// Whether the recording kit answers: off unless a test asks.
#include "StandIns/GIKit/GeoKit.h"

#include <atomic>

namespace
{
std::atomic<bool> s_RecordingEnabled{false};
}

bool IsGIKitAvailable()
{
    return s_RecordingEnabled.load(std::memory_order_acquire);
}

void SetGIKitRecordingEnabled(bool enabled)
{
    s_RecordingEnabled.store(enabled, std::memory_order_release);
}
