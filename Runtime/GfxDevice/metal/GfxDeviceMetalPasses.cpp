// Render targets and passes of the Metal device: passes open lazily at the first
// draw or clear, clears before any draw become load actions and later ones a quad
// drawn by the clear programs (MetalClearShader).
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalClearShader.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "StandIns/Metal/MTLDevice.h"

// Records which surfaces are drawn into and turns that record into a Metal render encoder when one
// is needed. ApplyRenderTargets stores a RenderTargetSetup with its clear values, and
// EnsureRenderPass later builds the descriptor from them, from the surfaces' own load actions and
// from a waiting clear. m_PendingClear carries that clear from Clear to the next pass.
// EndRenderPass carries out a clear still waiting, so it has to run before m_Targets changes. A
// null slot in m_Targets stands for the back buffer, which is why the setup is read through the
// two resolve methods.
RenderSurfaceMetal* GfxDeviceMetal::ResolveColorTarget(int index) const
{
    if (index < 0 || index >= m_Targets.colorCount)
        return nullptr;
    RenderSurfaceBase* surface = m_Targets.color[index] ? m_Targets.color[index] : m_BackBufferColor;
    return static_cast<RenderSurfaceMetal*>(surface);
}

RenderSurfaceMetal* GfxDeviceMetal::ResolveDepthTarget() const
{
    // There is no count to test for depth: a null depth slot resolves to the back buffer's depth,
    // and the result is null only when that is missing too.
    return static_cast<RenderSurfaceMetal*>(m_Targets.depth ? m_Targets.depth : m_BackBufferDepth);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    return ResolveColorTarget(index);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return ResolveDepthTarget();
}

namespace
{
bool MetalSameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    // Every slot is compared, also those past colorCount, so setups must leave unused slots with
    // equal contents or two equal setups count as different.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (a.color[i] != b.color[i])
            return false;
    return a.depth == b.depth && a.colorCount == b.colorCount && a.mipLevel == b.mipLevel &&
           a.cubemapFace == b.cubemapFace && a.depthSlice == b.depthSlice;
}

// Mip level clamped to the texture's levels; cube faces, array slices and 3D planes from the setup.
void MetalSetAttachmentLevelAndSlice(const RenderSurfaceMetal& surface, const RenderTargetSetup& setup,
                                     MTLRenderPassAttachmentDescriptor& attachment)
{
    const int levels = attachment.texture ? int(attachment.texture->mipmapLevelCount()) : 1;
    // With 5 levels a request for mip 7 gives level 4, and with a null texture levels is 1, so the
    // result is 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    attachment.level = size_t(std::clamp(setup.mipLevel, 0, std::max(levels - 1, 0)));
    attachment.slice = 0;
    attachment.depthPlane = 0;
    // Slice and plane exclude each other: a 3D texture is addressed by plane, arrays and cubes by
    // slice, and other dimensions keep both at 0. Negative setup values are raised to 0 before
    // they turn into size_t.
    if (surface.dim == kTexDim3D)
        attachment.depthPlane = size_t(std::max(setup.depthSlice, 0));
    else if (surface.dim == kTexDim2DArray)
        attachment.slice = size_t(std::max(setup.depthSlice, 0));
    else if (surface.dim == kTexDimCUBE)
        attachment.slice = size_t(std::clamp(setup.cubemapFace, 0, 5));
}

MTLLoadAction MetalLoadActionFromByte(uint8_t action)
{
    // Any byte that is neither clear nor don't-care falls back to load, the choice that keeps the
    // existing contents.
    if (action == kLoadActionClear)
        return MTLLoadActionClear;
    return action == kLoadActionDontCare ? MTLLoadActionDontCare : MTLLoadActionLoad;
}
} // namespace

void GfxDeviceMetal::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    // The same targets keep the open pass; their new load actions are not used.
    if (MetalSameTargets(setup, m_Targets))
        return;
    m_FormatSetIndex = -1;
    ApplyRenderTargets(setup, nullptr, nullptr, nullptr);
    // ApplyRenderTargets has just reset the viewport to the whole target, so the stereo mode is
    // applied again. Zeroing the stored mode first is needed because SetSinglePassStereo returns
    // at once when the mode does not change.
    if (m_Stereo.singlePassMode != 0)
    {
        const int mode = m_Stereo.singlePassMode;
        m_Stereo.singlePassMode = 0;
        SetSinglePassStereo(mode);
    }
}

