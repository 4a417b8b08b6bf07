// Small device-matrix operations around special draws: scopes that save and restore the device's
// matrices, pixel-space projections and viewports from float rectangles.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rect.h"

class GfxDevice;

// Saves the device's view, world and projection matrices and puts them back when it ends.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_World, m_Projection;
};

// The same for the view and projection only.
class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};

// Projection: pixels of the rectangle, depth -1 to 100; optionally an identity view.
void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool setIdentityView);
// Viewport and pixel projection over the whole display (the screen for display 0 or one that is
// missing), identity view.
void LoadPixelMatrixForDisplay(GfxDevice& device, int32_t display);
// Device viewport = the rectangle with its edges rounded.
void SetViewportFromRect(GfxDevice& device, const Rectf& rect);

// The six planes of the matrix, each normalised (left, right, bottom, top, near, far); returns the
// far plane's constant.
float ExtractProjectionPlanesAndFarDistance(const Matrix4x4f& matrix, Plane planes[6]);
