#pragma once
// An OpenGL ES rendering context as the platform's context kit offers it, made over EGL: the default
// framebuffer (name 0) is a pbuffer (none on Wayland, which has no pbuffers), or a layer's window
// surface while the context draws into that window. A layer's drawable is a renderbuffer the context
// allocates at the layer's size; a layer with a window shows its frames there.
#include <cstdint>

class EAGLLayer;

class EAGLContext
{
public:
    enum RenderingAPI
    {
        kRenderingAPIOpenGLES2 = 2,
        kRenderingAPIOpenGLES3 = 3,
    };

    // Null (with an error logged) when EGL offers no such context on this machine.
    static EAGLContext* Create(RenderingAPI api, EAGLContext* shareWith = nullptr, int width = 64, int height = 64);
    ~EAGLContext();
    EAGLContext(const EAGLContext&) = delete;
    EAGLContext& operator=(const EAGLContext&) = delete;

    // The window system whose EGL display every context and window surface shares: an EGL platform
    // (EGL_PLATFORM_X11_KHR, EGL_PLATFORM_WAYLAND_KHR) and its native display; 0 goes back to Mesa's
    // surfaceless platform. Changes only while no context or window surface exists (false, logged,
    // otherwise); the display switched away from is terminated, so its connection may close after.
    static bool UseWindowSystem(uint32_t eglPlatform, void* nativeDisplay);
    static bool IsOnWindowSystem();
    // Whether the shared display is on this window system (a window of another one cannot be shown).
    static bool SharesWindowSystem(uint32_t eglPlatform, void* nativeDisplay);
    // The shared EGLDisplay, made on first use (EGL_NO_DISPLAY when EGL offers none).
    static void* SharedDisplay();

    // Per thread, as on the platform. Null releases the thread's context.
    static bool SetCurrentContext(EAGLContext* context);
    static EAGLContext* GetCurrentContext();

    RenderingAPI GetAPI() const { return m_API; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Why the last Create failed (empty after a success).
    static const char* GetLastError();

    // The renderbuffer bound to `target` gets the layer's size as RGBA8 storage; a null layer detaches
    // it (its storage is dropped). The context must be current. False when nothing is bound.
    bool RenderbufferStorageFromDrawable(uint32_t target, EAGLLayer* layer);
    // Shows the bound renderbuffer's layer: in the layer's window the renderbuffer is blitted (scaled to
    // the window) into the window surface's framebuffer 0, which is swapped; the frame is kept when the
    // layer keeps frames. The context must be current. False when the bound renderbuffer has no layer.
    bool PresentRenderbuffer(uint32_t target);
    // The layer holding the renderbuffer, or null.
    EAGLLayer* LayerOfRenderbuffer(uint32_t renderbuffer) const;

    // Makes the layer's window surface this context's framebuffer 0, drawn and read wherever the
    // context is current from now on, so frames are rendered straight into the window and a present
    // only swaps; null goes back to the pbuffer. The context must be current. False (the pbuffer
    // kept) when the layer has no window surface of its drawable's size, or it cannot be made current.
    bool DrawIntoWindow(EAGLLayer* layer);
    // The layer whose window is this context's framebuffer 0, or null.
    EAGLLayer* GetWindowLayer() const { return m_WindowLayer; }
    // Shows what was drawn into the window layer's framebuffer 0: kept first when the layer keeps
    // frames, then swapped. The context must be current. False without a window layer or a swap.
    bool PresentWindow();

private:
    friend class EAGLLayer;
    EAGLContext() = default;
    bool EnsureWindowSurface(EAGLLayer& layer);
    bool ShowInWindow(EAGLLayer& layer, int width, int height);
    static void ReleaseWindowSurface(EAGLLayer& layer);
    static void KeepFrame(EAGLLayer& layer, int width, int height);
    // Framebuffer 0's surface: the window layer's window surface, else the pbuffer.
    void* CurrentSurface() const;
    // Contexts and window surfaces on the shared display, which holds it in place.
    static void CountDisplayUser(int delta);

    RenderingAPI m_API = kRenderingAPIOpenGLES2;
    void* m_Context = nullptr;
    void* m_Surface = nullptr;
    void* m_Config = nullptr; // null when the context takes any configuration
    int m_Width = 0;
    int m_Height = 0;
    struct Drawable
    {
        uint32_t renderbuffer;
        EAGLLayer* layer;
    };
    Drawable m_Drawables[8] = {};
    uint32_t m_ReadFramebuffer = 0;
    EAGLLayer* m_WindowLayer = nullptr;
};
