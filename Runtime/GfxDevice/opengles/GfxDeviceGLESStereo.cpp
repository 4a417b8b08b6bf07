// Single-pass stereo on the GLES device: the stereo constant buffers that
// shaders read, the eye switches of side-by-side drawing, and the masked eye
// of instanced drawing.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Shaders/BuiltinConstantBufferNames.h"

// Keeps the stereo constants in m_StereoConstants and copies them into two constant buffers
// registered here, one with the matrices for both eyes and one with the per-eye matrices. The
// setters change the image first and then call SyncStereoBlockGLES, so InitStereoGLES must have
// filled m_StereoBuffers before them. m_StereoEyeIndex holds the eye in force: kStereoEyeBoth
// outside single-pass stereo, 0 when a mode starts, then flipped by NextStereoEyeGLES.
// MaskStereoEyeGLES changes the per-eye buffer alone and leaves the image as it was.
void GfxDeviceGLES::InitStereoGLES()
{
    m_StereoConstants = StereoConstants();
    ConstantBuffersGLES& buffers = m_DeviceState.ConstantBuffers();
    const StereoShaderPropertyNames& names = GetStereoShaderPropertyNames();
    const int globals = names.stereoGlobals.index;
    const int leftRight = names.stereoGlobalsLeftRight.index;
    // SyncStereoBlockGLES uses one index for both the buffer and the image, so the order of these
    // slots has to match the kStereoImage values.
    m_StereoBuffers[0] = buffers.Register(globals, kStereoImageSize, m_StereoConstants.Image(kStereoImageBothEyes));
    m_StereoBuffers[1] = buffers.Register(leftRight, kStereoImageSize, m_StereoConstants.Image(kStereoImagePerEye));
    // Each eye index fills a 16-byte block of four integers, with the index in the first: 0 for
    // left, 1 for right.
    const int32_t zero[4] = {0, 0, 0, 0}, one[4] = {1, 0, 0, 0};
    const int eyeIndex = names.stereoEyeIndex.index;
    const int left = names.eyeIndexLeft.index;
    const int right = names.eyeIndexRight.index;
    buffers.Register(eyeIndex, 16, zero);
    buffers.Register(left, 16, zero);
    buffers.Register(right, 16, one);
    // Both eyes name the same buffer here, since it holds the matrices of both. The eye index
    // below has a separate buffer for each eye.
    buffers.SetStereoVariants(leftRight, leftRight, globals, kStereoImageSize);
    buffers.SetStereoVariants(left, right, eyeIndex, 16);
    m_StereoEyeIndex = kStereoEyeBoth;
    // A mask with one bit per eye: 3 means both are drawn, and MaskStereoEyeGLES then hides
    // nothing.
    m_State.activeStereoEye = 3;
}

void GfxDeviceGLES::SyncStereoBlockGLES(int block)
{
    // Only bytes that differ mark the buffer for upload.
    m_DeviceState.ConstantBuffers().SetData(m_StereoBuffers[block], 0, m_StereoConstants.Image(block), kStereoImageSize);
}

void GfxDeviceGLES::SetStereoMatrix(int eye, int matrixType, const Matrix4x4f& matrix)
{
    // Bad input is turned away before the base call, so neither the device state nor the constants
    // change.
    if (eye < 0 || eye > kStereoEyeBoth || !StereoConstants::IsKnownMatrixType(matrixType))
    {
        ErrorString("Invalid param to SetStereoMatrix()");
        return;
    }
    GfxDevice::SetStereoMatrix(eye, matrixType, matrix);
    Matrix4x4f value = matrix;
    // The base class gets the matrix as passed in. Only the copy for shaders is converted to the
    // device's clip space, and only for type 0, the projection.
    if (matrixType == 0)
        CalculateDeviceProjectionMatrix(value, GetGraphicsCaps().usesOpenGLClipSpace, m_State.invertProjection != 0);
    m_StereoConstants.SetMatrix(eye, matrixType, value);
    SyncStereoBlockGLES(eye == kStereoEyeBoth ? kStereoImageBothEyes : kStereoImagePerEye);
}

void GfxDeviceGLES::ApplyStereoModeGLES()
{
    if (m_Stereo.singlePassMode == 1)
        Framebuffers().SetViewport(m_Stereo.eyes[0].viewport);
    // Drawing starts with the left eye, and NextStereoEyeGLES depends on the index being 0 or 1.
    m_StereoEyeIndex = 0;
}

