// The location delegate: the last location of an update, headings and raw vectors turned to the
// content orientation, and the statuses.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Location/LocationService.h"

namespace
{
// Feeds the location delegate hand-made updates and reads the results back from the input store.
// The fixture routes the content orientation to this static variable, so a test picks an
// orientation by assigning it before the update.
int32_t s_LocationOrientation = 1;

// The readings and statuses are global and outlive a single test, so they are reset both before
// and after each one.
class LocationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSensorInput();
        ResetLocationService();
        // The lambda reads the variable when it is called, so a later assignment takes effect
        // without installing it again.
        GetMotionSensorServices().contentOrientation = [] { return s_LocationOrientation; };
    }
    void TearDown() override
    {
        ResetMotionSensors();
        ResetLocationService();
        ResetSensorInput();
    }
};

TEST_F(LocationServiceTest, HeadingsFollowTheContentOrientation)
{
    struct Case
    {
        int32_t orientation;
        double heading;
        float expected;
        float rawX, rawY;
    };
    // Expected headings follow heading + 360 + offset, modulo 360: orientation 2 turns 10 into
    // 190, and orientation 3 turns 350 into 440, that is 80. The raw input is (1, 2) in every row:
    // orientation 2 negates both, 3 gives (-2, 1) and 4 gives (2, -1).
    const Case cases[] = {
        {1, 10.0, 10.0f, 1.0f, 2.0f},   {2, 10.0, 190.0f, -1.0f, -2.0f}, {3, 10.0, 100.0f, -2.0f, 1.0f},
        {4, 10.0, 280.0f, 2.0f, -1.0f}, {4, 95.5, 5.5f, 2.0f, -1.0f},    {3, 350.0, 80.0f, -2.0f, 1.0f},
    };
    LocationServiceDelegate delegate;
    for (const Case& c : cases)
    {
        s_LocationOrientation = c.orientation;
        // The magnetic heading lies 4 degrees below the true one, so swapping the two would fail
        // the checks.
        delegate.DidUpdateHeading(PlatformHeading{c.heading - 4.0, c.heading, 1.0, 2.0, 3.0, 1000.5});
        const HeadingReading reading = GetLastHeading();
        EXPECT_EQ(reading.trueHeading, c.expected) << c.orientation << " " << c.heading;
        EXPECT_EQ(reading.magneticHeading, static_cast<float>(TurnHeadingByContentOrientation(c.orientation, c.heading - 4.0)));
        EXPECT_EQ(reading.rawX, c.rawX) << c.orientation;
        EXPECT_EQ(reading.rawY, c.rawY) << c.orientation;
        EXPECT_EQ(reading.rawZ, 3.0f);
        EXPECT_EQ(reading.timestamp, 1000.5);
    }
    EXPECT_EQ(GetHeadingStatus(), kLocationServiceRunning);
    EXPECT_EQ(GetLocationStatus(), kLocationServiceStopped);
    EXPECT_FALSE(delegate.ShouldDisplayHeadingCalibration());
}

TEST_F(LocationServiceTest, TheLastLocationOfAnUpdateIsKeptAndFailureStopsBoth)
{
    LocationServiceDelegate delegate;
    // Fractions such as 52.5 and 13.25 are exact in binary, so narrowing to float loses nothing
    // and the exact comparisons hold.
    const PlatformLocation locations[] = {{100.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {200.25, 52.5, 13.25, 34.0, 10.0, 3.0}};
    delegate.DidUpdateLocations(locations, 2);
    const LocationReading reading = GetLastLocation();
    EXPECT_EQ(reading.timestamp, 200.25);
    EXPECT_EQ(reading.latitude, 52.5f);
    EXPECT_EQ(reading.longitude, 13.25f);
    EXPECT_EQ(reading.altitude, 34.0f);
    EXPECT_EQ(reading.horizontalAccuracy, 10.0f);
    EXPECT_EQ(reading.verticalAccuracy, 3.0f);
    EXPECT_EQ(GetLocationStatus(), kLocationServiceRunning);
    delegate.DidUpdateLocations(nullptr, 0);
    EXPECT_EQ(GetLastLocation().timestamp, 200.25) << "an empty update keeps the last location";

    // No heading was delivered in this test, so the heading status goes straight from stopped to
    // failed.
    delegate.DidFailWithError();
    EXPECT_EQ(GetLocationStatus(), kLocationServiceFailed);
    EXPECT_EQ(GetHeadingStatus(), kLocationServiceFailed);
    EXPECT_FALSE(IsHeadingAvailable());
}
} // namespace
