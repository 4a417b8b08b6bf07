// Framebuffer objects by attachment set, and the deferred switch with its load
// actions: a clear that covers the whole target replaces the load-time clear.
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// An unchecked downcast: every surface handed to this manager must be a RenderSurfaceGLES. Null
// stays null, which the colour loop in MakeFramebufferKey relies on to skip empty slots.
const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}

// Id 0 means the surface has no texture. Callers take a null result, or a record whose GL name is
// 0, as the sign to attach the renderbuffer instead.
const TextureGLES* FindTexture(TextureID id)
{
    return id != 0 ? static_cast<const TextureGLES*>(GetBackendTextureMap().Get(id)) : nullptr;
}

bool SameRect(const RectInt& a, const RectInt& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

// Compares raw bytes, padding included. That works only for keys that were zeroed before being
// filled, as MakeFramebufferKey does. The resulting order has no meaning beyond being consistent,
// which is all the map needs.
bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& other) const
{
    return std::memcmp(this, &other, sizeof(*this)) < 0;
}
bool FramebufferKeyGLES::operator==(const FramebufferKeyGLES& other) const
{
    return std::memcmp(this, &other, sizeof(*this)) == 0;
}

// Reduces a setup to the values that tell framebuffers apart: texture ids, renderbuffer names,
// mip, slice and face. Sizes and load actions are left out, so changing those keeps finding the
// same framebuffer.
FramebufferKeyGLES MakeFramebufferKey(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    // Must come before any field is set: it gives padding and unused slots a fixed value, without
    // which equal setups could compare as different and each get a framebuffer.
    std::memset(&key, 0, sizeof(key));
    // Limits the count to the eight slots of the key: -1 becomes 0 and 10 becomes 8.
    const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    key.colorCount = uint32_t(count);
    // A single colour surface without storage is a depth-only setup. A count of 0 sends
    // FindOrCreateFramebuffer down its path without colour attachments.
    if (count == 1 && setup.color[0] != nullptr && !HasStorage(setup.color[0]))
        key.colorCount = 0;
    for (int i = 0; i < count; ++i)
        if (const RenderSurfaceGLES* color = AsGLES(setup.color[i]))
        {
            key.colorTextures[i] = uint32_t(color->textureID);
            key.colorRenderbuffers[i] = color->renderbuffer;
        }
    if (HasStorage(setup.depth))
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        // Keeps a depth surface whose id and names are all 0 distinct from a setup with no depth.
        key.hasDepth = 1;
        key.depthTexture = uint32_t(depth->textureID);
        key.depthRenderbuffer = depth->renderbuffer;
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    // The mip goes in as requested, before AttachTexture limits it to the texture's range. Each
    // mip, slice or face gets its own framebuffer, so switching between them needs no new
    // attachments.
    key.mipLevel = uint32_t(setup.mipLevel);
    key.layer = setup.depthSlice;
    key.face = setup.cubemapFace;
    return key;
}

// Builds the two surfaces that stand for the default framebuffer and registers them under GL name
// 0, so the back buffer goes through the same lookup as any other target. The wrapper must already
// have its context current, since that context is stored with the entry.
FramebufferManagerGLES::FramebufferManagerGLES(GLWrapperGLES& gl, DeviceStateGLES& state) : m_GL(gl), m_State(state)
{
    for (RenderSurfaceGLES* surface : {&m_BackColor, &m_BackDepth})
    {
        // Assigns only the base part of the surface. The fields RenderSurfaceGLES adds keep their
        // own initial values.
        static_cast<RenderSurfaceBase&>(*surface) = RenderSurfaceBase();
        surface->samples = 1;
        surface->dim = 2;
        surface->backBuffer = 1;
    }
    m_BackColor.colorSurface = 1;
    // The setup points at this object's own members, so it is valid only as long as the manager
    // stays at its address.
    m_BackBufferSetup.color[0] = &m_BackColor;
    m_BackBufferSetup.depth = &m_BackDepth;
    m_BackBufferSetup.colorCount = 1;
    m_BackBufferSetup.cubemapFace = -1;
    m_BackBufferSetup.depthSlice = -1;
    // The platform's default framebuffer is the back buffer of a context.
    RegisterFramebuffer(m_BackBufferSetup, {0, gl.GetCurrentContext()});
}

