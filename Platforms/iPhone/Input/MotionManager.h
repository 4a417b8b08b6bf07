#pragma once
// The platform's motion manager as the sensor code uses it: which sensors exist, accelerometer
// samples handed to a function as they arrive, and the latest gyroscope and device-motion readings.
#include "Platforms/iPhone/Input/SensorInput.h"

struct DeviceMotionReading
{
    Vector3Plain rotationRate;
    Vector3Plain userAcceleration;
    Vector3Plain gravity;
    float attitude[4]; // x, y, z, w
};

// x, y, z in units of standard gravity as the device reports them, then the sample's time in seconds.
typedef void (*AccelerometerHandler)(float x, float y, float z, double timestamp);

class MotionManager
{
public:
    virtual ~MotionManager() {}
    virtual bool IsAccelerometerAvailable() = 0;
    virtual bool IsGyroAvailable() = 0;
    virtual bool IsDeviceMotionAvailable() = 0;
    virtual void StartAccelerometerUpdates(float interval, AccelerometerHandler handler) = 0;
    virtual void StartGyroUpdates(float interval) = 0;
    virtual void StartDeviceMotionUpdates(float interval) = 0;
    virtual void StopAccelerometerUpdates() = 0;
    virtual void StopGyroUpdates() = 0;
    virtual void StopDeviceMotionUpdates() = 0;
    // False when there is no reading yet.
    virtual bool GetLatestGyroRotationRate(Vector3Plain& rate) = 0;
    virtual bool GetLatestDeviceMotion(DeviceMotionReading& motion) = 0;
};

// Makes the platform's motion manager; null on a system without one.
typedef MotionManager* (*MotionManagerFactory)();
// The default is the SDL sensors' manager; tests install their own (null restores the default).
MotionManagerFactory SetMotionManagerFactory(MotionManagerFactory factory);
MotionManager* CreatePlatformMotionManager();
