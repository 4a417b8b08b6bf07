#pragma once
// The layer a display's context draws into. Its drawable is a plain colour renderbuffer of the layer's
// size. Presenting it shows the frame in the layer's window when it has one (a window surface on the
// shared EGL display) and keeps the frame in memory (RGBA rows, bottom row first) for read-back,
// which is all a machine without a window system can show.
#include <cstdint>
#include <vector>

class EAGLContext;

class EAGLLayer
{
public:
    EAGLLayer(int width, int height) : m_Width(width), m_Height(height) {}
    ~EAGLLayer();
    EAGLLayer(const EAGLLayer&) = delete;
    EAGLLayer& operator=(const EAGLLayer&) = delete;

    void SetDrawableSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // The window frames are shown in: what eglCreatePlatformWindowSurface takes on the shared display's
    // platform (X11: a pointer to the Window id; Wayland: a wl_egl_window), kept alive by the caller
    // while the layer lives. Null: no window, frames are only kept. The window surface is made at the
    // first present after this.
    void SetPlatformWindow(void* window);
    void* GetPlatformWindow() const { return m_PlatformWindow; }
    // Whether the last present reached the window.
    bool ShowsInWindow() const { return m_ShownInWindow; }

    // The drawable properties the platform's layer takes.
    bool opaque = false;
    bool retainedBacking = false;
    // Whether a context drawing straight into the window needs depth and stencil in its framebuffer 0;
    // without, the window surface is made with neither, so no pass pays for buffers nothing uses. A
    // window surface made the other way is made again at the next DrawIntoWindow.
    bool windowDepthAndStencil = true;
    // Whether presents keep the frame in memory; in a window the kept frame is read from the window
    // surface, at the window's size.
    bool keepsLastFrame = true;

    // The frame last presented, empty before the first one.
    const std::vector<uint8_t>& GetLastFrame() const { return m_LastFrame; }
    int GetLastFrameWidth() const { return m_LastFrameWidth; }
    int GetLastFrameHeight() const { return m_LastFrameHeight; }
    int GetPresentedFrameCount() const { return m_PresentedFrames; }

private:
    friend class EAGLContext;
    int m_Width, m_Height;
    std::vector<uint8_t> m_LastFrame;
    int m_LastFrameWidth = 0, m_LastFrameHeight = 0;
    int m_PresentedFrames = 0;
    void* m_PlatformWindow = nullptr;
    void* m_WindowSurface = nullptr;
    EAGLContext* m_DrawingContext = nullptr; // the context whose framebuffer 0 the window surface is
    bool m_WindowSurfaceFailed = false;
    bool m_WindowSurfaceHasDepth = false;
    bool m_ShownInWindow = false;
};
