#pragma once
// The delegate that receives location and heading updates from a location manager and hands them to
// the input store, turned to the content orientation, with the location and heading statuses scripts
// read. This desktop build has no location manager, so nothing attaches the delegate and the
// statuses keep their defaults unless one does.
#include <cstdint>

enum LocationServiceStatus : int32_t
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

struct PlatformLocation
{
    double timestamp; // seconds since 1970
    double latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy;
};

struct PlatformHeading
{
    double magneticHeading, trueHeading; // degrees
    double rawX, rawY, rawZ;
    double timestamp; // seconds since 1970
};

class LocationServiceDelegate
{
public:
    // The last of the delivered locations becomes the latest; an empty list changes only the status.
    void DidUpdateLocations(const PlatformLocation* locations, int32_t count);
    void DidUpdateHeading(const PlatformHeading& heading);
    bool ShouldDisplayHeadingCalibration() const { return false; }
    void DidFailWithError();
};

// (heading + 360 + offset) modulo 360, offset by the content orientation: 2 -180, 3 -270, 4 -90.
double TurnHeadingByContentOrientation(int32_t orientation, double heading);

LocationServiceStatus GetLocationStatus();
LocationServiceStatus GetHeadingStatus();
// Whether the platform has a compass; this desktop build has none.
bool IsHeadingAvailable();

// Tests: both statuses back to stopped.
void ResetLocationService();