// The size is not part of the framebuffer key, so the registered entry stays valid.
// SetRenderTargets reads the new size for its viewport, which means a resize shows there from the
// next switch to the back buffer.
void FramebufferManagerGLES::SetBackBufferSize(int width, int height)
{
    // A remembered stencil clear was judged to cover the surface at its old size, so it must not
    // be relied on any more.
    m_GL.NoteStencilMayHaveChanged();
    for (RenderSurfaceGLES* surface : {&m_BackColor, &m_BackDepth})
    {
        surface->width = width;
        surface->height = height;
    }
}

// Enters a framebuffer made elsewhere, which FindOrCreateFramebuffer then returns without
// attaching anything. An entry with an equal key is replaced, and the GL object it named is not
// deleted here.
void FramebufferManagerGLES::RegisterFramebuffer(const RenderTargetSetup& setup, GLContextObject framebuffer)
{
    m_GL.NoteStencilMayHaveChanged();
    m_Framebuffers[MakeFramebufferKey(setup)] = framebuffer;
}

// Attaches one mip of a texture to the framebuffer bound for drawing, so the caller has to bind it
// first. The surface's dimension picks the GL call, and a depthSlice of -1 asks for all layers at
// once where glFramebufferTexture exists.
void FramebufferManagerGLES::AttachTexture(GLenum attachment, GLuint texture, int mipCount,
                                           const RenderTargetSetup& setup, const RenderSurfaceGLES& surface)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLenum target = caps.drawFramebufferTarget != 0 ? caps.drawFramebufferTarget : GL_FRAMEBUFFER;
    GLFunctionTable& gl = m_GL.gl;
    // Limits the mip to the last one present: mip 5 of a texture with 4 mips attaches mip 3. A
    // mipCount of 0 gives mip 0.
    const int mip = setup.mipLevel < mipCount ? setup.mipLevel : (mipCount > 0 ? mipCount - 1 : 0);
    switch (surface.dim)
    {
    case 4: // cube
        if (setup.depthSlice == -1 && gl.glFramebufferTexture)
            gl.glFramebufferTexture(target, attachment, texture, mip);
        else
        {
            // An unset face (-1) falls back to the first one. The six cube face constants are
            // consecutive, so face 3 yields GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
            const int face = setup.cubemapFace < 0 ? 0 : (setup.cubemapFace > 5 ? 5 : setup.cubemapFace);
            gl.glFramebufferTexture2D(target, attachment, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), texture, mip);
        }
        break;
    case 3: // 3D
    case 5: // 2D array
    case 6: // cube array
        if (setup.depthSlice == -1 && gl.glFramebufferTexture)
            gl.glFramebufferTexture(target, attachment, texture, mip);
        else
            gl.glFramebufferTextureLayer(target, attachment, texture, mip, setup.depthSlice);
        break;
    default:
        // With this extension the texture itself stays single-sampled and the driver resolves the
        // samples implicitly, so the sample count is given at attachment.
        if (surface.samples >= 2 && caps.hasMSAARenderToTexture && gl.glFramebufferTexture2DMultisample)
            gl.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, texture, mip, surface.samples);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture, mip);
        break;
    }
}

