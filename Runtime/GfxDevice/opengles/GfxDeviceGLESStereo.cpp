// Single-pass stereo on the GLES device: the stereo constant buffers that
// shaders read, the eye switches of side-by-side drawing, and the masked eye
// of instanced drawing.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderPropertyNamesGLES.h"

namespace
{
enum
{
    kProjectionOffset = 0,
    kViewOffset = 128,
    kInverseViewOffset = 256,
    kViewProjectionOffset = 384,
    kEyePositionOffset = 1024,
    kScaleOffsetOffset = 1056,
};

// Byte offset of entry 0 of a matrix kind in the block; -1 for kinds the block does not hold.
int MatrixKindOffset(int kind)
{
    switch (kind)
    {
    case 16: return 512;
    case 17: return 640;
    case 4: return 768;
    case 5: return 896;
    default: return -1;
    }
}
} // namespace

void GfxDeviceGLES::InitStereoGLES()
{
    for (StereoBlockGLES& block : m_StereoBlocks)
        std::memset(block.bytes, 0, sizeof(block.bytes));
    const float mono[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    const float eyes[8] = {0.5f, 1, 0, 0, 0.5f, 1, 0.5f, 0};
    std::memcpy(m_StereoBlocks[0].bytes + kScaleOffsetOffset, mono, sizeof(mono));
    std::memcpy(m_StereoBlocks[1].bytes + kScaleOffsetOffset, eyes, sizeof(eyes));
    ConstantBuffersGLES& buffers = m_DeviceState.ConstantBuffers();
    const int globals = GetShaderPropertyIDGLES("OrvixStereoGlobals");
    const int leftRight = GetShaderPropertyIDGLES("OrvixStereoGlobals_LeftRight");
    m_StereoBuffers[0] = buffers.Register(globals, kStereoBlockSize, m_StereoBlocks[0].bytes);
    m_StereoBuffers[1] = buffers.Register(leftRight, kStereoBlockSize, m_StereoBlocks[1].bytes);
    const int32_t zero[4] = {0, 0, 0, 0}, one[4] = {1, 0, 0, 0};
    const int eyeIndex = GetShaderPropertyIDGLES("OrvixStereoEyeIndex");
    const int left = GetShaderPropertyIDGLES("OrvixEyeIndex_Left");
    const int right = GetShaderPropertyIDGLES("OrvixEyeIndex_Right");
    buffers.Register(eyeIndex, 16, zero);
    buffers.Register(left, 16, zero);
    buffers.Register(right, 16, one);
    buffers.SetStereoVariants(leftRight, leftRight, globals, kStereoBlockSize);
    buffers.SetStereoVariants(left, right, eyeIndex, 16);
    m_StereoEyeIndex = kStereoEyeBoth;
    m_State.activeStereoEye = 3;
    m_StereoSaved = false;
}

void GfxDeviceGLES::WriteStereoBlock(int block, int offset, const void* data, int size)
{
    std::memcpy(m_StereoBlocks[block].bytes + offset, data, size_t(size));
    m_DeviceState.ConstantBuffers().SetData(m_StereoBuffers[block], offset, data, size);
}

void GfxDeviceGLES::SetStereoMatrix(int eye, int matrixType, const Matrix4x4f& matrix)
{
    if (eye < 0 || eye > kStereoEyeBoth)
    {
        ErrorString("Invalid param to SetStereoMatrix()");
        return;
    }
    const bool known = matrixType == 0 || matrixType == 1 || MatrixKindOffset(matrixType) >= 0;
    if (!known)
    {
        ErrorString("Invalid param to SetStereoMatrix()");
        return;
    }
    GfxDevice::SetStereoMatrix(eye, matrixType, matrix);
    const int block = eye == kStereoEyeBoth ? 0 : 1;
    const int entry = eye == kStereoEyeBoth ? 0 : eye;
    const int at = 64 * entry;
    if (matrixType == 0)
    {
        Matrix4x4f device = matrix;
        CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().usesOpenGLClipSpace, m_State.invertProjection != 0);
        WriteStereoBlock(block, kProjectionOffset + at, device.GetPtr(), 64);
        return;
    }
    if (matrixType == 1)
    {
        Matrix4x4f inverse, projection, viewProjection;
        matrix.InvertAffine(inverse);
        std::memcpy(projection.GetPtr(), m_StereoBlocks[block].bytes + kProjectionOffset + at, 64);
        viewProjection = projection * matrix;
        WriteStereoBlock(block, kViewOffset + at, matrix.GetPtr(), 64);
        WriteStereoBlock(block, kInverseViewOffset + at, inverse.GetPtr(), 64);
        WriteStereoBlock(block, kViewProjectionOffset + at, viewProjection.GetPtr(), 64);
        return;
    }
    WriteStereoBlock(block, MatrixKindOffset(matrixType) + at, matrix.GetPtr(), 64);
    if (matrixType == 5)
    {
        const float position[4] = {matrix[12], matrix[13], matrix[14], 1.0f};
        WriteStereoBlock(block, kEyePositionOffset + 16 * entry, position, 16);
    }
}

