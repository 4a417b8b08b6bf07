// Fixed-function state of the GLES device: state objects, winding and culling,
// viewport, scissor, sRGB writes and texture units.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

// Passes state requests on to m_DeviceState, which creates the state objects and applies them,
// after adapting them to the render target and to overrides held in m_State. Blend and depth
// states are replaced when the pending target has no storage for them, and raster states are
// rebuilt with the user's depth bias and forced cull mode. Two separate winding flags meet in
// ApplyFrontFace. Viewport and scissor are remembered here and sent through Framebuffers().
// InvalidateState drops the remembered raster request and issues the winding again after the
// reset.
const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return m_DeviceState.CreateBlend(state);
}
const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return m_DeviceState.CreateDepth(state);
}
const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return m_DeviceState.CreateStencil(state);
}
const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return m_DeviceState.CreateRaster(state);
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    const BlendStateGLES* blend = static_cast<const BlendStateGLES*>(state);
    // A null blend state leaves the blending already applied in place.
    if (blend == nullptr)
        return;
    // Without colour storage the same blend is applied with write mask 0. A state that already
    // writes no colour is replaced by the shared no-colour blend.
    if (!m_PendingTarget.colorHasStorage)
        blend = m_DeviceState.BlendVariantWithMask(blend, 0);
    else if (blend->WriteMask(0) == 0)
        blend = m_DeviceState.GetNoColorBlend();
    m_DeviceState.ApplyBlend(blend, m_PendingTarget.colorCount);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    const DepthStateGLES* depth = static_cast<const DepthStateGLES*>(state);
    // Without depth storage the caller's state is ignored, even a null one, and the default depth
    // state applies.
    if (!m_PendingTarget.depthHasStorage)
        depth = m_DeviceState.GetDefaultDepth();
    m_DeviceState.ApplyDepth(depth);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    m_DeviceState.ApplyStencil(static_cast<const StencilStateGLES*>(state), stencilRef);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    // Null means "apply the last request again", which SetForceCullMode uses. The request is
    // stored as the caller gave it, so the overrides below start afresh on each call and never
    // pile up.
    if (state != nullptr)
        m_RequestedRaster = static_cast<const RasterStateGLES*>(state);
    // With no request remembered, as after InvalidateState, the raster state held by m_DeviceState
    // is the base; if that is null too, nothing is applied.
    const RasterStateGLES* raster = m_RequestedRaster ? m_RequestedRaster : m_DeviceState.GetRaster();
    if (raster == nullptr)
        return;
    if (m_State.userDepthBias != 0.0f || m_State.userSlopeDepthBias != 0.0f)
    {
        GfxRasterState variant = raster->sourceState;
        // The sum is cut to an integer towards zero: a bias of 2 with a user bias of 0.75 gives
        // 2.75 and is stored as 2. The slope bias below keeps its fraction.
        variant.depthBias = int32_t(float(variant.depthBias) + m_State.userDepthBias);
        variant.slopeScaledDepthBias += m_State.userSlopeDepthBias;
        raster = m_DeviceState.CreateRaster(variant, raster->depthClip);
    }
    // -1 stands for no forced cull mode. This step reads from raster rather than
    // m_RequestedRaster, so it builds on the biased variant when there is one.
    if (m_State.forceCullMode != -1)
    {
        GfxRasterState variant = raster->sourceState;
        variant.cullMode = m_State.forceCullMode;
        raster = m_DeviceState.CreateRaster(variant, raster->depthClip);
    }
    m_DeviceState.ApplyRaster(raster);
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    // The request is recorded even without the capability; m_SRGBWriteApplied then keeps its
    // earlier value.
    m_SRGBWriteRequested = enable;
    if (GetGraphicsCapsGLES().hasSRGBReadWrite)
        m_SRGBWriteApplied = enable;
}
// GL_FRAMEBUFFER_SRGB is never toggled here: the surfaces' formats decide.
bool GfxDeviceGLES::GetSRGBWrite() { return false; }