// Ends the pass on the old targets, then stores the new ones. No encoder is opened here; the load
// actions and clear values wait for EnsureRenderPass. Null clear pointers store zeros.
void GfxDeviceMetal::ApplyRenderTargets(const RenderTargetSetup& setup, const ColorRGBA* clearColors,
                                        const float* clearDepth, const uint32_t* clearStencil)
{
    // Must come before m_Targets is overwritten: a waiting clear opens a pass here, and it belongs
    // to the old targets.
    EndRenderPass();
    m_Targets = setup;
    m_FormatSetIndex = -1;
    // The caller's array is read only below colorCount, so it may be shorter than the stored one;
    // the remaining slots become transparent black.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_StoredClearColors[i] = clearColors && i < setup.colorCount ? clearColors[i] : ColorRGBA(0, 0, 0, 0);
    m_StoredClearDepth = clearDepth ? *clearDepth : 0.0f;
    m_StoredClearStencil = clearStencil ? *clearStencil : 0;
    ResetActiveViewport();
}

void GfxDeviceMetal::ResetActiveViewport()
{
    const RenderSurfaceMetal* surface = ResolveColorTarget(0);
    const int mip = std::max(m_Targets.mipLevel, 0);
    // Each mip level halves the size: a 1024 by 512 target at mip 2 gives a 256 by 128 viewport.
    // Without a colour target 0 the rectangle is empty.
    m_ActiveViewport = surface ? RectInt(0, 0, surface->width >> mip, surface->height >> mip) : RectInt();
    m_ActiveScissor = m_ActiveViewport;
}

bool GfxDeviceMetal::ActiveTargetIsBackBuffer() const
{
    const RenderSurfaceMetal* surface = ResolveColorTarget(0);
    return surface && surface->backBuffer;
}

// Sends the active rectangles, which already have the orientation of the target. The scissor is
// sent only while scissoring is on; its values are raised to 0 first, since a negative int would
// wrap to a huge size_t.
void GfxDeviceMetal::SendViewportAndScissor(MTLRenderCommandEncoder& encoder)
{
    encoder.setViewport(m_ActiveViewport.x, m_ActiveViewport.y, m_ActiveViewport.width, m_ActiveViewport.height, 0.0,
                        1.0);
    if (m_UserScissorEnabled)
        encoder.setScissorRect(size_t(std::max(m_ActiveScissor.x, 0)), size_t(std::max(m_ActiveScissor.y, 0)),
                               size_t(std::max(m_ActiveScissor.width, 0)), size_t(std::max(m_ActiveScissor.height, 0)));
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // The rectangle is kept unflipped because SetSinglePassStereo passes it through this method
    // again when side-by-side mode ends; a flipped copy would be flipped twice.
    m_UserViewport = rect;
    RectInt active = rect;
    if (ActiveTargetIsBackBuffer())
        FlipRectToTopLeft(active, ResolveColorTarget(0)->height);
    // Side-by-side stereo keeps the eyes' own viewports.
    if (m_Stereo.singlePassMode == 1)
        return;
    m_ActiveViewport = active;
    // With no encoder open the rectangle waits in m_ActiveViewport, and EnsureRenderPass sends it
    // when the pass opens.
    if (MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder())
        encoder->setViewport(active.x, active.y, active.width, active.height, 0.0, 1.0);
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_UserScissor = rect;
    // Set before the send below, because SendViewportAndScissor skips the scissor while this is
    // false.
    m_UserScissorEnabled = true;
    m_ActiveScissor = rect;
    if (ActiveTargetIsBackBuffer())
        FlipRectToTopLeft(m_ActiveScissor, ResolveColorTarget(0)->height);
    if (MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder())
        SendViewportAndScissor(*encoder);
}

void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceMetal* surface = ResolveColorTarget(0);
    m_ActiveScissor = surface ? RectInt(0, 0, surface->width, surface->height) : RectInt();
    // Sent while scissoring still counts as on, so the encoder's rectangle covers the target again.
    if (MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder())
        SendViewportAndScissor(*encoder);
    m_UserScissorEnabled = false;
}

