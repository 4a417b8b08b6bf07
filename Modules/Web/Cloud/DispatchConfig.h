#pragma once
// What a session's dispatcher sends by: the default protocol, batch and pause limits, the
// envelope keys, the two end points (settings, empty until the service configuration names
// them) and the retry schedule.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace CloudWebService
{
struct DispatchConfig
{
    int32_t protocol = 1;
    uint32_t maxEventsPerRequest = 1;
    uint32_t archivedExpiry = 2592000;
    uint32_t maxContinuousRequests = 20;
    uint32_t continuousPause = 60;
    core::string headerKey = "header";
    core::string commonKey = "common";
    core::string eventsKey = "events";
    core::string eventsEndPoint;
    core::string newEventsEndPoint;
    dynamic_array<int32_t> retrySchedule;
};
} // namespace CloudWebService
} // namespace OrvixEngine