void GfxDeviceGLES::ApplyFrontFace()
{
    // The flags cancel each other out: one of them alone gives GL_CCW, while both or neither give
    // GL_CW.
    m_GL.gl.glFrontFace((m_State.userInvertWinding != 0) != m_InvertFrontFace ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SetUserInvertWinding(bool invert)
{
    if ((m_State.userInvertWinding != 0) == invert)
        return;
    m_State.userInvertWinding = invert ? 1 : 0;
    m_State.stateDirty = 1;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetInvertWinding(bool invert)
{
    if (m_InvertFrontFace == invert)
        return;
    m_InvertFrontFace = invert;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetForceCullMode(int mode)
{
    if (m_State.forceCullMode == mode)
        return;
    m_State.forceCullMode = mode;
    m_State.stateDirty = 1;
    // Null reapplies the remembered raster state, so the new mode takes effect now and not at the
    // next state change.
    SetRasterState(nullptr);
}

void GfxDeviceGLES::SetWireframe(bool) {}
bool GfxDeviceGLES::GetWireframe() { return false; }

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    // Only non-coherent advanced blending needs the barrier between overlapping draws; coherent
    // hardware orders them itself. The entry point is checked because it may not have been loaded.
    if (caps.hasAdvancedBlend && !caps.hasAdvancedBlendCoherent && m_GL.gl.glBlendBarrier)
        m_GL.gl.glBlendBarrier();
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    m_DeviceState.objectMatricesDirty = true;
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    // Stored in every mode, because SetSinglePassStereo goes back to this rectangle on leaving
    // mode 1. During mode 1 the eye viewports are in force and must not be overwritten.
    m_Viewport = rect;
    if (m_Stereo.singlePassMode != 1)
        Framebuffers().SetViewport(rect);
}
RectInt GfxDeviceGLES::GetViewport() { return m_Viewport; }

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_ScissorEnabled)
    {
        m_GL.Enable(kGLScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    Framebuffers().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_GL.Disable(kGLScissorTest);
    // m_Scissor keeps its last rectangle, so GetScissorRect still returns it while scissoring is
    // off.
    m_ScissorEnabled = false;
}
bool GfxDeviceGLES::IsScissorEnabled() { return m_ScissorEnabled; }
RectInt GfxDeviceGLES::GetScissorRect() { return m_Scissor; }

void GfxDeviceGLES::SetTextures(ShaderType, int count, const GfxTextureBinding* bindings)
{
    for (int i = 0; i < count; ++i)
    {
        const TextureGLES* texture = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(bindings[i].texture));
        // Fetched by the next draw: the barrier goes out with that draw's eager ones.
        if (texture != nullptr && texture->lastWriteStamp != 0)
            ComputeState().RequestIfWritten(kBarrierTextureFetch, texture->lastWriteStamp);
        // Only the low 16 bits select the unit: 0x20003 binds to unit 3.
        const int unit = bindings[i].unit & 0xFFFF;
        // A texture without a record binds name 0 to the unit's 2D target, so the draw doesn't
        // pick up the 2D texture left there.
        m_DeviceState.BindTexture(texture ? texture->name : 0, texture ? texture->target : GL_TEXTURE_2D, unit, -1);
    }
}

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_GL.NoteStencilMayHaveChanged();
    m_DeviceState.objectMatricesDirty = true;
    m_RequestedRaster = nullptr;
    m_DeviceState.Reset();
    // Both winding flags outlive the reset, so the front face has to be issued again after it.
    ApplyFrontFace();
    // The wrapper's reset turned the scissor test off and left viewport and scissor unknown.
    m_ScissorEnabled = false;
    // Invalidation may come with no contexts or no current manager, and then there are no
    // framebuffers to invalidate.
    if (FramebufferManagerGLES* framebuffers = m_Contexts ? m_Contexts->GetCurrentManager() : nullptr)
        framebuffers->Invalidate();
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, uint32_t stencil)
{
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    Framebuffers().Clear(clearFlags, rgba, depth, int(stencil));
}