// Returns the cached framebuffer for the setup, or creates one, attaches the surfaces and stores
// it. The draw binding is put back before returning, so callers such as SetRenderTargets can call
// this without switching targets.
GLContextObject FramebufferManagerGLES::FindOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    const FramebufferKeyGLES key = MakeFramebufferKey(setup);
    if (auto found = m_Framebuffers.find(key); found != m_Framebuffers.end())
        return found->second;

    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLenum target = caps.drawFramebufferTarget != 0 ? caps.drawFramebufferTarget : GL_FRAMEBUFFER;
    GLFunctionTable& gl = m_GL.gl;
    m_GL.NoteStencilMayHaveChanged();
    const GLContextObject framebuffer = m_GL.GenFramebuffer();
    // Attachment and draw-buffer calls act on the bound framebuffer, so the new one is bound for
    // the duration and the earlier binding is kept for the end.
    const GLContextObject previous = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    m_GL.BindFramebuffer(kGLDrawFramebuffer, framebuffer);

    GLenum drawBuffers[8];
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        // Entry i has to name attachment i or nothing. If slots 0 and 2 have storage and slot 1
        // does not, the list is attachment 0, none, attachment 2, and shader outputs keep their
        // slots.
        drawBuffers[i] = HasStorage(color) ? GLenum(GL_COLOR_ATTACHMENT0 + i) : GLenum(GL_NONE);
        if (!HasStorage(color))
            continue;
        const TextureGLES* texture = FindTexture(color->textureID);
        if (texture != nullptr && texture->name != 0)
            AttachTexture(GLenum(GL_COLOR_ATTACHMENT0 + i), texture->name, texture->mipCount, setup, *color);
        else
            gl.glFramebufferRenderbuffer(target, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_RENDERBUFFER, color->renderbuffer);
    }
    if (key.hasDepth)
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        const bool formatHasStencil = IsStencilGraphicsFormat(GraphicsFormat(depth->format));
        const TextureGLES* texture = FindTexture(depth->textureID);
        if (texture != nullptr && texture->name != 0)
        {
            AttachTexture(GL_DEPTH_ATTACHMENT, texture->name, texture->mipCount, setup, *depth);
            // Stencil is chosen in order: detached when the format has none or
            // hasBrokenDepthCubemap is set, then a separate stencil renderbuffer, and otherwise
            // the same texture as depth, which is then a packed format.
            if (!formatHasStencil || caps.hasBrokenDepthCubemap)
                gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            else if (depth->stencilRenderbuffer != 0)
                gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                             depth->stencilRenderbuffer);
            else
                AttachTexture(GL_STENCIL_ATTACHMENT, texture->name, texture->mipCount, setup, *depth);
        }
        else
        {
            gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            // A separate stencil buffer wins. Without one, a format with stencil shares the depth
            // renderbuffer, and any other format gets name 0, which detaches.
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer
                                         : formatHasStencil              ? depth->renderbuffer
                                                                         : 0);
        }
    }
    // The draw-buffer list belongs to the framebuffer object, so setting it once here, while the
    // object is bound, is enough for later binds.
    if (key.colorCount > 0 && caps.hasDrawBuffers)
        m_GL.DrawBuffers(int(key.colorCount), drawBuffers);
    else if (key.colorCount == 0 && caps.needsDrawBufferNone)
    {
        const GLenum none = GL_NONE;
        m_GL.DrawBuffers(1, &none);
    }
    m_GL.BindFramebuffer(kGLDrawFramebuffer, previous);
    m_Framebuffers[key] = framebuffer;
    return framebuffer;
}

// Records the switch without binding the target: ApplyPendingActions does that later, so a switch
// replaced before then costs no bind. The framebuffer itself is found or created right away.
// Viewport and scissor restart at the full size of the first colour surface, or 0 by 0 if there is
// none, so a caller's own rectangles must be set after this call.
void FramebufferManagerGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    // The copy still holds plain pointers to the surfaces. Whoever destroys a surface has to
    // report it through ForgetSurface or DestroySurfaceFramebuffers.
    m_Pending = setup;
    m_PendingValid = true;
    m_PendingActions = true;
    const RenderSurfaceBase* color = setup.color[0];
    const int width = color ? color->width : 0;
    const int height = color ? color->height : 0;
    m_PendingViewport = RectInt(0, 0, width, height);
    m_PendingScissor = m_PendingViewport;
    m_PendingFramebuffer = FindOrCreateFramebuffer(setup);
}

void FramebufferManagerGLES::ActivateBackBuffer(bool dontLoad)
{
    // The load actions sit on the shared back-buffer surfaces and last for one switch, because
    // ApplyPendingActions sets them back to load.
    if (dontLoad)
    {
        m_BackColor.loadAction = kLoadActionDontCare;
        m_BackDepth.loadAction = kLoadActionDontCare;
    }
    SetRenderTargets(m_BackBufferSetup);
}

void FramebufferManagerGLES::SetViewport(const RectInt& rect)
{
    m_PendingViewport = rect;
    // While a switch is pending the rectangle is only remembered, since it belongs to a target
    // that is not bound yet. ApplyPendingActions sends it afterwards. Otherwise an unchanged
    // rectangle is skipped.
    if (m_PendingActions || (m_GLViewportKnown && SameRect(rect, m_GLViewport)))
        return;
    m_GL.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
    m_GLViewport = rect;
    m_GLViewportKnown = true;
}

void FramebufferManagerGLES::SetScissor(const RectInt& rect)
{
    m_PendingScissor = rect;
    // Same rule as for the viewport. m_GLScissor must match what GL really has, because
    // NoteStencilCleared uses it to judge how far a clear reached.
    if (m_PendingActions || (m_GLScissorKnown && SameRect(rect, m_GLScissor)))
        return;
    m_GL.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
    m_GLScissor = rect;
    m_GLScissorKnown = true;
}