void GfxDeviceGLES::SetSinglePassStereo(int mode)
{
    // Read before the base call, because the test for leaving mode 1 needs the old mode while
    // ApplyStereoModeGLES needs the new one.
    const int previous = m_Stereo.singlePassMode;
    if (mode == previous)
        return;
    GfxDevice::SetSinglePassStereo(mode);
    if (mode == 0)
    {
        // SetViewport only stored its rectangle during mode 1, so the latest one is sent now.
        if (previous == 1)
            Framebuffers().SetViewport(m_Viewport);
        m_StereoEyeIndex = kStereoEyeBoth;
    }
    else
        ApplyStereoModeGLES();
    m_State.stateDirty = 1;
}

void GfxDeviceGLES::SetStereoViewport(int eye, const RectInt& rect)
{
    GfxDevice::SetStereoViewport(eye, rect);
    // A viewport change during stereo also goes back to the left eye.
    if (m_Stereo.singlePassMode != 0)
        ApplyStereoModeGLES();
}

void GfxDeviceGLES::SaveStereoConstants()
{
    GfxDevice::SaveStereoConstants();
    m_StereoConstants.Save();
}

void GfxDeviceGLES::RestoreStereoConstants()
{
    GfxDevice::RestoreStereoConstants();
    m_StereoConstants.Restore();
    // Restore works on the image in memory, so the per-eye buffer has to be filled from it again.
    SyncStereoBlockGLES(kStereoImagePerEye);
}

void GfxDeviceGLES::NextStereoEyeGLES()
{
    // Flips 0 to 1 and 1 to 0, so it may only run while a single-pass mode is on; kStereoEyeBoth
    // is no valid start. The viewport, scissor and buffer update below all use the new index.
    m_StereoEyeIndex = 1 - m_StereoEyeIndex;
    Framebuffers().SetViewport(m_Stereo.eyes[m_StereoEyeIndex].viewport);
    if (m_ScissorEnabled)
        Framebuffers().SetScissor(m_Stereo.eyes[m_StereoEyeIndex].scissor);
    m_DeviceState.ConstantBuffers().Update(m_StereoEyeIndex, true);
}

// In instanced and one-draw stereo with one eye masked out, that eye's
// projection and view-projection read as identity for the draw.
void GfxDeviceGLES::MaskStereoEyeGLES(bool masked)
{
    const int mode = m_Stereo.singlePassMode;
    const int mask = m_State.activeStereoEye;
    if ((mode != 2 && mode != 3) || mask == 3 || (mask != 1 && mask != 2))
        return;
    // Mask 1 draws the left eye and hides eye 1, whose matrices lie 64 bytes (one 4x4 float
    // matrix) further on; mask 2 hides eye 0 at offset 0.
    const int hidden = mask == 1 ? 1 : 0;
    const int offsets[2] = {kStereoImageProjection + 64 * hidden, kStereoImageViewProjection + 64 * hidden};
    for (int offset : offsets)
    {
        // Identity goes into the buffer only, so a call with false brings back the real matrices
        // from the image. activeStereoEye must not change between the two calls, or the wrong eye
        // is restored.
        const void* value = masked ? static_cast<const void*>(Matrix4x4f::identity.GetPtr())
                                   : static_cast<const void*>(m_StereoConstants.Image(kStereoImagePerEye) + offset);
        m_DeviceState.ConstantBuffers().SetData(m_StereoBuffers[1], offset, value, 64);
    }
}

// The mono matrices shaders read from "OrvixStereoGlobals" follow the device's own.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    // The base call comes first because the matrices read below are the device's own, not the
    // argument.
    GfxDevice::SetViewMatrix(matrix);
    m_StereoConstants.SetBothEyesView(m_State.matrices[kBuiltinMatView], m_State.matrices[kBuiltinMatInvView]);
    m_StereoConstants.SetBothEyesViewProjection(m_State.matrices[kBuiltinMatViewProjection]);
    SyncStereoBlockGLES(kStereoImageBothEyes);
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    // The combined view-projection is not refreshed here; UpdateViewProjectionMatrix does that.
    m_StereoConstants.SetBothEyesProjection(m_State.matrices[kBuiltinMatProjection]);
    SyncStereoBlockGLES(kStereoImageBothEyes);
}

void GfxDeviceGLES::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    m_StereoConstants.SetBothEyesViewProjection(m_State.matrices[kBuiltinMatViewProjection]);
    SyncStereoBlockGLES(kStereoImageBothEyes);
}

// Scissoring is on from here (GL's scissor test follows with the next scissor
// the device applies); without an eye in force the left eye's rectangle applies.
void GfxDeviceGLES::SetStereoScissorRects(const RectInt* rects)
{
    if (rects == nullptr)
        return;
    // Kept for NextStereoEyeGLES, which applies the other eye's rectangle when it switches.
    m_Stereo.eyes[0].scissor = rects[0];
    m_Stereo.eyes[1].scissor = rects[1];
    m_ScissorEnabled = true;
    Framebuffers().SetScissor(rects[m_StereoEyeIndex == 1 ? 1 : 0]);
}
