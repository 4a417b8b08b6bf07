// Motion sensors over a scripted motion manager: samples and readings turned to the content
// orientation, the identity attitude without device motion, the accelerometer's start rules.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Input/MotionManager.h"
#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Input/TouchInput.h"

namespace
{
int32_t s_MotionOrientation = 1;
int32_t s_MotionFrequency = 60;
int32_t s_MotionManagersMade = 0;

class ScriptedMotionManager : public MotionManager
{
public:
    bool IsAccelerometerAvailable() override { return true; }
    bool IsGyroAvailable() override { return gyro; }
    bool IsDeviceMotionAvailable() override { return gyro; }
    void StartAccelerometerUpdates(float interval, AccelerometerHandler h) override
    {
        ++accelerometerStarts;
        accelerometerInterval = interval;
        handler = h;
    }
    void StartGyroUpdates(float) override { ++gyroStarts; }
    void StartDeviceMotionUpdates(float) override { ++deviceMotionStarts; }
    void StopAccelerometerUpdates() override {}
    void StopGyroUpdates() override {}
    void StopDeviceMotionUpdates() override {}
    bool GetLatestGyroRotationRate(Vector3Plain& rate) override
    {
        rate = gyroRate;
        return hasReadings;
    }
    bool GetLatestDeviceMotion(DeviceMotionReading& reading) override
    {
        reading = motion;
        return hasReadings;
    }

    bool gyro = false;
    bool hasReadings = false;
    Vector3Plain gyroRate{};
    DeviceMotionReading motion{};
    int32_t accelerometerStarts = 0, gyroStarts = 0, deviceMotionStarts = 0;
    float accelerometerInterval = 0.0f;
    AccelerometerHandler handler = nullptr;
};

MotionManager* MakeScriptedMotionManager()
{
    ++s_MotionManagersMade;
    return new ScriptedMotionManager();
}

class MotionSensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTouchInputState();
        ResetSensorInput();
        s_MotionOrientation = 1;
        s_MotionFrequency = 60;
        s_MotionManagersMade = 0;
        m_PreviousFactory = SetMotionManagerFactory(&MakeScriptedMotionManager);
        GetMotionSensorServices().contentOrientation = [] { return s_MotionOrientation; };
        GetMotionSensorServices().accelerometerFrequency = [] { return s_MotionFrequency; };
    }
    void TearDown() override
    {
        ResetMotionSensors();
        SetMotionManagerFactory(m_PreviousFactory);
        ResetSensorInput();
    }
    ScriptedMotionManager& Manager() { return *static_cast<ScriptedMotionManager*>(GetMotionManager()); }

    MotionManagerFactory m_PreviousFactory = nullptr;
};

TEST_F(MotionSensorsTest, SamplesAreTurnedToTheContentOrientation)
{
    struct Case
    {
        int32_t orientation;
        Vector3Plain expected;
    };
    const Case cases[] = {
        {1, {1.0f, 0.0f, 0.5f}},
        {2, {-1.0f, 0.0f, 0.5f}},
        {3, {0.0f, 1.0f, 0.5f}},
        {4, {0.0f, -1.0f, 0.5f}},
        {7, {1.0f, 0.0f, 0.5f}}, // any other value turns nothing
    };
    for (const Case& c : cases)
    {
        s_MotionOrientation = c.orientation;
        UpdateTouchesForFrame(); // each sample in its own frame
        OnAccelerometerData(1.0f, 0.0f, 0.5f, 1.0);
        const Vector3Plain latest = GetLatestAcceleration();
        EXPECT_EQ(latest.x, c.expected.x) << c.orientation;
        EXPECT_EQ(latest.y, c.expected.y) << c.orientation;
        EXPECT_EQ(latest.z, c.expected.z) << c.orientation;
    }
}

