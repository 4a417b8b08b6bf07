// What the culling and render code share about a camera's re-entrancy guards and state.
#pragma once

#include "Runtime/Graphics/Camera/Camera.h"

// Sets one of a camera's guard bytes for a scope and clears it on every way out.
template <void (Camera::*Set)(bool)> class CameraGuard
{
public:
    explicit CameraGuard(Camera& camera) : m_Camera(camera) { (m_Camera.*Set)(true); }
    ~CameraGuard() { (m_Camera.*Set)(false); }
    CameraGuard(const CameraGuard&) = delete;
    CameraGuard& operator=(const CameraGuard&) = delete;

private:
    Camera& m_Camera;
};

typedef CameraGuard<&Camera::SetCurrentlyCulling> CameraCullingGuard;
typedef CameraGuard<&Camera::SetCurrentlyRendering> CameraRenderingGuard;

// Enabled, on an active game object.
bool IsCameraActiveAndEnabled(const Camera& camera);