// Returns the open encoder, or builds a pass from m_Targets and the waiting clear. Callers must
// take the result as possibly null. Opening a pass uses up m_PendingClear, resets the draw flag
// and sends the viewport and scissor again.
MTLRenderCommandEncoder* GfxDeviceMetal::EnsureRenderPass()
{
    if (MTLRenderCommandEncoder* open = m_Context.GetRenderEncoder())
        return open;
    // Rendering into the screen takes the frame's drawable now, so the frame lands in it and the
    // present copies nothing. The shell answers the same drawable for the rest of the frame and
    // points its screen record at it; the device's copy of that record is read again.
    const MetalShellHooks& shell = GetMetalShellHooks();
    // Looks for the back buffer among the colour targets and stops at the first match, so the
    // drawable is asked for at most once per pass. This has to precede the descriptor loop, which
    // reads the surface's texture pointers.
    for (int i = 0; i < m_Targets.colorCount && i < kMaxColorRenderTargets; ++i)
        if (m_BackBufferColor != nullptr && ResolveColorTarget(i) == m_BackBufferColor)
        {
            RenderSurfaceMetal& backBuffer = *static_cast<RenderSurfaceMetal*>(m_BackBufferColor);
            MTLTexture* drawable = shell.acquireDrawableTexture ? shell.acquireDrawableTexture() : nullptr;
            RenderSurfaceBase* screen = shell.getMainDisplayColorSurface ? shell.getMainDisplayColorSurface() : nullptr;
            // Nothing is refreshed when the back buffer already renders into the drawable, either
            // directly or as the resolve target of a multisampled texture.
            if (drawable != nullptr && screen != nullptr && backBuffer.texture != drawable &&
                backBuffer.resolveTexture != drawable)
            {
                // The load action is carried across the refresh, so the attachment loop below
                // still sees the value set before the drawable was taken.
                const uint8_t loadAction = backBuffer.loadAction;
                SetBackBufferColorDepthSurface(screen, nullptr);
                backBuffer.loadAction = loadAction;
            }
            break;
        }
    MTLRenderPassDescriptor pass;
    for (int i = 0; i < m_Targets.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        RenderSurfaceMetal* surface = ResolveColorTarget(i);
        // A surface without a texture leaves its slot empty, and the later attachments keep their
        // own indices.
        if (!surface || !surface->texture)
            continue;
        MTLRenderPassColorAttachmentDescriptor& a = pass.colorAttachments[i];
        a.texture = SurfaceTextureRef(surface, surface->texture);
        MetalSetAttachmentLevelAndSlice(*surface, m_Targets, a);
        // A waiting clear wins over the stored colours, and its single colour goes to every colour
        // attachment; the stored ones differ per attachment.
        const ColorRGBA& clear = (m_PendingClear & kGfxClearColor) ? m_PendingClearColor : m_StoredClearColors[i];
        a.clearColor = {clear.r, clear.g, clear.b, clear.a};
        // The order sets the priority: a waiting clear first, then a don't-care on the surface
        // itself, and only then the byte from the setup.
        if (m_PendingClear & kGfxClearColor)
            a.loadAction = MTLLoadActionClear;
        else if (surface->loadAction == kLoadActionDontCare)
            a.loadAction = MTLLoadActionDontCare;
        else
            a.loadAction = MetalLoadActionFromByte(m_Targets.colorLoadAction[i]);
        const bool discard = m_Targets.colorStoreAction[i] == kStoreActionDontCare;
        a.storeAction = discard ? MTLStoreActionDontCare : MTLStoreActionStore;
        // Without the combined store action the samples are resolved and then dropped, so a later
        // pass cannot load them. With it both survive. When the setup discards the contents, the
        // store action stays at don't-care.
        if (surface->texture->sampleCount() > 1 && surface->resolveTexture)
        {
            a.resolveTexture = SurfaceTextureRef(surface, surface->resolveTexture);
            if (!discard)
                a.storeAction = GetGraphicsCapsMetal().hasStoreAndMultisampleResolve
                                    ? MTLStoreActionStoreAndMultisampleResolve
                                    : MTLStoreActionMultisampleResolve;
        }
    }
    RenderSurfaceMetal* depth = ResolveDepthTarget();
    if (depth && depth->texture)
    {
        const MTLRef<MTLTexture> texture = SurfaceTextureRef(depth, depth->texture);
        const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(depth->texture->pixelFormat());
        // Multisampled depth is never stored.
        const bool discard = m_Targets.depthStoreAction == kStoreActionDontCare || depth->texture->sampleCount() > 1;
        const MTLLoadAction load = MetalLoadActionFromByte(m_Targets.depthLoadAction);
        // Depth and stencil are decided separately because the format may hold either or both. The
        // caller's depth is mirrored for the reversed range: a clear to 1.0 is sent as 0.0, and
        // 0.25 as 0.75.
        if (info.depth)
        {
            pass.depthAttachment.texture = texture;
            MetalSetAttachmentLevelAndSlice(*depth, m_Targets, pass.depthAttachment);
            pass.depthAttachment.storeAction = discard ? MTLStoreActionDontCare : MTLStoreActionStore;
            pass.depthAttachment.loadAction = (m_PendingClear & kGfxClearDepth) ? MTLLoadActionClear : load;
            // Reversed depth: the far plane is 0.
            pass.depthAttachment.clearDepth =
                1.0 - double((m_PendingClear & kGfxClearDepth) ? m_PendingClearDepth : m_StoredClearDepth);
        }
        // CreateDepthRenderSurfacePlatform keeps stencil in a texture of its own, while a combined
        // format uses the same texture for both attachments.
        const bool separateStencil = depth->stencilTexture != nullptr;
        if (info.stencil || separateStencil)
        {
            pass.stencilAttachment.texture =
                separateStencil ? SurfaceTextureRef(depth, depth->stencilTexture) : texture;
            MetalSetAttachmentLevelAndSlice(*depth, m_Targets, pass.stencilAttachment);
            pass.stencilAttachment.storeAction = discard ? MTLStoreActionDontCare : MTLStoreActionStore;
            pass.stencilAttachment.loadAction = (m_PendingClear & kGfxClearStencil) ? MTLLoadActionClear : load;
            pass.stencilAttachment.clearStencil =
                (m_PendingClear & kGfxClearStencil) ? m_PendingClearStencil : m_StoredClearStencil;
        }
    }
    MTLRenderCommandEncoder* encoder = m_Context.BeginRenderEncoder(pass);
    m_SamplerEncoder = nullptr; // a new encoder may sit at the old one's address: it gets every sampler
    // Cleared once the descriptor has taken it over; left set, it would wipe the targets again in
    // the next pass.
    m_PendingClear = 0;
    m_PassHasDraws = false;
    // A new Metal encoder inherits no state from the one before it, so cached bindings must not be
    // taken as already set.
    InvalidateState();
    if (encoder)
        SendViewportAndScissor(*encoder);
    return encoder;
}