void GfxDeviceGLES::ApplyStereoModeGLES()
{
    if (m_Stereo.singlePassMode == 1)
        Framebuffers().SetViewport(m_Stereo.eyes[0].viewport);
    m_StereoEyeIndex = 0;
}

void GfxDeviceGLES::SetSinglePassStereo(int mode)
{
    const int previous = m_Stereo.singlePassMode;
    if (mode == previous)
        return;
    GfxDevice::SetSinglePassStereo(mode);
    if (mode == 0)
    {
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
    if (m_Stereo.singlePassMode != 0)
        ApplyStereoModeGLES();
}

void GfxDeviceGLES::SaveStereoConstants()
{
    GfxDevice::SaveStereoConstants();
    m_SavedStereoBlock = m_StereoBlocks[1];
    m_StereoSaved = true;
}

void GfxDeviceGLES::RestoreStereoConstants()
{
    GfxDevice::RestoreStereoConstants();
    m_StereoBlocks[1] = m_SavedStereoBlock;
    m_DeviceState.ConstantBuffers().SetData(m_StereoBuffers[1], 0, m_StereoBlocks[1].bytes, kStereoBlockSize);
    m_StereoSaved = false;
}

void GfxDeviceGLES::NextStereoEyeGLES()
{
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
    const int hidden = mask == 1 ? 1 : 0;
    const int offsets[2] = {kProjectionOffset + 64 * hidden, kViewProjectionOffset + 64 * hidden};
    for (int offset : offsets)
    {
        const void* value = masked ? static_cast<const void*>(Matrix4x4f::identity.GetPtr())
                                   : static_cast<const void*>(m_StereoBlocks[1].bytes + offset);
        m_DeviceState.ConstantBuffers().SetData(m_StereoBuffers[1], offset, value, 64);
    }
}

// The mono matrices shaders read from "OrvixStereoGlobals" follow the device's own.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    WriteStereoBlock(0, kViewOffset, m_State.matrices[kBuiltinMatView].GetPtr(), 64);
    WriteStereoBlock(0, kInverseViewOffset, m_State.matrices[kBuiltinMatInvView].GetPtr(), 64);
    WriteStereoBlock(0, kViewProjectionOffset, m_State.matrices[kBuiltinMatViewProjection].GetPtr(), 64);
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    WriteStereoBlock(0, kProjectionOffset, m_State.matrices[kBuiltinMatProjection].GetPtr(), 64);
}

void GfxDeviceGLES::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    WriteStereoBlock(0, kViewProjectionOffset, m_State.matrices[kBuiltinMatViewProjection].GetPtr(), 64);
}

// Scissoring is on from here (GL's scissor test follows with the next scissor
// the device applies); without an eye in force the left eye's rectangle applies.
void GfxDeviceGLES::SetStereoScissorRects(const RectInt* rects)
{
    if (rects == nullptr)
        return;
    m_Stereo.eyes[0].scissor = rects[0];
    m_Stereo.eyes[1].scissor = rects[1];
    m_ScissorEnabled = true;
    Framebuffers().SetScissor(rects[m_StereoEyeIndex == 1 ? 1 : 0]);
}
