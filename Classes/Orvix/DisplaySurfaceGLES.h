#pragma once
// The OpenGL ES rendering surface of a display: an EAGL layer and a context sharing the main context's
// objects, the system framebuffer on the layer's drawable, the offscreen target and multisampled
// framebuffer when the request needs them, the depth buffer, and all of it wrapped as engine render
// surfaces. In the device's own context with a window and nothing to resolve or copy, the system
// framebuffer is the window's framebuffer 0 instead, rendered into directly. At present the multisampled buffer is
// resolved, an offscreen target copied to the screen, what the next frame does not need discarded, and the layer's
// drawable shown.
#include <cstdint>

#include "Classes/Orvix/DisplaySurface.h"
#include "Classes/Orvix/SurfacePlans.h"

class EAGLContext;
class EAGLLayer;
class GfxDevice;
struct SDLWindowForEGL;

struct OrvixDisplaySurfaceGLES : OrvixDisplaySurfaceBase
{
    EAGLLayer* layer;
    EAGLContext* context;
    uint32_t systemFB, systemColorRB;
    uint32_t targetFB, targetColorRT;
    uint32_t msaaFB, msaaColorRB;
    RenderSurfaceBase* resolvedColorBuffer;
    uint32_t depthRB;
    uint32_t colorFormat;
    uint32_t depthFormat;
    // What the presents did, for whoever watches the frame's cost.
    int32_t resolveCount, copyCount;
    // The display's window as the layer's window surface takes it (owned); null: frames are kept only.
    SDLWindowForEGL* window;
};

class DisplaySurfaceKindGLES : public DisplaySurfaceKind
{
public:
    struct Services
    {
        // The context every display's context shares objects with.
        EAGLContext* (*mainContext)() = nullptr;
        // The engine's graphics device (the OpenGL ES device); unset: the process's device.
        GfxDevice* (*device)() = nullptr;
        // The render delegate's resolved-frame call, when it answers one.
        void (*frameResolved)() = nullptr;
        // A context someone else frees (the device's, which outlives the display's record).
        bool (*keepsContext)(const EAGLContext* context) = nullptr;
    };
    explicit DisplaySurfaceKindGLES(const Services& services);

    // The discard, multisampling and packed depth-stencil flags of the selected API, read once the
    // device's context exists (API 2 or 3; another API is a programming error, reported).
    void InitRendering(int32_t api);
    const GLESFeatures& Features() const { return m_Features; }

    OrvixDisplaySurfaceBase* CreateRecord() override;
    void DestroyRecord(OrvixDisplaySurfaceBase* surface) override;
    bool SupportsMSAA() const override { return m_Features.multisampling; }
    bool HasSystemBuffer(const OrvixDisplaySurfaceBase* surface) const override;
    bool IsPresentable(const OrvixDisplaySurfaceBase* surface) const override { return HasSystemBuffer(surface); }
    // Only while the contexts live on that window's window system (headless: no window).
    void SetWindow(OrvixDisplaySurfaceBase* surface, void* window) override;
    // Whether the layers of surfaces made from now on keep each presented frame for read-back (a read
    // of the whole frame per present); on by default.
    void SetKeepsFrames(bool keep) { m_KeepsFrames = keep; }

    void CreateSystemBuffer(OrvixDisplaySurfaceBase* surface) override;
    void CreateOffscreenTarget(OrvixDisplaySurfaceBase* surface) override;
    void CreateDepthBuffer(OrvixDisplaySurfaceBase* surface) override;
    void CreateEngineSurfaces(OrvixDisplaySurfaceBase* surface) override;
    void DestroySystemBuffer(OrvixDisplaySurfaceBase* surface) override;
    void DestroyOffscreenTarget(OrvixDisplaySurfaceBase* surface) override;
    void DestroyDepthBuffer(OrvixDisplaySurfaceBase* surface) override;
    void DestroyEngineSurfaces(OrvixDisplaySurfaceBase* surface) override;

    void Resolve(OrvixDisplaySurfaceBase* surface) override;
    void Present(OrvixDisplaySurfaceBase* surface) override;

    // The framebuffer the engine renders into for this surface (multisampled, offscreen or system).
    static uint32_t RenderFramebuffer(const OrvixDisplaySurfaceGLES& surface);
    // Makes the surface's render buffers the device's back buffer, sized to the target.
    void MakeDeviceBackBuffer(OrvixDisplaySurfaceGLES& surface);
    // Whether the surface's system framebuffer is its window's own framebuffer 0 (systemFB 0, no
    // drawable renderbuffer): the device's frames are rendered straight into the window.
    static bool DrawsIntoWindow(const OrvixDisplaySurfaceGLES& surface);

private:
    GfxDevice* Device() const;
    // The device's context, a window, and neither offscreen target nor multisampled buffer.
    bool CanDrawIntoWindow(const OrvixDisplaySurfaceGLES& s) const;
    void DiscardAfterPresent(OrvixDisplaySurfaceGLES& s);

    Services m_Services;
    GLESFeatures m_Features;
    int32_t m_API = 0;
    bool m_KeepsFrames = true;
};
