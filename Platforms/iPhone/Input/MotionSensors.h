#pragma once
// The device's motion sensors brought into the input store: accelerometer samples as they arrive,
// the latest gyroscope and device-motion readings once a frame, all turned to the content
// orientation of the main view so that up and down follow the interface.
#include "Runtime/Core/Modules/HookCatalog.h"
#include <cstdint>

class MotionManager;

// Content orientations: 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right; any
// other value turns nothing.
void TurnByContentOrientation(int32_t orientation, float& x, float& y);
// q multiplied on the right by the orientation's quaternion (Hamilton product); (x, y, z, w).
void TurnAttitudeByContentOrientation(int32_t orientation, float q[4]);

void StartMotionSensors();
void StopMotionSensors();
// On the sensor queue's thread.
void OnAccelerometerData(float x, float y, float z, double timestamp);
// Main thread, every frame.
void UpdateMotionSensors();
bool IsGyroscopeAvailable();

struct MotionSensorServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Platforms/iPhone/Input/MotionSensorServices.def"
#undef ENGINE_HOOK
    // Starting also starts gyroscope and device-motion updates at this interval. Off: the process
    // entry clears it and nothing in this system sets it.
    bool startGyroscopeAndDeviceMotion = false;
    float gyroscopeUpdateInterval = 1.0f / 60.0f;
};
MotionSensorServices& GetMotionSensorServices();
int32_t GetContentOrientation();

// Tests: the running manager, if any (null when stopped).
MotionManager* GetMotionManager();
// Tests: the manager stopped and the services back to their defaults.
void ResetMotionSensors();