TEST_F(MotionSensorsTest, WithoutDeviceMotionTheAttitudeIsTheTurnedIdentity)
{
    struct Case
    {
        int32_t orientation;
        float attitude[4];
    };
    const float h = 0.70710677f;
    const Case cases[] = {
        {1, {0.0f, 0.0f, 0.0f, 1.0f}},
        {2, {0.0f, 0.0f, 1.0f, 0.0f}},
        {3, {0.0f, 0.0f, h, -h}},
        {4, {0.0f, 0.0f, -h, -h}},
    };
    for (const Case& c : cases)
    {
        s_MotionOrientation = c.orientation;
        UpdateMotionSensors(); // no manager at all
        float attitude[4];
        GetGyroAttitude(attitude);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(attitude[i], c.attitude[i]) << c.orientation << " component " << i;
    }
    StartMotionSensors();
    s_MotionOrientation = 2;
    UpdateMotionSensors(); // a manager without readings
    float attitude[4];
    GetGyroAttitude(attitude);
    EXPECT_EQ(attitude[2], 1.0f);
    EXPECT_EQ(GetGyroGravity().x, 0.0f);
}

TEST_F(MotionSensorsTest, ReadingsAreTurnedAndTheAttitudeMultipliedOnTheRight)
{
    StartMotionSensors();
    Manager().hasReadings = true;
    Manager().gyroRate = Vector3Plain{1.0f, 2.0f, 3.0f};
    Manager().motion.rotationRate = Vector3Plain{4.0f, 5.0f, 6.0f};
    Manager().motion.userAcceleration = Vector3Plain{0.25f, 0.5f, 0.75f};
    Manager().motion.gravity = Vector3Plain{0.0f, -1.0f, 0.0f};
    // A quarter turn about x; times (0, 0, 1, 0) on the right gives (0, -h, h, 0) by the Hamilton product.
    const float h = 0.70710677f;
    const float q[4] = {h, 0.0f, 0.0f, h};
    for (int i = 0; i < 4; ++i)
        Manager().motion.attitude[i] = q[i];
    s_MotionOrientation = 2;
    UpdateMotionSensors();
    EXPECT_EQ(GetGyroRotationRate().x, -1.0f);
    EXPECT_EQ(GetGyroRotationRate().y, -2.0f);
    EXPECT_EQ(GetGyroRotationRate().z, 3.0f);
    EXPECT_EQ(GetGyroRotationRateUnbiased().y, -5.0f);
    EXPECT_EQ(GetGyroUserAcceleration().x, -0.25f);
    EXPECT_EQ(GetGyroGravity().y, 1.0f);
    float attitude[4];
    GetGyroAttitude(attitude);
    EXPECT_EQ(attitude[0], 0.0f);
    EXPECT_EQ(attitude[1], -h);
    EXPECT_EQ(attitude[2], h);
    EXPECT_EQ(attitude[3], 0.0f);
}

TEST_F(MotionSensorsTest, OnlyANewManagerStartsTheAccelerometer)
{
    StartMotionSensors();
    EXPECT_EQ(Manager().accelerometerStarts, 1);
    EXPECT_EQ(Manager().accelerometerInterval, 1.0f / 60.0f) << "1/60 in single precision";
    EXPECT_EQ(Manager().gyroStarts, 0) << "the gyroscope switch is off";
    Manager().handler(0.0f, -1.0f, 0.0f, 2.0);
    EXPECT_EQ(GetAccelerationEventCount(), 1u);

    StartMotionSensors();
    EXPECT_EQ(s_MotionManagersMade, 1);
    EXPECT_EQ(Manager().accelerometerStarts, 1) << "a second start while the manager exists";
    StopMotionSensors();
    EXPECT_EQ(GetMotionManager(), nullptr);
    EXPECT_FALSE(IsGyroscopeAvailable());

    for (int32_t frequency : {0, -5})
    {
        s_MotionFrequency = frequency;
        StartMotionSensors();
        EXPECT_EQ(Manager().accelerometerStarts, 0) << frequency;
        StopMotionSensors();
    }

    s_MotionFrequency = 60;
    GetMotionSensorServices().startGyroscopeAndDeviceMotion = true;
    StartMotionSensors();
    EXPECT_EQ(Manager().gyroStarts, 0) << "no gyroscope reported";
    Manager().gyro = true;
    StartMotionSensors();
    EXPECT_EQ(Manager().gyroStarts, 1);
    EXPECT_EQ(Manager().deviceMotionStarts, 1);
    EXPECT_TRUE(IsGyroscopeAvailable());
    EXPECT_TRUE(IsGyroAvailable()) << "the input store asks the motion manager";
}
} // namespace
