// The device-matrix scopes and pixel projections.
#include "Runtime/Graphics/Camera/DeviceMatrices.h"

#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"

// Each scope copies the device's matrices when constructed and writes them back when destroyed, so
// draws in between can load their own, for instance through the pixel-projection functions below.
// The device is held by reference and has to outlive the scope. The viewport is not saved, so one
// set by LoadPixelMatrixForDisplay stays after a scope ends.
DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    // The projection first: setting the view makes the view-projection built-in from both.
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    // Projection before view here too, so that the view-projection is made from two restored
    // matrices.
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
}

void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool setIdentityView)
{
    Matrix4x4f projection;
    // A rectangle with x 10 and width 200 spans 10 to 210 horizontally.
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadPixelMatrixForDisplay(GfxDevice& device, int32_t display)
{
    const CameraHooks& hooks = GetCameraHooks();
    Vector2f size;
    // Display 0 or below skips the lookup; a failed lookup falls back to the screen size.
    if (display < 1 || !hooks.GetDisplaySize(display, size))
        size = hooks.GetScreenSize();
    const Rectf rect(0.0f, 0.0f, size.x, size.y);
    SetViewportFromRect(device, rect);
    LoadPixelMatrix(device, rect, true);
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    device.SetViewport(RectRoundToInt(rect));
}

float ExtractProjectionPlanesAndFarDistance(const Matrix4x4f& matrix, Plane planes[6])
{
    ExtractProjectionPlanes(matrix, planes);
    // Index 5 is the far plane, read after the extraction has filled the array.
    return planes[5].m_Distance;
}
