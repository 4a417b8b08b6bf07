// Single-pass stereo on the Metal device: the stereo constant images kept current
// with the camera and the eyes' matrices, the eye modes with their viewports and
// scissor rectangles, and the saved per-eye image.
#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "StandIns/Metal/MTLCommandBuffer.h"

// Keeps the mono camera, the per-eye matrices and the eye rectangles in step for single-pass
// stereo. Most setters call the base class first and then copy its results from m_State into
// m_StereoConstants. The mode in m_Stereo decides whose viewport is active, and rectangles are
// stored unflipped and flipped only on their way to the encoder.
void GfxDeviceMetal::SetBuiltinBufferNameIDs(int stereoGlobals, int stereoEyeIndex, int drawCallInfo)
{
    m_StereoGlobalsNameID = stereoGlobals;
    m_StereoEyeIndexNameID = stereoEyeIndex;
    m_DrawCallInfoNameID = drawCallInfo;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    m_StereoConstants.SetBothEyesView(m_State.matrices[kBuiltinMatView], m_State.matrices[kBuiltinMatInvView]);
    // The base recomputed the product with the new view.
    m_StereoConstants.SetBothEyesViewProjection(m_State.matrices[kBuiltinMatViewProjection]);
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    // Read after the base call, which stores the matrix in m_State. The view-projection product is
    // not passed on here; UpdateViewProjectionMatrix does that.
    m_StereoConstants.SetBothEyesProjection(m_State.matrices[kBuiltinMatProjection]);
}

void GfxDeviceMetal::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    m_StereoConstants.SetBothEyesViewProjection(m_State.matrices[kBuiltinMatViewProjection]);
}

void GfxDeviceMetal::SetStereoMatrix(int eye, int matrixType, const Matrix4x4f& matrix)
{
    GfxDevice::SetStereoMatrix(eye, matrixType, matrix);
    // The base receives the matrix as given, and only this copy is converted to the device's clip
    // space. View matrices need no conversion.
    Matrix4x4f value = matrix;
    if (matrixType == kStereoMatrixProjection)
        CalculateDeviceProjectionMatrix(value, GetGraphicsCaps().usesOpenGLClipSpace, m_State.invertProjection != 0);
    if (!m_StereoConstants.SetMatrix(eye, matrixType, value))
        ErrorString("Invalid param to SetStereoMatrix()");
}

void GfxDeviceMetal::ApplyStereoEyeRects(int eye)
{
    const GfxStereoSupport::Eye& rects = m_Stereo.eyes[eye & 1];
    // Copies, so that the stored eye rectangles stay unflipped for the next use.
    RectInt viewport = rects.viewport, scissor = rects.scissor;
    if (ActiveTargetIsBackBuffer())
    {
        FlipRectToTopLeft(viewport, ResolveColorTarget(0)->height);
        FlipRectToTopLeft(scissor, ResolveColorTarget(0)->height);
    }
    m_ActiveViewport = viewport;
    if (m_UserScissorEnabled)
        m_ActiveScissor = scissor;
    if (MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder())
        SendViewportAndScissor(*encoder);
}

void GfxDeviceMetal::SetSinglePassStereo(int mode)
{
    const int previous = m_Stereo.singlePassMode;
    if (mode == previous)
        return;
    GfxDevice::SetSinglePassStereo(mode);
    if (mode == 0)
    {
        // Only mode 1 replaced the viewport with an eye's, so only leaving it restores the user's.
        // The base call must come first, since SetViewport stops early while mode 1 is stored.
        if (previous == 1)
            SetViewport(m_UserViewport);
        m_StereoEye = kStereoEyeBoth;
    }
    else
    {
        if (mode == 1)
            ApplyStereoEyeRects(0);
        m_StereoEye = 0;
    }
    m_State.builtinsDirty = 1;
}

void GfxDeviceMetal::SetStereoViewport(int eye, const RectInt& rect)
{
    GfxDevice::SetStereoViewport(eye, rect);
    if (m_Stereo.singlePassMode == 0)
        return;
    const int mode = m_Stereo.singlePassMode;
    // Forgetting the mode gets past the same-mode test, so the new rectangle takes effect at once.
    m_Stereo.singlePassMode = 0;
    SetSinglePassStereo(mode);
}

void GfxDeviceMetal::SetStereoScissorRects(const RectInt* rects)
{
    if (!rects)
        return;
    m_Stereo.eyes[0].scissor = rects[0];
    m_Stereo.eyes[1].scissor = rects[1];
    // Eye 1 gets its own rectangle; every other value, including both eyes, uses the first. This
    // also switches scissoring on.
    SetScissorRect(rects[m_StereoEye == 1 ? 1 : 0]);
}

void GfxDeviceMetal::SaveStereoConstants()
{
    GfxDevice::SaveStereoConstants();
    m_StereoConstants.Save();
}

void GfxDeviceMetal::RestoreStereoConstants()
{
    GfxDevice::RestoreStereoConstants();
    m_StereoConstants.Restore();
}
