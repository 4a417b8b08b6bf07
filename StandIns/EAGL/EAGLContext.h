#pragma once
// An OpenGL ES rendering context as the platform's context kit offers it, made
// over EGL without a window: the default framebuffer (name 0) is a pbuffer.
// A layer's drawable is a renderbuffer the context allocates at the layer's size.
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
    // Shows the bound renderbuffer's layer: the frame is read back into the layer. The context must be
    // current. False when the bound renderbuffer has no layer.
    bool PresentRenderbuffer(uint32_t target);
    // The layer holding the renderbuffer, or null.
    EAGLLayer* LayerOfRenderbuffer(uint32_t renderbuffer) const;

private:
    EAGLContext() = default;

    RenderingAPI m_API = kRenderingAPIOpenGLES2;
    void* m_Context = nullptr;
    void* m_Surface = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    struct Drawable
    {
        uint32_t renderbuffer;
        EAGLLayer* layer;
    };
    Drawable m_Drawables[8] = {};
    uint32_t m_ReadFramebuffer = 0;
};
