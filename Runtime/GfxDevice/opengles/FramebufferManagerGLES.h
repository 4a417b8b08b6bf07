#pragma once
// Per GL context: framebuffer objects cached by what is attached, and the
// render-target switch deferred with its load actions until something draws.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

class DeviceStateGLES;

struct FramebufferKeyGLES
{
    uint32_t colorCount;
    uint32_t colorTextures[8];
    uint32_t colorRenderbuffers[8];
    uint32_t hasDepth;
    uint32_t depthTexture, depthRenderbuffer, stencilRenderbuffer;
    uint32_t mipLevel;
    int32_t layer;
    int32_t face;
    bool operator<(const FramebufferKeyGLES& other) const;
    bool operator==(const FramebufferKeyGLES& other) const;
};
FramebufferKeyGLES MakeFramebufferKey(const RenderTargetSetup& setup);

class FramebufferManagerGLES
{
public:
    FramebufferManagerGLES(GLWrapperGLES& gl, DeviceStateGLES& state);
    FramebufferManagerGLES(const FramebufferManagerGLES&) = delete;
    FramebufferManagerGLES& operator=(const FramebufferManagerGLES&) = delete;

    GLContextObject FindOrCreateFramebuffer(const RenderTargetSetup& setup);
    // A framebuffer made elsewhere (the shell's) for a setup.
    void RegisterFramebuffer(const RenderTargetSetup& setup, GLContextObject framebuffer);
    void SetRenderTargets(const RenderTargetSetup& setup);
    // The back buffer becomes pending; dontLoad marks its contents as not needed.
    void ActivateBackBuffer(bool dontLoad);
    void ApplyPendingActions();
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    // After GL state was reset: the switch is redone and viewport and scissor resent.
    void Invalidate();
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil);
    // Clears with every colour channel, depth and stencil writable.
    void ClearWithForcedMasks(GLbitfield bits, const float color[4], float depth, int stencil);

    // A surface destroyed while another context is current: forget it in the
    // setups and delete its framebuffers when this context is next current.
    void ForgetSurface(const RenderSurfaceGLES& surface);
    // In the current context: delete every framebuffer using the surface and
    // fall back to the back buffer where the active setup used it.
    void DestroySurfaceFramebuffers(const RenderSurfaceGLES& surface);
    // On becoming current: deletes the framebuffers queued by ForgetSurface.
    void DeleteQueuedFramebuffers();

    const RenderTargetSetup& GetPending() const { return m_Pending; }
    bool HasPendingActions() const { return m_PendingActions; }
    void SetBackBufferSize(int width, int height);
    // Whether the applied depth surface's stencil is known to hold the value everywhere: cleared
    // whole to it through the framebuffer bound now, and nothing may have written a stencil
    // buffer since (the wrapper's stencil change count has not moved).
    bool StencilHolds(int value) const;
    RenderSurfaceGLES& GetBackBufferColor() { return m_BackColor; }
    RenderSurfaceGLES& GetBackBufferDepth() { return m_BackDepth; }
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

private:
    // Deletes the cached framebuffers whose key uses any of these texture IDs or renderbuffers.
    void DeleteFramebuffersUsing(const std::vector<uint32_t>& textures, const std::vector<uint32_t>& renderbuffers);
    bool SetupUses(const RenderTargetSetup& setup, const RenderSurfaceBase* surface) const;
    void AttachTexture(GLenum attachment, GLuint texture, int mipCount, const RenderTargetSetup& setup,
                       const RenderSurfaceGLES& surface);
    // After a clear that wrote stencil: remembers it when it covered the whole surface with every
    // stencil bit writable.
    void NoteStencilCleared(const RenderSurfaceGLES& depth, int value);

    // The last stencil clear known to have covered its whole surface.
    struct ClearedStencil
    {
        const RenderSurfaceBase* surface = nullptr;
        GLContextObject framebuffer = kNoContextObject;
        uint32_t changeCount = 0;
        int value = 0;
    };
    ClearedStencil m_ClearedStencil;

    GLWrapperGLES& m_GL;
    DeviceStateGLES& m_State;
    std::map<FramebufferKeyGLES, GLContextObject> m_Framebuffers;
    RenderSurfaceGLES m_BackColor{};
    RenderSurfaceGLES m_BackDepth{};
    RenderTargetSetup m_BackBufferSetup = {};
    RenderTargetSetup m_Applied = {};
    RenderTargetSetup m_Pending = {};
    GLContextObject m_PendingFramebuffer = kNoContextObject;
    bool m_PendingValid = false;
    bool m_PendingActions = false;
    RectInt m_PendingViewport, m_PendingScissor;
    RectInt m_GLViewport, m_GLScissor;
    bool m_GLViewportKnown = false, m_GLScissorKnown = false;
    bool m_AppliedValid = false;
    std::vector<uint32_t> m_QueuedTextures;
    std::vector<uint32_t> m_QueuedRenderbuffers;
};