void GfxDeviceMetal::EndRenderPass()
{
    // A clear with no draw after it still has to reach the targets.
    if (m_PendingClear != 0 && !m_Context.GetRenderEncoder())
        EnsureRenderPass();
    m_Context.EndRenderEncoder();
    m_PassHasDraws = false;
}

// Moves the device off a surface that is about to be destroyed. It must run while the surface
// still has its textures, since ending the pass may use them. The surface must not be null,
// because null slots would match it.
void GfxDeviceMetal::ForgetDestroyedTarget(const RenderSurfaceBase* surface)
{
    bool active = m_Targets.depth == surface;
    for (RenderSurfaceBase* color : m_Targets.color)
        active = active || color == surface;
    if (!active)
        return;
    // Ending the pass carries out a waiting clear, which may cover the other targets too. Null slots stand for
    // the back buffer, so a later setup that names the back buffer is still applied in full.
    ApplyRenderTargets(MakeSingleTargetSetup(nullptr, nullptr), nullptr, nullptr, nullptr);
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, uint32_t stencil)
{
    if ((clearFlags & kGfxClearAll) == 0)
        return;
    // A load action acts only at the start of a pass, so once something is drawn a restart would
    // wipe those draws along with the rest.
    if (m_Context.GetRenderEncoder() && m_PassHasDraws)
    {
        ClearWithQuad(clearFlags, color);
        return;
    }
    // Nothing drawn yet: restart the pass with clearing load actions.
    m_Context.EndRenderEncoder();
    // Flags add up over successive clears: a colour clear followed by a depth clear ends as one
    // pass that clears both. Going through EndRenderPass above would instead run the first one as
    // a pass of its own.
    m_PendingClear |= clearFlags;
    if (clearFlags & kGfxClearColor)
        m_PendingClearColor = color;
    if (clearFlags & kGfxClearDepth)
        m_PendingClearDepth = depth;
    if (clearFlags & kGfxClearStencil)
        m_PendingClearStencil = stencil;
}

void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const ColorRGBA& color)
{
    // Built at the first clear that needs a quad and kept for later ones.
    if (!m_ClearShader)
        m_ClearShader.reset(new MetalClearShader());
    m_ClearShader->Clear(*this, clearFlags, color);
}