// For use when GL state may have changed without this class. A valid setup is armed again, so the
// next ApplyPendingActions rebinds it and resends both rectangles. Load actions were already reset
// to load when first applied, so unless they were set again, this repeat does not clear.
void FramebufferManagerGLES::Invalidate()
{
    m_PendingActions = m_PendingValid;
    m_GLViewportKnown = false;
    m_GLScissorKnown = false;
}

// Carries out the switch recorded by SetRenderTargets: bind, send viewport and scissor, then
// consume the load actions. Without a pending switch it returns at once, so it can be called
// before every use of the target.
void FramebufferManagerGLES::ApplyPendingActions()
{
    if (!m_PendingActions)
        return;
    m_Applied = m_Pending;
    m_AppliedValid = true;
    m_GL.BindFramebuffer(kGLDrawFramebuffer, m_PendingFramebuffer);
    // Must be cleared before the next two calls, which would otherwise only store the rectangles
    // again and send nothing to GL.
    m_PendingActions = false;
    SetViewport(m_PendingViewport);
    SetScissor(m_PendingScissor);

    bool colorDontLoad = false;
    for (int i = 0; i < m_Applied.colorCount && i < kMaxColorRenderTargets; ++i)
        if (RenderSurfaceBase* color = m_Applied.color[i])
        {
            // Only the first colour surface decides whether colour is cleared, but every surface
            // is set back to load, so a don't-care request holds for a single switch.
            if (i == 0)
                colorDontLoad = color->loadAction == kLoadActionDontCare;
            color->loadAction = kLoadActionLoad;
        }
    bool depthDontLoad = false;
    if (RenderSurfaceBase* depth = m_Applied.depth)
    {
        depthDontLoad = depth->loadAction == kLoadActionDontCare;
        depth->loadAction = kLoadActionLoad;
    }
    // Contents nobody needs are cleared, which tile-based drivers turn into a cheap start.
    if (GetGraphicsCapsGLES().isPowerVROrMali && (colorDontLoad || depthDontLoad))
    {
        const float black[4] = {0, 0, 0, 1};
        GLbitfield bits = 0;
        if (colorDontLoad && HasStorage(m_Applied.color[0]))
            bits |= GL_COLOR_BUFFER_BIT;
        if (depthDontLoad && HasStorage(m_Applied.depth))
            bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        ClearWithForcedMasks(bits, black, 1.0f, 0);
    }
}

// Applies the pending switch, narrows the requested flags to buffers that exist, and clears with
// all masks open. A full stencil clear is remembered, so that a later identical one can be left
// out.
void FramebufferManagerGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    RenderSurfaceBase* color0 = m_Pending.color[0];
    // Tests the pending viewport, because the target may not be bound yet. For a 1920 by 1080
    // target, a viewport of 0, 0, 1920, 1080 qualifies, while 0, 0, 960, 540 leaves the load-time
    // clear in place.
    if (GetGraphicsCapsGLES().isPowerVROrMali && m_PendingActions && color0 != nullptr && m_PendingViewport.x == 0 &&
        m_PendingViewport.y == 0 && m_PendingViewport.width == color0->width &&
        m_PendingViewport.height == color0->height)
    {
        // This clear covers the whole target, so the load-time clear would be wasted.
        color0->loadAction = kLoadActionLoad;
        if (m_Pending.depth != nullptr)
            m_Pending.depth->loadAction = kLoadActionLoad;
    }
    // Has to precede the tests below, which look at m_Applied and would otherwise see the previous
    // target.
    ApplyPendingActions();
    GLbitfield bits = 0;
    if ((clearFlags & kGfxClearColor) && HasStorage(m_Applied.color[0]))
        bits |= GL_COLOR_BUFFER_BIT;
    const RenderSurfaceGLES* depthSurface = AsGLES(m_Applied.depth);
    if ((clearFlags & kGfxClearDepth) && HasStorage(depthSurface))
        bits |= GL_DEPTH_BUFFER_BIT;
    // The back buffer passes whatever its format field says, since the constructor sets no format
    // on it.
    if ((clearFlags & kGfxClearStencil) && HasStorage(depthSurface) &&
        (depthSurface->backBuffer || IsStencilGraphicsFormat(GraphicsFormat(depthSurface->format))))
        bits |= GL_STENCIL_BUFFER_BIT;
    // A stencil clear without depth writes only part of a packed depth-stencil buffer, which drivers
    // do pixel by pixel; where the stencil already holds the value everywhere it is left out. With
    // depth it stays: the whole buffer is written then anyway.
    if ((bits & (GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)) == GL_STENCIL_BUFFER_BIT && StencilHolds(stencil))
        bits &= ~GLbitfield(GL_STENCIL_BUFFER_BIT);
    ClearWithForcedMasks(bits, color, depth, stencil);
    // Recorded after the clear, so the change count stored includes anything counted while the
    // clear ran.
    if (bits & GL_STENCIL_BUFFER_BIT)
        NoteStencilCleared(*depthSurface, stencil);
}

