// Location updates arrive on the main thread; the statuses are plain values read there too.
#include "Platforms/iPhone/Location/LocationService.h"

#include <cmath>

#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/Input/SensorInput.h"

namespace
{
// Turns platform location and heading updates into readings in the input store and tracks one
// status for locations and one for headings. Values are narrowed to float on the way, except the
// timestamps, and headings are first turned by the content orientation. An update marks its own
// kind as running, a failure marks both as failed, and a later update brings its kind back to
// running.
LocationServiceStatus s_LocationStatus = kLocationServiceStopped;
LocationServiceStatus s_HeadingStatus = kLocationServiceStopped;
} // namespace

void LocationServiceDelegate::DidUpdateLocations(const PlatformLocation* locations, int32_t count)
{
    s_LocationStatus = kLocationServiceRunning;
    if (locations == nullptr || count <= 0)
        return;
    const PlatformLocation& last = locations[count - 1];
    SetLastLocation(last.timestamp, static_cast<float>(last.latitude), static_cast<float>(last.longitude),
                    static_cast<float>(last.altitude), static_cast<float>(last.horizontalAccuracy),
                    static_cast<float>(last.verticalAccuracy));
}

void LocationServiceDelegate::DidUpdateHeading(const PlatformHeading& heading)
{
    s_HeadingStatus = kLocationServiceRunning;
    // Read once, so that both headings and the raw vector are turned by the same orientation.
    const int32_t orientation = GetContentOrientation();
    float x = static_cast<float>(heading.rawX);
    float y = static_cast<float>(heading.rawY);
    TurnByContentOrientation(orientation, x, y);
    SetLastHeading(static_cast<float>(TurnHeadingByContentOrientation(orientation, heading.magneticHeading)),
                   static_cast<float>(TurnHeadingByContentOrientation(orientation, heading.trueHeading)), x, y,
                   static_cast<float>(heading.rawZ), heading.timestamp);
}

void LocationServiceDelegate::DidFailWithError()
{
    s_LocationStatus = kLocationServiceFailed;
    s_HeadingStatus = kLocationServiceFailed;
}

double TurnHeadingByContentOrientation(int32_t orientation, double heading)
{
    double offset = 0.0;
    if (orientation == 2)
        offset = -180.0;
    else if (orientation == 3)
        offset = -270.0;
    else if (orientation == 4)
        offset = -90.0;
    // fmod keeps the sign of its dividend, so 360 is added first to keep the sum positive for
    // headings of 0 or more. Orientation 4 with 95.5: 95.5 + 360 - 90 = 365.5, which gives 5.5.
    return std::fmod(heading + 360.0 + offset, 360.0);
}

LocationServiceStatus GetLocationStatus()
{
    return s_LocationStatus;
}

LocationServiceStatus GetHeadingStatus()
{
    return s_HeadingStatus;
}

bool IsHeadingAvailable()
{
    return false;
}

void ResetLocationService()
{
    s_LocationStatus = kLocationServiceStopped;
    s_HeadingStatus = kLocationServiceStopped;
}
