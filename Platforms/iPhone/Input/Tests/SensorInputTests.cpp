// The accelerometer queue holds only the current frame's samples, at most 120, with time deltas
// from the previous sample; readings start at rest with an identity attitude.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Input/TouchInput.h"

namespace
{
class SensorInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTouchInputState();
        ResetSensorInput();
    }
    void TearDown() override { ResetSensorInput(); }
};

TEST_F(SensorInputTest, SamplesOfOneFrameQueueWithTheirTimeDeltas)
{
    QueueAccelerationEvent(0.0f, -1.0f, 0.0f, 10.0);
    QueueAccelerationEvent(0.5f, -1.0f, 0.0f, 10.25);
    ASSERT_EQ(GetAccelerationEventCount(), 2u);
    AccelerationEvent event;
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    EXPECT_EQ(event.timeDelta, 0.0f) << "the first sample after start";
    ASSERT_TRUE(GetAccelerationEvent(1, event));
    EXPECT_FLOAT_EQ(event.timeDelta, 0.25f);
    EXPECT_FALSE(GetAccelerationEvent(2, event));

    UpdateTouchesForFrame();
    QueueAccelerationEvent(1.0f, 0.0f, 0.0f, 10.5);
    EXPECT_EQ(GetAccelerationEventCount(), 1u) << "a new frame drops the previous frame's samples";
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    EXPECT_FLOAT_EQ(event.timeDelta, 0.25f);
}

TEST_F(SensorInputTest, OneHundredTwentyFirstSampleIsOnlyTheLatestValue)
{
    for (int i = 0; i < 121; ++i)
        QueueAccelerationEvent(static_cast<float>(i), 0.0f, 0.0f, 1.0 + i * 0.01);
    EXPECT_EQ(GetAccelerationEventCount(), static_cast<size_t>(kMaxAccelerationEvents));
    EXPECT_EQ(GetLatestAcceleration().x, 120.0f);
    ClearAccelerationEvents();
    EXPECT_EQ(GetAccelerationEventCount(), 0u);
    EXPECT_EQ(GetLatestAcceleration().x, 0.0f);
}

TEST_F(SensorInputTest, ReadingsStartAtRestAndKeepTheLatestValue)
{
    float attitude[4];
    GetGyroAttitude(attitude);
    EXPECT_EQ(attitude[3], 1.0f);
    EXPECT_EQ(GetGyroGravity().y, 0.0f);
    SetGyroGravity(0.0f, -1.0f, 0.0f);
    SetGyroAttitude(0.0f, 0.0f, 1.0f, 0.0f);
    GetGyroAttitude(attitude);
    EXPECT_EQ(GetGyroGravity().y, -1.0f);
    EXPECT_EQ(attitude[2], 1.0f);
    EXPECT_EQ(KeyCodeFromName(""), 0);
    EXPECT_EQ(KeyCodeFromName(nullptr), 0);
    // No input manager exists here: controller values are dropped rather than crashing.
    SetJoystickAxis(0, 0, 1.0f);
    SetKeyState(KeyCodeFromName("space"), true);
}
} // namespace