void GfxDeviceMetal::EndPluginRenderPass()
{
    // With no encoder open the current targets stay as they are; otherwise the device goes back to
    // the back buffer.
    if (!m_Context.GetRenderEncoder())
        return;
    EndRenderPass();
    SetBackBufferTargets();
}

// Translates a render pass setup into a RenderTargetSetup and clear values. The attachment list
// must not be empty, since its first entry is read for the slice, mip and face.
void GfxDeviceMetal::BeginRenderPassImpl(const RenderPassSetup& pass)
{
    RenderTargetSetup setup;
    // Zeroing the whole record leaves unused slots null and equal, as MetalSameTargets compares
    // them all.
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    ColorRGBA clearColors[kMaxColorRenderTargets];
    float clearDepth = 0.0f;
    uint32_t clearStencil = 0;
    for (size_t i = 0; i < pass.attachments.size(); ++i)
    {
        const RenderPassAttachment& a = pass.attachments[i];
        // Depth takes no colour slot, so the colour attachments behind it move down by one.
        // NextSubPassImpl makes the same shift when it maps indices.
        if (int(i) == pass.depthAttachmentIndex)
        {
            setup.depth = a.surface;
            setup.depthLoadAction = uint8_t(a.loadAction);
            setup.depthStoreAction = uint8_t(a.storeAction);
            clearDepth = a.ClearDepth();
            clearStencil = a.ClearStencil();
            continue;
        }
        // Colour attachments beyond the limit are dropped, but the loop goes on because the depth
        // attachment may still follow.
        if (setup.colorCount >= kMaxColorRenderTargets)
            continue;
        const int c = setup.colorCount++;
        setup.color[c] = a.surface;
        setup.colorLoadAction[c] = uint8_t(a.loadAction);
        setup.colorStoreAction[c] = uint8_t(a.storeAction);
        clearColors[c] = ColorRGBA(a.clearColor[0], a.clearColor[1], a.clearColor[2], a.clearColor[3]);
    }
    UnpackRenderPassTarget(pass.attachments[0].target, setup.depthSlice, setup.mipLevel, setup.cubemapFace);
    // Set before NextSubPassImpl runs, which reads it to map the attachment indices.
    m_DepthAttachmentIndex = pass.depthAttachmentIndex;
    ApplyRenderTargets(setup, clearColors, &clearDepth, &clearStencil);
    NextSubPassImpl();
}

// Packs the subpass's inputs and outputs into one key, four bits per slot, with inputs in the low
// half and outputs in the high half. An index outside the subpass list leaves the old key in
// place.
void GfxDeviceMetal::NextSubPassImpl()
{
    const int index = GetCurrentSubPass();
    if (index < 0 || size_t(index) >= m_RenderPass.subPasses.size())
        return;
    const RenderPassSubPass& sub = m_RenderPass.subPasses[index];
    const int depth = m_DepthAttachmentIndex;
    // Attachments after the depth one sit one place lower among the colour targets; a depth input reads
    // through attachment 7, which moves down like the others.
    auto colorIndex = [depth](int attachment) { return depth >= 0 && attachment > depth ? attachment - 1 : attachment; };
    uint32_t inputs = 0, outputs = 0;
    for (int k = 0; k < 8; ++k)
    {
        // Slots the subpass does not name map to themselves. With depth at attachment 1, colors
        // {0, 2} give outputs 0 and 1 and then 2 to 7, so 0x76543210; an input list of {1} gives 7
        // moved down to 6, so 0x76543216.
        int output = k;
        if (size_t(k) < sub.colors.size())
            output = colorIndex(sub.colors[k]);
        int input = k;
        if (size_t(k) < sub.inputs.size())
            input = colorIndex(sub.inputs[k] == depth ? 7 : sub.inputs[k]);
        outputs |= (uint32_t(output) & 0xFu) << (4 * k);
        inputs |= (uint32_t(input) & 0xFu) << (4 * k);
    }
    m_SubpassRemap = uint64_t(inputs) | (uint64_t(outputs) << 32);
}

void GfxDeviceMetal::EndRenderPassImpl()
{
    // The Metal pass stays open until the targets change.
    m_SubpassRemap = kMetalNoRemapKey;
}

void GfxDeviceMetal::SetBackBufferTargets()
{
    // Skips the comparison SetRenderTargetsImpl makes, so an open pass ends even if the back
    // buffer is already the target.
    ApplyRenderTargets(MakeSingleTargetSetup(m_BackBufferColor, m_BackBufferDepth), nullptr, nullptr, nullptr);
}