// True only if the last recorded clear still describes the bound stencil. Surface, value, change
// count and framebuffer must all match. The framebuffer matters because one surface can be
// attached through several, each with another mip or slice.
bool FramebufferManagerGLES::StencilHolds(int value) const
{
    const ClearedStencil& cleared = m_ClearedStencil;
    return cleared.surface != nullptr && cleared.surface == m_Applied.depth && cleared.value == value &&
           cleared.changeCount == m_GL.GetStencilChangeCount() &&
           cleared.framebuffer == m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
}

void FramebufferManagerGLES::NoteStencilCleared(const RenderSurfaceGLES& depth, int value)
{
    // Drops the old record first, so a clear that fails the checks below leaves none behind.
    m_ClearedStencil = ClearedStencil();
    // A scissored clear covers the surface only when the rectangle does; a discarding rasteriser
    // clears nothing.
    const bool scissored = m_GL.IsEnabledCached(kGLScissorTest);
    const RectInt& scissor = m_GLScissor;
    // On a 1024 by 1024 surface a scissor of 0, 0, 512, 512 fails, as 512 is below 1024, while
    // -10, -10, 1100, 1100 passes with edges at 1090. An enabled scissor with an unknown rectangle
    // counts as partial.
    const bool whole =
        !scissored || (m_GLScissorKnown && scissor.x <= 0 && scissor.y <= 0 &&
                       scissor.x + scissor.width >= depth.width && scissor.y + scissor.height >= depth.height);
    // A surface without a size cannot be shown to be covered. The mask test works after the clear
    // because the writing stencil state that ClearWithForcedMasks applied is still in place.
    if (!whole || depth.width <= 0 || depth.height <= 0 || !m_GL.IsStencilWriteMaskFull() ||
        m_GL.IsEnabledCached(kGLRasterizerDiscard))
        return;
    // Kept as an identity to compare, not to read through. ForgetSurface and
    // DestroySurfaceFramebuffers report a stencil change, so a new surface at the same address
    // should not match the old record.
    m_ClearedStencil.surface = &depth;
    m_ClearedStencil.framebuffer = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    m_ClearedStencil.changeCount = m_GL.GetStencilChangeCount();
    m_ClearedStencil.value = value;
}

void FramebufferManagerGLES::ClearWithForcedMasks(GLbitfield bits, const float color[4], float depth, int stencil)
{
    m_State.ClearWithForcedMasks(bits, color, depth, stencil);
}

