#pragma once
// The latest sensor readings and the current frame's accelerometer samples as the shell's sensor
// code hands them over, and controller axes and keys passed into the input manager.
#include <cstddef>
#include <cstdint>

struct Vector3Plain
{
    float x, y, z;
};

struct AccelerationEvent
{
    float x, y, z;
    // Seconds since the previous sample; 0 for the first one.
    float timeDelta;
};
static_assert(sizeof(AccelerationEvent) == 16, "scripts read acceleration events as 16-byte records");

enum
{
    kMaxAccelerationEvents = 120
};

void SetGyroRotationRate(float x, float y, float z);
void SetGyroRotationRateUnbiased(float x, float y, float z);
void SetGyroGravity(float x, float y, float z);
void SetGyroUserAcceleration(float x, float y, float z);
void SetGyroAttitude(float x, float y, float z, float w);
Vector3Plain GetGyroRotationRate();
Vector3Plain GetGyroRotationRateUnbiased();
Vector3Plain GetGyroGravity();
Vector3Plain GetGyroUserAcceleration();
// (x, y, z, w); (0, 0, 0, 1) until a reading arrives.
void GetGyroAttitude(float attitude[4]);

struct LocationReading
{
    double timestamp; // seconds since 1970
    float latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy;
};

struct HeadingReading
{
    float magneticHeading, trueHeading; // degrees
    float headingAccuracy;              // kept for the record's layout; never written here
    float rawX, rawY, rawZ;
    double timestamp; // seconds since 1970
};

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);
LocationReading GetLastLocation();
HeadingReading GetLastHeading();

// Queues the sample for the current touch frame (a new frame drops the previous frame's samples).
void QueueAccelerationEvent(float x, float y, float z, double sampleTime);
void ClearAccelerationEvents();
size_t GetAccelerationEventCount();
bool GetAccelerationEvent(size_t index, AccelerationEvent& event);
Vector3Plain GetLatestAcceleration();

// Into the input manager; outside its tables, or before it exists, ignored.
void SetJoystickAxis(int32_t joystick, int32_t axis, float value);
void SetKeyState(int32_t key, bool pressed);
// 0 for an empty name or one that is not a key.
int32_t KeyCodeFromName(const char* name);

// Whether the shell's motion manager exists and reports a gyroscope.
bool IsGyroAvailable();

// Tests: every reading and the queue back to their start values.
void ResetSensorInput();
