// Samples may arrive on the sensor queue's thread, so the acceleration queue has its own lock; the
// other readings are written on the main thread.
#include "Platforms/iPhone/Input/SensorInput.h"

#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"

namespace
{
// Stores the latest sensor readings and the accelerometer samples, and passes controller axes and
// keys on to the input manager. Gyroscope, location and heading values are plain overwrites in
// s_Readings without a lock. Samples go into s_Queue under its mutex, grouped by touch frame, and
// the getters take the same mutex for each call. Axes and keys are not kept here: they are checked
// and forwarded at once.
struct SensorReadings
{
    Vector3Plain rotationRate{};
    Vector3Plain rotationRateUnbiased{};
    Vector3Plain gravity{};
    Vector3Plain userAcceleration{};
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    LocationReading location{};
    HeadingReading heading{};
};

struct AccelerationQueue
{
    Mutex mutex;
    // Entries 0 to count - 1 are valid, in order of arrival.
    AccelerationEvent events[kMaxAccelerationEvents];
    size_t count = 0;
    uint32_t frame = 0;
    // Negative until the first sample, which therefore gets a time delta of 0.
    double lastSampleTime = -1.0;
    Vector3Plain latest{};
};

SensorReadings s_Readings;
AccelerationQueue s_Queue;

// The caller must hold the mutex. lastSampleTime is kept, so time deltas run on across frames.
void ClearLocked()
{
    s_Queue.count = 0;
    s_Queue.latest = Vector3Plain{};
}
} // namespace

void SetGyroRotationRate(float x, float y, float z)
{
    s_Readings.rotationRate = Vector3Plain{x, y, z};
}

void SetGyroRotationRateUnbiased(float x, float y, float z)
{
    s_Readings.rotationRateUnbiased = Vector3Plain{x, y, z};
}

void SetGyroGravity(float x, float y, float z)
{
    s_Readings.gravity = Vector3Plain{x, y, z};
}

void SetGyroUserAcceleration(float x, float y, float z)
{
    s_Readings.userAcceleration = Vector3Plain{x, y, z};
}

void SetGyroAttitude(float x, float y, float z, float w)
{
    s_Readings.attitude[0] = x;
    s_Readings.attitude[1] = y;
    s_Readings.attitude[2] = z;
    s_Readings.attitude[3] = w;
}

Vector3Plain GetGyroRotationRate()
{
    return s_Readings.rotationRate;
}

Vector3Plain GetGyroRotationRateUnbiased()
{
    return s_Readings.rotationRateUnbiased;
}

Vector3Plain GetGyroGravity()
{
    return s_Readings.gravity;
}

Vector3Plain GetGyroUserAcceleration()
{
    return s_Readings.userAcceleration;
}

void GetGyroAttitude(float attitude[4])
{
    for (int i = 0; i < 4; ++i)
        attitude[i] = s_Readings.attitude[i];
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy)
{
    s_Readings.location = LocationReading{timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    // Carried over by hand because the assignment below replaces the whole record.
    const float accuracy = s_Readings.heading.headingAccuracy;
    s_Readings.heading = HeadingReading{magneticHeading, trueHeading, accuracy, rawX, rawY, rawZ, timestamp};
}

LocationReading GetLastLocation()
{
    return s_Readings.location;
}

HeadingReading GetLastHeading()
{
    return s_Readings.heading;
}

void QueueAccelerationEvent(float x, float y, float z, double sampleTime)
{
    Mutex::AutoLock lock(s_Queue.mutex);
    const uint32_t frame = GetTouchFrameNumber();
    // Old samples stay readable until the first one of a new touch frame arrives or
    // ClearAccelerationEvents is called; the getters do not compare frames.
    if (s_Queue.frame != frame)
        ClearLocked();
    // The 121st sample of a frame is not stored, yet it still updates latest and lastSampleTime,
    // so the next delta counts from it.
    if (s_Queue.count < kMaxAccelerationEvents)
    {
        // Samples at 1.00 and 1.02 seconds give the second a delta of 0.02. The subtraction is
        // done in double and only the small result is narrowed.
        const double delta = s_Queue.lastSampleTime > 0.0 ? sampleTime - s_Queue.lastSampleTime : 0.0;
        s_Queue.events[s_Queue.count++] = AccelerationEvent{x, y, z, static_cast<float>(delta)};
    }
    s_Queue.latest = Vector3Plain{x, y, z};
    s_Queue.lastSampleTime = sampleTime;
    s_Queue.frame = frame;
}

void ClearAccelerationEvents()
{
    Mutex::AutoLock lock(s_Queue.mutex);
    ClearLocked();
}

size_t GetAccelerationEventCount()
{
    Mutex::AutoLock lock(s_Queue.mutex);
    return s_Queue.count;
}

bool GetAccelerationEvent(size_t index, AccelerationEvent& event)
{
    Mutex::AutoLock lock(s_Queue.mutex);
    // The count may have changed since GetAccelerationEventCount released the lock, so the index
    // is checked here; on false, event is left as it was.
    if (index >= s_Queue.count)
        return false;
    event = s_Queue.events[index];
    return true;
}

Vector3Plain GetLatestAcceleration()
{
    Mutex::AutoLock lock(s_Queue.mutex);
    return s_Queue.latest;
}

void SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    InputManager* input = GetInputManager();
    // The controller code passes list position + 1 unchecked, so a list longer than the joystick
    // table is cut off here.
    if (input == nullptr || joystick < 0 || joystick >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    input->SetJoystickAxis(joystick, axis, value);
}

void SetKeyState(int32_t key, bool pressed)
{
    InputManager* input = GetInputManager();
    if (input != nullptr && IsValidKeyCode(key))
        input->SetKeyState(key, pressed);
}

int32_t KeyCodeFromName(const char* name)
{
    // Tested before a string is built from the pointer.
    if (name == nullptr || name[0] == '\0')
        return 0;
    return KeyNameToCode(core::string(name));
}

bool IsGyroAvailable()
{
    return IsGyroscopeAvailable();
}

void ResetSensorInput()
{
    s_Readings = SensorReadings();
    Mutex::AutoLock lock(s_Queue.mutex);
    ClearLocked();
    // ClearLocked leaves this and lastSampleTime alone; resetting both makes the next sample count
    // as the first, with a delta of 0.
    s_Queue.frame = 0;
    s_Queue.lastSampleTime = -1.0;
}