bool FramebufferManagerGLES::SetupUses(const RenderTargetSetup& setup, const RenderSurfaceBase* surface) const
{
    if (setup.depth == surface)
        return true;
    // Setups are stored as given, so the count is limited to the array here as well.
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

// The deferred way to drop a surface: it makes no framebuffer calls, only invalidates the setups
// that use it and queues its id and names for DeleteQueuedFramebuffers. Clearing m_PendingValid
// also keeps Invalidate from arming that setup again.
void FramebufferManagerGLES::ForgetSurface(const RenderSurfaceGLES& surface)
{
    m_GL.NoteStencilMayHaveChanged();
    if (SetupUses(m_Pending, &surface))
        m_PendingValid = false;
    if (SetupUses(m_Applied, &surface))
        m_AppliedValid = false;
    if (surface.textureID != 0)
        m_QueuedTextures.push_back(uint32_t(surface.textureID));
    for (GLuint renderbuffer : {surface.renderbuffer, surface.stencilRenderbuffer})
        if (renderbuffer != 0)
            m_QueuedRenderbuffers.push_back(renderbuffer);
}

// Handles all forgotten surfaces in one walk over the map. It has to run before a queued id or
// name is used by a new surface, since an equal key would find the old framebuffer.
void FramebufferManagerGLES::DeleteQueuedFramebuffers()
{
    if (m_QueuedTextures.empty() && m_QueuedRenderbuffers.empty())
        return;
    DeleteFramebuffersUsing(m_QueuedTextures, m_QueuedRenderbuffers);
    m_QueuedTextures.clear();
    m_QueuedRenderbuffers.clear();
}

// Deletes each cached framebuffer that refers to one of the given textures or renderbuffers, and
// removes its entry. The draw binding is restored at the end, or moved to the back buffer if the
// bound framebuffer was among those deleted.
void FramebufferManagerGLES::DeleteFramebuffersUsing(const std::vector<uint32_t>& textures,
                                                     const std::vector<uint32_t>& renderbuffers)
{
    // Id 0 marks an empty slot in a key, so it must not count as a match.
    const auto usesTexture = [&](uint32_t id) {
        return id != 0 && std::find(textures.begin(), textures.end(), id) != textures.end();
    };
    const auto usesRenderbuffer = [&](uint32_t name) {
        return name != 0 && std::find(renderbuffers.begin(), renderbuffers.end(), name) != renderbuffers.end();
    };
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLenum target = caps.drawFramebufferTarget != 0 ? caps.drawFramebufferTarget : GL_FRAMEBUFFER;
    // The constructor registered this key, so the lookup finds an existing entry.
    const GLContextObject backBuffer = m_Framebuffers[MakeFramebufferKey(m_BackBufferSetup)];
    GLContextObject previous = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        const FramebufferKeyGLES& key = it->first;
        bool uses = key.hasDepth && (usesTexture(key.depthTexture) || usesRenderbuffer(key.depthRenderbuffer) ||
                                     usesRenderbuffer(key.stencilRenderbuffer));
        for (uint32_t i = 0; i < key.colorCount && !uses; ++i)
            uses = usesTexture(key.colorTextures[i]) || usesRenderbuffer(key.colorRenderbuffers[i]);
        // Name 0 is the platform's default framebuffer, which cannot be deleted, so its entry
        // stays.
        if (!uses || it->second.name == 0)
        {
            ++it;
            continue;
        }
        // A copy, because the map entry is erased below. key refers into that same entry and must
        // not be used after the erase.
        GLContextObject framebuffer = it->second;
        m_GL.BindFramebuffer(kGLDrawFramebuffer, framebuffer);
        // Name 0 detaches whatever is at the attachment point, so the texture call also serves for
        // colour renderbuffers.
        for (uint32_t i = 0; i < key.colorCount; ++i)
            m_GL.gl.glFramebufferTexture2D(target, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0);
        if (key.hasDepth)
        {
            m_GL.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_GL.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        // The saved binding must not name a deleted object, or the final bind would use it.
        if (previous == framebuffer)
            previous = backBuffer;
        m_GL.DeleteFramebuffer(framebuffer, backBuffer);
        it = m_Framebuffers.erase(it);
    }
    m_GL.BindFramebuffer(kGLDrawFramebuffer, previous);
}

// The immediate counterpart of ForgetSurface: framebuffers using the surface are deleted now, and
// if it was in use another target takes over before returning.
void FramebufferManagerGLES::DestroySurfaceFramebuffers(const RenderSurfaceGLES& surface)
{
    m_GL.NoteStencilMayHaveChanged();
    std::vector<uint32_t> textures, renderbuffers;
    if (surface.textureID != 0)
        textures.push_back(uint32_t(surface.textureID));
    for (GLuint renderbuffer : {surface.renderbuffer, surface.stencilRenderbuffer})
        if (renderbuffer != 0)
            renderbuffers.push_back(renderbuffer);
    DeleteFramebuffersUsing(textures, renderbuffers);
    if (m_PendingValid && SetupUses(m_Pending, &surface))
    {
        m_PendingValid = false;
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    }
    if (m_AppliedValid && SetupUses(m_Applied, &surface))
        m_AppliedValid = false;
    // If the applied target is gone, something must be bound now: the pending setup if it
    // survived, otherwise the back buffer. If only the pending setup is gone, the back buffer is
    // merely queued and the applied target stays bound until the next ApplyPendingActions.
    if (!m_AppliedValid)
    {
        if (!m_PendingValid)
            SetRenderTargets(m_BackBufferSetup);
        ApplyPendingActions();
    }
    else if (!m_PendingValid)
        SetRenderTargets(m_BackBufferSetup);
}
