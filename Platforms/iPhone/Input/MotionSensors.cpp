// Motion state is made on the main thread; only accelerometer samples arrive from the sensor
// thread, and they go straight into the input store's locked queue.
#include "Platforms/iPhone/Input/MotionSensors.h"

#include "Platforms/iPhone/Input/MotionManager.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Owns the motion manager and carries its readings, turned to the content orientation, into the
// input store. StartMotionSensors creates the manager and gives it OnAccelerometerData, which
// turns and queues each sample on the sensor thread. UpdateMotionSensors instead fetches the
// latest gyroscope and device-motion readings every frame on the main thread. Both paths depend on
// s_Services, whose hooks, when set, replace the default orientation and accelerometer frequency.
MotionManager* s_Manager = nullptr;
MotionSensorServices s_Services;

#define ENGINE_HOOK_TABLE MotionSensorServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Platforms/iPhone/Input/MotionSensorServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

// Sine and cosine of 45 degrees, the half angle a quaternion uses for a 90 degree turn.
const float kHalfSqrt2 = 0.70710677f;

int32_t DefaultAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

void Turn(Vector3Plain& v, int32_t orientation)
{
    TurnByContentOrientation(orientation, v.x, v.y);
}
} // namespace

void TurnByContentOrientation(int32_t orientation, float& x, float& y)
{
    // Copies, since x is overwritten before y is computed. In orientation 3 a gravity of (-1, 0)
    // becomes (0, -1), so down is again -y.
    const float inX = x, inY = y;
    switch (orientation)
    {
    case 2:
        x = -inX;
        y = -inY;
        break;
    case 3:
        x = -inY;
        y = inX;
        break;
    case 4:
        x = inY;
        y = -inX;
        break;
    default:
        break;
    }
}

void TurnAttitudeByContentOrientation(int32_t orientation, float q[4])
{
    float p[4];
    switch (orientation)
    {
    case 2:
        p[0] = 0.0f, p[1] = 0.0f, p[2] = 1.0f, p[3] = 0.0f;
        break;
    case 3:
        // p and -p are the same rotation, so this is -90 degrees about z. It undoes the +90
        // degrees that TurnByContentOrientation gives a vector: the new q applied to a turned
        // vector equals the old q applied to the unturned one.
        p[0] = 0.0f, p[1] = 0.0f, p[2] = kHalfSqrt2, p[3] = -kHalfSqrt2;
        break;
    case 4:
        p[0] = 0.0f, p[1] = 0.0f, p[2] = -kHalfSqrt2, p[3] = -kHalfSqrt2;
        break;
    default:
        return;
    }
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    q[0] = w * p[0] + x * p[3] + y * p[2] - z * p[1];
    q[1] = w * p[1] - x * p[2] + y * p[3] + z * p[0];
    q[2] = w * p[2] + x * p[1] - y * p[0] + z * p[3];
    q[3] = w * p[3] - x * p[0] - y * p[1] - z * p[2];
}

MotionSensorServices& GetMotionSensorServices()
{
    return s_Services;
}

int32_t GetContentOrientation()
{
    // Also reached on the sensor thread through OnAccelerometerData, so an installed hook is
    // called from both threads.
    if (s_Services.contentOrientation != nullptr)
        return s_Services.contentOrientation();
    const ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    return screen != nullptr ? screen->GetScreenOrientation() : 1;
}

void StartMotionSensors()
{
    const bool existed = s_Manager != nullptr;
    if (!existed)
        s_Manager = CreatePlatformMotionManager();
    if (s_Manager == nullptr)
        return;
    // Runs on repeated calls too, so gyroscope updates can be added to a manager that already
    // exists.
    if (s_Services.startGyroscopeAndDeviceMotion)
    {
        if (s_Manager->IsGyroAvailable())
            s_Manager->StartGyroUpdates(s_Services.gyroscopeUpdateInterval);
        if (s_Manager->IsDeviceMotionAvailable())
            s_Manager->StartDeviceMotionUpdates(s_Services.gyroscopeUpdateInterval);
    }
    // A manager that already ran keeps its accelerometer as it was.
    if (existed)
        return;
    const int32_t frequency = s_Services.accelerometerFrequency != nullptr ? s_Services.accelerometerFrequency()
                                                                           : DefaultAccelerometerFrequency();
    // A frequency of 50 gives an interval of 0.02 seconds; 0 or less, as when no settings are
    // loaded, leaves the accelerometer off.
    if (s_Manager->IsAccelerometerAvailable() && frequency > 0)
        s_Manager->StartAccelerometerUpdates(1.0f / static_cast<float>(frequency), &OnAccelerometerData);
}

void StopMotionSensors()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->StopGyroUpdates();
    s_Manager->StopDeviceMotionUpdates();
    // Must come before the delete: the SDL manager joins its sampling thread here, so no sample
    // arrives during destruction.
    s_Manager->StopAccelerometerUpdates();
    delete s_Manager;
    s_Manager = nullptr;
}

void OnAccelerometerData(float x, float y, float z, double timestamp)
{
    TurnByContentOrientation(GetContentOrientation(), x, y);
    QueueAccelerationEvent(x, y, z, timestamp);
}

void UpdateMotionSensors()
{
    Vector3Plain gyroRate{};
    DeviceMotionReading motion{};
    // An attitude of four zeros is no rotation; w = 1 makes it the identity. Without a manager
    // these neutral values are what gets turned and stored.
    motion.attitude[3] = 1.0f;
    if (s_Manager != nullptr)
    {
        if (!s_Manager->GetLatestGyroRotationRate(gyroRate))
            gyroRate = Vector3Plain{};
        if (!s_Manager->GetLatestDeviceMotion(motion))
        {
            motion = DeviceMotionReading{};
            motion.attitude[3] = 1.0f;
        }
    }
    const int32_t orientation = GetContentOrientation();
    Turn(gyroRate, orientation);
    Turn(motion.rotationRate, orientation);
    Turn(motion.userAcceleration, orientation);
    Turn(motion.gravity, orientation);
    TurnAttitudeByContentOrientation(orientation, motion.attitude);
    SetGyroRotationRate(gyroRate.x, gyroRate.y, gyroRate.z);
    SetGyroRotationRateUnbiased(motion.rotationRate.x, motion.rotationRate.y, motion.rotationRate.z);
    SetGyroUserAcceleration(motion.userAcceleration.x, motion.userAcceleration.y, motion.userAcceleration.z);
    SetGyroGravity(motion.gravity.x, motion.gravity.y, motion.gravity.z);
    SetGyroAttitude(motion.attitude[0], motion.attitude[1], motion.attitude[2], motion.attitude[3]);
}

bool IsGyroscopeAvailable()
{
    return s_Manager != nullptr && s_Manager->IsGyroAvailable();
}

MotionManager* GetMotionManager()
{
    return s_Manager;
}

void ResetMotionSensors()
{
    // Stopped first, because a running sensor thread still reads the services.
    StopMotionSensors();
    s_Services = MotionSensorServices();
}
