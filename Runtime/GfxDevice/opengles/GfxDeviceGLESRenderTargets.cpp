// Render-target switches of the GLES device: the same attachments asked for
// again cost nothing; the switch itself waits for the next draw or clear.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"

namespace
{
// Render-target changes are recorded here as a pending setup in the framebuffer manager and
// normally reach GL only when something applies them, so the getters report the pending targets
// rather than the bound ones. A setup carrying the apply-now flag skips both the comparison with
// the pending one and the wait. A small summary of the pending targets is kept beside it and must
// be refreshed after each change, which is why both switching and destroying end up there.
// Creating, aliasing and destroying surfaces pass their storage work on to shared helpers.
constexpr uint32_t kSetupApplyNow = 1u << 4;
} // namespace

void GfxDeviceGLES::UpdatePendingTargetInfo()
{
    // Of the colour attachments only slot 0 is tested for storage; the count is copied as
    // requested, so it may exceed what the storage flag vouches for.
    const RenderTargetSetup& pending = Framebuffers().GetPending();
    m_PendingTarget.colorHasStorage = HasStorage(pending.color[0]);
    m_PendingTarget.depthHasStorage = HasStorage(pending.depth);
    m_PendingTarget.colorCount = pending.colorCount;
}

void GfxDeviceGLES::SetRenderTargetsImpl(const RenderTargetSetup& requested)
{
    FramebufferManagerGLES& framebuffers = Framebuffers();
    // Null surfaces are the back buffer's (what activating "no render texture" asks for): without
    // this the back buffer's framebuffer would be bound with nothing to clear or draw into.
    RenderTargetSetup setup = requested;
    // A single null colour slot without depth is the only form rewritten. A depth-only setup with
    // colorCount 0 passes through untouched.
    if (setup.colorCount == 1 && setup.color[0] == nullptr && setup.depth == nullptr)
    {
        setup.color[0] = &framebuffers.GetBackBufferColor();
        setup.depth = &framebuffers.GetBackBufferDepth();
        // Its framebuffer is known under the back buffer's own target location.
        setup.mipLevel = 0;
        setup.cubemapFace = -1;
        setup.depthSlice = -1;
    }
    // Two setups with equal keys name the same framebuffer, so the second request returns before
    // the change counter moves. The apply-now flag must bypass this test, or a matching setup
    // would return with its pending work still waiting.
    if ((setup.flags & kSetupApplyNow) == 0 &&
        MakeFramebufferKey(setup) == MakeFramebufferKey(framebuffers.GetPending()))
        return;
    ++m_Stats.frameCounters[kGfxFrameCounterRenderTargetChanges];
    framebuffers.SetRenderTargets(setup);
    UpdatePendingTargetInfo();
    if (setup.flags & kSetupApplyNow)
        framebuffers.ApplyPendingActions();
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < kMaxColorRenderTargets ? Framebuffers().GetPending().color[index] : nullptr;
}
RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() { return Framebuffers().GetPending().depth; }
int GfxDeviceGLES::GetActiveRenderTargetCount() { return Framebuffers().GetPending().colorCount; }
size_t GfxDeviceGLES::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceGLES); }

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    m_GL.NoteStencilMayHaveChanged();
    const RenderSurfaceGLES& gles = *static_cast<const RenderSurfaceGLES*>(surface);
    ContextRecordGLES* active = m_Contexts->GetActive();
    // Framebuffer objects are not shared between GL contexts, so other contexts may hold their own
    // ones with this surface attached. The active context is left out because its framebuffers are
    // dealt with just below.
    m_Contexts->ForEach([&](ContextRecordGLES& record) {
        if (&record != active)
            record.framebuffers->ForgetSurface(gles);
    });
    Framebuffers().DestroySurfaceFramebuffers(gles);
    // Refreshed after the framebuffers are gone and before the storage is released, so the summary
    // is taken while the surface can still be read.
    UpdatePendingTargetInfo();
    ReleaseSurfaceStorage(*this, m_GL, *static_cast<RenderSurfaceGLES*>(surface));
}

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat)
{
    // The null test sits inside the argument because the format is looked up before the surface is
    // checked. A negative result means the format has no GLES counterpart.
    const int format =
        RenderTextureGraphicsFormatGLES(renderTextureFormat, surface != nullptr && (surface->flags & kRenderSurfaceGLESSRGB));
    if (surface == nullptr || format < 0)
    {
        ErrorString(FormatString("Render texture format %d is not supported", renderTextureFormat).c_str());
        return false;
    }
    CreateColorSurfaceStorage(*this, m_GL, *static_cast<RenderSurfaceGLES*>(surface), format);
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int depthFormat)
{
    const int format = DepthGraphicsFormatGLES(depthFormat);
    if (surface == nullptr || format < 0)
    {
        ErrorString(FormatString("Depth format %d is not supported", depthFormat).c_str());
        return false;
    }
    CreateDepthSurfaceStorage(*this, m_GL, *static_cast<RenderSurfaceGLES*>(surface), format);
    return true;
}

void GfxDeviceGLES::AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID texture)
{
    if (surface == nullptr)
        return;
    m_GL.NoteStencilMayHaveChanged();
    AliasRenderSurfaceTexture(*static_cast<RenderSurfaceGLES*>(surface), texture);
}
